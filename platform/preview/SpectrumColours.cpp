/*
 * Turns spectra, and the material parameters that hold them, into linear RGB. colourOfParam lets
 * only constant parameters through to colourOfSpectrum, which chooses by the spectrum's type.
 * Peak, regular and black body spectra are handed to bandMeans as functions of wavelength and
 * averaged there, while RGB and uniform ones are converted directly.
 */
#include "platform/preview/SpectrumColours.h"

#include <cmath>

#include "sdk/material/Spectrum.h"
#include "sdk/material/WavelengthDependentParam.h"

namespace Preview {

namespace {

constexpr int kSamplesPerBand = 10;
// Listed from red to blue so that a band's index is also its colour channel.
constexpr double kBandStart[3] = {600.0, 500.0, 400.0};  // red, green, blue
constexpr double kBandWidth = 100.0;

// The mean of value(wavelength in nm) over each band, sampled at the middles of ten equal steps.
template <class Value>
Vec3 bandMeans(Value&& value) {
  double means[3] = {0.0, 0.0, 0.0};
  for (int band = 0; band < 3; ++band) {
    // The samples lie 10 nm apart: red is read at 605, 615 and so on up to 695.
    for (int i = 0; i < kSamplesPerBand; ++i)
      means[band] += value(kBandStart[band] + (i + 0.5) * kBandWidth / kSamplesPerBand);
    means[band] /= kSamplesPerBand;
  }
  return {static_cast<float>(means[0]), static_cast<float>(means[1]), static_cast<float>(means[2])};
}

// NaN, infinite and negative values all become 0.
float finiteOrZero(double v) { return std::isfinite(v) && v > 0.0 ? static_cast<float>(v) : 0.0f; }

Vec3 blackBodyColour(const Zorvan::BlackBodySpectrum& spectrum) {
  const double temperature = spectrum.temperature;
  if (!(temperature > 0.0) || !std::isfinite(temperature)) return {};
  // Planck's law up to a constant factor; hc/k in nm K.
  constexpr double secondRadiation = 1.4387769e7;
  const Vec3 radiance = bandMeans([&](double nm) {
    // At 500 nm and 6000 K, x is about 4.8. Beyond about 709 expm1 overflows a double, so the tiny
    // radiance there is taken as 0 earlier.
    const double x = secondRadiation / (nm * temperature);
    return x > 700.0 ? 0.0 : 1.0 / (std::pow(nm / 500.0, 5.0) * std::expm1(x));
  });
  const float peak = maxComponent(radiance);
  // At very low temperatures every sample is 0, and there is no peak to divide by.
  if (!(peak > 0.0f)) return {};
  return radiance * (finiteOrZero(spectrum.gain) / peak);
}

Vec3 regularColour(const Zorvan::RegularSpectrum& spectrum) {
  const auto count = static_cast<int64_t>(spectrum.values.size());
  if (count == 0) return {};
  const double start = spectrum.start_wavelength;
  const double end = spectrum.end_wavelength;
  return bandMeans([&](double nm) {
    // One value, or a range without extent, counts as constant.
    if (count == 1 || !(end > start)) return spectrum.values[0];
    // Linear between the values, the end values held beyond the range.
    const double position = (nm - start) / (end - start) * static_cast<double>(count - 1);
    if (!(position > 0.0)) return spectrum.values[0];
    if (position >= static_cast<double>(count - 1)) return spectrum.values[count - 1];
    // The position is below count - 1 here, so i + 1 is a valid index. With four values from 400
    // to 700 nm, 450 nm lies at position 0.5, halfway between the first two.
    const auto i = static_cast<int64_t>(position);
    const double f = position - static_cast<double>(i);
    return spectrum.values[i] * (1.0 - f) + spectrum.values[i + 1] * f;
  });
}

}  // namespace

Vec3 colourOfSpectrum(const Zorvan::Spectrum& spectrum) {
  switch (spectrum.getType()) {
    case Zorvan::SPECTRUM_TYPE_RGB: {
      const auto& rgb = static_cast<const Zorvan::RGBSpectrum&>(spectrum);
      const double gamma = rgb.gamma > 0.0 && std::isfinite(rgb.gamma) ? rgb.gamma : 1.0;
      // Negative values are caught before pow, which gives NaN for them with a fractional gamma.
      auto linear = [gamma](double v) { return finiteOrZero(v > 0.0 ? std::pow(v, gamma) : 0.0); };
      return {linear(rgb.rgb.x), linear(rgb.rgb.y), linear(rgb.rgb.z)};
    }
    case Zorvan::SPECTRUM_TYPE_UNIFORM: {
      const float v = finiteOrZero(static_cast<const Zorvan::UniformSpectrum&>(spectrum).value);
      return {v, v, v};
    }
    case Zorvan::SPECTRUM_TYPE_BLACKBODY:
      return blackBodyColour(static_cast<const Zorvan::BlackBodySpectrum&>(spectrum));
    case Zorvan::SPECTRUM_TYPE_PEAK: {
      const auto& peak = static_cast<const Zorvan::PeakSpectrum&>(spectrum);
      const Vec3 means = bandMeans([&](double nm) {
        // A peak from 550 to 650 nm covers five green and five red samples, so both channels end
        // halfway between base and peak.
        const bool inPeak = nm >= peak.peak_min && nm <= peak.peak_min + peak.peak_width;
        return inPeak ? peak.peak_value : peak.base_value;
      });
      return {finiteOrZero(means.x), finiteOrZero(means.y), finiteOrZero(means.z)};
    }
    case Zorvan::SPECTRUM_TYPE_REGULAR: {
      const Vec3 means = regularColour(static_cast<const Zorvan::RegularSpectrum&>(spectrum));
      return {finiteOrZero(means.x), finiteOrZero(means.y), finiteOrZero(means.z)};
    }
    default:
      return {};
  }
}

Vec3 colourOfParam(const Zorvan::WavelengthDependentParam* param, const Vec3& fallback) {
  if (!param || param->getType() != Zorvan::WAVELENGTH_DEPENDENT_PARAM_TYPE_CONSTANT) return fallback;
  const auto& constant = static_cast<const Zorvan::ConstantWavelengthDependentParam&>(*param);
  return constant.spectrum ? colourOfSpectrum(*constant.spectrum) : fallback;
}

}  // namespace Preview
