#include "utils/os/FileRoom.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdint>
#include <limits>

namespace OS {

#if defined(ZV_OS_LINUX)

int reserveFileRoom(int file, uint64_t bytes) {
  if (bytes == 0) return 0;
  if (bytes > uint64_t(std::numeric_limits<off_t>::max())) return EFBIG;
  return ::fallocate(file, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes)) == 0 ? 0 : errno;
}

#else

// POSIX's own call may write zeros over the whole range where the file system cannot reserve room: a second write
// of the file. The pieces go in as they come.
int reserveFileRoom(int, uint64_t) { return ENOSYS; }

#endif

}  // namespace OS
