// Replaces a file safely: the new content goes to a temporary file created beside the target, and only a
// completed write is renamed over the target, so a failed write never leaves a truncated file where the old
// one stood. The temporary file is removed unless the replacement was committed.
#pragma once

#include <string>

class FileReplacement {
 public:
  // Creates the temporary file (exclusively, with an ordinary new file's permissions) in the target's folder.
  explicit FileReplacement(std::string target);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // False when the folder took no new file; nothing can be written then.
  bool isOpen() const { return !temporaryPath_.empty(); }
  // Where to write the new content.
  const std::string& temporaryPath() const { return temporaryPath_; }
  // The temporary file, open for writing and empty, for a writer that takes it over (and closes it); -1 when
  // there is none or it was taken. Writing through it spares reopening the file with truncation, which makes
  // some file systems flush the whole content when it is closed.
  int takeDescriptor();
  const std::string& target() const { return target_; }
  // Renames the temporary file over the target. False, with errno set, when the rename fails (the temporary
  // file is then removed when this object goes).
  bool commit();

 private:
  std::string target_;
  int descriptor_ = -1;  // before temporaryPath_, whose creation opens it
  std::string temporaryPath_;
};
