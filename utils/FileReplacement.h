// Replaces a file safely: the new content goes to a temporary file created beside the target, and only a
// completed write is renamed over the target, so a failed write never leaves a truncated file where the old
// one stood. The temporary file is removed unless the replacement was committed.
//
// Only a regular file is ever replaced: a target that exists and is anything else (a folder, a FIFO, a socket,
// a device) is refused and left as it is. A symbolic link at the target is followed: the file it names
// (through every further link) is replaced, and the link stays.
#pragma once

#include <string>

class FileReplacement {
 public:
  // Creates the temporary file (exclusively, with an ordinary new file's permissions) in the folder of the file
  // to replace, unless the target is refused.
  explicit FileReplacement(std::string target);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // False when the target is refused or the folder took no new file; nothing can be written then.
  bool isOpen() const { return !temporaryPath_.empty(); }
  // Why the target is refused, as a clause to follow a writer's own message ("it is a FIFO, not a regular
  // file"); empty when it is not.
  const std::string& refusal() const { return refusal_; }
  // Where to write the new content.
  const std::string& temporaryPath() const { return temporaryPath_; }
  // The temporary file, open for writing and empty, for a writer that takes it over (and closes it); -1 when
  // there is none or it was taken. Writing through it spares reopening the file with truncation, which makes
  // some file systems flush the whole content when it is closed.
  int takeDescriptor();
  const std::string& target() const { return target_; }
  // Renames the temporary file over the file to replace, after looking once more at what stands there. False,
  // with errno set, when the rename fails or the target is refused by then (the temporary file is then removed
  // when this object goes).
  bool commit();

 private:
  std::string target_;
  std::string refusal_;
  std::string replaced_;  // the target with its symbolic links followed
  int descriptor_ = -1;
  std::string temporaryPath_;
};

// Why a file at target would not be replaced (see refusal()); empty when it would. For a writer that checks
// before work that should not be wasted.
std::string replacementRefusal(const std::string& target);
