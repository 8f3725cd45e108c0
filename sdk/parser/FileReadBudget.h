// What one scene load may read from files, each read counted: at most twice the bytes of the different files it
// reads, or 1 MiB where that is more. A file named again and again (a document included side by side many times,
// one mesh file under many mesh elements) then costs at most about twice what reading each file once costs, and a
// load's time and memory stay in proportion to the files a user can see. A file is counted once it is opened, by
// the size and identity of the file opened, and its reader reads that file and no more than that size: a file
// that yields more (one of the system's files of size 0 whose content never ends, one that grows) is refused by
// the reader, and another file put at the path meanwhile is neither read nor counted.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "utils/files/FileContents.h"

namespace Zorvan {

class FileReadBudget {
 public:
  static constexpr uint64_t kFreeBytes = uint64_t(1) << 20;
  static constexpr uint64_t kTimesTheDifferentBytes = 2;

  // Counts one read of the file opened, by its size and identity (device and inode, so that links to one file are
  // one file); false, counting nothing, when the read would go over the budget. A file that did not open counts
  // as 0 bytes: its reader says why it did not.
  bool admit(const OpenedFile& file);
  void clear();

  // The bound in words, for the messages of refused reads.
  static std::string boundText();

 private:
  std::set<std::pair<dev_t, ino_t>> seen_;
  uint64_t differentBytes_ = 0;
  uint64_t readBytes_ = 0;
};

}  // namespace Zorvan
