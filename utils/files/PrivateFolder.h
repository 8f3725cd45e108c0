// A folder only this process knows of, removed with everything in it when the object goes.
//
// Made as mkdtemp makes one (a name no other process can foresee, mode 0700), so no other process can place or read
// files at a name it guessed, in the parent held open (see HeldFolder); removed from that folder, also by
// RemovedOnExit::removeEverythingForExit for a process that ends at once.
#pragma once

#include <string>

class PrivateFolder {
 public:
  // Makes parent/<prefix>XXXXXX; throws Zorvan::Exception with failureMessage and the system's reason (or why the
  // walk to parent is refused) when it cannot be made.
  PrivateFolder(const std::string& parent, const std::string& prefix, const std::string& failureMessage);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
