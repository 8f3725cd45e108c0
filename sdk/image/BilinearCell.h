// The cell of a bilinear lookup in a width x height map: the four pixels around a scaled position, wrapping past
// the last column and row, and the weights of the far column and row.
#pragma once

#include <algorithm>
#include <cstddef>

struct BilinearCell {
  size_t x0, y0, x1, y1;
  float fx, fy;

  // x and y are the position scaled to pixels (fraction x width, fraction x height). A fraction just below 0 plus
  // 1 rounds to 1.0, which would name the column one past the last; it is held to the last column (and row), where
  // the wrap-around weight still goes to column 0. A NaN position gives cell 0. The map must not be empty.
  static BilinearCell at(float x, float y, size_t width, size_t height) {
    BilinearCell cell;
    cell.x0 = x >= 1.0f ? std::min<size_t>(width - 1, static_cast<size_t>(x)) : 0;
    cell.y0 = y >= 1.0f ? std::min<size_t>(height - 1, static_cast<size_t>(y)) : 0;
    cell.x1 = (cell.x0 + 1) % width;
    cell.y1 = (cell.y0 + 1) % height;
    cell.fx = x - static_cast<float>(cell.x0);
    cell.fy = y - static_cast<float>(cell.y0);
    return cell;
  }

  float blend(float p00, float p10, float p01, float p11) const {
    return (1.0f - fx) * (1.0f - fy) * p00 + fx * (1.0f - fy) * p10 + (1.0f - fx) * fy * p01 + fx * fy * p11;
  }
};
