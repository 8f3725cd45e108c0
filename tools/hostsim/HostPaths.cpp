#include "tools/hostsim/HostPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "sdk/scene/SceneNodeMesh.h"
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

std::string whySceneCannotNameItsFiles(const std::string& scenePath) {
  const std::string absolute = absoluteFromCurrentFolder(scenePath);
  const std::string meshFolder =
      Zorvan::SceneNodeMesh::getMeshDirectory(Zorvan::String(), Zorvan::String(absolute)).toStdString();
  if (meshFolder.size() + 1 + Zorvan::SceneNodeMesh::kLongestMeshFileName >= PATH_MAX)
    return "the scene would name its mesh files by paths longer than the " + std::to_string(PATH_MAX - 1) +
           " bytes a path the system opens may take";
  for (size_t at = absolute.find("/.."); at != std::string::npos; at = absolute.find("/..", at + 3)) {
    if (at + 3 < absolute.size() && absolute[at + 3] != '/') continue;  // a name that starts with ".."
    const std::string before = at == 0 ? "/" : absolute.substr(0, at);
    struct stat status {};
    if (::stat(before.c_str(), &status) != 0 && errno == ENOENT)
      return "'" + before + "' is not there, and the '..' after it names a folder only once it is made";
  }
  return std::string();
}

std::string pathTheHostCannotTake(const std::string& what, const std::string& path) {
  const std::string absolute = absoluteFromCurrentFolder(path);
  if (StringUtils::isUtf8(absolute)) return std::string();
  return what + " '" + absolute +
         "' is named with bytes that are not UTF-8 text: the host takes file names only as text, and no scene could "
         "name it.";
}
