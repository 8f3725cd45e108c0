/*
 * Adds eight parameters to one description and reads the recorded elements back, checking the data
 * type, parent group and settings that the add functions leave for the host.
 */
#include "source/DescriptionElements.h"

#include "customgui_linkbox.h"
#include "customgui_realslider.h"
#include "platform/host/DataTypes.h"
#include "platform/host/Description.h"
#include "platform/host/harness/HostHarness.h"
#include "source/HostStringConversion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

TEST(DescriptionElementsTest, ElementsCarryTheirSettings) {
  HostHarness host;
  Description d;
  BaseContainer cycle;
  cycle.SetString(0, "A");
  addCycleParameter(&d, 10, "Cycle", 1, cycle);
  // Group 11 is added before the elements that name it as their parent.
  addGroupParameter(&d, 11, 1);
  addBoolParameter(&d, 12, "Bool", 11);
  addSeparator(&d, 11);
  addShaderLinkParameter(&d, 13, "Link", 11);
  addRealSliderParameter(&d, 14, "Slider", 11, 2, 0.0f, 10.0f, 0.5f, 1.0f, 5.0f);
  addRealParameter(&d, 15, "Real", 11, 3, -1.0f, 1.0f, 0.1f);
  addColorParameter(&d, 16, "Colour", 11);

  const std::vector<DescriptionElement>& e = d.HostElements();
  // The checks below index up to e[7], so a wrong count has to stop the test here. Elements are
  // recorded in the order of the calls.
  ASSERT_EQ(e.size(), 8u);
  std::vector<LONG> types;
  for (const DescriptionElement& el : e) types.push_back(el.id[0].dtype);
  EXPECT_THAT(types, ElementsAre(DTYPE_LONG, DTYPE_GROUP, DTYPE_BOOL, DTYPE_SEPARATOR, DTYPE_BASELISTLINK, DTYPE_REAL,
                                 DTYPE_REAL, DTYPE_COLOR));
  EXPECT_EQ(e[0].settings.GetContainer(DESC_CYCLE), cycle);
  EXPECT_EQ(e[0].group, DescID(1));
  // A separator is added without an id of its own and is recorded with id 0.
  EXPECT_EQ(e[3].id[0].id, 0);
  EXPECT_EQ(e[3].settings.GetLong(DESC_CUSTOMGUI), DTYPE_SEPARATOR);
  EXPECT_TRUE(e[3].settings.GetBool(DESC_SEPARATORLINE));
  EXPECT_EQ(e[4].settings.GetLong(DESC_CUSTOMGUI), CUSTOMGUI_LINKBOX);
  EXPECT_TRUE(e[4].settings.GetBool(65));
  const BaseContainer& slider = e[5].settings;
  EXPECT_EQ(slider.GetLong(DESC_CUSTOMGUI), CUSTOMGUI_REALSLIDER);
  // The slider's upper end, 5, is kept apart from the largest value allowed, 10.
  EXPECT_EQ(slider.GetReal(DESC_MAXSLIDER), 5.0f);
  EXPECT_EQ(slider.GetLong(DESC_UNIT), 2);
  EXPECT_EQ(e[6].settings.GetReal(DESC_STEP), 0.1f);
  // Asking for the pointer tells a setting that was never made from one that was set to 0.
  EXPECT_EQ(e[6].settings.GetDataPointer(DESC_CUSTOMGUI), nullptr);
  EXPECT_TRUE(e[7].settings.GetBool(DESC_GUIOPEN));
  EXPECT_EQ(toStdString(e[7].settings.GetString(DESC_NAME)), "Colour");
}

}  // namespace
