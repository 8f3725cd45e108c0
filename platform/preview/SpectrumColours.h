// Spectra reduced to linear RGB for the preview: each channel is the mean of the spectrum over a band of
// wavelengths (blue 400-500 nm, green 500-600 nm, red 600-700 nm); RGB spectra are taken as their colour with the
// gamma undone.
#pragma once

#include "platform/preview/PreviewMath.h"

namespace Zorvan {
class Spectrum;
class WavelengthDependentParam;
}  // namespace Zorvan

namespace Preview {

// The spectrum's colour; a black body's is its colour at its gain, its brightest channel at the gain.
Vec3 colourOfSpectrum(const Zorvan::Spectrum& spectrum);
// A constant parameter's colour; fallback for a texture or shader (not evaluated here) or no parameter.
Vec3 colourOfParam(const Zorvan::WavelengthDependentParam* param, const Vec3& fallback);

}  // namespace Preview
