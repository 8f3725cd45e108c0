/*
 * Makes folders, FIFOs, sockets and links where a test expects a regular file, and names what is
 * found at a path. A failed step throws through check. FifoSwappedInOnOpen goes further: it puts a
 * FIFO in place of a file just before a reader opens it, while a thread stands by as the writer,
 * so that the reader's open does not block forever.
 */
#include "tests/support/NonRegularFiles.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "utils/files/FileUtils.h"
#include "utils/files/FileIO.h"

namespace testsupport {

namespace {

void check(bool done, const std::string& what, const std::string& path) {
  if (!done) throw std::runtime_error("could not make " + what + " '" + path + "': " + FileIO::systemReason(errno));
}

void makeSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, because the terminating zero is copied too.
  check(path.size() < sizeof(address.sun_path), "a socket (path too long)", path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  check(fd >= 0, "a socket", path);
  // The result is kept so that the descriptor is closed before check can throw. The socket's name
  // stays in the folder after the close.
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  check(bound, "a socket", path);
}

}  // namespace

const std::vector<NonRegularKind>& nonRegularKinds() {
  static const std::vector<NonRegularKind> kinds = {{NonRegular::Folder, "folder"},
                                                    {NonRegular::Fifo, "FIFO"},
                                                    {NonRegular::Socket, "socket"},
                                                    {NonRegular::LinkToFifo, "link to a FIFO"}};
  return kinds;
}

void makeNonRegular(const std::string& path, NonRegular kind) {
  switch (kind) {
    case NonRegular::Folder:
      check(::mkdir(path.c_str(), 0777) == 0, "a folder", path);
      break;
    case NonRegular::Fifo:
      check(::mkfifo(path.c_str(), 0600) == 0, "a FIFO", path);
      break;
    case NonRegular::Socket:
      makeSocket(path);
      break;
    case NonRegular::LinkToFifo:
      // The FIFO stays beside the link, under the link's name with .fifo added.
      makeNonRegular(path + ".fifo", NonRegular::Fifo);
      check(::symlink((path + ".fifo").c_str(), path.c_str()) == 0, "a link", path);
      break;
  }
}

std::string kindAt(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so a link to a FIFO is reported as a symbolic link.
  if (::lstat(path.c_str(), &info) != 0) return "nothing";
  if (S_ISREG(info.st_mode)) return "file";
  if (S_ISDIR(info.st_mode)) return "folder";
  if (S_ISFIFO(info.st_mode)) return "FIFO";
  if (S_ISSOCK(info.st_mode)) return "socket";
  if (S_ISLNK(info.st_mode)) return "symbolic link";
  if (S_ISCHR(info.st_mode)) return "character device";
  return "other";
}

FifoSwappedInOnOpen::FifoSwappedInOnOpen(const std::string& target)
    : target_(target), fifo_(target + ".swapped-fifo"), spare_(target + ".swapped-fifo-2") {
  check(::mkfifo(fifo_.c_str(), 0600) == 0, "a FIFO", fifo_);
  // The swap uses up this second name; the first still leads to the same FIFO for the thread and
  // the destructor.
  check(::link(fifo_.c_str(), spare_.c_str()) == 0, "a second name of a FIFO", spare_);
  // Blocks until a reader opens the FIFO (or the destructor does), then lets it read the end at once.
  writer_ = std::thread([fifo = fifo_] {
    const int end = ::open(fifo.c_str(), O_WRONLY);
    if (end >= 0) ::close(end);
  });
  step_ = std::make_unique<ScopedFileStep>([this](FileSteps::Step step, const std::string& path) {
    // Swaps only once: a second rename would find spare_ gone and turn swapped_ back to false.
    if (step != FileSteps::Step::BeforeOpeningForReading || swapped_ || path != target_) return;
    swapped_ = ::rename(spare_.c_str(), target_.c_str()) == 0;
  });
}

FifoSwappedInOnOpen::~FifoSwappedInOnOpen() {
  // Ends the step first, so that no later open can swap the FIFO in during the cleanup.
  step_.reset();
  // A reader that never opened the FIFO leaves the writer waiting: a reader of its own releases it.
  const int release = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
  // The reader stays open until the thread has ended, so the writer's open finds one however late
  // it comes.
  writer_.join();
  if (release >= 0) ::close(release);
  ::unlink(fifo_.c_str());
  ::unlink(spare_.c_str());
}

}  // namespace testsupport
