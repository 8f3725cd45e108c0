// The sizing look of the OBJ decoder: how many positions, texture coordinates, normals and faces the lines of
// an OBJ text announce, judged by the first bytes of each line only ("v ", "vt ", "vn ", "f " with a blank or
// tab after the keyword, after the blanks that may indent it), and where the first face line starts.
#pragma once

#include <cstdint>

struct ObjStatementCounts {
  uint64_t positions = 0;
  uint64_t tex_coords = 0;
  uint64_t normals = 0;
  uint64_t faces = 0;
  const char* first_face = nullptr;  // the first face line in text order, null when there is none
};

// The lines from first (a line start) up to end; each line ends at a LF, a CR or both.
ObjStatementCounts countObjStatements(const char* first, const char* end);

// Room to make for the faces of the lines from first to end, as counted: no more faces than the bytes can hold
// (a valid face line takes at least 7 bytes, "f 1 2 3", which bounds what a text of bogus lines can reserve),
// and as many corners a face as the first face has when that is a quad, three otherwise.
struct ObjFaceRoom {
  uint64_t faces = 0;
  uint64_t corners_per_face = 3;
};
ObjFaceRoom objFaceRoom(const ObjStatementCounts& counts, const char* first, const char* end);

// Where the first line of an OBJ text starts: editors on some systems start UTF-8 text with a byte-order mark,
// which is no part of the first statement.
inline uint32_t objFirstLineStart(const char* text, uint32_t size) {
  return size >= 3 && text[0] == '\xEF' && text[1] == '\xBB' && text[2] == '\xBF' ? 3 : 0;
}
