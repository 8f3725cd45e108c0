// An RGB colour of three floats, what every lookup of a float image returns.
#pragma once

struct Colour3f {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;

  bool operator==(const Colour3f&) const = default;
};

static_assert(sizeof(Colour3f) == 12 && alignof(Colour3f) == 4);
