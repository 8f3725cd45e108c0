/*
 * Fills a caller's buffer from the kernel's random source, by getrandom on Linux and by reading
 * /dev/urandom elsewhere. Both loops add up partial reads until count bytes have arrived, so a
 * failure can leave the front of the buffer already written.
 */
#include "utils/os/RandomBytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#if defined(ZV_OS_LINUX)
#include <sys/random.h>
#endif

namespace OS {

#if defined(ZV_OS_LINUX)

// getrandom: no descriptor to open, and it waits only until the source is seeded, once after boot.
bool randomBytes(void* bytes, size_t count) {
  for (size_t got = 0; got < count;) {
    const ssize_t now = ::getrandom(static_cast<unsigned char*>(bytes) + got, count - got, 0);
    // A call interrupted by a signal delivered nothing, so the loop asks again for the same rest.
    if (now < 0 && errno != EINTR) return false;
    if (now > 0) got += size_t(now);
  }
  return true;
}

#else

bool randomBytes(void* bytes, size_t count) {
  const int source = ::open("/dev/urandom", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (source < 0) return false;
  size_t got = 0;
  while (got < count) {
    const ssize_t now = ::read(source, static_cast<unsigned char*>(bytes) + got, count - got);
    if (now < 0 && errno == EINTR) continue;
    if (now <= 0) break;
    got += size_t(now);
  }
  const int error = got < count ? errno : 0;
  ::close(source);
  errno = error != 0 ? error : EIO;
  return got == count;
}

#endif

}  // namespace OS
