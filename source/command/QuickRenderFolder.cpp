#include "source/command/QuickRenderFolder.h"

#include "source/HostStringConversion.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileIO.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

namespace {

// The lock's open file: the lock lasts while it is open. Quick renders run on the export thread, the plug-in's
// end on the main thread.
std::mutex gHeldMutex;
int gHeldLock = -1;
std::string gHeldSettings;
int gHeldIndex = 0;

std::string folderName(int index) {
  return index == 1 ? std::string("quickrender") : "quickrender-" + std::to_string(index);
}

void releaseLocked() {
  if (gHeldLock >= 0) ::close(gHeldLock);
  gHeldLock = -1;
  gHeldSettings.clear();
  gHeldIndex = 0;
}

// The lock file opened and locked; -1 when another host holds it or it cannot be opened (whyNot then says so).
// A lock file is never deleted, so two hosts always lock the same file.
int lockFolder(const std::string& folder, std::string& whyNot) {
  const std::string lockFile = folder + ".lock";
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    whyNot = "The quick render's lock file '" + lockFile + "' cannot be opened: " + FileIO::systemReason(errno) + ".";
    return -1;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

Filename holdQuickRenderFolder(const Filename& settingsDirectory, std::string& whyNot) {
  const std::string settings = toStdString(settingsDirectory);
  std::lock_guard<std::mutex> lock(gHeldMutex);
  // A folder of another settings folder (the user data folder changed since) is no longer this host's.
  if (gHeldLock >= 0 && gHeldSettings != settings) releaseLocked();
  for (int index = 1; gHeldLock < 0 && whyNot.empty() && index <= kQuickRenderFolderCount; ++index) {
    gHeldLock = lockFolder(settings + "/" + folderName(index), whyNot);
    if (gHeldLock >= 0) {
      gHeldSettings = settings;
      gHeldIndex = index;
    }
  }
  if (gHeldLock < 0) return Filename();
  return settingsDirectory + Filename(folderName(gHeldIndex).c_str());
}

void releaseQuickRenderFolder() {
  std::lock_guard<std::mutex> lock(gHeldMutex);
  releaseLocked();
}
