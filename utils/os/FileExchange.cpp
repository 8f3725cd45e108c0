#include "utils/os/FileExchange.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace OS {

#if defined(ZV_OS_LINUX)

int exchangeNames(int folder, const char* first, const char* second) {
  return ::renameat2(folder, first, folder, second, RENAME_EXCHANGE);
}

int renameWithoutReplacing(int folder, const char* from, const char* to) {
  return ::renameat2(folder, from, folder, to, RENAME_NOREPLACE);
}

#elif defined(__APPLE__)

// renameatx_np with RENAME_SWAP and RENAME_EXCL (macOS 10.12), the system's own forms of both.

int exchangeNames(int folder, const char* first, const char* second) {
  return ::renameatx_np(folder, first, folder, second, RENAME_SWAP);
}

int renameWithoutReplacing(int folder, const char* from, const char* to) {
  return ::renameatx_np(folder, from, folder, to, RENAME_EXCL);
}

#else

int exchangeNames(int, const char*, const char*) {
  errno = ENOSYS;
  return -1;
}

// A second link made at the new name, which fails where anything stands there, and the old name removed. A file
// system without hard links cannot: it says so as one without the rename would.
int renameWithoutReplacing(int folder, const char* from, const char* to) {
  if (::linkat(folder, from, folder, to, 0) != 0) {
    if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK) errno = ENOSYS;
    return -1;
  }
  // The new name holds the entry from here on; should the old one fail to go, the file stands under both.
  (void)::unlinkat(folder, from, 0);
  return 0;
}

#endif

}  // namespace OS
