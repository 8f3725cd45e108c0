// Sums of normals made unit length in bulk, as the smoothed corner normals are: each lane rounds as the plain
// double expression would (the length's square root, then each component over it, then to single precision),
// several lanes at a time, since a square root or a division costs about as much for four lanes as for one.
#pragma once

#include "platform/host/Vector.h"

#include <cstddef>

// Sums of a block of corners, by component.
struct CornerSums {
  static constexpr std::size_t count = 256;
  alignas(32) double x[count];
  alignas(32) double y[count];
  alignas(32) double z[count];
};

// Writes the first `count` sums (a multiple of four) to out, unit length, and zero where a sum has no length.
using UnitNormalWriter = void (*)(const CornerSums& sums, std::size_t count, Vector* out);

// Four lanes at a time (for processors with AVX), and two (for any x86-64 processor).
void writeUnitNormalsAvx(const CornerSums& sums, std::size_t count, Vector* out);
void writeUnitNormalsSse2(const CornerSums& sums, std::size_t count, Vector* out);

// The widest writer the processor runs.
UnitNormalWriter unitNormalWriter();
