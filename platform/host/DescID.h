// Description ids: a path of levels, each an element id with its data type and creator. Most parameters
// are addressed by a single level.
#pragma once

#include "platform/host/HostTypes.h"

#include <cstddef>
#include <vector>

struct DescLevel {
  LONG id = 0;
  LONG dtype = 0;
  LONG creator = 0;

  constexpr DescLevel() = default;
  constexpr DescLevel(LONG i) : id(i) {}  // NOLINT: a bare id is a level
  constexpr DescLevel(LONG i, LONG t, LONG c) : id(i), dtype(t), creator(c) {}

  // Levels match on their ids; the data type and creator only count when both sides give them.
  bool operator==(const DescLevel& o) const {
    return id == o.id && (dtype == 0 || o.dtype == 0 || dtype == o.dtype) &&
           (creator == 0 || o.creator == 0 || creator == o.creator);
  }
};

class DescID {
 public:
  DescID() = default;
  DescID(const DescLevel& a) : levels_{a} {}   // NOLINT: a level is an id
  DescID(LONG id) : levels_{DescLevel(id)} {}  // NOLINT
  DescID(const DescLevel& a, const DescLevel& b) : levels_{a, b} {}
  DescID(const DescLevel& a, const DescLevel& b, const DescLevel& c) : levels_{a, b, c} {}

  LONG GetDepth() const { return LONG(levels_.size()); }
  // The level at pos; an empty level past the end.
  const DescLevel& operator[](LONG pos) const;
  void PushId(const DescLevel& level) { levels_.push_back(level); }

  bool operator==(const DescID& o) const { return levels_ == o.levels_; }
  bool operator!=(const DescID& o) const { return !(*this == o); }

 private:
  std::vector<DescLevel> levels_;
};
