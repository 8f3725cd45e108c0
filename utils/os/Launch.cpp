#include "utils/os/Launch.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace OS {

#if defined(ZV_OS_LINUX)

// posix_spawn_file_actions_addclosefrom_np (glibc 2.34): every descriptor from 3 on, open at the launch or not.
int closeOthersAtLaunch(posix_spawn_file_actions_t& actions, short&) {
  return ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
}

#elif defined(__APPLE__)

// POSIX_SPAWN_CLOEXEC_DEFAULT closes every descriptor the file actions do not name; posix_spawn_file_actions_
// addinherit_np names the standard three.
int closeOthersAtLaunch(posix_spawn_file_actions_t& actions, short& flags) {
  for (int standard = 0; standard < 3; ++standard)
    if (const int error = ::posix_spawn_file_actions_addinherit_np(&actions, standard)) return error;
  flags |= POSIX_SPAWN_CLOEXEC_DEFAULT;
  return 0;
}

#else

// The descriptors open now, each closed by name. One that another thread opens without O_CLOEXEC between this
// and the launch stays open in the program, as does one above the most that are looked at.
int closeOthersAtLaunch(posix_spawn_file_actions_t& actions, short&) {
  constexpr int mostLookedAt = 1 << 16;
  rlimit limit{};
  const int end = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                      ? int(std::min<rlim_t>(limit.rlim_cur, mostLookedAt))
                      : mostLookedAt;
  for (int descriptor = 3; descriptor < end; ++descriptor)
    if (::fcntl(descriptor, F_GETFD) >= 0)
      if (const int error = ::posix_spawn_file_actions_addclose(&actions, descriptor)) return error;
  return 0;
}

#endif

}  // namespace OS
