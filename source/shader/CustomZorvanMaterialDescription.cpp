/*
 * Builds the material's parameter description and decides which elements are shown and which can
 * be edited. GetDDescription loads the static resource, turns the n/k element into a choice, adds
 * the coded parameter groups and then runs the hiding rules, which read the node's container. That
 * order matters, because a hiding rule has no effect on an element that does not exist yet.
 * GetDEnabling works separately: it changes nothing and answers for one parameter at a time,
 * mostly from whether a shader is linked to its channel. The id tables at the top drive both, so a
 * new group or switch has to be entered there as well.
 */
#include "source/shader/CustomZorvanMaterialDescription.h"

#include <initializer_list>

#include "c4d.h"
#include "source/DescriptionElements.h"
#include "source/LightLayerCycle.h"
#include "source/PluginGlobals.h"
#include "source/PluginIds.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "source/shader/NkDataTable.h"

namespace {

// Groups holding the spectrum offsets 1 to 15 besides the shared shader and mapping offsets 16 to
// 20. Both the subgroup display and GetDEnabling loop over this list, so a spectrum group missing
// here would show all its subgroups and never grey its constants.
constexpr LONG kSpectrumGroups[] = {ZMAT_COATING_ABSORPTION, ZMAT_DST_TRANSMITTANCE};
// Groups with a single constant at offset 21 and a smoothing switch at offset 22. GetDEnabling
// loops over them; GetDDescription adds each one by name, because each goes under a different
// parent.
constexpr LONG kScalarGroups[] = {ZMAT_COATING_THICKNESS,      ZMAT_ROUGHNESS,
                                  ZMAT_DST_BACK_ROUGHNESS,     ZMAT_FRESNEL_SCALE,
                                  ZMAT_DST_BACK_FRESNEL_SCALE, ZMAT_DST_R_F};

// An initializer_list only refers to its elements. Here they live as long as the table, because
// the table is brace-initialised at namespace scope; a TypeOffer that took a copy of a temporary
// list would be left pointing at dead storage.
struct TypeOffer {
  LONG type;
  std::initializer_list<LONG> switches;
};

// The switches each material type shows; every other switch is hidden.
const TypeOffer kTypeOffers[] = {
    {ZMAT_TYPE_DIFFUSE, {6002, 6003, 6005, 6006, 6007, 6292}},
    {ZMAT_TYPE_OREN_NAYAR, {6002, 6003, 6005, 6006, 6007, 6009, 6292}},
    {ZMAT_TYPE_PHONG, {6002, 6003, 6004, 6005, 6006, 6007, 6008, 6292, 6315}},
    {ZMAT_TYPE_DIFFUSE_TRANSMITTER, {6002, 6003, 6005, 6006, 6007, 6010, 6292}},
    {ZMAT_TYPE_SPECULAR, {6002, 6005, 6006, 6007, 6010, 6011, 6280, 6292}},
    {ZMAT_TYPE_BLEND, {6002}},
    {ZMAT_TYPE_GLOSSY_TRANSPARENT, {6002, 6005, 6006, 6007, 6008, 6010, 6280, 6292}},
    {ZMAT_TYPE_NULL, {6002}},
    {ZMAT_TYPE_COATING, {6002, 6005, 6006, 6007, 6292, 6303, 6307, 6310, 6311, 6315}},
    {ZMAT_TYPE_DOUBLE_SIDED_THIN, {6002, 6005, 6006, 6007, 6292, 6311, 6313, 6315, 6316, 6317, 6318, 6319}},
};

// Pairs a switch with the group it opens. The ids follow no common offset, so the pairs must be
// spelled out: 6013 is 11 above its switch 6002, 6293 is one above 6292, and 6279 is one below
// 6280.
struct GroupOfSwitch {
  LONG group;
  LONG switchId;
};

// In the order the rule applies them.
constexpr GroupOfSwitch kChannelGroups[] = {
    {6013, 6002}, {6015, 6003}, {6016, 6004}, {6022, 6010}, {6020, 6008}, {6021, 6009}, {6017, 6005}, {6293, 6292},
    {6018, 6006}, {6019, 6007}, {6023, 6011}, {6279, 6280}, {6302, 6303}, {6308, 6307}, {6309, 6310}, {6312, 6311},
    {6314, 6313}, {6320, 6315}, {6321, 6316}, {6322, 6317}, {6323, 6318}, {6324, 6319}};

// Subgroup ids of one channel, one for each spectrum kind. Unlike the coded spectrum groups, these
// channels have a subgroup for tabulated values too, and their ids are listed rather than computed
// from a base.
struct KindGroups {
  LONG rgb;
  LONG blackbody;
  LONG peak;
  LONG uniform;
  LONG tabulated;
};

constexpr KindGroups kAbsorptionGroups{ZMAT_ABSORPTION_RGB_GROUP, ZMAT_ABSORPTION_BLACKBODY_GROUP,
                                       ZMAT_ABSORPTION_PEAK_GROUP, ZMAT_ABSORPTION_UNIFORM_GROUP,
                                       ZMAT_ABSORPTION_TABULATED_GROUP};
constexpr KindGroups kScatteringGroups{ZMAT_SSS_RGB_GROUP, ZMAT_SSS_BLACKBODY_GROUP, ZMAT_SSS_PEAK_GROUP,
                                       ZMAT_SSS_UNIFORM_GROUP, ZMAT_SSS_TABULATED_GROUP};
constexpr KindGroups kEmissionGroups{ZMAT_EMISSION_RGB_GROUP, ZMAT_EMISSION_BLACKBODY_GROUP, ZMAT_EMISSION_PEAK_GROUP,
                                     ZMAT_EMISSION_UNIFORM_GROUP, ZMAT_EMISSION_TABULATED_GROUP};

// Bound for values without a natural limit; the texture coefficients use it negated as their lower
// bound too.
constexpr Real kHuge = 1000000.0f;

String label(LONG stringId) { return GeLoadString(stringId); }

// Edits the element's settings in place. An element the description lacks is passed over silently,
// so callers may name optional ones, but hiding an element before it is added does nothing.
void setHidden(Description* description, LONG id, bool hidden) {
  if (BaseContainer* bc = description->GetParameterI(DescID(DescLevel(id)))) bc->SetBool(DESC_HIDE, hidden);
}

// Shows the subgroup of the spectrum kind and hides the other four; a value that is no kind changes nothing.
void showKindGroup(Description* description, LONG kind, const KindGroups& g) {
  const std::pair<LONG, LONG> kinds[] = {{ZMAT_SPECTRUM_RGB, g.rgb},
                                         {ZMAT_SPECTRUM_BLACKBODY, g.blackbody},
                                         {ZMAT_SPECTRUM_PEAK, g.peak},
                                         {ZMAT_SPECTRUM_UNIFORM, g.uniform},
                                         {ZMAT_SPECTRUM_TABULATED, g.tabulated}};
  bool known = false;
  // Needs a pass of its own: the hiding loop below would hide all five subgroups for a value that
  // matches none of them.
  for (const auto& k : kinds) known = known || k.first == kind;
  if (!known) return;
  for (const auto& k : kinds) setHidden(description, k.second, k.first != kind);
}

// A spectrum group has no subgroup for tabulated values: that kind hides all four.
void showSpectrumGroupSubgroup(Description* description, const BaseContainer& data, LONG g) {
  LONG kind = data.GetLong(g + ZMAT_GROUP_SPECTRUM_KIND, 0);
  LONG shown;
  switch (kind) {
    case ZMAT_SPECTRUM_RGB:
      shown = g + ZMAT_GROUP_RGB_SUBGROUP;
      break;
    case ZMAT_SPECTRUM_BLACKBODY:
      shown = g + ZMAT_GROUP_BLACKBODY_SUBGROUP;
      break;
    case ZMAT_SPECTRUM_PEAK:
      shown = g + ZMAT_GROUP_PEAK_SUBGROUP;
      break;
    case ZMAT_SPECTRUM_UNIFORM:
      shown = g + ZMAT_GROUP_UNIFORM_SUBGROUP;
      break;
    case ZMAT_SPECTRUM_TABULATED:
      // No element has id 0 here, since every candidate is at least 10000, so the loop below finds
      // no match and hides all four.
      shown = 0;
      break;
    default:
      return;
  }
  // For the group 10000 and the peak kind, shown is 10009: that subgroup is made visible, and
  // 10002, 10006 and 10014 are hidden.
  for (LONG sub :
       {ZMAT_GROUP_RGB_SUBGROUP, ZMAT_GROUP_BLACKBODY_SUBGROUP, ZMAT_GROUP_PEAK_SUBGROUP, ZMAT_GROUP_UNIFORM_SUBGROUP})
    setHidden(description, g + sub, g + sub != shown);
}

// Spectrum and scalar groups keep these four parameters at the same offsets, 17 to 20, which lets
// both builders share this code.
void addTextureMappingSliders(Description* description, LONG g, LONG parent) {
  addRealSliderParameter(description, g + ZMAT_GROUP_TEX_EXPONENT, label(IDS_TEXTURE_EXPONENT), parent, DESC_UNIT_REAL,
                         0.0f, 100.0f, 0.1f, 0.4f, 5.0f);
  const LONG coefficients[][2] = {
      {ZMAT_GROUP_TEX_A, IDS_TEXTURE_A}, {ZMAT_GROUP_TEX_B, IDS_TEXTURE_B}, {ZMAT_GROUP_TEX_C, IDS_TEXTURE_C}};
  for (const auto& c : coefficients)
    addRealSliderParameter(description, g + c[0], label(c[1]), parent, DESC_UNIT_REAL, -kHuge, kHuge, 0.1f, -1.0f,
                           1.0f);
}

// The document the material lies in, for resolving its links.
struct LinkReader {
  // Both pointers are borrowed, so a reader should not outlive the call it is made for. With null
  // data no shader is found.
  const BaseContainer* data;
  BaseDocument* doc;

  // The link is requested as an Xbase object, the shader base type, which is what the cast relies
  // on.
  BaseShader* shader(LONG id) const { return data ? static_cast<BaseShader*>(data->GetLink(id, doc, Xbase)) : nullptr; }
  // A shader is linked.
  bool linked(LONG id) const { return shader(id) != nullptr; }
  // A shader is linked that is baked or used as a texture (no ZSL shader); true when the links cannot
  // be resolved.
  bool bakeable(LONG id) const {
    // Without a document a missing shader cannot be told from an unresolved link, so the mapping
    // parameters stay editable.
    if (!data || !doc) return true;
    BaseShader* s = shader(id);
    return s && !isZslShader(nullptr, s);
  }
};

bool inRange(LONG id, LONG first, LONG last) { return id >= first && id <= last; }

}  // namespace

// Changes the material's data as well as the description: the index written back is the one the
// new choice can show.
bool fillNkDataCycle(Description* description, BaseContainer* data) {
  if (!description || !data) return false;
  BaseContainer* element = description->GetParameterI(DescID(DescLevel(ZMAT_PHONG_NK_DATA)));
  if (!element) return true;
  // Taken before the element is replaced, because the new settings start from the plain LONG
  // default and would lose the resource's label.
  String name = element->GetString(DESC_NAME);
  LONG index = data->GetLong(ZMAT_PHONG_NK_DATA, 0);
  // Tests for the entry itself, so that a missing name is told apart from an empty one.
  const bool hasFileName = data->GetDataPointer(ZMAT_PHONG_NK_NAME) != nullptr;
  String fileName = data->GetString(ZMAT_PHONG_NK_NAME).ToLower();

  BaseContainer cycle;
  for (LONG i = 0; i < NK_DATA_COUNT; ++i) {
    String entry(nkDataName(i));
    cycle.SetString(i, entry);
    // Compares without regard to case. A match overrides the stored index, and a name that matches
    // no file leaves that index as it was.
    if (hasFileName && entry.ToLower() == fileName) index = i;
  }
  // Checked after the search, so it covers a stored index that no file name has replaced: an index
  // equal to NK_DATA_COUNT, one past the last file, becomes 0.
  if (index < 0 || index >= NK_DATA_COUNT) index = 0;

  BaseContainer bc = GetCustomDataTypeDefault(DTYPE_LONG);
  bc.SetString(DESC_NAME, name);
  bc.SetContainer(DESC_CYCLE, cycle);
  // Comes before the data is touched: if the host refuses the element, the stored file name
  // survives for the next attempt.
  if (!description->SetParameter(DescID(DescLevel(ZMAT_PHONG_NK_DATA, DTYPE_LONG, 0)), bc,
                                 DescID(DescLevel(ZMAT_PHONG_NK_GROUP))))
    return false;
  data->SetLong(ZMAT_PHONG_NK_DATA, index);
  // The name is used up once converted. If it stayed, it would override the user's later choice
  // each time the description is built.
  if (hasFileName) data->RemoveData(ZMAT_PHONG_NK_NAME);
  return true;
}

// Adds the elements of all kinds at once; showSpectrumGroupSubgroup later leaves the one for the
// chosen kind visible. Each subgroup is added before its members, which name it as their parent.
// The kind choice, the shader link and the mapping sliders sit directly under parent, so they stay
// when the kind changes.
void addSpectrumGroup(Description* description, LONG g, LONG parent) {
  BaseContainer kinds;
  kinds.SetString(ZMAT_SPECTRUM_RGB, "RGB");
  kinds.SetString(ZMAT_SPECTRUM_BLACKBODY, "Blackbody");
  kinds.SetString(ZMAT_SPECTRUM_PEAK, "Peak");
  kinds.SetString(ZMAT_SPECTRUM_UNIFORM, "Uniform");
  kinds.SetString(ZMAT_SPECTRUM_TABULATED, "Tabulated");
  addCycleParameter(description, g + ZMAT_GROUP_SPECTRUM_KIND, label(IDS_SPECTRUM_KIND), parent, kinds);
  addSeparator(description, parent);

  const LONG rgb = g + ZMAT_GROUP_RGB_SUBGROUP;
  addGroupParameter(description, rgb, parent);
  addColorParameter(description, g + ZMAT_GROUP_RGB, label(IDS_RGB_COLOUR), rgb);
  // The percent unit shows a stored 1.0 as 100 %, so the value is kept as a fraction.
  addRealSliderParameter(description, g + ZMAT_GROUP_RGB_SCALE, label(IDS_RGB_GAIN), rgb, DESC_UNIT_PERCENT, 0.0f,
                         100.0f, 0.01f, 0.0f, 1.0f);
  addRealSliderParameter(description, g + ZMAT_GROUP_RGB_GAMMA, label(IDS_RGB_GAMMA), rgb, DESC_UNIT_REAL, 0.0f, 100.0f,
                         0.1f, 0.4f, 5.0f);

  const LONG blackbody = g + ZMAT_GROUP_BLACKBODY_SUBGROUP;
  addGroupParameter(description, blackbody, parent);
  addRealSliderParameter(description, g + ZMAT_GROUP_BB_TEMPERATURE, label(IDS_BLACKBODY_TEMPERATURE), blackbody,
                         DESC_UNIT_REAL, 0.0f, 40000.0f, 10.0f, 0.0f, 10000.0f);
  addRealSliderParameter(description, g + ZMAT_GROUP_BB_GAIN, label(IDS_BLACKBODY_GAIN), blackbody, DESC_UNIT_REAL,
                         0.0f, kHuge, 0.1f, 0.0f, 10.0f);

  const LONG peak = g + ZMAT_GROUP_PEAK_SUBGROUP;
  addGroupParameter(description, peak, parent);
  addRealParameter(description, g + ZMAT_GROUP_PEAK_MIN, label(IDS_PEAK_MIN), peak, DESC_UNIT_REAL, 400.0f, 700.0f,
                   10.0f);
  addRealParameter(description, g + ZMAT_GROUP_PEAK_WIDTH, label(IDS_PEAK_WIDTH), peak, DESC_UNIT_REAL, 0.0f, 500.0f,
                   10.0f);
  addRealParameter(description, g + ZMAT_GROUP_PEAK_VALUE, label(IDS_PEAK_VALUE), peak, DESC_UNIT_REAL, 0.0f, kHuge,
                   1.0f);
  addRealParameter(description, g + ZMAT_GROUP_BASE_VALUE, label(IDS_BASE_VALUE), peak, DESC_UNIT_REAL, 0.0f, kHuge,
                   1.0f);

  const LONG uniform = g + ZMAT_GROUP_UNIFORM_SUBGROUP;
  addGroupParameter(description, uniform, parent);
  addRealSliderParameter(description, g + ZMAT_GROUP_UNIFORM, label(IDS_UNIFORM_VALUE), uniform, DESC_UNIT_REAL, 0.0f,
                         kHuge, 0.1f, 0.0f, 10.0f);

  addSeparator(description, parent);
  addShaderLinkParameter(description, g + ZMAT_GROUP_SHADER, label(IDS_TEXTURE_LINK), parent);
  addTextureMappingSliders(description, g, parent);
}

void addScalarGroup(Description* description, LONG g, LONG parent) {
  // Thickness is an open-ended length in micrometres, while the other scalar groups hold values
  // from 0 to 1 and need finer steps.
  if (g == ZMAT_COATING_THICKNESS)
    addRealSliderParameter(description, g + ZMAT_GROUP_VALUE, label(IDS_CONSTANT_VALUE) + String(" (µm)"), parent,
                           DESC_UNIT_REAL, 0.0f, kHuge, 1.0f, 0.0f, 5000.0f);
  else
    addRealSliderParameter(description, g + ZMAT_GROUP_VALUE, label(IDS_CONSTANT_VALUE), parent, DESC_UNIT_REAL, 0.0f,
                           1.0f, 0.01f, 0.0f, 1.0f);
  addSeparator(description, parent);
  addShaderLinkParameter(description, g + ZMAT_GROUP_SHADER, label(IDS_TEXTURE_LINK), parent);
  addTextureMappingSliders(description, g, parent);
  addBoolParameter(description, g + ZMAT_GROUP_TEX_SMOOTH, label(IDS_TEXTURE_SMOOTH), parent);
}

// Works in two independent passes. The first shows or hides the switches by type; a type without a
// table entry leaves them as loaded. The second hides groups by the stored switch values alone and
// does not look at the type. For a diffuse material, switch 6004 is hidden because it is not
// offered, but its group 6016 is hidden only if 6004 is stored as off.
void hideChannelsByMaterialType(Description* description, const BaseContainer& data) {
  if (!description) return;
  LONG type = data.GetLong(ZMAT_TYPE, ZMAT_TYPE_DIFFUSE);
  for (const TypeOffer& offer : kTypeOffers) {
    if (offer.type != type) continue;
    for (LONG s : ZMAT_CHANNEL_SWITCHES) {
      bool offered = false;
      for (LONG o : offer.switches) offered = offered || o == s;
      setHidden(description, s, !offered);
    }
    break;
  }
  for (const GroupOfSwitch& g : kChannelGroups) setHidden(description, g.group, !data.GetBool(g.switchId, TRUE));
}

// Loads the resource first, since everything after it edits or extends the loaded elements. A
// failure in loading or in either choice list ends the call with FALSE, before any group is added.
Bool CustomZorvanMaterial::GetDDescription(GeListNode* node, Description* description, LONG& flags) {
  if (!node || !description) return FALSE;
  if (!description->LoadDescription(ID_CUSTOM_ZORVAN_MATERIAL)) return FALSE;
  BaseContainer* data = static_cast<BaseList2D*>(node)->GetDataInstance();
  BaseDocument* doc = node->GetDocument();
  if (!fillLightLayerCycle(description, data, ZMAT_EMISSION_LAYER, doc)) return FALSE;
  // Returns false for null data too, so the code below may dereference data without a check of its
  // own.
  if (!fillNkDataCycle(description, data)) return FALSE;

  addSpectrumGroup(description, ZMAT_COATING_ABSORPTION, ZMAT_COATING_ABSORPTION_GROUP);
  addSpectrumGroup(description, ZMAT_DST_TRANSMITTANCE, ZMAT_DST_TRANSMITTANCE_GROUP);
  addScalarGroup(description, ZMAT_COATING_THICKNESS, ZMAT_COATING_THICKNESS_GROUP);
  addScalarGroup(description, ZMAT_ROUGHNESS, ZMAT_ROUGHNESS_GROUP);
  addScalarGroup(description, ZMAT_DST_BACK_ROUGHNESS, ZMAT_DST_BACK_ROUGHNESS_GROUP);
  addScalarGroup(description, ZMAT_FRESNEL_SCALE, ZMAT_FRESNEL_SCALE_GROUP);
  addScalarGroup(description, ZMAT_DST_BACK_FRESNEL_SCALE, ZMAT_DST_BACK_FRESNEL_SCALE_GROUP);
  addScalarGroup(description, ZMAT_DST_R_F, ZMAT_DST_R_F_GROUP);
  // Must follow the addSpectrumGroup calls, because the subgroups do not exist before them.
  for (LONG g : kSpectrumGroups) showSpectrumGroupSubgroup(description, *data, g);

  // The RT edition renders neither subsurface scattering nor light layers nor IES profiles.
  if (gIsRtEdition.load() != 0) {
    for (LONG id : {ZMAT_SSS_GROUP, ZMAT_MEDIUM_SSS, ZMAT_EMISSION_LAYER, ZMAT_IES_PROFILE, ZMAT_IES_FILE})
      setHidden(description, id, true);
  }

  hideChannelsByMaterialType(description, *data);
  const LONG type = data->GetLong(ZMAT_TYPE, ZMAT_TYPE_DIFFUSE);
  setHidden(description, ZMAT_BLEND_MATERIAL_B, type != ZMAT_TYPE_BLEND);

  showKindGroup(description, data->GetLong(ZMAT_ABSORPTION_KIND, 0), kAbsorptionGroups);
  showKindGroup(description, data->GetLong(ZMAT_SSS_KIND, 0), kScatteringGroups);
  showKindGroup(description, data->GetLong(ZMAT_EMISSION_KIND, 0), kEmissionGroups);

  setHidden(description, ZMAT_EMISSION_SCALE_GROUP, !data->GetBool(ZMAT_USE_EMISSION_SCALE));
  setHidden(description, ZMAT_IES_FILE, !data->GetBool(ZMAT_IES_PROFILE));

  LONG medium = data->GetLong(ZMAT_MEDIUM_TYPE, ZMAT_MEDIUM_BASIC);
  // Any value other than the three named media falls back to the basic group, so exactly one group
  // is meant to show.
  LONG mediumGroup = medium == ZMAT_MEDIUM_DERMIS       ? ZMAT_MEDIUM_DERMIS_GROUP
                     : medium == ZMAT_MEDIUM_EPIDERMIS  ? ZMAT_MEDIUM_EPIDERMIS_GROUP
                     : medium == ZMAT_MEDIUM_ATMOSPHERE ? ZMAT_MEDIUM_ATMOSPHERE_GROUP
                                                        : ZMAT_MEDIUM_BASIC_GROUP;
  for (LONG g :
       {ZMAT_MEDIUM_BASIC_GROUP, ZMAT_MEDIUM_DERMIS_GROUP, ZMAT_MEDIUM_EPIDERMIS_GROUP, ZMAT_MEDIUM_ATMOSPHERE_GROUP})
    setHidden(description, g, g != mediumGroup);

  if (data->GetBool(ZMAT_MEDIUM_SSS)) {
    setHidden(description, ZMAT_SSS_GROUP, false);
    setHidden(description, ZMAT_HG_GROUP,
              data->GetLong(ZMAT_PHASE_FUNCTION, ZMAT_PHASE_UNIFORM) != ZMAT_PHASE_HENYEY_GREENSTEIN);
  } else {
    setHidden(description, ZMAT_SSS_GROUP, true);
  }

  // Shown first, so that the single hiding case below is the exception: n/k data off and specular
  // reflectivity on.
  setHidden(description, ZMAT_PHONG_IOR, false);
  if (data->GetBool(ZMAT_PHONG_USE_NK)) {
    setHidden(description, ZMAT_PHONG_NK_OFF_ELEMENT, true);
    setHidden(description, ZMAT_PHONG_NK_DATA, false);
  } else {
    setHidden(description, ZMAT_PHONG_NK_OFF_ELEMENT, false);
    setHidden(description, ZMAT_PHONG_NK_DATA, true);
    if (data->GetBool(ZMAT_PHONG_SPECULAR_REFLECTIVITY)) setHidden(description, ZMAT_PHONG_IOR, true);
  }

  // Tells the host that the description has been loaded; it is set before the flags go on to the
  // base class.
  flags |= DESCFLAGS_DESC_LOADED;
  return MaterialData::GetDDescription(node, description, flags);
}

// TRUE means editable. Most answers follow two rules: a constant is editable while no shader is
// linked, and a texture mapping while a bakeable shader is linked. An ordinary shader therefore
// greys the constant and frees the mapping, while a ZSL shader greys both, as it is linked but not
// bakeable. Ids without a rule go to the base class.
Bool CustomZorvanMaterial::GetDEnabling(GeListNode* node, const DescID& id, const GeData& data, LONG flags,
                                        const BaseContainer* itemDescription) {
  if (!node) return FALSE;
  const BaseContainer* bc = static_cast<BaseList2D*>(node)->GetDataInstance();
  const LinkReader links{bc, node->GetDocument()};
  const LONG p = id[0].id;

  for (LONG g : kSpectrumGroups) {
    // Group bases are at least 1000 apart, so an offset can match in one group only: 16010 gives
    // 6010 for the base 10000, which no case takes, and 10 for the base 16000, its peak minimum.
    switch (p - g) {
      case 1:
      case 3:
      case 4:
      case 5:
      case 7:
      case 8:
      case 10:
      case 11:
      case 12:
      case 13:
      case 15:
        // Reached for the kind and the constants. The offsets left out are the subgroups 2, 6, 9
        // and 14 and the shader link 16, which must stay usable so that a shader can be removed
        // again.
        return !links.linked(g + ZMAT_GROUP_SHADER);
      case 17:
      case 18:
      case 19:
      case 20:
        return links.bakeable(g + ZMAT_GROUP_SHADER);
      default:
        break;
    }
  }
  for (LONG g : kScalarGroups) {
    switch (p - g) {
      case 21:
        return !links.linked(g + ZMAT_GROUP_SHADER);
      case 17:
      case 18:
      case 19:
      case 20:
      case 22:
        return links.bakeable(g + ZMAT_GROUP_SHADER);
      default:
        break;
    }
  }

  if (p == ZMAT_EXPONENT) return !links.linked(ZMAT_EXPONENT_SHADER);
  if (p == ZMAT_MEDIUM_IOR || p == ZMAT_MEDIUM_CAUCHY_B)
    return bc->GetLong(ZMAT_TYPE, ZMAT_TYPE_DIFFUSE) != ZMAT_TYPE_DIFFUSE_TRANSMITTER;
  if (inRange(p, 6053, 6056) || p == ZMAT_BLEND_TEX_SMOOTH) return links.bakeable(ZMAT_BLEND_SHADER);
  if (inRange(p, 6065, 6068)) return links.bakeable(ZMAT_EMISSION_SHADER);
  if (inRange(p, 6070, 6073) || p == ZMAT_BUMP_TEX_SMOOTH) return links.bakeable(ZMAT_BUMP_SHADER);
  if (inRange(p, 6075, 6078) || p == ZMAT_DISPLACEMENT_TEX_SMOOTH) return links.bakeable(ZMAT_DISPLACEMENT_SHADER);
  if (p == ZMAT_SIGMA) return !links.linked(ZMAT_SIGMA_SHADER);
  if (p == ZMAT_ALBEDO_RGB_SCALE || p == ZMAT_ALBEDO_RGB || p == ZMAT_ALBEDO_RGB_GAMMA)
    return !links.linked(ZMAT_ALBEDO_SHADER);
  if (inRange(p, 6119, 6122)) return links.bakeable(ZMAT_ALBEDO_SHADER);
  if (inRange(p, 6201, 6204) || p == ZMAT_EXPONENT_TEX_SMOOTH) return links.bakeable(ZMAT_EXPONENT_SHADER);
  if (inRange(p, 6206, 6209) || p == ZMAT_SIGMA_TEX_SMOOTH) return links.bakeable(ZMAT_SIGMA_SHADER);
  if (p == ZMAT_BLEND_AMOUNT) return !links.linked(ZMAT_BLEND_SHADER);
  // The reverse of the amount above: stepping acts on a shader's factor, so it needs a link. It
  // asks for any linked shader, not a bakeable one, so a ZSL shader keeps it editable.
  if (p == ZMAT_BLEND_STEP) return links.linked(ZMAT_BLEND_SHADER);
  if (inRange(p, 6271, 6273)) return !links.linked(ZMAT_ABSORPTION_LAYER_SHADER);
  if (inRange(p, 6275, 6278)) return links.bakeable(ZMAT_ABSORPTION_LAYER_SHADER);
  if (inRange(p, 6295, 6298)) return links.bakeable(ZMAT_NORMAL_MAP_SHADER);
  return MaterialData::GetDEnabling(node, id, data, flags, itemDescription);
}
