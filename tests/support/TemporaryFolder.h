// A private folder for the files one test writes: made with mkdtemp under $TMPDIR (when it is an absolute path,
// else /tmp) and removed, with everything in it, when the object goes. A folder that cannot be made throws, so
// the fixture holding it fails its test instead of writing or removing anywhere else.
#pragma once

#include <string>

namespace testsupport {

// The folder temporary files go under: $TMPDIR when it is an absolute path, else /tmp.
std::string temporaryRoot();

class TemporaryFolder {
 public:
  // The folder is named "<prefix>_" and six random characters.
  explicit TemporaryFolder(const std::string& prefix = "zv_test");
  // The same, made under root instead of the temporary root.
  TemporaryFolder(const std::string& prefix, const std::string& root);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes the bytes to name in the folder and returns the file's path.
  std::string write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

}  // namespace testsupport
