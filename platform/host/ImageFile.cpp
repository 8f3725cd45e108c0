/*
 * Reads up to 16 leading bytes and the file's length, then compares signatures; only the TIFF
 * branch looks further and checks its directory offset against the length.
 */
#include "platform/host/ImageFile.h"

#include "platform/host/HostPath.h"

#include <cstring>
#include <fstream>
#include <vector>

Bool IsLoadableImageFile(const Filename& file) {
  std::ifstream in(HostPath(file), std::ios::binary);
  if (!in) return FALSE;
  std::vector<unsigned char> head(16, 0);
  in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
  size_t got = size_t(in.gcount());
  // Reading a file shorter than 16 bytes sets the fail flag, and with that still set tellg would
  // return -1 instead of the length.
  in.clear();
  in.seekg(0, std::ios::end);
  auto size = static_cast<unsigned long long>(in.tellg());

  static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (got >= 8 && std::memcmp(head.data(), png, 8) == 0) return TRUE;
  if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return TRUE;
  if (got >= 14 && head[0] == 'B' && head[1] == 'M') return TRUE;
  if (got >= 8) {
    bool little = head[0] == 'I' && head[1] == 'I' && head[2] == 42 && head[3] == 0;
    bool big = head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 42;
    if (little || big) {
      // Bytes 4 to 7 hold the offset in the file's own byte order: little-endian 8, 0, 0, 0 gives
      // 8, which needs a file of at least 10 bytes.
      unsigned long long ifd = little ? (head[4] | head[5] << 8 | head[6] << 16 | (unsigned long long)head[7] << 24)
                                      : ((unsigned long long)head[4] << 24 | head[5] << 16 | head[6] << 8 | head[7]);
      // The first directory must lie inside the file with room for its entry count.
      return ifd >= 8 && ifd + 2 <= size ? TRUE : FALSE;
    }
  }
  return FALSE;
}
