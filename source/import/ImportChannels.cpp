/*
 * Supplies the tables that tell the material import which container ids each channel and spectrum
 * writes to, and the helpers that turn colours and number lists into the form stored there.
 * Channels with ids of their own have constant tables, while the repeated groups compute theirs
 * from a base id. An id of 0 in a table means the setting does not exist, and the importer tests
 * for it before writing the optional ones. The colour helpers share one convention: a colour
 * brighter than 1 is divided by its largest component, which is handed back as the scale. The
 * tables are filled by position, so their entries must keep the order of the struct's fields.
 */
#include "source/import/ImportChannels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "c4d.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/CustomZorvanMaterialIds.h"

// The entries are the switch, the shader link and the smoothing switch; the last is 0 for a
// channel that has none.
const ImportChannel kAlbedoChannel{ZMAT_ALBEDO_ENABLE, ZMAT_ALBEDO_SHADER, 0};
const ImportChannel kEmissionChannel{ZMAT_EMISSION_ENABLE, ZMAT_EMISSION_SHADER, 0};
const ImportChannel kExponentChannel{ZMAT_EXPONENT_ENABLE, ZMAT_EXPONENT_SHADER, ZMAT_EXPONENT_TEX_SMOOTH};
const ImportChannel kSigmaChannel{ZMAT_SIGMA_ENABLE, ZMAT_SIGMA_SHADER, ZMAT_SIGMA_TEX_SMOOTH};
const ImportChannel kBlendChannel{ZMAT_BLEND_ENABLE, ZMAT_BLEND_SHADER, ZMAT_BLEND_TEX_SMOOTH};
const ImportChannel kBumpChannel{ZMAT_BUMP_ENABLE, ZMAT_BUMP_SHADER, ZMAT_BUMP_TEX_SMOOTH};
const ImportChannel kDisplacementChannel{ZMAT_DISPLACEMENT_ENABLE, ZMAT_DISPLACEMENT_SHADER,
                                         ZMAT_DISPLACEMENT_TEX_SMOOTH};
const ImportChannel kNormalMapChannel{ZMAT_NORMAL_MAP_ENABLE, ZMAT_NORMAL_MAP_SHADER, 0};
const ImportChannel kAbsorptionLayerChannel{ZMAT_ABSORPTION_LAYER_ENABLE, ZMAT_ABSORPTION_LAYER_SHADER, 0};

// Gives the same three ids for a group. The link and smoothing ids are offsets from `base`, while
// the switch's id comes from groupSwitchId.
ImportChannel groupChannel(LONG base) {
  return {groupSwitchId(base), base + ZMAT_GROUP_SHADER, base + ZMAT_GROUP_TEX_SMOOTH};
}

const ColourTargets kAlbedoColour{ZMAT_ALBEDO_RGB, ZMAT_ALBEDO_RGB_SCALE, ZMAT_ALBEDO_RGB_GAMMA};
const ColourTargets kAbsorptionLayerColour{ZMAT_ABSORPTION_LAYER_RGB, ZMAT_ABSORPTION_LAYER_RGB_SCALE,
                                           ZMAT_ABSORPTION_LAYER_RGB_GAMMA};

// The three flags at the end are off: the kind is written after the values, the colour is stored
// without complement, and tabulated values are not forced into exponent form.
const SpectrumTargets kEmissionTargets{ZMAT_EMISSION_KIND,
                                       ZMAT_EMISSION_RGB,
                                       ZMAT_EMISSION_RGB_SCALE,
                                       ZMAT_EMISSION_RGB_GAMMA,
                                       ZMAT_EMISSION_BB_TEMPERATURE,
                                       ZMAT_EMISSION_BB_GAIN,
                                       ZMAT_EMISSION_PEAK_MIN,
                                       ZMAT_EMISSION_PEAK_WIDTH,
                                       ZMAT_EMISSION_PEAK_VALUE,
                                       ZMAT_EMISSION_BASE_VALUE,
                                       ZMAT_EMISSION_UNIFORM,
                                       ZMAT_EMISSION_TAB_START,
                                       ZMAT_EMISSION_TAB_END,
                                       ZMAT_EMISSION_TAB_DATA,
                                       false,
                                       false,
                                       false};

// Here and for scattering all three flags are on: the kind goes first, the fitted colour is stored
// as its complement, and tabulated values are written in exponent form.
const SpectrumTargets kAbsorptionTargets{ZMAT_ABSORPTION_KIND,
                                         ZMAT_ABSORPTION_RGB,
                                         ZMAT_ABSORPTION_RGB_SCALE,
                                         ZMAT_ABSORPTION_RGB_GAMMA,
                                         ZMAT_ABSORPTION_BB_TEMPERATURE,
                                         ZMAT_ABSORPTION_BB_GAIN,
                                         ZMAT_ABSORPTION_PEAK_MIN,
                                         ZMAT_ABSORPTION_PEAK_WIDTH,
                                         ZMAT_ABSORPTION_PEAK_VALUE,
                                         ZMAT_ABSORPTION_BASE_VALUE,
                                         ZMAT_ABSORPTION_UNIFORM,
                                         ZMAT_ABSORPTION_TAB_START,
                                         ZMAT_ABSORPTION_TAB_END,
                                         ZMAT_ABSORPTION_TAB_DATA,
                                         true,
                                         true,
                                         true};

const SpectrumTargets kScatteringTargets{ZMAT_SSS_KIND,
                                         ZMAT_SSS_RGB,
                                         ZMAT_SSS_RGB_SCALE,
                                         ZMAT_SSS_RGB_GAMMA,
                                         ZMAT_SSS_BB_TEMPERATURE,
                                         ZMAT_SSS_BB_GAIN,
                                         ZMAT_SSS_PEAK_MIN,
                                         ZMAT_SSS_PEAK_WIDTH,
                                         ZMAT_SSS_PEAK_VALUE,
                                         ZMAT_SSS_BASE_VALUE,
                                         ZMAT_SSS_UNIFORM,
                                         ZMAT_SSS_TAB_START,
                                         ZMAT_SSS_TAB_END,
                                         ZMAT_SSS_TAB_DATA,
                                         true,
                                         true,
                                         true};

// The three zeros are the places of a tabulated spectrum, which a group does not have. The zero
// for its data makes writeSpectrum skip such a spectrum altogether.
SpectrumTargets groupTargets(LONG base) {
  return {base + ZMAT_GROUP_SPECTRUM_KIND,
          base + ZMAT_GROUP_RGB,
          base + ZMAT_GROUP_RGB_SCALE,
          base + ZMAT_GROUP_RGB_GAMMA,
          base + ZMAT_GROUP_BB_TEMPERATURE,
          base + ZMAT_GROUP_BB_GAIN,
          base + ZMAT_GROUP_PEAK_MIN,
          base + ZMAT_GROUP_PEAK_WIDTH,
          base + ZMAT_GROUP_PEAK_VALUE,
          base + ZMAT_GROUP_BASE_VALUE,
          base + ZMAT_GROUP_UNIFORM,
          0,
          0,
          0,
          false,
          false,
          false};
}

// Brings a colour into the unit range by dividing it by its largest component, returned in
// `scale`, so that colour times scale gives the input again. (4, 2, 1) becomes (1, 0.5, 0.25) with
// scale 4. A colour with no component above 1 is returned unchanged with scale 1, so dark colours
// are not brightened and negative components are not clamped.
Vector fitColourToUnitRange(Real& scale, Real r, Real g, Real b) {
  scale = 1.0f;
  if (!(r > 1.0f || g > 1.0f || b > 1.0f)) return Vector(r, g, b);
  // On a tie the first matching branch serves: (2, 2, 1) divides by r and gives (1, 1, 0.5).
  if (r >= g && r >= b) {
    scale = r;
    return Vector(1.0f, g / r, b / r);
  }
  if (g >= r && g >= b) {
    scale = g;
    return Vector(r / g, 1.0f, b / g);
  }
  if (b >= r && b >= g) {
    scale = b;
    return Vector(r / b, g / b, 1.0f);
  }
  // Reached only when a NaN keeps every component from comparing as the largest; the colour is
  // then returned undivided and the scale is still 1.
  return Vector(r, g, b);
}

// Finds the first space or tab after `start`, or the text's length if there is none. A start at or
// past the end gives 0. In "0.5 1 2" the starts 0, 3 and 5 give 3, 5 and 7. The character at
// `start` is not tested, so a result can be passed back in to find the next blank.
LONG findNextBlank(const String& text, LONG start) {
  CHAR buffer[1000];
  // The 8-bit form has one byte for each character, so an index into the buffer is also a position
  // in the String. Only what fits in the buffer is searched.
  text.GetCString(buffer, LONG(sizeof buffer), St8bit);
  const int64_t length = int64_t(std::strlen(buffer));
  // The sum is made in 64 bits, as adding 1 to the largest LONG would overflow.
  if (int64_t{start} + 1 > length) return 0;
  // The lower bound of 0 keeps a negative start from reading before the buffer.
  for (int64_t i = std::max<int64_t>(int64_t{start} + 1, 0); i < length; ++i)
    if (buffer[i] == ' ' || buffer[i] == '\t') return LONG(i);
  return LONG(length);
}

// Reads three numbers separated by single blanks and fits them to the unit range. "4 2 1" is cut
// at 1, 3 and 5 into "4", " 2" and " 1", which gives (1, 0.5, 0.25) with scale 4.
Vector parseColourTriple(const String& text, Real& scale) {
  const LONG p1 = findNextBlank(text, 0);
  const LONG p2 = findNextBlank(text, p1);
  const LONG p3 = findNextBlank(text, p2);
  // A part whose end lies before its start is empty.
  const auto part = [&text](LONG from, LONG to) { return text.SubStr(from, std::max<LONG>(to - from, 0)).ToReal(); };
  return fitColourToUnitRange(scale, part(0, p1), part(p1, p2), part(p2, p3));
}

// Writes each value followed by a space, the last one included; an empty list gives an empty text.
String tabulatedValuesText(const Zorvan::Vector<double>& values, bool exponentForm) {
  String text;
  for (uint64_t i = 0; i < values.size(); ++i)
    text += RealToString(static_cast<Real>(values[i]), -1, -1, exponentForm ? TRUE : FALSE, '0') + String(" ");
  return text;
}
