// The OBJ decode of large texts in several threads. The text is cut into stretches of whole lines; each thread
// reads stretches into arrays of their own. Once every stretch is read, their counts give each one its place in
// the mesh, and the threads fill the mesh's arrays side by side. The mesh is the one the whole-text decode
// builds, element for element.
//
// Whatever a stretch cannot settle alone makes the chunked decode give up and leave the mesh untouched: a
// failure in any stretch, an index that points past what was read before its face, an invalid normal that a
// corner uses, normals on some corners only. The whole-text decode then reads the text instead and finds the
// same failure, with its message and line number.
#pragma once

#include <cstdint>

#include "sdk/scene/Mesh.h"

struct ObjChunking {
  unsigned threads = 1;
  // About this many bytes of text per stretch (at least one line each).
  uint32_t chunk_bytes = 1;
};

// The two sizes the decoder's cutting starts from. Tests and the fuzz target pass smaller ones, so that texts of
// a few bytes take the road of large ones through the decoder itself.
struct ObjChunkingLimits {
  uint64_t min_threaded_bytes = uint64_t(8) << 20;  // smaller texts are read on the calling thread
  uint32_t min_chunk_bytes = uint32_t(1) << 20;
};

// How the decoder cuts a text of size bytes: every core up to eight, stretches of at least min_chunk_bytes, four
// stretches a thread so that early finishers take over work. threads is 1 (nothing to gain) below
// min_threaded_bytes.
ObjChunking defaultObjChunking(uint64_t size, const ObjChunkingLimits& limits = {});

// Decodes the size bytes of text into mesh, which must be new, and finishes it with endOfModel. False when it
// gives up; the mesh is unchanged then.
bool decodeObjInChunks(const char* text, uint32_t size, Zorvan::Mesh& mesh, float scale, const ObjChunking& chunking);
