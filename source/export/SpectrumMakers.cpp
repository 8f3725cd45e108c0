/*
 * Builds the renderer's spectra from host values and returns each in a counted reference. The
 * uniform and black-body makers pass their arguments straight on, the peak maker reorders them,
 * the RGB maker scales the colour first, and the tabulated maker parses text into samples.
 */
#include "source/export/SpectrumMakers.h"

#include <locale>
#include <sstream>
#include <vector>

Reference<Zorvan::Spectrum> makePeakSpectrum(Real peakMin, Real peakWidth, Real baseValue, Real peakValue) {
  // The last two arguments swap places on the way: the constructor is given the peak value before
  // the base value.
  return Reference<Zorvan::Spectrum>(new Zorvan::PeakSpectrum(peakMin, peakWidth, peakValue, baseValue));
}

Reference<Zorvan::Spectrum> makeRGBSpectrum(const Vector& colour, Real gamma, Real scale) {
  const Real r = scale * colour.x;
  const Real g = scale * colour.y;
  const Real b = scale * colour.z;
  return Reference<Zorvan::Spectrum>(new Zorvan::RGBSpectrum(Vec3d{double(r), double(g), double(b)}, gamma));
}

Reference<Zorvan::Spectrum> makeUniformSpectrum(Real value) {
  return Reference<Zorvan::Spectrum>(new Zorvan::UniformSpectrum(value));
}

Reference<Zorvan::Spectrum> makeBlackBodySpectrum(Real temperature, Real gain) {
  return Reference<Zorvan::Spectrum>(new Zorvan::BlackBodySpectrum(temperature, gain));
}

Reference<Zorvan::Spectrum> makeTabulatedSpectrum(const std::string& values, Real startWavelength, Real endWavelength) {
  std::istringstream words(values);
  std::vector<std::string> tokens;
  for (std::string word; words >> word;) tokens.push_back(word);

  Zorvan::Vector<double> samples;
  // A single number is not taken as a constant: 0.7 alone gives 0.1, 0.1, just as an empty string
  // does.
  if (tokens.size() < 2) {
    samples.push_back(0.1);
    samples.push_back(0.1);
  } else {
    samples.reserve(tokens.size());
    for (const std::string& token : tokens) {
      // Numbers read the same whatever the process locale; a word that does not read counts 0.
      std::istringstream in(token);
      in.imbue(std::locale::classic());
      double value = 0.0;
      // A failed read may have changed value, hence the reset. Only the start of a word has to be
      // a number: 0.5,0.7 without a space is one word and yields the single sample 0.5.
      if (!(in >> value)) value = 0.0;
      samples.push_back(value);
    }
  }
  const auto count = static_cast<int32_t>(samples.size());
  return Reference<Zorvan::Spectrum>(new Zorvan::RegularSpectrum(startWavelength, endWavelength, count, samples));
}
