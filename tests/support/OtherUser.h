// A second user for the tests of folders shared with another user (a world-writable sticky folder, a group's
// project folder): what it does runs in a child process that has taken that user's ids, so that the links, files
// and folders it makes are its own as the system sees them. Only a privileged process can take them; tests skip
// with canActAsOtherUser()'s reason otherwise.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace testsupport {

constexpr uid_t otherUser = 12345;
// The other user's own group, which it shares with nobody, and a group it is a member of besides.
constexpr gid_t otherUsersGroup = 12345;
constexpr gid_t projectGroup = 12346;

// Empty when this process may act as the other user, else why not (for GTEST_SKIP).
std::string whyNotActAsOtherUser();

// Where a test makes the folders it shares with the other user: the temporary root when the other user may pass
// through it, else /tmp (a private $TMPDIR, of mode 0700, keeps every other user out). Empty, and why in whyNot,
// when this process cannot act as the other user or that user may pass through neither.
std::string rootSharedWithOtherUser(std::string& whyNot);

// Runs action in a child process with the other user's ids (projectGroup among its groups) and waits for it;
// false when the action threw (std::filesystem's calls throw when they fail) or the ids could not be taken.
bool asOtherUser(const std::function<void()>& action);

}  // namespace testsupport
