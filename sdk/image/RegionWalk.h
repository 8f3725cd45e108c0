// The walk of a rectangle copy between two pixel grids: the rectangle [x0, x1) x [y0, y1) is clipped to the
// source's size, and source pixel (x, y) goes to (dx + x - originX, dy + y - originY) wherever that lies inside
// the destination. The origin is the requested corner or the clipped one, as the caller's copy defines it.
#pragma once

#include <algorithm>
#include <cstdint>

struct RegionWalk {
  int64_t left, top, right, bottom;

  RegionWalk(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint64_t sourceWidth, uint64_t sourceHeight)
      : left(std::max<int64_t>(x0, 0)),
        top(std::max<int64_t>(y0, 0)),
        right(std::min<int64_t>(x1, static_cast<int64_t>(sourceWidth))),
        bottom(std::min<int64_t>(y1, static_cast<int64_t>(sourceHeight))) {}

  // copy(source x, source y, destination x, destination y) for every pixel that lands inside the destination.
  template <class Copy>
  void run(int64_t originX, int64_t originY, int32_t dx, int32_t dy, uint64_t destinationWidth,
           uint64_t destinationHeight, Copy copy) const {
    for (int64_t y = top; y < bottom; ++y) {
      const int64_t ty = int64_t{dy} + y - originY;
      if (ty < 0 || ty >= static_cast<int64_t>(destinationHeight)) continue;
      for (int64_t x = left; x < right; ++x) {
        const int64_t tx = int64_t{dx} + x - originX;
        if (tx < 0 || tx >= static_cast<int64_t>(destinationWidth)) continue;
        copy(x, y, tx, ty);
      }
    }
  }
};
