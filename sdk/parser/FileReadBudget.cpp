#include "sdk/parser/FileReadBudget.h"

#include <sys/stat.h>

#include <algorithm>

namespace Zorvan {

std::optional<uint64_t> FileReadBudget::admit(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  const uint64_t bytes = static_cast<uint64_t>(info.st_size);
  const bool first = !seen_.count({info.st_dev, info.st_ino});
  const uint64_t different = differentBytes_ + (first ? bytes : 0);
  if (readBytes_ + bytes > std::max(kFreeBytes, kTimesTheDifferentBytes * different)) return std::nullopt;
  if (first) seen_.insert({info.st_dev, info.st_ino});
  differentBytes_ = different;
  readBytes_ += bytes;
  return bytes;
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
