// Lets a test running as root meet the checks an ordinary user meets: while the object lives, the calling thread
// runs without the given capabilities (CAP_DAC_OVERRIDE to meet permissions, CAP_CHOWN to be unable to give a
// file away, ...). Other threads, and programs started meanwhile, keep theirs.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <initializer_list>

namespace testsupport {

class ScopedWithoutCapabilities {
 public:
  explicit ScopedWithoutCapabilities(std::initializer_list<int> capabilities) {
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    for (const int capability : capabilities) lowered[capability / 32].effective &= ~(1u << (capability % 32));
    dropped_ = syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~ScopedWithoutCapabilities() {
    if (dropped_) syscall(SYS_capset, &header_, saved_);
  }
  ScopedWithoutCapabilities(const ScopedWithoutCapabilities&) = delete;
  ScopedWithoutCapabilities& operator=(const ScopedWithoutCapabilities&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
};

}  // namespace testsupport
