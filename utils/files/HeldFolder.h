// A folder held open, so that what is listed, made and deleted in it is in that folder, wherever it is moved and
// whatever another process puts at its path meanwhile.
//
// A clean-up of what a write made in a folder works from one: a co-user who swaps the folder for a link to another
// one between the write and the clean-up cannot lead the clean-up into that other folder. Folders are reached as a
// write walks to them (see FolderWalk), so a link on the way is followed only where a write would follow it.
#pragma once

#include <string>
#include <vector>

class HeldFolder {
 public:
  // Holds nothing.
  HeldFolder() = default;
  // The folder at path; a link at path's last component is followed by the walk's rules when followLast, and not
  // at all otherwise (a link to a folder is then no folder). Holds nothing when no folder stands there (whyNot()
  // empty), or when the walk is refused or a look fails (whyNot() tells why).
  HeldFolder(const std::string& path, bool followLast);
  // The folder that holds path's last component (followed as above), whose name in it goes to name.
  static HeldFolder holding(const std::string& path, bool followLast, std::string& name);
  // The folder open as folder (a handle, which stays the caller's), held through a descriptor of its own; path
  // names it in messages. Holds nothing, with the system's reason, when no descriptor is left.
  static HeldFolder copyOf(int folder, std::string path);
  ~HeldFolder();
  HeldFolder(HeldFolder&& other) noexcept;
  HeldFolder& operator=(HeldFolder&& other) noexcept;
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  bool isOpen() const { return descriptor_ >= 0; }
  // The folder's handle for the *at calls; -1 when nothing is held.
  int descriptor() const { return descriptor_; }
  // The path the folder was reached by, for messages.
  const std::string& path() const { return path_; }
  // Why nothing is held: the walk's refusal ("it lies past 'L', a symbolic link of another user in a shared sticky
  // folder, which is not followed") or the system's reason; empty when nothing is held because no folder is there.
  const std::string& whyNot() const { return whyNot_; }
  // The errno of the look that found no folder (ENOENT, ENOTDIR, ...); 0 while one is held or for a refusal.
  int error() const { return error_; }

  // The folder named name in this one, a link at the name not followed; it holds nothing when no folder is there.
  HeldFolder folder(const std::string& name) const;
  // The names of the entries, in the order the folder lists them, "." and ".." left out. Throws
  // FileUtils::FileUtilsExcep "Failed to open dir '<path>': <reason>".
  std::vector<std::string> names() const;
  // Deletes the entry name: a folder with everything in it, through handles, a link as a link, anything else as
  // itself. An entry that is gone by then (another removal at the same moment) is no failure; the first failure
  // throws FileUtils::FileUtilsExcep ("Failed to delete file '<path>': <reason>.", "Failed to delete directory
  // ...") and leaves the rest in place.
  void deleteEntry(const std::string& name) const;
  // The same for a folder only: false, and nothing deleted, when name is no folder (a link to one included).
  bool deleteFolder(const std::string& name) const;

 private:
  HeldFolder(int descriptor, std::string path) : descriptor_(descriptor), path_(std::move(path)) {}

  int descriptor_ = -1;
  std::string path_;
  std::string whyNot_;
  int error_ = 0;
};
