// A private folder for the images an in-host render bakes: made with mkdtemp under the temporary folder, so
// no other process can place or read files at a name it guessed, and removed with everything in it when the
// last owner lets go (the render holds it until it closes).
#pragma once

#include <string>

class TemporaryTextureFolder {
 public:
  // Makes the folder under parent; throws Zorvan::Exception when it cannot be made.
  explicit TemporaryTextureFolder(const std::string& parent);
  ~TemporaryTextureFolder();
  TemporaryTextureFolder(const TemporaryTextureFolder&) = delete;
  TemporaryTextureFolder& operator=(const TemporaryTextureFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
