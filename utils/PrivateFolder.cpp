#include "utils/PrivateFolder.h"

#include <cstdlib>
#include <vector>

#include "utils/Exception.h"
#include "utils/FileUtils.h"

PrivateFolder::PrivateFolder(const std::string& parent, const std::string& prefix, const std::string& failureMessage) {
  const std::string pattern = FileUtils::join(parent, prefix + "XXXXXX");
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) throw Zorvan::Exception(failureMessage);
  path_ = buffer.data();
}

PrivateFolder::~PrivateFolder() {
  try {
    FileUtils::deleteDirectoryRecursive(path_);
  } catch (...) {
    // A file that cannot be removed stays behind in the private folder; nothing else can be done here.
  }
}
