// Filters of one variable for downsampling, with the normalised 2-D tables built from them.
#pragma once

#include <string>
#include <vector>

#include "utils/refcounting/RefCounted.h"

class FilterFunction : public RefCounted {
 public:
  ~FilterFunction() override = default;

  virtual double getSupportRadius() const = 0;
  virtual double eval(double x) const = 0;
  virtual std::string getName() const = 0;

  // factor x the support's diameter rounded up.
  int getTableWidth(int factor) const;
  // Fills this filter's own table and returns its first entry.
  float* buildFilterTable(int factor);
  // The same table, as a new array.
  std::vector<float> makeFilterTable(int factor) const;

 protected:
  FilterFunction() = default;

 private:
  void fillTable(int factor, std::vector<float>& table) const;

  std::vector<float> table_;
};

// 1 inside a radius of 0.5, 0 outside (and for NaN).
class BoxFilterFunction : public FilterFunction {
 public:
  double getSupportRadius() const override { return 0.5; }
  double eval(double x) const override { return x < 0.5 ? 1.0 : 0.0; }
  std::string getName() const override { return "box"; }
};
