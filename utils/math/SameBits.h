// Whether two values are equal bit for bit: a -0 is not a 0, and a NaN equals a NaN of the same bits. For types
// without padding, whose bytes are all their value.
#pragma once

#include <cstring>
#include <type_traits>

template <class Value>
bool sameBits(const Value& a, const Value& b) {
  static_assert(std::is_trivially_copyable_v<Value>, "compared by its bytes");
  return std::memcmp(&a, &b, sizeof(Value)) == 0;
}
