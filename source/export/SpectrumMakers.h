// The renderer's spectra made from host values (single precision, widened to double): the material, medium
// and light converters build every spectrum here.
#pragma once

#include "c4d.h"
#include "sdk/material/Spectrum.h"
#include "utils/refcounting/Reference.h"

#include <string>

// Note the argument order: the base value comes before the peak value.
Reference<Zorvan::Spectrum> makePeakSpectrum(Real peakMin, Real peakWidth, Real baseValue, Real peakValue);
// rgb = scale x colour, each product formed in single precision.
Reference<Zorvan::Spectrum> makeRGBSpectrum(const Vector& colour, Real gamma, Real scale);
Reference<Zorvan::Spectrum> makeUniformSpectrum(Real value);
Reference<Zorvan::Spectrum> makeBlackBodySpectrum(Real temperature, Real gain);
// Values from white-space separated numbers (a word that is no number counts 0) between the two wavelengths
// in nanometres. Fewer than two words give the two values 0.1, 0.1.
Reference<Zorvan::Spectrum> makeTabulatedSpectrum(const std::string& values, Real startWavelength, Real endWavelength);
