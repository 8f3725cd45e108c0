/*
 * Resolves a path in the constructor and leaves the outcome in members that the other methods
 * read. A stack of pending components drives one loop: each turn pops a component, looks at it
 * from the folder held open, then steps into a folder, pushes a link's text back on the stack, or
 * stops. The open descriptor, its status and the text walked describe the same folder and have to
 * change together. A walk that succeeds hands its descriptor to the object, which closes it when
 * destroyed.
 */
#include "utils/files/FolderWalk.h"

#include "utils/files/FileSteps.h"
#include "utils/files/StickyFolders.h"
#include "utils/os/FileLook.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

// As many links as the system follows in one path.
constexpr int maxLinks = 40;

// Puts the components of text on the stack of those still to walk, the first one last; empty ones and "." go.
void pushComponents(const std::string& text, std::vector<std::string>& pending) {
  // Works from the end, so that pop_back gives the components in path order: "a//b/" pushes "b",
  // then "a". A trailing slash leaves no trace.
  size_t end = text.size();
  while (end > 0) {
    const size_t slash = text.rfind('/', end - 1);
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::string component = text.substr(start, end - start);
    if (!component.empty() && component != ".") pending.push_back(std::move(component));
    if (slash == std::string::npos) break;
    end = slash;
  }
}

// The text of a folder's parent, for "..": the last component goes where there is one to take.
std::string parentText(const std::string& folder) {
  if (folder.empty()) return "../";
  if (folder == "/") return folder;
  // The search starts before the closing slash that every non-empty text here has: "a/b/" gives
  // "a/", "a/" gives an empty text, and "../" grows to "../../".
  const size_t slash = folder.rfind('/', folder.size() - 2);
  const std::string last = folder.substr(slash == std::string::npos ? 0 : slash + 1);
  if (last == "../") return folder + "../";
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

// After a failed fstat the folder is still open, and the caller has to close it.
bool openFolder(const char* path, int& folder, struct stat& status) {
  folder = OS::openFolder(AT_FDCWD, path, true);
  return folder >= 0 && ::fstat(folder, &status) == 0;
}

}  // namespace

FolderWalk::FolderWalk(const std::string& path, bool followLast) {
  std::vector<std::string> pending;
  pushComponents(path, pending);
  std::string walked = !path.empty() && path[0] == '/' ? "/" : "";
  int current = -1;
  struct stat currentStatus {};
  if (!openFolder(walked.empty() ? "." : "/", current, currentStatus)) error_ = errno;
  // Without a component there is no name to hand out: "/" and "." give EISDIR, the empty path
  // ENOENT.
  if (error_ == 0 && pending.empty()) error_ = path.empty() ? ENOENT : EISDIR;
  while (error_ == 0 && refusal_ == Refusal::None) {
    const std::string component = std::move(pending.back());
    pending.pop_back();
    // Asked anew on each turn: a followed link at the end of the path pushes its text, whose own
    // last component then counts as the last.
    const bool last = pending.empty();
    if (component == "..") {
      // Taken as the system takes it: the parent of the folder reached, which a link may have led to.
      const int parent = OS::openFolder(current, "..", true);
      if (parent < 0 || ::fstat(parent, &currentStatus) != 0) {
        // errno is kept before close can change it; current stays open and is closed after the
        // loop.
        error_ = errno;
        if (parent >= 0) ::close(parent);
        break;
      }
      ::close(current);
      current = parent;
      walked = parentText(walked);
      if (last) error_ = EISDIR;
      continue;
    }
    const std::string at = walked + component;
    OS::FileLook entry(current, component.c_str(), false);
    if (!entry.looked()) {
      // A missing last component still counts as reached, with exists_ left false; a missing one
      // earlier in the path is an error.
      if (entry.error() == ENOENT && last) {
        name_ = component;
        path_ = at;
        break;
      }
      error_ = entry.error();
      break;
    }
    const struct stat& info = entry.status();
    const bool usable = StickyFolders::mayUse(currentStatus, info);
    if (S_ISLNK(info.st_mode) && (!last || followLast)) {
      // links_ counts the links already followed, so 40 pass and the 41st is refused.
      if (!usable || links_ == maxLinks) {
        refusal_ = usable ? Refusal::EndlessLinks : Refusal::OthersLink;
        refusedAt_ = at;
        refusedLast_ = last;
        break;
      }
      ++links_;
      FileSteps::reached(FileSteps::Step::OnTheWay, at);
      // The link looked at, whatever has taken its name since.
      char text[PATH_MAX];
      const ssize_t length = entry.readLink(text, sizeof text);
      // A text that fills the whole buffer may have been cut short, so it counts as too long.
      if (length <= 0 || size_t(length) >= sizeof text) {
        error_ = length < 0 ? errno : ENAMETOOLONG;
        break;
      }
      // An absolute text starts over at the root; a relative one goes on from the folder that
      // holds the link, so current and walked stay.
      if (text[0] == '/') {
        ::close(current);
        walked.assign(1, '/');  // GCC 12 at -O2 misreads the literal's assignment (-Wrestrict)
        if (!openFolder("/", current, currentStatus)) {
          error_ = errno;
          break;
        }
      }
      // The text goes on top of what is still to walk: with "c" pending, a link to "a/b" leaves a,
      // b and c to come.
      pushComponents(std::string(text, size_t(length)), pending);
      if (pending.empty()) error_ = EISDIR;
      continue;
    }
    if (last) {
      exists_ = true;
      status_ = info;
      name_ = component;
      path_ = at;
      break;
    }
    if (!S_ISDIR(info.st_mode) || !usable) {
      if (S_ISDIR(info.st_mode)) {
        refusal_ = Refusal::OthersFolder;
        refusedAt_ = at;
      } else {
        error_ = ENOTDIR;
      }
      break;
    }
    FileSteps::reached(FileSteps::Step::OnTheWay, at);
    const int next = entry.takeFolder();
    if (next < 0) {
      error_ = errno;
      break;
    }
    ::close(current);
    current = next;
    currentStatus = info;
    walked = at + "/";
  }
  // Any end of the loop but the two that set name_ has to close current here, since folder_ stays
  // -1 and the destructor then closes nothing.
  if (error_ != 0 || refusal_ != Refusal::None) {
    if (current >= 0) ::close(current);
    return;
  }
  folder_ = current;
  folderStatus_ = currentStatus;
}

FolderWalk::~FolderWalk() {
  if (folder_ >= 0) ::close(folder_);
}

// Has meaning only once reached() is true, as folderStatus_ is all zeros until then.
bool FolderWalk::mayUse(const struct stat& entry) const { return StickyFolders::mayUse(folderStatus_, entry); }

std::string FolderWalk::refusalText() const {
  static const std::string othersLink =
      "a symbolic link of another user in a shared sticky folder, which is not followed";
  const std::string at = "'" + refusedAt_ + "'";
  switch (refusal_) {
    case Refusal::OthersLink:
      if (!refusedLast_) return "it lies past " + at + ", " + othersLink;
      // After a followed link the refused one may lie elsewhere than the path the caller gave, so
      // its place is named.
      return (links_ > 0 ? "it leads to " + at + ", which is " : std::string("it is ")) + othersLink;
    case Refusal::OthersFolder:
      return "it lies in " + at + ", a folder of another user in a shared sticky folder, which is not written into";
    case Refusal::EndlessLinks:
      return "its symbolic links lead on without end";
    case Refusal::None:
      break;
  }
  return std::string();
}
