#include "utils/files/PrivateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "utils/errors/Exception.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileIO.h"
#include "utils/files/RemovedOnExit.h"

PrivateFolder::PrivateFolder(const std::string& parent, const std::string& prefix, const std::string& failureMessage) {
  const std::string pattern = FileUtils::join(parent, prefix + "XXXXXX");
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  path_ = RemovedOnExit::make(RemovedOnExit::Kind::Folder, [&] {
    return ::mkdtemp(buffer.data()) != nullptr ? std::string(buffer.data()) : std::string();
  });
  if (path_.empty()) {
    const std::string reason = errno == ECANCELED ? "the process is ending" : FileIO::systemReason(errno);
    std::string message = failureMessage;
    if (!message.empty() && message.back() == '.') message.pop_back();
    throw Zorvan::Exception(message + ": " + reason + ".");
  }
}

PrivateFolder::~PrivateFolder() { RemovedOnExit::remove(path_); }
