// Feeds arbitrary bytes to the layered-image stream reader through an in-memory stream.
#include <cstddef>
#include <cstdint>

#include "sdk/image/LayeredImage.h"
#include "utils/errors/Exception.h"
#include "utils/streams/MemoryInStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryInStream stream(data, size);
  LayeredImage image;
  try {
    readLayeredImage(stream, image);
  } catch (const Zorvan::Exception&) {
  }
  return 0;
}
