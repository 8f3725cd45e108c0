/*
 * Makes a uniquely named folder and removes its whole tree when the object ends. A constructor
 * that throws is followed by no destructor, so a folder that was never made leads to no removal.
 */
#include "tests/support/TemporaryFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "tests/support/FileReading.h"

namespace testsupport {

namespace fs = std::filesystem;

std::string temporaryRoot() {
  const char* base = std::getenv("TMPDIR");
  return base && base[0] == '/' ? base : "/tmp";
}

TemporaryFolder::TemporaryFolder(const std::string& prefix) : TemporaryFolder(prefix, temporaryRoot()) {}

TemporaryFolder::TemporaryFolder(const std::string& prefix, const std::string& root) {
  std::string pattern = root + "/" + prefix + "_XXXXXX";
  // mkdtemp writes the six characters into pattern itself, which is the folder's path afterwards.
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a temporary folder from '" + pattern + "': " + std::strerror(errno));
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // Tests take rights away from folders they made inside; give them back so everything can be removed.
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  std::error_code walking;
  // The iterator enters a folder only on the next increment, so the rights added in the body come
  // in time. symlink_status does not follow links, which leaves the rights of folders they point
  // to alone.
  for (fs::recursive_directory_iterator it(path_, fs::directory_options::skip_permission_denied, walking), end;
       !walking && it != end; it.increment(walking)) {
    if (it->symlink_status(ignored).type() == fs::file_type::directory)
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

std::string TemporaryFolder::write(const std::string& name, const std::string& bytes) const {
  const std::string path = *this / name;
  writeFile(path, bytes);
  return path;
}

}  // namespace testsupport
