// The rules the system keeps in a shared sticky folder, such as /tmp or a group's project folder.
//
// A shared sticky folder is one that others may write to (its group, or everyone), where the sticky bit lets only an
// entry's owner (or the folder's) rename or remove it. Another user may leave anything there beforehand under any name,
// so a link, a regular file or a folder found there is used only when it belongs to this user or to the folder's owner,
// as the system follows links and opens files there when it protects them.
#pragma once

#include <sys/stat.h>

#include <string>

namespace StickyFolders {

// Whether the folder, its own status given, is a shared sticky folder.
bool isShared(const struct stat& folder);

// Whether an entry of the folder (both statuses given, links not followed) may be used where it lies: the folder is
// no shared sticky one, or the entry belongs to this user or to the folder's owner.
bool mayUse(const struct stat& folder, const struct stat& entry);

// Why nothing is written into folder (named in the message as `what`, "mesh folder" say), walking it as a write
// walks its path (see FolderWalk): "The mesh folder 'X' is not written into: 'Y' is a folder of another user in a
// shared sticky folder." (or a link of another user, not followed, or the system's reason why it could not be
// looked at); empty when it may be. A folder that is missing, or no folder, is left to the write to report.
std::string whyNotWrittenInto(const std::string& folder, const std::string& what);

}  // namespace StickyFolders
