// The custom material's parameters: what a new material holds, the switches each type fixes, the group
// switches, the n/k data list, the ZSL shader test and the registration.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "source/shader/CustomZorvanMaterialIds.h"
#include "source/shader/NkDataTable.h"
#include "source/shader/ZslShaderBase.h"
#include "tests/source/shader_test_support.h"

namespace {

using shadertest::ShaderPluginTest;

// The switch goes through LONG, so b(true) builds an integer entry. The default test compares
// entry types as well as values, so which helper a table row uses matters as much as its number.
GeData b(bool v) { return GeData(LONG(v)); }
GeData i(LONG v) { return GeData(v); }
// The Real parameter converts a whole literal before the GeData constructor is chosen: r(1000)
// gives a Real entry, while GeData(1000) alone would give an integer one.
GeData r(Real v) { return GeData(v); }
GeData rgb(Real x, Real y, Real z) { return GeData(Vector(x, y, z)); }
GeData text(const char* t) { return GeData(String(t)); }

// Every entry a new material holds, from the parameter tables.
std::map<LONG, GeData> newMaterialEntries() {
  // Keyed by id, so the ids come out sorted and each has one value. A repeated id in this list
  // would silently keep its first value, whereas the loops after the list assign through
  // operator[] and would overwrite.
  std::map<LONG, GeData> e = {
      // Material-wide.
      {6024, i(6025)},
      {6032, i(6034)},
      {6333, b(false)},
      {6265, i(1024)},
      {6266, i(1024)},
      // Blend and alpha.
      {6260, r(0.5f)},
      {6053, r(1)},
      {6054, r(0)},
      {6055, r(1)},
      {6056, r(0)},
      {6291, b(false)},
      {6261, b(false)},
      // Albedo.
      {6114, rgb(1, 1, 1)},
      {6081, r(0.8f)},
      {6115, r(2.2f)},
      {6119, r(2.2f)},
      {6120, r(0)},
      {6121, r(1)},
      {6122, r(0)},
      // Phong options.
      {6038, r(1.6f)},
      {6039, b(false)},
      {6144, b(false)},
      {6299, i(1)},
      // Exponent and sigma.
      {6040, r(1000)},
      {6201, r(1)},
      {6202, r(0)},
      {6203, r(1)},
      {6204, r(0)},
      {6289, b(false)},
      {6079, r(0.2f)},
      {6206, r(1)},
      {6207, r(0)},
      {6208, r(1)},
      {6209, r(0)},
      {6288, b(false)},
      // Bump, displacement and normal map.
      {6070, r(1)},
      {6071, r(0)},
      {6072, r(0.001f)},
      {6073, r(0)},
      {6287, b(false)},
      {6075, r(1)},
      {6076, r(0)},
      {6077, r(0.001f)},
      {6078, r(0)},
      {6290, b(false)},
      {6295, r(1)},
      {6296, r(0)},
      {6297, r(1)},
      {6298, r(0)},
      // Emission.
      {6057, i(6104)},
      {6060, rgb(1, 1, 1)},
      {6089, r(0.8f)},
      {6061, r(1)},
      {6062, r(6500)},
      {6063, r(1)},
      {6254, r(100)},
      {6255, r(600)},
      {6257, r(1)},
      {6256, r(1)},
      {6245, r(1)},
      {6243, text("")},
      {6065, r(2.2f)},
      {6066, r(0)},
      {6067, r(1)},
      {6068, r(0)},
      {6080, b(false)},
      {6083, i(6084)},
      {6088, r(100)},
      {6090, i(0)},
      // Internal medium.
      {6041, i(6042)},
      {6045, i(10)},
      {6046, r(1.6f)},
      {6047, r(0)},
      {6210, i(6104)},
      {6129, rgb(1, 1, 1)},
      {6216, r(1)},
      {6130, r(1)},
      {6224, r(6500)},
      {6225, r(1)},
      {6246, r(100)},
      {6247, r(600)},
      {6249, r(1)},
      {6248, r(1)},
      {6228, r(0)},
      {6230, r(400)},
      {6231, r(700)},
      {6232, text("0.1 0.1")},
      {6048, b(false)},
      {6217, i(6107)},
      {6133, rgb(0, 0, 0)},
      {6223, r(1)},
      {6134, r(1)},
      {6226, r(6500)},
      {6227, r(1)},
      {6250, r(100)},
      {6251, r(600)},
      {6253, r(1)},
      {6252, r(1)},
      {6229, r(0)},
      {6234, r(400)},
      {6235, r(700)},
      {6236, text("0.1 0.1")},
      {6136, i(6137)},
      {6141, rgb(0.9f, 0.9f, 0.9f)},
      {6142, r(2.2f)},
      {6126, r(0.05f)},
      {6127, r(0.25f)},
      {6128, r(0.5f)},
      {6284, r(2)},
      {6285, rgb(0, 0, 0)},
      // Specular options, absorption layer, coating and double-sided thin.
      {6049, b(true)},
      {6329, text("")},
      {6271, rgb(1, 1, 1)},
      {6272, r(0.8f)},
      {6273, r(2.2f)},
      {6275, r(2.2f)},
      {6276, r(0)},
      {6277, r(1)},
      {6278, r(0)},
      {6304, r(1.5f)},
      {6305, b(false)},
      {6327, r(1.5f)},
      // The switches the diffuse type fixes; alpha, bump, displacement, emission and normal map stay unset.
      {6003, b(true)},
      {6004, b(false)},
      {6008, b(false)},
      {6009, b(false)},
      {6010, b(false)},
      {6011, b(false)},
      {6280, b(false)},
      {6303, b(false)},
      {6313, b(false)},
      {6307, b(false)},
      {6310, b(false)},
      {6311, b(false)},
      {6315, b(false)},
      {6316, b(false)},
      {6317, b(false)},
      {6318, b(false)},
      {6319, b(false)},
  };
  // The groups at 10000 and 16000 share one layout, and an entry's id is the group base plus the
  // offset. Only offset 15 differs between them: 10015 holds 0 and 16015 holds 0.5.
  for (LONG g : {10000, 16000}) {
    const std::pair<LONG, GeData> spectrum[] = {{1, i(6107)},
                                                {3, rgb(0.8f, 0.8f, 0.8f)},
                                                {4, r(0.8f)},
                                                {5, r(2.2f)},
                                                {7, r(6500)},
                                                {8, r(1)},
                                                {10, r(450)},
                                                {11, r(200)},
                                                {12, r(1)},
                                                {13, r(0)},
                                                {15, r(g == 10000 ? 0.0f : 0.5f)},
                                                {17, r(2.2f)},
                                                {18, r(0)},
                                                {19, r(1)},
                                                {20, r(0)}};
    for (const auto& [offset, value] : spectrum) e[g + offset] = value;
  }
  // The other six groups hold a single number at offset 21, which is the only one that varies:
  // 11021 is 1000 and 12021 is 0.3. Offset 17 is 1 here but 2.2 in the two groups above, so the
  // two layouts can't be merged.
  for (const auto& [g, value] : std::vector<std::pair<LONG, Real>>{
           {11000, 1000}, {12000, 0.3f}, {13000, 1}, {14000, 1}, {15000, 0.3f}, {17000, 0.5f}}) {
    const std::pair<LONG, GeData> scalar[] = {{21, r(value)}, {17, r(1)}, {18, r(0)},
                                              {19, r(1)},     {20, r(0)}, {22, b(false)}};
    for (const auto& [offset, v] : scalar) e[g + offset] = v;
  }
  return e;
}

using MaterialParametersTest = ShaderPluginTest;

// Compares the container with the table in both directions, so adding, dropping or retyping a
// default in the material needs the same change in newMaterialEntries.
TEST_F(MaterialParametersTest, NewMaterialHoldsEveryDefaultAndNothingElse) {
  BaseMaterial* mat = material();
  // Stops the test here, because the next line dereferences the material.
  ASSERT_NE(mat, nullptr);
  const BaseContainer& bc = *mat->GetDataInstance();
  const std::map<LONG, GeData> expected = newMaterialEntries();

  std::map<LONG, GeData> actual;
  for (LONG k = 0; k < bc.GetEntryCount(); ++k) {
    // Walking by index shows each stored entry, even two with the same id. emplace refuses the
    // second one and returns false, which reports a duplicate that a lookup by id would hide.
    EXPECT_TRUE(actual.emplace(bc.GetIndexId(k), *bc.GetIndexData(k)).second) << "twice: " << bc.GetIndexId(k);
  }
  for (const auto& [id, value] : expected) {
    auto it = actual.find(id);
    if (it == actual.end()) {
      ADD_FAILURE() << "missing " << id;
      // Carries on after a missing id, so one run lists all the differences instead of stopping at
      // the first.
      continue;
    }
    // The type is checked on its own, so an integer 1 where a Real 1 is expected is reported
    // whatever the equality operator makes of the pair.
    EXPECT_EQ(it->second.GetType(), value.GetType()) << id;
    EXPECT_TRUE(it->second == value) << id;
  }
  // The loop above only visits expected ids and can't notice extras; this one catches an entry
  // that the table doesn't list.
  for (const auto& [id, value] : actual) EXPECT_TRUE(expected.count(id)) << "unexpected " << id;
}

// Looks at the same new material through typed reads. A null data pointer tells an entry that was
// never written from one that happens to hold zero or an empty string, which a typed read alone
// could not do.
TEST_F(MaterialParametersTest, NewMaterialReadsAsTheReadersExpect) {
  const BaseContainer& bc = *material()->GetDataInstance();
  // Written nowhere, read with their defaults.
  for (LONG id : {6241, 6242, 6145, 6328, 6281, 6282, 6118, 6052, 6259, 6269, 6306, 6325, 6326, 6330})
    EXPECT_EQ(bc.GetDataPointer(id), nullptr) << id;
  // The second argument is what the read gives back when the id has no entry, so these two lines
  // pin the range a reader sees on an untouched material.
  EXPECT_EQ(bc.GetReal(ZMAT_EMISSION_TAB_START, 400.0f), 400.0f);
  EXPECT_EQ(bc.GetReal(ZMAT_EMISSION_TAB_END, 700.0f), 700.0f);
  EXPECT_EQ(bc.GetString(ZMAT_EMISSION_TAB_DATA), String());
  EXPECT_EQ(bc.GetString(ZMAT_ABSORPTION_TAB_DATA), String("0.1 0.1"));
  EXPECT_EQ(bc.GetString(ZMAT_SSS_TAB_DATA), String("0.1 0.1"));
  EXPECT_EQ(bc.GetLink(ZMAT_ALBEDO_SHADER, doc(), Xbase), nullptr);
  EXPECT_EQ(bc.GetLong(ZMAT_PREVIEW_QUALITY), ZMAT_PREVIEW_48);
}

// Each row is a switch and each character a material type. Row 6003, "1111000000", means on for
// 6025 to 6028 and off for the other six; row 6002 is written by type 6030 alone, which turns it
// on.
TEST(MaterialSwitchesTest, EachTypeWritesExactlyItsSwitches) {
  // Columns: 6025 6026 6027 6028 6029 6030 6031 6262 6300 6301; '-' leaves the user's choice.
  const std::pair<LONG, const char*> table[] = {
      {6002, "-----1----"}, {6003, "1111000000"}, {6004, "0010000000"}, {6005, "-----0-0--"}, {6006, "-----0-0--"},
      {6007, "-----0-0--"}, {6008, "0010001000"}, {6009, "0100000000"}, {6010, "000-101000"}, {6011, "0000100000"},
      {6280, "0000-0-000"}, {6292, "-----0-0--"}, {6303, "0000000010"}, {6313, "0000000001"}, {6307, "0000000010"},
      {6310, "0000000010"}, {6311, "0000000011"}, {6315, "00-0000011"}, {6316, "0000000001"}, {6317, "0000000001"},
      {6318, "0000000001"}, {6319, "0000000001"}};
  // The order must match the columns of the table, because t indexes both this array and the row
  // strings.
  const LONG types[] = {6025, 6026, 6027, 6028, 6029, 6030, 6031, 6262, 6300, 6301};
  // A value no switch write produces, to see which switches were left alone.
  constexpr LONG kUntouched = 7;
  for (int t = 0; t < 10; ++t) {
    // A fresh container for each type keeps the writes of one type from being taken for those of
    // the next.
    BaseContainer bc;
    // This relies on SetBool keeping the 7 whole instead of reducing it to 1, since the check
    // below expects to read 7 back for each '-'.
    for (const auto& row : table) bc.SetBool(row.first, kUntouched);
    // The type has to be in the container before the call, which has no other argument to learn it
    // from.
    bc.SetLong(ZMAT_TYPE, types[t]);
    setChannelSwitchesForMaterialType(nullptr, &bc);
    for (const auto& [id, columns] : table) {
      const char c = columns[t];
      // For a digit, subtracting '0' turns the character into the number 0 or 1.
      const LONG expected = c == '-' ? kUntouched : c - '0';
      EXPECT_EQ(bc.GetLong(id), expected) << "type " << types[t] << " switch " << id;
    }
  }

  BaseContainer other;
  other.SetLong(ZMAT_TYPE, 6999);
  setChannelSwitchesForMaterialType(nullptr, &other);
  // The one entry is the type set above, so an unknown type such as 6999 must add no switch at
  // all.
  EXPECT_EQ(other.GetEntryCount(), 1);
  // Nothing is compared here: the test only requires that a null container is accepted without a
  // crash.
  setChannelSwitchesForMaterialType(nullptr, nullptr);
}

TEST(MaterialSwitchesTest, GroupSwitchLookup) {
  // The lookup matches a group base exactly. 10000 gives 6307, but 10001, an id inside that group,
  // gives 0, as do 9000 and 18000 on either side of the range; 0 means the group has no switch.
  const std::pair<LONG, LONG> table[] = {{10000, 6307}, {11000, 6310}, {12000, 6311}, {13000, 6315},
                                         {14000, 6316}, {15000, 6317}, {16000, 6318}, {17000, 6319},
                                         {10001, 0},    {9000, 0},     {18000, 0},    {0, 0}};
  for (const auto& [base, switchId] : table) EXPECT_EQ(groupSwitchId(base), switchId) << base;
}

TEST(NkDataTableTest, NamesByIndexAndIndexByName) {
  EXPECT_STREQ(nkDataName(0), "Ag.nk");
  EXPECT_STREQ(nkDataName(1), "Al.nk");
  EXPECT_STREQ(nkDataName(39), "Au.nk");
  EXPECT_STREQ(nkDataName(153), "sin_bf5.NK");
  EXPECT_STREQ(nkDataName(202), "Zrsi2.nk");
  // Index 202 is the last name, so 203 and -1 test both ends: an index out of range gives null
  // instead of reading past the table.
  EXPECT_EQ(nkDataName(203), nullptr);
  EXPECT_EQ(nkDataName(-1), nullptr);

  EXPECT_EQ(findNkDataIndex("Au.nk"), 39);
  EXPECT_EQ(findNkDataIndex("au.nk"), 39);
  // The lookup ignores case in both the stem and the extension, while the table keeps its own
  // spelling, here "sin_bf5.NK".
  EXPECT_EQ(findNkDataIndex("SIN_BF5.nk"), 153);
  EXPECT_EQ(findNkDataIndex("ZRSI2.NK"), 202);
  // The extension is part of the name, so a bare stem isn't found. -1 marks a miss because 0 is a
  // valid index.
  EXPECT_EQ(findNkDataIndex("Au"), -1);
  EXPECT_EQ(findNkDataIndex(""), -1);
  // Every name is found at its own place.
  for (LONG k = 0; k < NK_DATA_COUNT; ++k) EXPECT_EQ(findNkDataIndex(nkDataName(k)), k) << nkDataName(k);
}

TEST_F(MaterialParametersTest, ZslShadersAreRecognisedByPluginId) {
  BaseMaterial* mat = material();
  // The bitmap shader is the counterexample: its false also makes the node expectation below
  // false, so both functions have to reject it.
  const std::pair<LONG, bool> table[] = {{ID_ZSL_SHADER, true},   {ID_ZSL_NOISE, true},  {ID_ZSL_BLEND, true},
                                         {ID_ZSL_GRADIENT, true}, {ID_ZSL_NORMAL, true}, {Xbitmap, false}};
  for (const auto& [type, zsl] : table) {
    BaseShader* s = shader(type, mat);
    ASSERT_NE(s, nullptr) << type;
    EXPECT_EQ(isZslShader(nullptr, s), zsl) << type;
    // The node shaders alone can stand in a blend.
    EXPECT_EQ(isZslNodeShader(s), zsl && type != ID_ZSL_SHADER) << type;
  }
  // Both functions must answer false for a null shader, so callers can pass an empty link straight
  // in.
  EXPECT_FALSE(isZslShader(nullptr, nullptr));
  EXPECT_FALSE(isZslNodeShader(nullptr));
}

TEST_F(MaterialParametersTest, RegistrationAndRenderInfo) {
  auto rec = HostState::get().findPlugin(ID_CUSTOM_ZORVAN_MATERIAL);
  ASSERT_TRUE(rec);
  // Comparing one descriptive string checks the id, name, info flags and description together, and
  // a mismatch prints the whole registration.
  EXPECT_EQ(HostHarness::describeRegistration(*rec),
            "material 1024337 \"Zorvan Material\" info 536870913 description \"Mzorvanmaterial\"");
  EXPECT_EQ(rec->diskLevel, 0);

  BaseMaterial* mat = material();
  // The cast is unchecked and holds only because material() without an argument creates this
  // plug-in's own material.
  auto* data = static_cast<CustomZorvanMaterial*>(mat->GetNodeData());
  EXPECT_EQ(data->GetRenderInfo(static_cast<PluginMaterial*>(mat)), 0x06000006);
  // A new material starts with its preview still allowed; the flag must not be set before a
  // preview request has failed.
  EXPECT_FALSE(data->previewGivenUp());
  EXPECT_EQ(data->Get(), mat);
}

TEST_F(MaterialParametersTest, MissingNameRegistersNothing) {
  // The fixture's registration has to go first, or the lookup at the end would find that one and
  // not show what this call did.
  HostState::get().reset();
  resource.Free();
  // Without the resource the name can't be loaded. The function still returns true, so its result
  // doesn't prove that the material was registered; only the plug-in lookup does.
  EXPECT_TRUE(registerCustomZorvanMaterial());
  EXPECT_FALSE(HostState::get().findPlugin(ID_CUSTOM_ZORVAN_MATERIAL));
}

}  // namespace
