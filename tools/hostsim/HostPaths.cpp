#include "tools/hostsim/HostPaths.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "utils/text/StringUtils.h"

namespace {

// The current folder as the system names it; empty when it cannot be found (removed, say).
std::string currentFolder() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) return buffer.data();
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::string absoluteFromCurrentFolder(const std::string& path) {
  std::string absolute;
  if (path.empty() || path[0] != '/') {
    absolute = currentFolder();
    if (absolute.empty()) return path;
  }
  // Only "." components and doubled slashes go: a ".." stays for the system to resolve, since the folder before
  // it may be a symbolic link, and "link/.." is the link's target's parent, not the folder that holds the link.
  size_t at = 0;
  while (at <= path.size()) {
    const size_t end = std::min(path.find('/', at), path.size());
    const std::string component = path.substr(at, end - at);
    if (!component.empty() && component != ".") {
      if (absolute.empty() || absolute.back() != '/') absolute += '/';
      absolute += component;
    }
    at = end + 1;
  }
  return absolute.empty() ? "/" : absolute;
}

std::string pathTheHostCannotTake(const std::string& what, const std::string& path) {
  const std::string absolute = absoluteFromCurrentFolder(path);
  if (StringUtils::isUtf8(absolute)) return std::string();
  return what + " '" + absolute +
         "' is named with bytes that are not UTF-8 text: the host takes file names only as text, and no scene could "
         "name it.";
}
