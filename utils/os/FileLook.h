// A look at what stands at a name, without opening it, and the means to use that very thing afterwards.
//
// Opening a device can have effects of its own (a tape rewinds, a terminal becomes the controlling one), so what
// is looked at is not opened; and what is used after the look must be what was looked at, whatever another process
// has put at the name meanwhile. On Linux the look holds a handle that opens nothing, and the file, folder or link
// is reached through it. Elsewhere the name is looked at and used again: a folder opened or a link read is then
// checked against the look (a different one fails with EAGAIN), and a file opened is the caller's to check (its
// device and inode against status()), since only the caller knows what to do about a file it opened already.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace OS {

// The folder name in folder (AT_FDCWD: the working folder), held open for the *at calls and fstat; the link at the
// name is followed only when followLink. -1 with errno when it cannot be, or is no folder.
int openFolder(int folder, const char* name, bool followLink);

class FileLook {
 public:
  // Looks at name in folder (AT_FDCWD: the working folder); a link at the name is followed only when followLink.
  FileLook(int folder, const char* name, bool followLink);
  ~FileLook();
  FileLook(const FileLook&) = delete;
  FileLook& operator=(const FileLook&) = delete;

  // Whether the look succeeded; the errno of the one that failed otherwise.
  bool looked() const { return error_ == 0; }
  int error() const { return error_; }
  const struct stat& status() const { return status_; }

  // Opens the file looked at with the flags of open (O_CLOEXEC added); -1 with errno. Where the system cannot open
  // a look, the name is opened again: the caller compares the descriptor's fstat with status().
  int open(int flags) const;
  // The folder looked at, held open as openFolder holds one; the look gives it away. -1 with errno.
  int takeFolder();
  // Reads the text of the link looked at, as readlink does; -1 with errno.
  ssize_t readLink(char* text, size_t size) const;

 private:
  int folder_;
  std::string name_;
  bool followLink_;
  int handle_ = -1;
  int error_ = 0;
  struct stat status_ {};
};

}  // namespace OS
