/*
 * Sorts a file by at most its first 512 bytes, settling failures first, then UTF-16, and only then
 * skipping a UTF-8 mark and blanks to judge the first character left.
 */
#include "tools/hostsim/FileStart.h"

#include <unistd.h>

#include <cerrno>

#include "utils/files/FileContents.h"
#include "utils/files/FileIO.h"

FileStart howFileStarts(const std::string& path) {
  std::string whyUnreadable;
  return howFileStarts(path, whyUnreadable);
}

FileStart howFileStarts(const std::string& path, std::string& whyUnreadable) {
  const OpenedFile file(path);
  if (!file.isOpen()) {
    whyUnreadable = file.whyNot();
    return FileStart::unreadable;
  }
  unsigned char head[512];
  size_t count = 0;
  // One read may bring fewer bytes than asked for, so reading goes on until the buffer is full or
  // the file ends; a read broken by a signal is repeated.
  while (count < sizeof head) {
    const ssize_t got = ::read(file.descriptor(), head + count, sizeof head - count);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // A read that fails is no empty file.
      whyUnreadable = FileIO::systemReason(errno);
      return FileStart::unreadable;
    }
    if (got == 0) break;
    count += size_t(got);
  }
  // A byte-order mark of either order, or two characters of one byte each, each with a zero byte beside it.
  const bool bom = count >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF));
  // Without a mark, "<?" is 00 3C 00 3F or 3C 00 3F 00; the second starts with '<' and would pass
  // for xml below, so UTF-16 is settled first.
  const bool zeroFirst = count >= 4 && head[0] == 0 && head[2] == 0 && head[1] != 0 && head[3] != 0;
  const bool zeroSecond = count >= 4 && head[1] == 0 && head[3] == 0 && head[0] != 0 && head[2] != 0;
  if (bom || zeroFirst || zeroSecond) return FileStart::utf16;
  size_t at = count >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF ? 3 : 0;
  while (at < count && (head[at] == ' ' || head[at] == '\t' || head[at] == '\r' || head[at] == '\n')) ++at;
  if (at == count) return FileStart::empty;
  return head[at] == '<' ? FileStart::xml : FileStart::other;
}
