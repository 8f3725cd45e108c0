// The sizing look of the OBJ decoder: how many positions, texture coordinates, normals and faces the lines of
// an OBJ text announce, judged by the first bytes of each line only ("v ", "vt ", "vn ", "f " with a blank or
// tab after the keyword), and where the first face line starts.
#pragma once

#include <cstdint>

struct ObjStatementCounts {
  uint64_t positions = 0;
  uint64_t tex_coords = 0;
  uint64_t normals = 0;
  uint64_t faces = 0;
  const char* first_face = nullptr;  // the first face line in text order, null when there is none
};

// The lines from first (a line start) up to end; each line ends at a '\n'.
ObjStatementCounts countObjStatements(const char* first, const char* end);

// The blank-separated words of the line at p after its keyword (the corners of a face line), up to its end.
uint64_t countObjWordsToLineEnd(const char* p, const char* end);
