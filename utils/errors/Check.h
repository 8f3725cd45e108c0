// Invariants stated in code, and checked in the checked build.
//
// ZV_CHECK(condition, "what must hold") states an invariant a fast path relies on and no input may break: an index
// within its array, an entry written before it is read, a count within a fixed-size array. In the checked build
// (the sanitized test builds) a broken invariant writes
//   invariant broken: <what must hold> (<condition>) at <file>:<line>
// on stderr and aborts, so that a test or a fuzzer stops right where the slip is. Elsewhere (release and bench
// builds) the condition is still compiled, so that it keeps naming real variables, but never evaluated: it costs
// nothing. A check is never the way a decoder turns down bad input; that stays an ordinary error.
//
// In the checked build, storage handed out for overwriting (arrays whose every entry is written before it is read)
// is filled with unwrittenByte by markUnwritten: an entry read before it was written reads as a value no array
// means (a huge float or index) instead of the zero that fresh pages would give, and a test sees it. A fill, not
// the sanitizer's poisoning, which would stop the writes as well.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The checked build is the sanitized one (the compilers say so themselves, so no flag needs passing) or one
// built with ZV_CHECKED; ZV_UNCHECKED leaves the checks out of a file all the same.
#if !defined(ZV_CHECKED) && !defined(ZV_UNCHECKED)
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZV_CHECKED
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define ZV_CHECKED
#endif
#endif
#endif

namespace Zorvan {

// Each form in a namespace of its own, so that files built both ways can share a program.
#ifdef ZV_CHECKED
inline namespace checked {
inline constexpr bool checkedBuild = true;
#else
inline namespace unchecked {
inline constexpr bool checkedBuild = false;
#endif

// Every byte of storage handed out for overwriting, in the checked build: as a float a huge negative number, as a
// double too, as an integer of any width a value far beyond any count (and not ~0, which arrays use for "none").
inline constexpr unsigned char unwrittenByte = 0xFE;

// Fills the bytes with unwrittenByte in the checked build; does nothing elsewhere.
inline void markUnwritten(void* data, std::size_t bytes) noexcept {
  if constexpr (checkedBuild) {
    if (bytes > 0) std::memset(data, unwrittenByte, bytes);
  }
}

[[noreturn]] inline void invariantBroken(const char* invariant, const char* condition, const char* file,
                                         int line) noexcept {
  std::fprintf(stderr, "invariant broken: %s (%s) at %s:%d\n", invariant, condition, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace checked or unchecked
}  // namespace Zorvan

#ifdef ZV_CHECKED
#define ZV_CHECK(condition, invariant) \
  ((condition) ? static_cast<void>(0) : ::Zorvan::invariantBroken(invariant, #condition, __FILE__, __LINE__))
#else
#define ZV_CHECK(condition, invariant) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif
