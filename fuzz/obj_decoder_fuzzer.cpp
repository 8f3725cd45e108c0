// Feeds arbitrary bytes to the OBJ decoder, and checks on the same bytes that the model number reader agrees
// with Parser (value, success and end position).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sdk/loader/FormatDecoderObj.h"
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
  try {
    FormatDecoderObj::decodeBuffer(text, size, mesh, 1.5f);
  } catch (const ModelFormatDecoderExcep&) {
  } catch (const Zorvan::ZorvanException&) {
  }
  return 0;
}
