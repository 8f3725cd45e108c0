// Spectra: quantities that vary with wavelength (reflectances behind constant parameters, emissions, medium
// coefficients). Each kind is a small value object that reports its type code, copies itself and writes its own
// element into a scene or material document.
#pragma once

#include <cstdint>

#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"
#include "utils/math/VectorTypes.h"
#include "utils/containers/ZorvanVector.h"

namespace Zorvan {

enum SpectrumType : int32_t {
  SPECTRUM_TYPE_BLACKBODY = 0,
  SPECTRUM_TYPE_PEAK = 1,
  SPECTRUM_TYPE_RGB = 2,
  SPECTRUM_TYPE_REGULAR = 3,
  SPECTRUM_TYPE_UNIFORM = 4,
};

class Spectrum : public RefCounted {
 public:
  ~Spectrum() override = default;
  // The kind's element, its first and last lines at depth TABs and its fields one level deeper.
  virtual void writeXML(OStream& stream, unsigned depth) const = 0;
  virtual int32_t getType() const = 0;
  // A new copy held only by the returned reference.
  virtual Reference<Spectrum> clone() const = 0;

 protected:
  Spectrum() = default;
  Spectrum(const Spectrum&) = default;
  Spectrum& operator=(const Spectrum&) = default;
};

class BlackBodySpectrum : public Spectrum {
 public:
  BlackBodySpectrum(double temperature, double gain) : temperature(temperature), gain(gain) {}

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return SPECTRUM_TYPE_BLACKBODY; }
  Reference<Spectrum> clone() const override;

  double temperature;  // kelvin
  double gain;
};

class PeakSpectrum : public Spectrum {
 public:
  PeakSpectrum(double peak_min, double peak_width, double peak_value, double base_value)
      : peak_min(peak_min), peak_width(peak_width), peak_value(peak_value), base_value(base_value) {}

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return SPECTRUM_TYPE_PEAK; }
  Reference<Spectrum> clone() const override;

  double peak_min;
  double peak_width;
  double peak_value;
  double base_value;
};

class RGBSpectrum : public Spectrum {
 public:
  RGBSpectrum(const Vec3d& rgb, double gamma) : rgb(rgb), gamma(gamma) {}

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return SPECTRUM_TYPE_RGB; }
  Reference<Spectrum> clone() const override;

  Vec3d rgb;
  double gamma;
};

// Samples at regular steps between two wavelengths, held in nanometres and written in metres. num_values is what
// the builder declared; the writer writes every held value whatever it says.
class RegularSpectrum : public Spectrum {
 public:
  RegularSpectrum(double start_wavelength, double end_wavelength, int32_t num_values, const Vector<double>& values)
      : start_wavelength(start_wavelength), end_wavelength(end_wavelength), num_values(num_values), values(values) {}

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return SPECTRUM_TYPE_REGULAR; }
  Reference<Spectrum> clone() const override;

  double start_wavelength;  // nanometres
  double end_wavelength;    // nanometres
  int32_t num_values;
  Vector<double> values;
};

class UniformSpectrum : public Spectrum {
 public:
  explicit UniformSpectrum(double value) : value(value) {}

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return SPECTRUM_TYPE_UNIFORM; }
  Reference<Spectrum> clone() const override;

  double value;
};

}  // namespace Zorvan
