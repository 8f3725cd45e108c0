// Things that are not regular files, made in a test's own folder: the targets a writer must leave alone.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

enum class NonRegular { Folder, Fifo, Socket, LinkToFifo };

// Every kind, with its name for a test's trace.
struct NonRegularKind {
  NonRegular kind;
  const char* name;
};
const std::vector<NonRegularKind>& nonRegularKinds();

// Makes one at path (a link to a FIFO makes the FIFO beside it, as path + ".fifo"); throws when it cannot.
void makeNonRegular(const std::string& path, NonRegular kind);

// What stands at path itself, links not followed: "folder", "FIFO", "socket", "symbolic link", "file",
// "character device", "nothing" or "other".
std::string kindAt(const std::string& path);

}  // namespace testsupport
