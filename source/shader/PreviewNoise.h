// The noise behind the ZSL noise shader's preview in the host: improved gradient noise over the classic
// 256-entry permutation, and a fractal sum of it, in 32-bit floats.
#pragma once

#include "c4d.h"

// The permutation of the improved noise reference (151, 160, 137, 91, 90, 15, ...).
extern const LONG gNoisePermutationSource[256];
// Both halves hold the permutation, so that p[i + 1] needs no wrap-around; filled by initNoisePermutation.
extern LONG gNoisePermutation[512];

// Fills gNoisePermutation once per process (every call after the first does nothing); safe from any thread.
void initNoisePermutation();

// The noise at a point: 0 at every lattice point, about within -1..1 elsewhere. Needs the filled permutation.
Real improvedNoise(Real x, Real y, Real z);
// The sum of octaves of the noise, each at 1.99 times the frequency and half the amplitude of the one before;
// not normalised, 0 for no octaves.
Real fbm(LONG octaves, Real x, Real y, Real z);
