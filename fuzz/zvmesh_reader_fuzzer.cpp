// Feeds arbitrary bytes to the binary mesh file reader. The reader takes a path, so the bytes go into an
// anonymous in-memory file that is read through its /proc path.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "sdk/scene/Mesh.h"
#include "sdk/scene/ZorvanException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int file = memfd_create("zvmesh-fuzz", MFD_CLOEXEC);
  if (file < 0) __builtin_trap();
  if (ftruncate(file, 0) != 0 || pwrite(file, data, size, 0) != static_cast<ssize_t>(size)) __builtin_trap();
  static const std::string path = "/proc/self/fd/" + std::to_string(file);

  Zorvan::Mesh mesh;
  try {
    Zorvan::Mesh::readFromFile(Zorvan::String(path), mesh);
  } catch (const Zorvan::ZorvanException&) {
  }
  return 0;
}
