// How a welding part finds the uv candidates that need not go to the weld across parts.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "utils/math/VectorTypes.h"

namespace welding {

// The last few uv pairs a welding part's candidates brought for the weld across parts: a corner that brings a pair
// with the bits of one of them echoes the candidate that brought it and is answered by that one, rather than going
// to the weld across parts as a candidate of its own. Where pairs repeat across points (every cell of a grid with
// the same pairs) nearly every such corner echoes, and the weld across parts takes a few; where they do not, the
// part soon stops looking. A pair of other bits but an equal value (+0 and -0, two NaNs) is simply not an echo.
class RecentUvs {
 public:
  static constexpr std::uint32_t none = 0xffffffffu;

  RecentUvs() {
    for (Slot& slot : slots_) slot = Slot{0, none};
  }

  // The earlier candidate of the part with the pair's bits, or none: then the candidate given, the one the corner
  // becomes, takes a slot.
  std::uint32_t echoed(std::uint32_t candidate, const Vec2f& uv) {
    if (!looking_) return none;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(uv);
    std::uint32_t echoed = none;
    for (const Slot& slot : slots_)
      if (slot.bits == bits && slot.candidate != none) echoed = slot.candidate;
    echoes_ += echoed != none ? 1u : 0u;
    if (++looks_ == looksJudged) {
      looking_ = echoes_ >= looks_ / 8;
      looks_ = echoes_ = 0;
    }
    if (echoed == none) slots_[next_++ % slotCount] = Slot{bits, candidate};
    return echoed;
  }

 private:
  static constexpr std::size_t slotCount = 8;
  // How many looks are judged at a time: the part stops looking when fewer than one in eight echoed.
  static constexpr std::uint32_t looksJudged = 4096;
  struct Slot {
    std::uint64_t bits;
    std::uint32_t candidate;
  };
  Slot slots_[slotCount];
  std::size_t next_ = 0;
  std::uint32_t looks_ = 0;
  std::uint32_t echoes_ = 0;
  bool looking_ = true;
};

}  // namespace welding
