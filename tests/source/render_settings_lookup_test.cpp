/*
 * Checks how render settings are picked from a document and how the scale of a scene unit is
 * derived. The scale comes from the settings container when one is passed, otherwise from the
 * world preferences.
 */
#include "source/RenderSettingsLookup.h"

#include "source/PluginIds.h"
#include "tests/source/DocumentTestSupport.h"

#include <gtest/gtest.h>

namespace {

using documenttest::DocumentTest;

TEST_F(DocumentTest, RenderSettingsAreTheFirstEnabledVideoPostOfTheActiveRenderData) {
  EXPECT_EQ(findRenderSettings(nullptr), nullptr);
  EXPECT_EQ(findRenderSettings(doc()), nullptr);

  // Both posts to pass over come first, one for its ID and one for its disabled bit, so taking the
  // first post or the first matching ID would fail.
  PluginVideoPost* other = PluginVideoPost::Alloc(1000001);
  PluginVideoPost* disabled = PluginVideoPost::Alloc(ID_ZORVAN_RENDER_SETTINGS);
  disabled->SetBit(BIT_VIDEOPOST_DISABLED);
  PluginVideoPost* enabled = PluginVideoPost::Alloc(ID_ZORVAN_RENDER_SETTINGS);
  renderData({other, disabled, enabled});
  EXPECT_EQ(findRenderSettings(doc()), enabled->GetDataInstance());
}

TEST_F(DocumentTest, UnitScaleFromRenderSettingsOrDocumentUnit) {
  struct Case {
    LONG unit;
    Real scale;
  };
  // The custom scale is set in every case, yet only the custom unit may return it; the unknown
  // unit 42 gives 1.0.
  for (const Case& c : {Case{ZORVAN_RS_SCENE_UNIT_KM, 1000.0f}, Case{ZORVAN_RS_SCENE_UNIT_M, 1.0f},
                        Case{ZORVAN_RS_SCENE_UNIT_CM, 0.01f}, Case{ZORVAN_RS_SCENE_UNIT_MM, 0.001f},
                        Case{ZORVAN_RS_SCENE_UNIT_CUSTOM, 0.0254f}, Case{42, 1.0f}}) {
    BaseContainer rs;
    rs.SetLong(ZORVAN_RS_SCENE_UNIT, c.unit);
    rs.SetReal(ZORVAN_RS_CUSTOM_UNIT_SCALE, 0.0254f);
    EXPECT_EQ(getUnitScale(&rs), c.scale) << c.unit;
  }
  // A container without a unit gives the centimetre scale, not the 1.0 of an unknown unit.
  BaseContainer empty;
  EXPECT_EQ(getUnitScale(&empty), 0.01f);

  for (const Case& c : {Case{1, 1000.0f}, Case{2, 1.0f}, Case{3, 0.01f}, Case{4, 0.001f}, Case{9, 1.0f}}) {
    host_.worldPreferences().SetLong(WPREF_UNITS_BASIC, c.unit);
    EXPECT_EQ(getUnitScale(nullptr), c.scale) << c.unit;
  }
}

}  // namespace
