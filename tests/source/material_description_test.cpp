// The custom material's description: the elements built in code, what each material state hides and shows,
// the n/k choice, and which parameters can be edited.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/host/DataTypes.h"
#include "platform/host/DescriptionUnits.h"
#include "source/PluginGlobals.h"
#include "source/shader/CustomZorvanMaterialDescription.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "tests/source/shader_test_support.h"

namespace {

using shadertest::ShaderPluginTest;
using shadertest::utf8;

// Absent is kept apart from Hidden so that a mistyped or never built id cannot pass as a hidden
// one.
enum class Shown { Yes, Hidden, Absent };

// Gives the enum readable words, so a failed comparison prints "absent" or "hidden" and not a raw
// enum value.
std::string describeState(Shown s) { return s == Shown::Yes ? "shown" : s == Shown::Hidden ? "hidden" : "absent"; }

// Fixture that describes a material into one shared Description and then queries it by id. state()
// and element() read the result of describe(), so that must run first; enabled() asks the material
// directly and needs no description.
class MaterialDescriptionTest : public ShaderPluginTest {
 protected:
  // The edition flag is a global that the visibility test changes. Resetting it here keeps an RT
  // case from leaking into later tests, even when an assertion ends the test early.
  ~MaterialDescriptionTest() override { gIsRtEdition = 0; }

  bool describe(BaseMaterial* mat) { return host_.describe(mat, description_); }

  // An element counts as shown unless its own DESC_HIDE is set. The parent is not consulted, so an
  // element inside a hidden group can still report Yes.
  Shown state(LONG id) {
    const BaseContainer* bc = description_.GetParameterI(DescID(DescLevel(id)));
    if (!bc) return Shown::Absent;
    return bc->GetBool(DESC_HIDE) ? Shown::Hidden : Shown::Yes;
  }

  // Searches by the first id level only and returns the first match, or null. The pointer refers
  // into description_, so fetch it again after another describe().
  const DescriptionElement* element(LONG id) const {
    for (const DescriptionElement& e : description_.HostElements())
      if (e.id[0].id == id) return &e;
    return nullptr;
  }

  // Calls the plugin's method straight on the node data. The cast is unchecked, so mat must be a
  // custom Zorvan material.
  Bool enabled(BaseMaterial* mat, LONG id) {
    return static_cast<CustomZorvanMaterial*>(mat->GetNodeData())
        ->GetDEnabling(mat, DescID(DescLevel(id)), GeData(), 0, nullptr);
  }

  Description description_;
};

// One material state with the ids it must show and hide. The two lists are samples: an id in
// neither is not checked, so a new element needs adding here to be covered.
struct VisibilityCase {
  const char* name;
  LONG type;
  std::vector<std::pair<LONG, LONG>> settings;  // integer and boolean entries written after Init
  bool rtEdition;
  std::vector<LONG> shown;
  std::vector<LONG> hidden;
};

// The channel switches as one list, used by the case with an unknown material type, where every
// one of them must stay visible.
const std::vector<LONG> kAllSwitches = {6002, 6003, 6004, 6005, 6006, 6007, 6008, 6009, 6010, 6011, 6280,
                                        6292, 6303, 6313, 6307, 6310, 6311, 6315, 6316, 6317, 6318, 6319};

// Each case combines a type, stored values and an edition. Spectrum groups share offsets from a
// base: the kind sits at base + 1 and selects the subgroup. In the double-sided thin case 16001 =
// 6104 (RGB) shows 16002, while 10001 = 6105 (Blackbody) shows 10006 and hides 10002. Tabulated,
// 6108, hides all four subgroups and leaves the texture entry 10016 visible. The two specular
// cases share their first three settings and differ in edition: 6048 and 6281 are hidden in RT and
// shown in the full one.
const std::vector<VisibilityCase>& visibilityCases() {
  static const std::vector<VisibilityCase> cases = {
      {"new diffuse material",
       6025,
       {},
       false,
       // Offered switches; the albedo group and the groups of switches that were never stored.
       {6002, 6003, 6005, 6006, 6007, 6292, 6015, 6013, 6017, 6018, 6019, 6293,
        // Emission RGB, absorption RGB, scattering uniform, basic medium, the Phong IOR and n/k-off text.
        6058, 6211, 6221, 6123, 6038, 6146,
        // Groups 10000 and 16000 are uniform.
        10014, 16014, 10016, 10017, 6090, 6281},
       {6004, 6008, 6009, 6010, 6011, 6280, 6303, 6313,  6307,  6310,  6311,  6315,  6316, 6317, 6318,
        6319, 6016, 6022, 6020, 6021, 6023, 6279, 6302,  6308,  6309,  6312,  6314,  6320, 6321, 6322,
        6323, 6324, 6269, 6059, 6239, 6238, 6240, 6212,  6213,  6214,  6215,  6218,  6219, 6220, 6222,
        6082, 6282, 6124, 6125, 6286, 6132, 6299, 10002, 10006, 10009, 16002, 16006, 16009}},
      {"diffuse with stored switches",
       6025,
       {{6002, 1}, {6005, 0}, {6006, 0}, {6007, 1}, {6292, 0}},
       false,
       {6013, 6019, 6015},
       {6017, 6018, 6293}},
      {"Phong with n/k data",
       6027,
       {{6144, 1}, {6315, 1}},
       false,
       {6002, 6003, 6004, 6005, 6006, 6007, 6008, 6292, 6315, 6016, 6020, 6320, 6038, 6299},
       {6009, 6010, 6011, 6280, 6303, 6313, 6307, 6310, 6311, 6316, 6317, 6318, 6319, 6021, 6146}},
      {"Phong with specular reflectivity", 6027, {{6039, 1}}, false, {6146, 6016}, {6038, 6299, 6320}},
      {"blend",
       6030,
       {{6057, 6106}, {6210, 6108}, {6217, 6104}},
       false,
       {6002, 6013, 6269, 6239, 6215, 6218},
       {6003, 6004, 6005, 6006, 6007, 6292, 6015, 6017, 6018, 6019, 6293, 6058, 6238, 6211, 6221}},
      {"coating with tabulated absorption",
       6300,
       {{10001, 6108}, {6057, 6107}},
       false,
       {6002, 6005, 6006, 6007, 6292, 6303, 6307, 6310, 6311, 6315, 6302, 6308, 6309, 6312, 6320, 10016, 6238},
       {6003, 6313, 6316, 6302 + 12, 10002, 10006, 10009, 10014, 6239}},
      {"double-sided thin with RGB transmittance",
       6301,
       {{16001, 6104}, {10001, 6105}},
       false,
       {6002, 6311, 6313, 6315, 6316, 6317, 6318, 6319, 6314, 6323, 16002, 10006},
       {6303, 6307, 6310, 6302, 6308, 6309, 16006, 16009, 16014, 10002, 10009, 10014}},
      {"RT edition: specular with scattering, Henyey-Greenstein and an IES profile",
       6029,
       {{6048, 1}, {6136, 6138}, {6281, 1}, {6080, 1}},
       true,
       {6002, 6010, 6011, 6280, 6022, 6023, 6132, 6143, 6282, 6082},
       {6003, 6015, 6048, 6090, 6281}},
      {"full edition: the same specular material",
       6029,
       {{6048, 1}, {6136, 6138}, {6281, 1}},
       false,
       {6048, 6090, 6281, 6132, 6143, 6282},
       {6082}},
      {"glossy transparent with a dermis medium and a uniform phase function",
       6031,
       {{6041, 6043}, {6048, 1}, {6136, 6137}},
       false,
       {6008, 6010, 6280, 6124, 6132},
       {6123, 6125, 6286, 6143, 6009}},
      {"diffuse transmitter, epidermis and atmosphere",
       6028,
       {{6041, 6044}, {6010, 1}},
       false,
       {6010, 6022, 6125},
       {6123, 6124, 6286, 6132}},
      {"null material with an atmosphere",
       6262,
       {{6041, 6283}},
       false,
       {6002, 6286},
       {6003, 6005, 6006, 6007, 6292, 6017, 6018, 6019, 6293, 6123}},
      {"a type that is no type leaves the switches alone", 4242, {{6009, 1}}, false, kAllSwitches, {6016, 6022, 6020}},
      {"kinds that are no kinds leave the subgroups as loaded",
       6025,
       {{6057, 1}, {10001, 1}},
       false,
       {6058, 6059, 6239, 6238, 6240, 10002, 10006, 10009, 10014},
       {}},
  };
  return cases;
}

// Runs every case on a material of its own. Since the state is compared as a word, a hidden id
// that is missing from the description fails as "absent".
TEST_F(MaterialDescriptionTest, HiddenAndShownElementsByMaterialState) {
  for (const VisibilityCase& c : visibilityCases()) {
    SCOPED_TRACE(c.name);
    BaseMaterial* mat = material();
    BaseContainer* bc = mat->GetDataInstance();
    bc->SetLong(ZMAT_TYPE, c.type);
    // Must come after the type is written, because it works from the container, and before the
    // case's settings, so that those have the last word on any switch it also sets.
    setChannelSwitchesForMaterialType(nullptr, bc);
    // SetLong also writes the switches, which are booleans, as 0 or 1.
    for (const auto& [id, value] : c.settings) bc->SetLong(id, value);
    // Set before describe(), since the edition decides which elements are hidden. It is written in
    // each round, so a full edition case after an RT one starts from 0 again.
    gIsRtEdition = c.rtEdition ? 1 : 0;
    ASSERT_TRUE(describe(mat));
    for (LONG id : c.shown) EXPECT_EQ(describeState(state(id)), "shown") << id;
    for (LONG id : c.hidden) EXPECT_EQ(describeState(state(id)), "hidden") << id;
  }
}

// Checks both outcomes of GetDDescription: success raises the loaded flag, failure returns false
// and leaves the flags untouched.
TEST_F(MaterialDescriptionTest, DescriptionIsLoadedAndFailsWithoutItsResource) {
  BaseMaterial* mat = material();
  LONG flags = 0;
  Description d;
  ASSERT_TRUE(static_cast<CustomZorvanMaterial*>(mat->GetNodeData())->GetDDescription(mat, &d, flags));
  EXPECT_EQ(flags & DESCFLAGS_DESC_LOADED, DESCFLAGS_DESC_LOADED);

  // Without the registration the static description cannot be found.
  mat->Remove();
  // The material was detached beforehand because it is still used after this reset, and the test
  // frees it itself at the end.
  HostState::get().reset();
  Description missing;
  // Clears the loaded bit left by the first call; otherwise the check for 0 below would fail
  // whatever the second call did.
  flags = 0;
  EXPECT_FALSE(static_cast<CustomZorvanMaterial*>(mat->GetNodeData())->GetDDescription(mat, &missing, flags));
  EXPECT_EQ(flags, 0);
  BaseMaterial::Free(mat);
}

// Without names from render settings the ten choices carry plain labels, with ids 0 to 9 for Layer
// 1 to Layer 10.
TEST_F(MaterialDescriptionTest, LightLayerChoiceIsBuilt) {
  BaseMaterial* mat = material();
  ASSERT_TRUE(describe(mat));
  const DescriptionElement* layer = element(ZMAT_EMISSION_LAYER);
  ASSERT_NE(layer, nullptr);
  BaseContainer cycle = layer->settings.GetContainer(DESC_CYCLE);
  EXPECT_EQ(cycle.GetEntryCount(), 10);
  EXPECT_EQ(utf8(cycle.GetString(0)), "Layer 1");
  EXPECT_EQ(utf8(cycle.GetString(9)), "Layer 10");
}

// Expected settings of one built element. Label, unit and limits are compared for every row, so a
// 0 or an empty label is also an expectation, as for links and colours that have no range.
struct ElementCase {
  LONG id;
  LONG dtype;
  LONG parent;
  const char* label;
  LONG unit;
  Real min, max, step, sliderMin, sliderMax;
};

// Samples elements across the groups, which share a numbering scheme: id = base + offset. Offset
// 16 is the texture link, 17 its exponent, 18 to 20 the values a, b and c, 21 the scalar value and
// 22 the smoothing switch. So 13019 is "Texture b" of base 13000. Offsets 1 to 15 belong to the
// spectrum groups.
TEST_F(MaterialDescriptionTest, ParameterGroupsAreBuiltInCode) {
  ASSERT_TRUE(describe(material()));
  // Short names that keep the table rows narrow.
  const LONG R = DESC_UNIT_REAL, P = DESC_UNIT_PERCENT;
  const ElementCase table[] = {
      {10001, DTYPE_LONG, 6308, "Spectrum Kind", 0, 0, 0, 0, 0, 0},
      {10002, DTYPE_GROUP, 6308, "", 0, 0, 0, 0, 0, 0},
      {10003, DTYPE_COLOR, 10002, "Colour", 0, 0, 0, 0, 0, 0},
      {10004, DTYPE_REAL, 10002, "Colour Scale", P, 0, 100, 0.01f, 0, 1},
      {10005, DTYPE_REAL, 10002, "Colour Gamma", R, 0, 100, 0.1f, 0.4f, 5},
      {10007, DTYPE_REAL, 10006, "Temperature (K)", R, 0, 40000, 10, 0, 10000},
      {10008, DTYPE_REAL, 10006, "Gain", R, 0, 1000000, 0.1f, 0, 10},
      {10010, DTYPE_REAL, 10009, "Peak Start (nm)", R, 400, 700, 10, 0, 0},
      {10011, DTYPE_REAL, 10009, "Peak Width (nm)", R, 0, 500, 10, 0, 0},
      {10012, DTYPE_REAL, 10009, "Peak Value", R, 0, 1000000, 1, 0, 0},
      {10013, DTYPE_REAL, 10009, "Base Value", R, 0, 1000000, 1, 0, 0},
      {10015, DTYPE_REAL, 10014, "Uniform Value", R, 0, 1000000, 0.1f, 0, 10},
      {16016, DTYPE_BASELISTLINK, 6323, "Texture", 0, 0, 0, 0, 0, 0},
      {16017, DTYPE_REAL, 6323, "Texture Exponent", R, 0, 100, 0.1f, 0.4f, 5},
      {16018, DTYPE_REAL, 6323, "Texture a", R, -1000000, 1000000, 0.1f, -1, 1},
      {16020, DTYPE_REAL, 6323, "Texture c", R, -1000000, 1000000, 0.1f, -1, 1},
      {11021, DTYPE_REAL, 6309, "Value (µm)", R, 0, 1000000, 1, 0, 5000},
      {12021, DTYPE_REAL, 6312, "Value", R, 0, 1, 0.01f, 0, 1},
      {15016, DTYPE_BASELISTLINK, 6322, "Texture", 0, 0, 0, 0, 0, 0},
      {13019, DTYPE_REAL, 6320, "Texture b", R, -1000000, 1000000, 0.1f, -1, 1},
      {14022, DTYPE_BOOL, 6321, "Smooth Texture", 0, 0, 0, 0, 0, 0},
      {17021, DTYPE_REAL, 6324, "Value", R, 0, 1, 0.01f, 0, 1},
  };
  // Numbers are compared exactly, without tolerance, so a changed limit or step in the description
  // code must be changed in the table too.
  for (const ElementCase& c : table) {
    SCOPED_TRACE(c.id);
    const DescriptionElement* e = element(c.id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->id[0].dtype, c.dtype);
    EXPECT_EQ(e->group[0].id, c.parent);
    EXPECT_EQ(utf8(e->settings.GetString(DESC_NAME)), c.label);
    EXPECT_EQ(e->settings.GetLong(DESC_UNIT), c.unit);
    EXPECT_EQ(e->settings.GetReal(DESC_MIN), c.min);
    EXPECT_EQ(e->settings.GetReal(DESC_MAX), c.max);
    EXPECT_EQ(e->settings.GetReal(DESC_STEP), c.step);
    EXPECT_EQ(e->settings.GetReal(DESC_MINSLIDER), c.sliderMin);
    EXPECT_EQ(e->settings.GetReal(DESC_MAXSLIDER), c.sliderMax);
  }
  // The kind list is checked on base 10000 only. Its entry ids are the values stored in the
  // material, so they must stay fixed for saved scenes to keep their meaning, while the position
  // gives the display order.
  BaseContainer kinds = element(10001)->settings.GetContainer(DESC_CYCLE);
  ASSERT_EQ(kinds.GetEntryCount(), 5);
  const std::pair<LONG, const char*> expected[] = {
      {6104, "RGB"}, {6105, "Blackbody"}, {6106, "Peak"}, {6107, "Uniform"}, {6108, "Tabulated"}};
  for (LONG k = 0; k < 5; ++k) {
    EXPECT_EQ(kinds.GetIndexId(k), expected[k].first);
    EXPECT_EQ(utf8(kinds.GetIndexData(k)->GetString()), expected[k].second);
  }
  // Spectrum offsets do not exist in the scalar groups, and the other way round.
  EXPECT_EQ(element(11003), nullptr);
  // Base 10000 is a spectrum group and has no scalar value at offset 21, just as the scalar base
  // 11000 has no colour at offset 3.
  EXPECT_EQ(element(10021), nullptr);
}

// A stored file name is turned into an index while the description is built, then removed, so that
// later the index alone counts and a user's new choice is not overwritten by the old name.
TEST_F(MaterialDescriptionTest, NkChoiceTakesAStoredFileNameOnce) {
  struct Case {
    const char* name;
    LONG storedIndex;
    const char* fileName;  // null: none stored
    LONG expectedIndex;
  };
  // The list has 203 entries, so valid indices are 0 to 202. Names match regardless of case:
  // "au.nk" gives 39, and "ZRSI2.NK" replaces the stored 5 with 202. An unknown name keeps the
  // index 7, while 203 and -1 fall back to 0.
  const Case cases[] = {
      {"default index", 1, nullptr, 1},        {"file name in lower case", 1, "au.nk", 39},
      {"last file", 5, "ZRSI2.NK", 202},       {"unknown file keeps the index", 7, "Unobtainium.nk", 7},
      {"index past the end", 203, nullptr, 0}, {"negative index", -1, nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BaseMaterial* mat = material();
    BaseContainer* bc = mat->GetDataInstance();
    bc->SetLong(ZMAT_PHONG_NK_DATA, c.storedIndex);
    if (c.fileName) bc->SetString(ZMAT_PHONG_NK_NAME, c.fileName);
    ASSERT_TRUE(describe(mat));
    EXPECT_EQ(bc->GetLong(ZMAT_PHONG_NK_DATA), c.expectedIndex);
    // Holds for every case: the entry is gone even when the name matched no file.
    EXPECT_EQ(bc->GetDataPointer(ZMAT_PHONG_NK_NAME), nullptr);
  }

  // From here on the element built for the last case is examined.
  const DescriptionElement* nk = element(ZMAT_PHONG_NK_DATA);
  ASSERT_NE(nk, nullptr);
  EXPECT_EQ(nk->id[0].dtype, DTYPE_LONG);
  EXPECT_EQ(nk->group[0].id, ZMAT_PHONG_NK_GROUP);
  EXPECT_EQ(utf8(nk->settings.GetString(DESC_NAME)), "n/k Data");
  BaseContainer cycle = nk->settings.GetContainer(DESC_CYCLE);
  // Asserted before the entries are read. The positions tie in with the cases above: 39 is Au.nk
  // and 202 is the last file.
  ASSERT_EQ(cycle.GetEntryCount(), 203);
  EXPECT_EQ(utf8(cycle.GetString(0)), "Ag.nk");
  EXPECT_EQ(utf8(cycle.GetString(39)), "Au.nk");
  EXPECT_EQ(utf8(cycle.GetString(202)), "Zrsi2.nk");
}

// Needs no host fixture, since the function gets a bare description and container.
TEST(NkCycleTest, WithoutTheElementOrTheData) {
  Description empty;
  BaseContainer bc;
  bc.SetString(ZMAT_PHONG_NK_NAME, "Au.nk");
  EXPECT_TRUE(fillNkDataCycle(&empty, &bc));
  // The name is still stored: with no element to fill, the call succeeds without using it up, so a
  // later call can still convert it.
  EXPECT_EQ(bc.GetEntryCount(), 1);
  EXPECT_FALSE(fillNkDataCycle(nullptr, &bc));
  EXPECT_FALSE(fillNkDataCycle(&empty, nullptr));
}

// Checks which parameters can be edited depending on the linked shader. A bitmap in the albedo
// link 6118 enables its texture values 6119 to 6122 and disables the plain colour values; a ZSL
// noise there disables both sets. With no shader the plain values are editable and the texture
// values are not.
TEST_F(MaterialDescriptionTest, EnablingByLinkedShaders) {
  struct Case {
    const char* name;
    std::vector<std::pair<LONG, LONG>> links;  // link id, shader type
    LONG type;
    std::vector<LONG> enabled;
    std::vector<LONG> disabled;
  };
  // The blend factor has an exception: a bitmap enables 6053 and 6261, while an ID_ZSL_SHADER link
  // enables 6261 alone. Emission differs too, as its colour stays editable beside a shader. In the
  // parameter groups a link at offset 16 disables the values of its own base only: 11016 does not
  // affect base 12000, so 12021 stays enabled. The material type matters as well: 6046 and 6047
  // are enabled for 6025 and disabled for 6028.
  const std::vector<Case> cases = {
      {"no shaders",
       {},
       6025,
       {6114, 6081, 6115, 6260, 6040, 6079, 6271, 6272, 6273, 10001, 10003, 10015, 16004, 11021, 17021, 6046, 6047,
        // Ids no rule names.
        6024, 10000, 10002, 10016, 11001, 11016, 6118, 6064, 6060, 6089, 6061, 6294},
       {6119, 6120, 6121, 6122, 6053, 6056, 6291, 6261, 6065, 6068,  6070,  6073,  6287,  6075,  6078,  6290, 6201,
        6204, 6289, 6206, 6209, 6288, 6275, 6278, 6295, 6298, 10017, 10020, 16018, 11017, 11020, 11022, 14022}},
      {"a ZSL shader in the albedo", {{6118, ID_ZSL_NOISE}}, 6025, {}, {6114, 6081, 6115, 6119, 6120, 6121, 6122}},
      {"a bitmap in the albedo", {{6118, Xbitmap}}, 6025, {6119, 6120, 6121, 6122}, {6114, 6081, 6115}},
      {"a bitmap as the blend factor", {{6052, Xbitmap}}, 6030, {6053, 6054, 6055, 6056, 6291, 6261}, {6260}},
      {"a ZSL channel shader as the blend factor", {{6052, ID_ZSL_SHADER}}, 6030, {6261}, {6260, 6053, 6291}},
      {"shaders in the other channels",
       {{6064, Xbitmap},
        {6069, Xbitmap},
        {6074, ID_ZSL_GRADIENT},
        {6200, Xbitmap},
        {6205, ID_ZSL_BLEND},
        {6274, Xbitmap},
        {6294, ID_ZSL_NORMAL}},
       6025,
       // The emission colour stays editable while a shader is linked.
       {6065, 6068, 6070, 6073, 6287, 6201, 6204, 6289, 6275, 6278, 6060, 6089, 6061},
       {6075, 6078, 6290, 6040, 6079, 6206, 6209, 6288, 6271, 6272, 6273, 6295, 6298}},
      {"shaders in the parameter groups",
       {{10016, ID_ZSL_NOISE}, {16016, Xbitmap}, {11016, Xbitmap}, {13016, ID_ZSL_SHADER}},
       6300,
       {16017, 16020, 11017, 11020, 11022, 12021, 12017 - 17 + 21},
       {10001, 10003, 10015, 10017, 10020, 16001, 16003, 16004, 16005, 16007,
        16008, 16010, 16011, 16012, 16013, 16015, 11021, 13021, 13017, 13022}},
      {"diffuse transmitter", {}, 6028, {}, {6046, 6047}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new material for each case, so links from the previous one cannot influence the result.
    BaseMaterial* mat = material();
    mat->GetDataInstance()->SetLong(ZMAT_TYPE, c.type);
    // Stops the test if a shader could not be linked; otherwise the disabled checks would be made
    // against a material in the wrong state.
    for (const auto& [linkId, type] : c.links) ASSERT_NE(linkedShader(mat, linkId, type), nullptr);
    for (LONG id : c.enabled) EXPECT_TRUE(enabled(mat, id)) << id;
    for (LONG id : c.disabled) EXPECT_FALSE(enabled(mat, id)) << id;
  }
}

// Covers enabling queries on a material that belongs to no document, and on no node at all.
TEST_F(MaterialDescriptionTest, EnablingOutsideADocument) {
  BaseMaterial* mat = material();
  // Once removed, the material is no longer owned by the document, so this test has to free it at
  // the end.
  mat->Remove();
  // Links cannot be told apart without the document: texture values stay editable.
  EXPECT_TRUE(enabled(mat, ZMAT_ALBEDO_TEX_A));
  EXPECT_TRUE(enabled(mat, ZMAT_ALBEDO_RGB));
  // A null node gives false, although the same parameter is editable on the real material just
  // above.
  EXPECT_FALSE(static_cast<CustomZorvanMaterial*>(mat->GetNodeData())
                   ->GetDEnabling(nullptr, DescID(DescLevel(ZMAT_ALBEDO_RGB)), GeData(), 0, nullptr));
  BaseMaterial::Free(mat);
}

}  // namespace
