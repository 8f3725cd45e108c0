// Feeds arbitrary bytes to the OBJ decoder, and checks on the same bytes that the model number reader agrees
// with Parser (value, success and end position), and that the decode in chunks of lines gives up where the
// whole-text decode fails and gives the same mesh where it succeeds.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sdk/loader/FormatDecoderObj.h"
#include "sdk/loader/ObjChunkedDecode.h"
#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "sdk/loader/ModelNumberParser.h"
#include "sdk/scene/Mesh.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/Parser.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  const uint32_t number_size = static_cast<uint32_t>(size < 64 ? size : 64);
  checkNumberAt<float>(text, number_size);
  checkNumberAt<double>(text, number_size);

  Zorvan::Mesh mesh;
  bool decoded = false;
  try {
    FormatDecoderObj::decodeBuffer(text, size, mesh, 1.5f);
    decoded = true;
  } catch (const ModelFormatDecoderExcep&) {
  } catch (const Zorvan::ZorvanException&) {
  }

  // Inputs this small are read whole by the decoder; here they are cut into stretches of a few bytes.
  if (size >= 0xFFFFFFFFu) return 0;
  Zorvan::Mesh chunked;
  const ObjChunking chunking{1 + static_cast<unsigned>(size % 2), 1 + static_cast<uint32_t>(size % 23)};
  const bool settled = decodeObjInChunks(text, static_cast<uint32_t>(size), chunked, 1.5f, chunking);
  if (settled && !decoded) __builtin_trap();
  if (settled &&
      (!chunked.hasSameFileContent(mesh) || chunked.num_materials_referenced != mesh.num_materials_referenced ||
       std::memcmp(&chunked.aabb, &mesh.aabb, sizeof mesh.aabb) != 0 ||
       std::memcmp(&chunked.bounding_radius, &mesh.bounding_radius, sizeof(float)) != 0))
    __builtin_trap();
  if (!settled && !chunked.verts.empty()) __builtin_trap();
  return 0;
}
