/*
 * Out-of-range positions share one static empty level, so the reference stays valid.
 */
#include "platform/host/DescID.h"

const DescLevel& DescID::operator[](LONG pos) const {
  static const DescLevel kNone;
  return pos >= 0 && pos < GetDepth() ? levels_[std::size_t(pos)] : kNone;
}
