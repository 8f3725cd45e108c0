// A private folder for the images an in-host render bakes: no other process can place or read files at a name it
// guessed, and it is removed with everything in it when the last owner lets go (the render holds it until it
// closes).
#pragma once

#include <string>

#include "utils/files/PrivateFolder.h"

class TemporaryTextureFolder {
 public:
  // Makes the folder under parent; throws Zorvan::Exception when it cannot be made.
  explicit TemporaryTextureFolder(const std::string& parent);

  const std::string& path() const { return folder_.path(); }

 private:
  PrivateFolder folder_;
};
