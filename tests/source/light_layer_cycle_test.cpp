/*
 * Tests fillLightLayerCycle, which fills the choice list of one integer parameter and corrects the
 * value stored for it. The fixture holds a description with a single element and a separate data
 * container, and each test passes both, with the document, to the function. The results are then
 * read back from the same two objects, so choices() is useful only after a fill.
 */
#include "source/LightLayerCycle.h"

#include "platform/host/DataTypes.h"
#include "platform/host/Description.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "tests/source/DocumentTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using documenttest::DocumentTest;
using ::testing::ElementsAre;

class LightLayerCycleTest : public DocumentTest {
 protected:
  static constexpr LONG kId = 3000;

  LightLayerCycleTest() {
    BaseContainer element = GetCustomDataTypeDefault(DTYPE_LONG);
    element.SetString(DESC_NAME, "Light Layer");
    description_.SetParameter(DescID(DescLevel(kId, DTYPE_LONG, 0)), element, DescID(803));
  }
  // Flattens the cycle to "id=label" strings, so one comparison covers ids, labels and order. The
  // element is dereferenced unchecked, so kId must exist in description_.
  std::vector<std::string> choices() {
    const BaseContainer* element = description_.GetParameterI(DescID(kId));
    std::vector<std::string> out;
    BaseContainer cycle = element->GetContainer(DESC_CYCLE);
    for (LONG i = 0; i < cycle.GetEntryCount(); ++i)
      out.push_back(std::to_string(cycle.GetIndexId(i)) + "=" + toStdString(cycle.GetIndexData(i)->GetString()));
    return out;
  }

  Description description_;
  BaseContainer data_;
};

TEST_F(LightLayerCycleTest, ChoicesNamedAfterTheRenderSettingsLayers) {
  PluginVideoPost* rs = PluginVideoPost::Alloc(ID_ZORVAN_RENDER_SETTINGS);
  renderData({rs});
  // Only layers 1 and 10 are named here; the eight between are expected to read like "Layer 2:
  // Layer 2". Ids count from 0, so layer 10 has id 9.
  rs->GetDataInstance()->SetString(ZORVAN_RS_LIGHT_LAYER_NAME_1, "Sun");
  rs->GetDataInstance()->SetString(ZORVAN_RS_LIGHT_LAYER_NAME_10, "Last");
  data_.SetLong(kId, 9);
  ASSERT_TRUE(fillLightLayerCycle(&description_, &data_, kId, doc()));
  EXPECT_THAT(choices(), ElementsAre("0=Layer 1: Sun", "1=Layer 2: Layer 2", "2=Layer 3: Layer 3", "3=Layer 4: Layer 4",
                                     "4=Layer 5: Layer 5", "5=Layer 6: Layer 6", "6=Layer 7: Layer 7",
                                     "7=Layer 8: Layer 8", "8=Layer 9: Layer 9", "9=Layer 10: Last"));
  EXPECT_EQ(data_.GetLong(kId), 9);
  EXPECT_EQ(toStdString(description_.GetParameterI(DescID(kId))->GetString(DESC_NAME)), "Light Layer");
}

TEST_F(LightLayerCycleTest, WithoutRenderSettingsPlainNamesAndOutOfRangeValuesBecomeTheFirst) {
  // Valid ids are 0 to 9, so 10 is the first value past the end and -1 the first below the start;
  // both become 0.
  data_.SetLong(kId, 10);
  ASSERT_TRUE(fillLightLayerCycle(&description_, &data_, kId, doc()));
  EXPECT_EQ(choices().front(), "0=Layer 1");
  EXPECT_EQ(choices().back(), "9=Layer 10");
  EXPECT_EQ(data_.GetLong(kId), 0);
  data_.SetLong(kId, -1);
  fillLightLayerCycle(&description_, &data_, kId, doc());
  EXPECT_EQ(data_.GetLong(kId), 0);
}

TEST_F(LightLayerCycleTest, MissingPiecesChangeNothing) {
  EXPECT_FALSE(fillLightLayerCycle(nullptr, &data_, kId, doc()));
  EXPECT_FALSE(fillLightLayerCycle(&description_, nullptr, kId, doc()));
  EXPECT_FALSE(fillLightLayerCycle(&description_, &data_, kId, nullptr));
  // No element has id 4000. That counts as success, and the out-of-range 12 is left as it is.
  data_.SetLong(4000, 12);
  EXPECT_TRUE(fillLightLayerCycle(&description_, &data_, 4000, doc()));
  EXPECT_EQ(data_.GetLong(4000), 12);
}

}  // namespace
