// The rules the system keeps in a shared sticky folder: one everyone may write to, where the sticky bit lets only
// an entry's owner (or the folder's) rename or remove it, such as /tmp. Another user may leave anything there
// beforehand under any name, so a link, a regular file or a folder found there is used only when it belongs to
// this user or to the folder's owner, as the system follows links and opens files there.
#pragma once

#include <sys/stat.h>

#include <string>

namespace StickyFolders {

// Whether the folder, its own status given, is a shared sticky folder.
bool isShared(const struct stat& folder);

// Whether the entry at path (its own status given, links not followed) may be used where it lies: it is not in
// a shared sticky folder, or it belongs to this user or to that folder's owner.
bool mayUse(const std::string& path, const struct stat& entry);

// The first folder on the way from the root to folder (links followed) that lies in a shared sticky folder and
// belongs to neither this user nor that folder's owner, such as a folder another user made in /tmp beforehand;
// empty when there is none, or when the folder cannot be looked at.
std::string otherUsersFolder(const std::string& folder);

// Why nothing is written into folder (named in the message as `what`, "mesh folder" say): "The mesh folder 'X'
// is not written into: 'Y' is a folder of another user in a shared sticky folder."; empty when it may be.
std::string whyNotWrittenInto(const std::string& folder, const std::string& what);

}  // namespace StickyFolders
