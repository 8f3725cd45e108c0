// The temporary files and folders this process has made and removes itself, also when it ends at once.
//
// They are kept in one list so that a process about to end at once, without unwinding (a second Ctrl-C), removes them
// first and leaves none behind. Each is made under the list's lock, so that one made at the moment of the end is either
// removed with the others or never made; a removal, which can take long for a folder, runs outside it, so that an end
// at once never waits for one.
#pragma once

#include <functional>
#include <string>

namespace RemovedOnExit {

// A file; a folder with everything in it; a folder made for output, removed only while it is empty (after the
// files and folders, the deepest first), so that what was written into it whole stays.
enum class Kind { File, Folder, EmptyFolder };

// Calls make, which makes a file or folder and returns its path (empty, with errno set, when it cannot), and
// keeps the path for the end. Once the process is ending nothing is made: the result is empty, errno ECANCELED.
std::string make(Kind kind, const std::function<std::string()>& make);
// The same for a file or folder that make makes in the folder open as folder (a handle, which stays the caller's),
// setting its name there: it is kept with a handle of that folder of its own, and removed through it, whatever is
// put at the folder's path meanwhile (a link to another folder that holds the same name).
std::string make(Kind kind, int folder, const std::function<std::string(std::string& name)>& make);

// Removes the file or folder (with everything in it) at a path make returned, and forgets it. An end at once
// meanwhile removes it too, without waiting for this removal.
void remove(const std::string& path);
// A seam for tests: whether a thread holds the list's lock at this moment; asked from a thread that does not hold
// it, so that a test finds a lock held too long without waiting for it.
bool listLockedForTesting();

// Forgets a path make returned without removing what is there: it was renamed into its place.
void forget(const std::string& path);

// Removes everything still kept, also what another thread is removing at that moment, and lets nothing new be
// made. Call it from a thread that is not making one of them itself.
void removeEverythingForExit();

}  // namespace RemovedOnExit
