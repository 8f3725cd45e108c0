#include "tests/support/FailingCalls.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

extern "C" int __real_close(int descriptor);
extern "C" int __real_renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags);
extern "C" int __real_renameat(int fromFolder, const char* from, int toFolder, const char* to);
extern "C" int __real_linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags);

namespace {

struct Failure {
  testsupport::FailingCall call;
  std::string folder;
  int error;
  std::atomic<int> failed{0};
};

std::atomic<Failure*> armed{nullptr};

// The path the descriptor was opened by, as the system keeps it.
std::string pathOf(int descriptor) {
  char path[PATH_MAX];
  const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(descriptor)).c_str(), path, sizeof path);
  return length > 0 ? std::string(path, size_t(length)) : std::string();
}

// The failure armed for a close of the file open as descriptor, or a rename into the folder open as descriptor.
Failure* failureFor(testsupport::FailingCall call, int descriptor) {
  Failure* const failure = armed.load();
  if (!failure || failure->call != call) return nullptr;
  const std::string path = pathOf(descriptor);
  const bool close = call == testsupport::FailingCall::Close;
  return (close ? path.rfind(failure->folder + "/", 0) == 0 : path == failure->folder) ? failure : nullptr;
}

int fail(Failure& failure) {
  ++failure.failed;
  errno = failure.error;
  return -1;
}

}  // namespace

// Linked with --wrap=close and --wrap= each rename call (renameat2 on the OS layer's Linux road; renameat, and linkat
// for a rename that never replaces, on its POSIX road): every call of them in the program's own objects comes here.
extern "C" int __wrap_close(int descriptor) {
  Failure* const failure = failureFor(testsupport::FailingCall::Close, descriptor);
  const int closed = __real_close(descriptor);
  return failure ? fail(*failure) : closed;
}

extern "C" int __wrap_renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
  if (Failure* const failure = failureFor(testsupport::FailingCall::Rename, toFolder)) return fail(*failure);
  return __real_renameat2(fromFolder, from, toFolder, to, flags);
}

extern "C" int __wrap_renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  if (Failure* const failure = failureFor(testsupport::FailingCall::Rename, toFolder)) return fail(*failure);
  return __real_renameat(fromFolder, from, toFolder, to);
}

extern "C" int __wrap_linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  if (Failure* const failure = failureFor(testsupport::FailingCall::Rename, toFolder)) return fail(*failure);
  return __real_linkat(fromFolder, from, toFolder, to, flags);
}

namespace testsupport {

ScopedFailingCall::ScopedFailingCall(FailingCall call, const std::string& folder, int error) {
  // The system keeps the paths of open files with their links followed.
  char canonical[PATH_MAX];
  if (!::realpath(folder.c_str(), canonical)) std::abort();
  Failure* const failure = new Failure{call, canonical, error};
  Failure* expected = nullptr;
  if (!armed.compare_exchange_strong(expected, failure)) std::abort();  // one at a time
}

ScopedFailingCall::~ScopedFailingCall() { delete armed.exchange(nullptr); }

int ScopedFailingCall::failed() const { return armed.load()->failed.load(); }

}  // namespace testsupport
