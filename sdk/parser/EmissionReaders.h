// Readers of the light-output elements that models and background settings carry: "emission_scale" (a measured
// output for one material) and "ies_profile" (a light distribution file for one material). The material is kept
// as a uid or a name; neither is bound here.
#pragma once

#include <tinyxml.h>

#include "sdk/scene/EmissionScale.h"
#include "sdk/scene/IESProfile.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan::SceneParser {

Reference<EmissionScale> parseEmissionScale(const TiXmlElement& element);
// The profile's path resolved against baseDirectory.
Reference<IESProfile> parseIESProfile(const TiXmlElement& element, const String& baseDirectory);

}  // namespace Zorvan::SceneParser
