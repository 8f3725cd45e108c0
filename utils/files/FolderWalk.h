// Walks the path a write goes through, one component at a time from descriptors, as the system resolves it.
//
// The rules the system keeps in shared sticky folders (see StickyFolders) are applied in every folder of the path, not
// only the last: a symbolic link is followed only where it belongs to this user, or lies in a folder that is not a
// shared sticky one, or belongs to that folder's owner; a folder of another user in a shared sticky folder is not gone
// into. The folder that holds the last component is then held open, so that what the write makes, looks at, renames and
// removes there is found relative to it and never through a path that another user could change meanwhile. A look that
// fails stops the walk.
#pragma once

#include <sys/stat.h>

#include <string>

class FolderWalk {
 public:
  enum class Refusal {
    None,
    OthersLink,    // a link of another user in a shared sticky folder, not followed
    OthersFolder,  // a folder of another user in a shared sticky folder, not gone into
    EndlessLinks,  // the links lead on longer than the system follows them
  };

  // Walks to the folder that holds the last component of path (the working folder for a bare name). A link at the
  // last component is followed by the same rules when followLast is true (as for a file to write through it), and
  // taken as it is otherwise.
  FolderWalk(const std::string& path, bool followLast);
  ~FolderWalk();
  FolderWalk(const FolderWalk&) = delete;
  FolderWalk& operator=(const FolderWalk&) = delete;

  // Whether the walk reached the last component's folder: then folder() is open and name() set.
  bool reached() const { return folder_ >= 0; }
  // The folder holding the last component, open as a handle for the *at calls; -1 when not reached.
  int folder() const { return folder_; }
  // The last component's name in that folder.
  const std::string& name() const { return name_; }
  // The path walked, the links' texts put in their place ("/tmp/real/scene.zvs" for "/tmp/link/scene.zvs").
  const std::string& path() const { return path_; }
  // What stands at the last component, links not followed; whether anything does.
  bool exists() const { return exists_; }
  const struct stat& status() const { return status_; }

  // Why the walk stopped: a refusal at refusedAt() (a path as path() gives it), or the errno of the look that
  // failed (ENOENT for a missing folder).
  Refusal refusal() const { return refusal_; }
  const std::string& refusedAt() const { return refusedAt_; }
  int error() const { return error_; }
  // Whether a refused link was the path's own last component.
  bool refusedLast() const { return refusedLast_; }
  // The refusal as a clause about the path walked, for a writer's message: "it is a symbolic link of another user
  // in a shared sticky folder, which is not followed", "it lies in 'F', a folder of another user ...", "its
  // symbolic links lead on without end"; empty when the walk was not refused.
  std::string refusalText() const;
  // Whether the walk followed a link before it reached the last component or stopped.
  bool followedLinks() const { return links_ > 0; }

  // Whether an entry of the folder reached (its status given, links not followed) may be used: the folder is no
  // shared sticky one, or the entry belongs to this user or to the folder's owner.
  bool mayUse(const struct stat& entry) const;

 private:
  int folder_ = -1;
  struct stat folderStatus_ {};
  std::string name_;
  std::string path_;
  bool exists_ = false;
  struct stat status_ {};
  Refusal refusal_ = Refusal::None;
  std::string refusedAt_;
  bool refusedLast_ = false;
  int links_ = 0;
  int error_ = 0;
};
