// A folder only this process knows of: made with mkdtemp, so no other process can place or read files at a name it
// guessed, and removed with everything in it when the object goes.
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

// For a process about to end without unwinding (a second Ctrl-C): removes every private folder that still stands,
// and lets no new one be made, so that none is left behind in the temporary folder. Call it from a thread that
// owns no private folder itself.
void removeEveryPrivateFolderForExit();
