// Replaces a file safely, so that a failed write never leaves a truncated file where the old one stood.
//
// The new content goes to a temporary file created beside the target, and only a completed write is renamed over the
// target. The temporary file is removed unless the replacement was committed, also by a process that ends at once (see
// RemovedOnExit).
//
// The new file keeps the permission bits of the file it replaces, and its owner and group where the process may
// give them; a file that did not exist gets a new file's usual mode (0666 less the umask). Until the commit the
// temporary file can be read by its owner only.
//
// Only a regular file is ever replaced: a target that exists and is anything else (a folder, a FIFO, a socket,
// a device) is refused and left as it is, also when it takes the target's place while the content is written.
// So is a file the user's tools would not write over: one whose mode keeps this user from writing it, and one
// nobody may write (mode 0444), also for a privileged process. The path is walked from descriptors (see FolderWalk):
// a symbolic link on the way or at the target is followed (the file it names, through every further link, is
// replaced and the link stays) where the system would follow it in a folder whose links it protects. In a sticky
// folder that others may write to (such as /tmp, or a group's project folder), where another user may leave
// anything under any name beforehand, a link, a file or a folder on the way is used only when it belongs to this
// user or to the folder's owner (see StickyFolders). The target's folder is held open from the walk on: the
// temporary file is made, looked at, renamed and removed relative to it.
#pragma once

#include <sys/stat.h>

#include <string>

#include "utils/files/FolderWalk.h"

class FileReplacement {
 public:
  // Creates the temporary file (exclusively) in the folder of the file to replace, unless the target is refused.
  explicit FileReplacement(std::string target);
  // A new file for a folder, named only when it is put in place (commitAsNew), for a writer that learns the name
  // from what it wrote. The folder is walked as a target's folder is; nothing in it is ever replaced.
  struct NewFileIn {
    std::string folder;
  };
  explicit FileReplacement(NewFileIn newFile);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // False when the target is refused or the folder took no new file; nothing can be written then.
  bool isOpen() const { return !temporaryPath_.empty(); }
  // Why the target is refused, as a clause to follow a writer's own message ("it is a FIFO, not a regular
  // file"); empty when it is not. A file the user may not write over is no refusal but a failure: its reason()
  // is the system's ("Permission denied").
  const std::string& refusal() const { return refusal_; }
  // Why nothing was (or will be) replaced: the refusal, or the system's reason for the step that failed ("No
  // space left on device"); empty while nothing failed. It names the temporary file only when another process
  // moved files at the commit and what was taken out of the target's place is left under that name.
  std::string reason() const;
  // Where to write the new content.
  const std::string& temporaryPath() const { return temporaryPath_; }
  // The temporary file, open for writing and empty, for a writer that takes it over (and closes it); -1 when
  // there is none or it was taken. Writing through it spares reopening the file with truncation, which makes
  // some file systems flush the whole content when it is closed.
  int takeDescriptor();
  // Writes all bytes to the temporary file; false, with reason() telling why, when they do not all reach it.
  bool write(const void* bytes, size_t count);
  // Records why a writer that took the descriptor failed (its errno), so that reason() tells it.
  void writeFailed(int error);
  const std::string& target() const { return target_; }
  // Closes the temporary file when its writer did not take it, then renames it over the file to replace, after
  // looking once more at what stands there. False, with errno set and reason() telling why, when the close fails
  // (some file systems report a failed write only then: what was written may be cut), the rename fails or the
  // target is refused by then (the temporary file is then removed when this object goes). A writer that took the
  // descriptor closes it itself and commits only after a close that succeeded.
  bool commit();
  // Closes the temporary file as commit() does and gives it name in the target's folder, with a new file's usual
  // mode, only where nothing stands at that name: never replaces. False, with errno set, when it does not: EEXIST
  // when something stands there (the temporary file stays, for another name or to be dropped, and reason() stays
  // empty), otherwise as commit() fails.
  bool commitAsNew(const std::string& name);

 private:
  FileReplacement(std::string target, bool replacesTarget);
  // Closes the temporary file when its writer did not take it; false, with errno, when a write or the close failed
  // or there is no temporary file.
  bool closeForCommit();
  // Refuses the commit when the new file no longer stands at its temporary name.
  bool refuseWithoutNewFile();
  // Looks at what stands at name in the target's folder, links not followed; false, with errno, when nothing does.
  bool lookAt(const std::string& name, struct stat& there) const;
  // Whether the file this write made stands at name in the target's folder.
  bool holdsNewFile(const std::string& name) const;
  // Lets go of the temporary name once the commit has moved the new file away from it, or another process has;
  // what the name holds then is removed (the replaced file, or the new one) or left (anything else).
  void releaseTemporary(bool removeWhatIsThere);
  bool failWith(int error);
  bool refuse(std::string refusal);
  // Refuses the commit after another process moved what (the new file, other files) at the target between two of
  // its steps; the temporary name, holding something else than the new file, is left as it is.
  bool refuseAfterMoves(const std::string& what);

  std::string target_;
  FolderWalk walk_;  // to the target's folder, held open
  std::string refusal_;
  int error_ = 0;              // errno of the step that failed
  std::string replaced_;       // the target with its symbolic links followed, as a path
  int descriptor_ = -1;        // for the writer, until it takes it
  int kept_ = -1;              // the same open file, kept to set its owner and mode at the commit
  struct stat made_ {};        // the new file's identity, to find it where the commit put it
  std::string temporaryName_;  // in the target's folder
  std::string temporaryPath_;  // the same as a path, for messages and the end of the process
};

// Why a file at target could not be replaced now (see reason()): the refusal, or why no file can be made beside
// it (a folder that does not exist or cannot be written). Empty when it could. For a writer that checks before
// work that should not be wasted; it makes and removes a temporary file beside the target.
std::string replacementProblem(const std::string& target);
