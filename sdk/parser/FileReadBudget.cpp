/*
 * Charges each opened file against running totals and refuses a read once repeats outweigh the
 * different content seen so far.
 */
#include "sdk/parser/FileReadBudget.h"

#include <sys/stat.h>

#include <algorithm>

namespace Zorvan {

bool FileReadBudget::admit(const OpenedFile& file) {
  if (!file.isOpen()) return true;
  const struct stat& info = file.status();
  const uint64_t bytes = file.size();
  const bool first = !seen_.count({info.st_dev, info.st_ino});
  const uint64_t different = differentBytes_ + (first ? bytes : 0);
  // With one 600 KiB file the limit is max(1024, 1200) KiB: the second read makes 1200 and passes,
  // the third would make 1800 and is refused before any total changes.
  if (readBytes_ + bytes > std::max(kFreeBytes, kTimesTheDifferentBytes * different)) return false;
  if (first) seen_.insert({info.st_dev, info.st_ino});
  differentBytes_ = different;
  readBytes_ += bytes;
  return true;
}

void FileReadBudget::clear() {
  seen_.clear();
  differentBytes_ = 0;
  readBytes_ = 0;
}

std::string FileReadBudget::boundText() {
  return "one scene load reads at most twice the bytes of the different files it reads (or 1 MiB where that is "
         "more), counting a file each time it is read";
}

}  // namespace Zorvan
