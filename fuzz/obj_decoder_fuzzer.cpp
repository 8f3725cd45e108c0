// Feeds arbitrary bytes to the OBJ decoder, and checks on the same bytes that the model number reader agrees
// with Parser (value, success and end position), that the decoder's threaded road (taken here by texts of any
// size, cut into stretches of a few bytes) ends as the decode on one thread does, with the same mesh or the same
// failure, and that the decode in chunks of lines gives up where the whole-text decode fails and gives the same
// mesh where it succeeds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "sdk/loader/FormatDecoderObj.h"
#include "sdk/loader/ObjChunkedDecode.h"
#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "sdk/loader/ModelNumberParser.h"
#include "sdk/scene/Mesh.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/text/Parser.h"

namespace {

template <class Real>
void checkNumberAt(const char* text, uint32_t size) {
  Parser parser(text, size);
  Real expected = 0, actual = 0;
  bool expected_ok;
  bool ok;
  uint32_t pos = 0;
  if constexpr (sizeof(Real) == 4) {
    expected_ok = parser.parseFloat(expected);
    ok = ModelNumberParser::parseFloat(text, size, pos, actual);
  } else {
    expected_ok = parser.parseDouble(expected);
    ok = ModelNumberParser::parseDouble(text, size, pos, actual);
  }
  if (ok != expected_ok) __builtin_trap();
  if (ok && (pos != parser.currentPos || std::memcmp(&actual, &expected, sizeof(Real)) != 0)) __builtin_trap();
}

// Runs the decode; false with the failure's message when it throws.
template <class Decode>
bool decodes(const Decode& decode, std::string& failure) {
  try {
    decode();
    return true;
  } catch (const ModelFormatDecoderExcep& e) {
    failure = e.what();
  } catch (const Zorvan::ZorvanException& e) {
    failure = e.what().toStdString();
  }
  return false;
}

bool sameMesh(const Zorvan::Mesh& a, const Zorvan::Mesh& b) {
  return a.hasSameFileContent(b) && a.num_materials_referenced == b.num_materials_referenced &&
         std::memcmp(&a.aabb, &b.aabb, sizeof a.aabb) == 0 &&
         std::memcmp(&a.bounding_radius, &b.bounding_radius, sizeof(float)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  const uint32_t number_size = static_cast<uint32_t>(size < 64 ? size : 64);
  checkNumberAt<float>(text, number_size);
  checkNumberAt<double>(text, number_size);

  // The decoder's road for large texts, and the decode on one thread.
  const ObjChunkingLimits limits{0, 1 + static_cast<uint32_t>(size % 29)};
  Zorvan::Mesh mesh, threaded;
  std::string failure, threaded_failure;
  const bool decoded = decodes([&] { FormatDecoderObj::decodeBufferOnOneThread(text, size, mesh, 1.5f); }, failure);
  if (decodes([&] { FormatDecoderObj::decodeBuffer(text, size, threaded, 1.5f, limits); }, threaded_failure) !=
          decoded ||
      threaded_failure != failure)
    __builtin_trap();
  if (decoded && !sameMesh(threaded, mesh)) __builtin_trap();

  // The chunked decode on its own, on one or two threads: where it settles, the mesh is the same.
  if (size >= 0xFFFFFFFFu) return 0;
  Zorvan::Mesh chunked;
  const ObjChunking chunking{1 + static_cast<unsigned>(size % 2), 1 + static_cast<uint32_t>(size % 23)};
  const bool settled = decodeObjInChunks(text, static_cast<uint32_t>(size), chunked, 1.5f, chunking);
  if (settled && !decoded) __builtin_trap();
  if (settled && !sameMesh(chunked, mesh)) __builtin_trap();
  if (!settled && !chunked.verts.empty()) __builtin_trap();
  return 0;
}
