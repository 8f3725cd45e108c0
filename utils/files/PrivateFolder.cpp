#include "utils/files/PrivateFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "utils/errors/Exception.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileIO.h"
#include "utils/files/HeldFolder.h"
#include "utils/files/RemovedOnExit.h"
#include "utils/os/RandomBytes.h"

namespace {

// A name as mkdtemp makes one: the prefix and six letters or digits no other process can foresee. Empty, with errno
// set, when the system gives no random bytes.
std::string unforeseeableName(const std::string& prefix) {
  static const char characters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6];
  if (!OS::randomBytes(bytes, sizeof bytes)) return std::string();
  std::string name = prefix;
  for (const unsigned char byte : bytes) name += characters[byte % (sizeof characters - 1)];
  return name;
}

}  // namespace

PrivateFolder::PrivateFolder(const std::string& parent, const std::string& prefix, const std::string& failureMessage) {
  // Made in the parent held open, and kept with it for the end of the process: the folder is removed from there,
  // whatever is put at the parent's path meanwhile.
  const HeldFolder folder(parent, true);
  std::string reason = folder.whyNot();
  if (folder.isOpen()) {
    path_ = RemovedOnExit::make(RemovedOnExit::Kind::Folder, folder.descriptor(), [&](std::string& name) {
      for (int attempt = 0; attempt < 100; ++attempt) {
        name = unforeseeableName(prefix);
        if (name.empty()) break;
        if (::mkdirat(folder.descriptor(), name.c_str(), 0700) == 0) return FileUtils::join(parent, name);
        if (errno != EEXIST) break;
      }
      return std::string();
    });
    if (path_.empty()) reason = errno == ECANCELED ? "the process is ending" : FileIO::systemReason(errno);
  } else if (reason.empty()) {
    reason = FileIO::systemReason(folder.error());
  }
  if (path_.empty()) {
    std::string message = failureMessage;
    if (!message.empty() && message.back() == '.') message.pop_back();
    throw Zorvan::Exception(message + ": " + reason + ".");
  }
}

PrivateFolder::~PrivateFolder() { RemovedOnExit::remove(path_); }
