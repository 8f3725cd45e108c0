/*
 * Turns a filter of one variable into a square table of weights, each divided by the sum of them
 * all. fillTable serves both builders: buildFilterTable overwrites the table that an earlier call
 * returned, while makeFilterTable leaves the object untouched.
 */
#include "sdk/image/FilterFunction.h"

#include <cmath>

int FilterFunction::getTableWidth(int factor) const {
  return factor * static_cast<int>(std::ceil(2.0 * getSupportRadius()));
}

float* FilterFunction::buildFilterTable(int factor) {
  fillTable(factor, table_);
  return table_.data();
}

std::vector<float> FilterFunction::makeFilterTable(int factor) const {
  std::vector<float> table;
  fillTable(factor, table);
  return table;
}

void FilterFunction::fillTable(int factor, std::vector<float>& table) const {
  const int width = getTableWidth(factor);
  const size_t side = width > 1 ? static_cast<size_t>(width - 1) : 0;
  table.assign(side * side, 0.0f);
  // Offsets run from -h to h around the centre: radius 2 and factor 2 give width 8, side 7 and h =
  // 3.
  const int h = width / 2 - 1;
  const double q = getSupportRadius() * factor;
  const auto weight = [this, q](int i, int j) {
    const double di = i / q;
    const double dj = j / q;
    return eval(std::sqrt(dj * dj + di * di));
  };
  double sum = 0.0;
  for (int i = -h; i <= h; ++i)
    for (int j = -h; j <= h; ++j) sum += weight(i, j);
  size_t index = 0;
  for (int i = -h; i <= h; ++i)
    for (int j = -h; j <= h; ++j) table[index++] = static_cast<float>(weight(i, j) / sum);
}
