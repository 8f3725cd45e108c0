/*
 * Builds emission scales and IES profiles from XML elements, each checking its child names first
 * and then taking its target material through one shared helper.
 */
#include "sdk/parser/EmissionReaders.h"

#include "sdk/parser/SceneParser.h"

namespace Zorvan::SceneParser {

namespace {

// The uid when the element has one, else the name (required then).
template <class Target>
void readMaterialUIDOrName(const TiXmlElement& element, Target& target) {
  // A uid wins when both are present. The name is kept as text without a lookup, so the material
  // need not have been read yet.
  if (element.FirstChildElement("material_uid"))
    target.setMaterialUID(parseChildUnsignedInt(element, "material_uid"));
  else
    target.material_name = parseChildString(element, "material_name");
}

}  // namespace

Reference<EmissionScale> parseEmissionScale(const TiXmlElement& element) {
  static const char* const allowed[] = {"material_name", "material_uid", "measure", "value", nullptr};
  static const char* const measures[] = {"luminous_flux", "luminous_intensity", "luminance", "luminous_emittance"};
  checkAllowedChildElements(element, allowed);
  Reference<EmissionScale> scale(new EmissionScale());
  readMaterialUIDOrName(element, *scale);
  const String measure = parseChildString(element, "measure");
  scale->value = parseChildReal(element, "value");
  // The stored code is the position in measures, so luminance gives 2. Reordering the array would
  // change the stored codes, and the bound must match its length because it has no closing
  // nullptr.
  for (int32_t code = 0; code < 4; ++code)
    if (measure == String(measures[code])) {
      scale->measure = code;
      return scale;
    }
  throw SceneParserExcep(String("No such measure '") + measure + String("'"));
}

// Only the resolved path is stored; the profile's data is not read by this function.
Reference<IESProfile> parseIESProfile(const TiXmlElement& element, const String& baseDirectory) {
  static const char* const allowed[] = {"material_name", "material_uid", "path", nullptr};
  checkAllowedChildElements(element, allowed);
  Reference<IESProfile> profile(new IESProfile());
  readMaterialUIDOrName(element, *profile);
  profile->path = resolvePath(baseDirectory, parseChildString(element, "path"));
  return profile;
}

}  // namespace Zorvan::SceneParser
