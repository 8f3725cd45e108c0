// The rule at every entry point the host calls (plug-in messages, descriptions, parameters, commands, Execute,
// Init, drawing, sampling): nothing thrown may reach the host. A guarded entry runs its body; whatever escapes
// is printed on the console once, as "Zorvan: <where> failed: <reason>", and the host is answered its failure
// value instead. The plug-in classes get this through the wrappers of source/GuardedPluginData.h; other
// entries (the module's start, messages and end) call guardEntry themselves.
#pragma once

#include <exception>
#include <string>
#include <utility>

// What the exception says: its message, "out of memory" for a failed allocation, "unknown error" for anything
// the module does not know.
std::string describeFailure(const std::exception_ptr& error);

// Prints what the exception says: "<entry>" as where, or "<entry> of <owner>" when owner is not null. Never
// throws.
void reportEscapedFailure(const char* entry, const char* owner, const std::exception_ptr& error) noexcept;

// body() when it returns; failure when it throws (after the report).
template <class Result, class Body>
Result guardEntry(const char* entry, const char* owner, Result failure, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    reportEscapedFailure(entry, owner, std::current_exception());
    return failure;
  }
}

// The same for an entry point that answers nothing.
template <class Body>
void guardEntry(const char* entry, const char* owner, Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
    reportEscapedFailure(entry, owner, std::current_exception());
  }
}
