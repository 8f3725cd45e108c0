// What a call throws, as text: failureText<Failure>(call) is the message of the Failure the call throws, or
// kNothingThrown when it returns. The project's exception classes share no base, so the caller names the class
// to catch; any other exception passes through and fails the test. A suite that checks one class throughout can
// name it once: `constexpr auto messageOf = testsupport::failureText<StringUtilsExcep>;`.
#pragma once

#include <string>
#include <utility>

namespace testsupport {

inline constexpr const char* kNothingThrown = "<nothing thrown>";

template <class Failure>
struct FailureTextOf {
  template <class Call>
  std::string operator()(Call&& call) const {
    try {
      std::forward<Call>(call)();
    } catch (const Failure& e) {
      if constexpr (requires { e.what().toStdString(); })
        return e.what().toStdString();
      else
        return std::string(e.what());
    }
    return kNothingThrown;
  }
};

template <class Failure>
inline constexpr FailureTextOf<Failure> failureText{};

}  // namespace testsupport
