#include "source/export/TemporaryTextureFolder.h"

#include "utils/Exception.h"
#include "utils/FileUtils.h"

#include <cstdlib>
#include <vector>

TemporaryTextureFolder::TemporaryTextureFolder(const std::string& parent) {
  std::string pattern = FileUtils::join(parent, "zorvan_textures_XXXXXX");
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data()))
    throw Zorvan::Exception("Failed to create a private texture folder in '" + parent + "'.");
  path_ = buffer.data();
}

TemporaryTextureFolder::~TemporaryTextureFolder() {
  try {
    FileUtils::deleteDirectoryRecursive(path_);
  } catch (...) {
    // A file that cannot be removed stays behind in the private folder; nothing else can be done here.
  }
}
