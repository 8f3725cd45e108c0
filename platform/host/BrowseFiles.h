// Lists the entries of one folder, one at a time, as the host's file browser does. "." and ".." are not
// listed; entries come sorted by name so that listings are the same on every run.
#pragma once

#include "platform/host/Filename.h"

#include <vector>

class BrowseFiles {
 public:
  static BrowseFiles* Alloc() { return new BrowseFiles(); }
  static void Free(BrowseFiles*& bf) {
    delete bf;
    bf = nullptr;
  }

  // Starts a listing of the folder; a folder that cannot be read lists nothing.
  void Init(const Filename& directory);
  // Steps to the next entry; FALSE when there is none left.
  Bool GetNext();
  // The current entry's name (without its folder), and whether it is a folder.
  Filename GetFilename() const;
  Bool IsDir() const;

 private:
  struct Entry {
    String name;
    bool directory;
  };
  std::vector<Entry> entries_;
  long current_ = -1;
};
