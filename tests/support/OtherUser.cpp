/*
 * Runs a test's action in a forked child that has given up root for a second user's ids, and hands
 * the result back through the child's exit status alone. The choice of a shared root builds on
 * this: after the check for privilege it probes each candidate from such a child.
 */
#include "OtherUser.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "tests/support/TemporaryFolder.h"

namespace testsupport {

std::string whyNotActAsOtherUser() {
  if (::geteuid() != 0) return "acting as another user needs a privileged process (run as root)";
  return std::string();
}

std::string rootSharedWithOtherUser(std::string& whyNot) {
  whyNot = whyNotActAsOtherUser();
  if (!whyNot.empty()) return std::string();
  const std::string temporary = temporaryRoot();
  for (const std::string& root : {temporary, std::string("/tmp")}) {
    // Passing through a folder takes the right to search it and every folder above it.
    if (asOtherUser([&] {
          // The throw ends the child with status 3, which comes back as false, so the loop tries
          // the next root.
          if (::access(root.c_str(), X_OK) != 0) throw std::runtime_error("not reached");
        }))
      return root;
  }
  whyNot = "the second user may pass through neither '" + temporary + "' (the temporary root) nor /tmp";
  return std::string();
}

bool asOtherUser(const std::function<void()>& action) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    const gid_t groups[] = {otherUsersGroup, projectGroup};
    // The user id goes last: without root's id the process could no longer change its groups.
    if (::setgroups(2, groups) != 0 || ::setresgid(otherUsersGroup, otherUsersGroup, otherUsersGroup) != 0 ||
        ::setresuid(otherUser, otherUser, otherUser) != 0)
      ::_exit(2);
    try {
      action();
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  int status = 0;
  pid_t waited;
  while ((waited = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  return waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testsupport
