/*
 * Turns a "medium" element and what is nested in it into reference-counted medium objects. Control
 * runs downwards: the node reader calls the medium reader, which picks one kind reader, and the
 * basic kind goes on to volume parameters and, where present, subsurface scattering with its phase
 * function. Problems in the document travel up as exceptions, so the node reader stores a node in
 * the context only after its whole medium has been read.
 */
#include "sdk/parser/MediumReaders.h"

#include "sdk/parser/SceneParserContext.h"
#include "sdk/parser/SpectrumReaders.h"
#include "sdk/scene/SceneNodeMedium.h"

namespace Zorvan::SceneParser {

namespace {

// Gives no default, unlike the WithDefault readers, and passes the read through
// rethrowAsParserExcep so that callers deal with the parser's exception type.
bool readBool(const TiXmlElement& element, const char* name) {
  return rethrowAsParserExcep([&] { return SceneParseUtils::parseChildBool(element, name); });
}

}  // namespace

Reference<SceneNode> parseMediumNode(SceneParserContext& context, const TiXmlElement& element,
                                     const ParseDirectories&) {
  Reference<SceneNodeMedium> node(new SceneNodeMedium());
  // Starts as the "no uid" value and is overwritten by parseMedium, which hands the uid back
  // separately because it belongs to the node and not to the medium.
  uint32_t uid = SceneNode::NO_UID;
  node->medium = parseMedium(context, element, uid);
  node->setUID(uid);
  // Assignment through the index operator lets a later medium replace an earlier one under the
  // same key, whereas parseMesh refuses a repeated name.
  context.media[node->getName()] = node;
  return node;
}

Reference<Medium> parseMedium(SceneParserContext& context, const TiXmlElement& element, uint32_t& uid) {
  // A new kind or setting has to be added to this list as well as read below, or the check rejects
  // documents that use it.
  static const char* const allowed[] = {"name",      "precedence", "basic", "dermis",
                                        "epidermis", "atmosphere", "uid",   nullptr};
  checkAllowedChildElements(element, allowed);

  Reference<Medium> medium;
  // The kinds are tried in this fixed order, not in document order. An element holding both
  // "dermis" and "basic" therefore becomes a basic medium and the "dermis" child is ignored.
  if (const TiXmlElement* kind = element.FirstChildElement("basic"))
    medium = parseBasicMedium(context, *kind);
  else if (const TiXmlElement* kind = element.FirstChildElement("dermis"))
    medium = parseDermis(context, *kind);
  else if (const TiXmlElement* kind = element.FirstChildElement("epidermis"))
    medium = parseEpidermis(context, *kind);
  else if (const TiXmlElement* kind = element.FirstChildElement("atmosphere"))
    medium = parseAtmosphere(context, *kind);
  else
    throw SceneParserExcep(String("Medium type not found. ") + getElementLocationText(element));

  // These shared fields are set after the kind reader returns, so they apply alike to all four
  // kinds. A missing "precedence" gives 2.
  medium->name = parseChildString(element, "name");
  medium->precedence = parseChildIntWithDefault(element, "precedence", 2);
  // Written last, so a caller's uid keeps its old value if anything above throws.
  uid = element.FirstChildElement("uid") ? parseChildUnsignedInt(element, "uid") : SceneNode::NO_UID;
  return medium;
}

// Reads the one kind that can carry subsurface scattering. The numbers "ior" and "cauchy_b_coeff"
// have no default here, while "step_size" falls back to 0.1.
Reference<Medium> parseBasicMedium(SceneParserContext& context, const TiXmlElement& element) {
  static const char* const allowed[] = {"ior",
                                        "cauchy_b_coeff",
                                        "absorption_coefficient_spectrum",
                                        "absorption_coefficient",
                                        "subsurface_scattering",
                                        "step_size",
                                        nullptr};
  checkAllowedChildElements(element, allowed);
  Reference<BasicMedium> medium(new BasicMedium());
  medium->ior = parseChildReal(element, "ior");
  medium->cauchy_b_coeff = parseChildReal(element, "cauchy_b_coeff");
  medium->step_size = parseChildRealWithDefault(element, "step_size", 0.1);
  // Absorption has two spellings: a spectrum given directly, or a volume parameter that may be
  // constant, shader or voxel. The direct spectrum wins when both are present; when it is absent
  // the other child is required.
  if (const TiXmlElement* spectrum = element.FirstChildElement("absorption_coefficient_spectrum"))
    medium->absorption_coefficient = parseConstantVolumeParam(context, *spectrum);
  else
    medium->absorption_coefficient = parseVolumeParam(context, element, "absorption_coefficient");
  // Without this child the field keeps whatever the BasicMedium constructor gave it.
  if (const TiXmlElement* scattering = element.FirstChildElement("subsurface_scattering"))
    medium->subsurface_scattering = parseSubsurfaceScattering(context, *scattering);
  return medium;
}

Reference<Medium> parseDermis(SceneParserContext&, const TiXmlElement& element) {
  static const char* const allowed[] = {"hemoglobin_fraction", nullptr};
  checkAllowedChildElements(element, allowed);
  return Reference<Medium>(new Dermis(parseChildReal(element, "hemoglobin_fraction")));
}

Reference<Medium> parseEpidermis(SceneParserContext&, const TiXmlElement& element) {
  static const char* const allowed[] = {"melanin_fraction", "melanin_type_blend", nullptr};
  checkAllowedChildElements(element, allowed);
  const double melaninFraction = parseChildReal(element, "melanin_fraction");
  const double melaninTypeBlend = parseChildReal(element, "melanin_type_blend");
  return Reference<Medium>(new Epidermis(melaninFraction, melaninTypeBlend));
}

Reference<Medium> parseAtmosphere(SceneParserContext&, const TiXmlElement& element) {
  static const char* const allowed[] = {"turbidity", "center", nullptr};
  checkAllowedChildElements(element, allowed);
  // "center" is read before the object is built, and it is assigned afterwards because the
  // constructor call takes only the turbidity.
  const Vec3d center = rethrowAsParserExcep([&] { return SceneParseUtils::parseChildVec3(element, "center"); });
  Reference<Atmosphere> atmosphere(new Atmosphere(parseChildReal(element, "turbidity")));
  atmosphere->center = center;
  return atmosphere;
}

// Follows the same two-spelling rule as absorption in parseBasicMedium: the direct spectrum is
// preferred over the general volume parameter. The phase function is required in both cases.
Reference<SubsurfaceScattering> parseSubsurfaceScattering(SceneParserContext& context, const TiXmlElement& element) {
  static const char* const allowed[] = {"scattering_coefficient_spectrum", "scattering_coefficient", "phase_function",
                                        nullptr};
  checkAllowedChildElements(element, allowed);
  Reference<SubsurfaceScattering> scattering(new SubsurfaceScattering());
  if (const TiXmlElement* spectrum = element.FirstChildElement("scattering_coefficient_spectrum"))
    scattering->scattering_coefficient = parseConstantVolumeParam(context, *spectrum);
  else
    scattering->scattering_coefficient = parseVolumeParam(context, element, "scattering_coefficient");
  scattering->phase_function = parsePhaseFunction(context, getChildElement(element, "phase_function"));
  return scattering;
}

Reference<PhaseFunction> parsePhaseFunction(SceneParserContext& context, const TiXmlElement& element) {
  static const char* const kinds[] = {"uniform", "henyey_greenstein", nullptr};
  checkChildElementsOneOf(element, kinds);
  if (const TiXmlElement* uniform = element.FirstChildElement("uniform"))
    return parseUniformPhaseFunction(context, *uniform);
  // Dereferences the lookup without a null test, relying on the check above to have thrown when
  // neither kind is present. A kind added to that list needs its own branch before this line.
  return parseHenyeyGreensteinPhaseFunction(context, *element.FirstChildElement("henyey_greenstein"));
}

Reference<PhaseFunction> parseUniformPhaseFunction(SceneParserContext&, const TiXmlElement& element) {
  // Holding nothing but the terminator, this list permits no children at all.
  static const char* const none[] = {nullptr};
  checkAllowedChildElements(element, none);
  return Reference<PhaseFunction>(new UniformPhaseFunction());
}

Reference<PhaseFunction> parseHenyeyGreensteinPhaseFunction(SceneParserContext& context, const TiXmlElement& element) {
  static const char* const allowed[] = {"g_spectrum", nullptr};
  checkAllowedChildElements(element, allowed);
  Reference<HenyeyGreensteinPhaseFunction> phase(new HenyeyGreensteinPhaseFunction());
  phase->g_spectrum = parseSpectrum(context, getChildElement(element, "g_spectrum"));
  return phase;
}

// Looks up the named child first and then chooses by what is inside it, so the same code serves
// "absorption_coefficient" and "scattering_coefficient". Constant is tried before shader, and
// shader before voxel.
Reference<VolumeParam> parseVolumeParam(SceneParserContext& context, const TiXmlElement& parent, const char* name) {
  const TiXmlElement& element = getChildElement(parent, name);
  static const char* const allowed[] = {"constant", "shader", "voxel", nullptr};
  checkAllowedChildElements(element, allowed);
  if (const TiXmlElement* constant = element.FirstChildElement("constant"))
    return parseConstantVolumeParam(context, *constant);
  if (const TiXmlElement* shader = element.FirstChildElement("shader")) return parseShaderVolumeParam(context, *shader);
  if (const TiXmlElement* voxel = element.FirstChildElement("voxel")) return parseVoxelVolumeParam(context, *voxel);
  // Reached when the child exists but is empty, since an empty element passes a check that only
  // restricts which children may appear.
  throw SceneParserExcep(String("invalid volume parameter type."));
}

// The element passed in is itself the spectrum holder. That is why this works both for a
// "constant" child and for the "..._spectrum" elements that skip the volume parameter wrapper.
Reference<VolumeParam> parseConstantVolumeParam(SceneParserContext& context, const TiXmlElement& element) {
  return Reference<VolumeParam>(new ConstantVolumeParam(parseSpectrum(context, element)));
}

Reference<VolumeParam> parseShaderVolumeParam(SceneParserContext&, const TiXmlElement& element) {
  // The code sits one level deeper than the name suggests: a "shader" element contains its own
  // "shader" child with the text, next to "wavelength_dependent".
  const String code = parseChildString(element, "shader");
  return Reference<VolumeParam>(new ShaderVolumeParam(code, readBool(element, "wavelength_dependent")));
}

Reference<VolumeParam> parseVoxelVolumeParam(SceneParserContext&, const TiXmlElement& element) {
  // The path is passed on as written; no base directory reaches this reader to resolve it against.
  const String path = parseChildString(element, "voxeldata_path");
  return Reference<VolumeParam>(new VoxelVolumeParam(path, readBool(element, "wavelength_dependent")));
}

}  // namespace Zorvan::SceneParser
