#include "OtherUser.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace testsupport {

std::string whyNotActAsOtherUser() {
  if (::geteuid() != 0) return "acting as another user needs a privileged process (run as root)";
  return std::string();
}

bool asOtherUser(const std::function<void()>& action) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    const gid_t groups[] = {otherUsersGroup, projectGroup};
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
