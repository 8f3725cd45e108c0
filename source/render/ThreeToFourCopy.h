// Pixels of three bytes spread into pixels of four whose fourth byte is 0: the usual picture's way into
// the host's buffer. Three kernels of different widths; which of them a processor runs is known only at run time,
// so each can be asked for by name (the tests run every one this processor has).
#pragma once

#include <cstdint>

enum class ThreeToFourKernel {
  // Two pixels a 64-bit word: every processor.
  Words,
  // Four pixels a byte shuffle: x86-64 with SSSE3.
  Shuffle,
  // Sixteen pixels a byte permutation: x86-64 with AVX-512 BW and VBMI.
  Permute,
};

bool processorRuns(ThreeToFourKernel kernel);
// The widest kernel this processor runs.
ThreeToFourKernel widestThreeToFourKernel();

// Copies the first pixels of the w at in to out, as many as the kernel takes in whole steps without reading past
// the w pixels, and returns how many it copied; the rest are left to the caller. The kernel must be one the
// processor runs.
uint64_t copyThreeToFour(ThreeToFourKernel kernel, const unsigned char* in, unsigned char* out, uint64_t w);
