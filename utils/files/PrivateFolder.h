// A folder only this process knows of, removed with everything in it when the object goes.
//
// Made with mkdtemp, so no other process can place or read files at a name it guessed; for a process that ends at once,
// removed by RemovedOnExit::removeEverythingForExit.
#pragma once

#include <string>

class PrivateFolder {
 public:
  // Makes parent/<prefix>XXXXXX; throws Zorvan::Exception with failureMessage and the system's reason when it
  // cannot be made.
  PrivateFolder(const std::string& parent, const std::string& prefix, const std::string& failureMessage);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
