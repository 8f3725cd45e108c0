/*
 * Judges by mode bits and owners whether an entry in a shared sticky folder may be used, and turns
 * a refused FolderWalk into a message for the user.
 */
#include "utils/files/StickyFolders.h"

#include "utils/files/FileUtils.h"
#include "utils/files/FileIO.h"
#include "utils/files/FolderWalk.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace StickyFolders {

bool isShared(const struct stat& folder) {
  // Mode 1777 or 1770 counts as shared; 1755 does not, as only the owner can add entries there.
  return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool mayUse(const struct stat& folder, const struct stat& entry) {
  // The effective user id is compared, so root gets no exemption for a third user's entry.
  return !isShared(folder) || entry.st_uid == ::geteuid() || entry.st_uid == folder.st_uid;
}

std::string whyNotWrittenInto(const std::string& folder, const std::string& what) {
  const FolderWalk walk(folder, true);
  std::string why;
  // Refusals are asked about before the plain error, so the more exact reason is reported.
  if (walk.refusal() == FolderWalk::Refusal::OthersLink)
    why = "'" + walk.refusedAt() + "' is a symbolic link of another user in a shared sticky folder.";
  else if (walk.refusal() == FolderWalk::Refusal::OthersFolder)
    why = "'" + walk.refusedAt() + "' is a folder of another user in a shared sticky folder.";
  else if (walk.refusal() == FolderWalk::Refusal::EndlessLinks)
    why = "its symbolic links lead on without end.";
  else if (!walk.reached() && walk.error() != ENOENT)
    why = "it could not be looked at: " + FileIO::systemReason(walk.error()) + ".";
  else if (walk.exists() && S_ISDIR(walk.status().st_mode) && !walk.mayUse(walk.status()))
    why = "'" + walk.path() + "' is a folder of another user in a shared sticky folder.";
  if (why.empty()) return why;
  return "The " + what + " '" + folder + "' is not written into: " + why;
}

}  // namespace StickyFolders
