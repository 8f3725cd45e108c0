// Where the material import puts what it reads: the custom material's channels (switch, shader link and
// texture mapping) and the parameters each spectrum kind fills, and the conversions of colours and tabulated
// values into the custom material's forms.
#pragma once

#include "c4d.h"
#include "utils/containers/ZorvanVector.h"

// One channel of the custom material as the import fills it: its switch, its shader link (followed by the
// texture exponent, a, b and c) and its texture smooth flag (0: the channel has none).
struct ImportChannel {
  LONG switchId;
  LONG link;
  LONG smooth;
};

extern const ImportChannel kAlbedoChannel;
extern const ImportChannel kEmissionChannel;
extern const ImportChannel kExponentChannel;
extern const ImportChannel kSigmaChannel;
extern const ImportChannel kBlendChannel;
extern const ImportChannel kBumpChannel;
extern const ImportChannel kDisplacementChannel;
extern const ImportChannel kNormalMapChannel;
extern const ImportChannel kAbsorptionLayerChannel;
// The channel of a parameter group (its shader link at base + 16, its smooth flag at base + 22).
ImportChannel groupChannel(LONG base);

// Where one spectrum goes (0: that part is not written): the kind parameter and the values of each kind.
struct SpectrumTargets {
  LONG kind;
  LONG rgb, rgbScale, rgbGamma;
  LONG temperature, gain;
  LONG peakMin, peakWidth, peakValue, baseValue;
  LONG uniform;
  LONG tabStart, tabEnd, tabData;
  // The medium writes its kind before the values, the others after them.
  bool kindFirst;
  // An RGB spectrum's colour is fitted into the unit range; the medium takes one minus the fitted colour.
  bool complementColour;
  // The medium's tabulated values are written in the exponent form.
  bool exponentForm;
};

extern const SpectrumTargets kEmissionTargets;
extern const SpectrumTargets kAbsorptionTargets;
extern const SpectrumTargets kScatteringTargets;
// A spectrum parameter group; a tabulated spectrum writes nothing there.
SpectrumTargets groupTargets(LONG base);

// The colour of a channel that holds an RGB colour with scale and gamma (albedo, absorption layer).
struct ColourTargets {
  LONG rgb, rgbScale, rgbGamma;
};

extern const ColourTargets kAlbedoColour;
extern const ColourTargets kAbsorptionLayerColour;

// The colour scaled so that no component exceeds 1, and the scale that gives it back; ties go to the earlier
// component, a colour with an undefined component stays as it is with scale 1.
Vector fitColourToUnitRange(Real& scale, Real r, Real g, Real b);

// Colours written as text, three numbers separated by blanks ("0.2 0.5 2"). Nothing reads such texts yet.
// findNextBlank: the position of the first blank (a space or a tab) after start in the text's first 999
// characters, or that length when there is none after start; 0 when start is at or past the last character.
LONG findNextBlank(const String& text, LONG start);
// The three numbers between the blanks, read as the host reads reals (anything else reads as 0), fitted into
// the unit range as fitColourToUnitRange fits them.
Vector parseColourTriple(const String& text, Real& scale);

// The values of a tabulated spectrum as the custom material holds them: each value, then one blank.
String tabulatedValuesText(const Zorvan::Vector<double>& values, bool exponentForm);
