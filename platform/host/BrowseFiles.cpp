/*
 * Reads a whole folder into a sorted list in Init, then walks that list by index, so later changes
 * on disk do not show until the next Init.
 */
#include "platform/host/BrowseFiles.h"

#include "platform/host/HostPath.h"

#include <algorithm>
#include <filesystem>

void BrowseFiles::Init(const Filename& directory) {
  entries_.clear();
  current_ = -1;
  std::error_code ec;
  std::filesystem::directory_iterator it(HostPath(directory), ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    // A separate error code keeps one entry's failed type query from ending the loop.
    std::error_code typeError;
    bool dir = it->is_directory(typeError);
    String name;
    name.SetCString(it->path().filename().string().c_str());
    entries_.push_back({name, dir});
  }
  std::sort(entries_.begin(), entries_.end(),
            [](const Entry& a, const Entry& b) { return a.name.Compare(b.name) < 0; });
}

Bool BrowseFiles::GetNext() {
  if (current_ + 1 >= long(entries_.size())) {
    // Parks the index past the end: with three entries it stops at 3, where GetFilename is empty
    // and IsDir is FALSE.
    current_ = long(entries_.size());
    return FALSE;
  }
  ++current_;
  return TRUE;
}

Filename BrowseFiles::GetFilename() const {
  return current_ >= 0 && current_ < long(entries_.size()) ? Filename(entries_[size_t(current_)].name) : Filename();
}

Bool BrowseFiles::IsDir() const {
  return current_ >= 0 && current_ < long(entries_.size()) && entries_[size_t(current_)].directory ? TRUE : FALSE;
}
