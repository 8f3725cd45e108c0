// Spectra as the preview shows them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/preview/SpectrumColours.h"
#include "sdk/material/Spectrum.h"
#include "sdk/material/WavelengthDependentParam.h"

namespace {

using Preview::Vec3;
using namespace Zorvan;

TEST(SpectrumColours, EachKindReducesToItsBandMeans) {
  Vector<double> values;
  for (double v : {0.0, 1.0, 0.5}) values.push_back(v);
  struct Case {
    const char* name;
    Reference<Spectrum> spectrum;
    Vec3 expected;
  };
  const Case cases[] = {
      // 0.5 to the power 2.2, and 0.25^2.2.
      {"rgb, gamma 2.2", new RGBSpectrum({0.5, 1.0, 0.25}, 2.2), {0.217638f, 1.0f, 0.0473661f}},
      {"rgb, gamma 1", new RGBSpectrum({0.5, 1.0, 0.25}, 1.0), {0.5f, 1.0f, 0.25f}},
      {"rgb, negative", new RGBSpectrum({-0.5, 0.0, 0.25}, 1.0), {0.0f, 0.0f, 0.25f}},
      {"uniform", new UniformSpectrum(0.3), {0.3f, 0.3f, 0.3f}},
      // The peak covers 600-700 nm: all of red, none of green or blue.
      {"peak over red", new PeakSpectrum(600.0, 100.0, 1.0, 0.2), {1.0f, 0.2f, 0.2f}},
      // 0, 1 and 0.5 at 400, 550 and 700 nm: the blue samples (405 to 495 nm) climb from 1/30 to 19/30, mean
      // 1/3; the green ones climb to 29/30 at 545 nm, then fall from 59/60 to 0.85, mean 0.875; the red ones fall
      // from 0.8167 to 0.5167, mean 2/3.
      {"regular", new RegularSpectrum(400.0, 700.0, 3, values), {2.0f / 3.0f, 0.875f, 1.0f / 3.0f}},
  };
  for (const Case& c : cases) {
    const Vec3 colour = Preview::colourOfSpectrum(*c.spectrum);
    EXPECT_NEAR(colour.x, c.expected.x, 1e-5f) << c.name;
    EXPECT_NEAR(colour.y, c.expected.y, 1e-5f) << c.name;
    EXPECT_NEAR(colour.z, c.expected.z, 1e-5f) << c.name;
  }
}

TEST(SpectrumColours, ABlackBodyIsRedWhenCoolAndBlueWhenHotItsBrightestChannelAtTheGain) {
  const Vec3 candle = Preview::colourOfSpectrum(BlackBodySpectrum(2700.0, 2.0));
  EXPECT_FLOAT_EQ(candle.x, 2.0f);
  EXPECT_GT(candle.x, candle.y);
  EXPECT_GT(candle.y, candle.z);
  const Vec3 sky = Preview::colourOfSpectrum(BlackBodySpectrum(12000.0, 1.0));
  EXPECT_FLOAT_EQ(sky.z, 1.0f);
  EXPECT_GT(sky.z, sky.x);
  EXPECT_EQ(Preview::colourOfSpectrum(BlackBodySpectrum(0.0, 1.0)), Vec3{});
}

TEST(SpectrumColours, ChannelsNotEvaluatedHereTakeTheFallback) {
  const Vec3 fallback{0.6f, 0.6f, 0.6f};
  const TextureWavelengthDependentParam texture(0);
  EXPECT_EQ(Preview::colourOfParam(&texture, fallback), fallback);
  EXPECT_EQ(Preview::colourOfParam(nullptr, fallback), fallback);
  const ConstantWavelengthDependentParam constant(Reference<Spectrum>(new UniformSpectrum(0.25)));
  EXPECT_EQ(Preview::colourOfParam(&constant, fallback), (Vec3{0.25f, 0.25f, 0.25f}));
}

}  // namespace
