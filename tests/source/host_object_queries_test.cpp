/*
 * Checks the object, tag and material queries on small scenes built in memory. Each test gets a
 * fixture of its own and so a harness with its own document; the object helper inserts objects
 * there, one under another where a hierarchy is needed. The tests then set tags, render modes or
 * names on them and compare what the free query functions answer. What is inserted is left to the
 * document, while a tag or material that stays outside is freed by its test.
 */
#include "source/HostObjectQueries.h"

#include "platform/host/BaseContainer.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/HostIds.h"
#include "platform/host/TextureTag.h"
#include "platform/host/harness/HostHarness.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"

#include <gtest/gtest.h>

namespace {

constexpr LONG Onull = 5140;

class HostObjectQueriesTest : public testing::Test {
 protected:
  // Without a parent the object goes in at the top; chains are built downwards by passing the
  // previous result as the parent.
  BaseObject* object(BaseObject* parent = nullptr) {
    BaseObject* op = BaseObject::Alloc(Onull);
    host_.document()->InsertObject(op, parent, nullptr);
    return op;
  }

  HostHarness host_;
};

TEST_F(HostObjectQueriesTest, CountsTags) {
  // No object answers -1, which keeps it apart from an object without tags, which answers 0.
  EXPECT_EQ(countTags(nullptr), -1);
  BaseObject* op = object();
  EXPECT_EQ(countTags(op), 0);
  op->MakeTag(Ttexture);
  op->MakeTag(Ttexture);
  EXPECT_EQ(countTags(op), 2);
}

TEST_F(HostObjectQueriesTest, FindsTheNearestAnimationTagUpwards) {
  BaseObject* top = object();
  BaseObject* middle = object(top);
  BaseObject* leaf = object(middle);
  EXPECT_EQ(findAnimationTag(leaf), nullptr);
  BaseTag* onTop = top->MakeTag(ID_ANIMATION_TAG);
  ASSERT_NE(onTop, nullptr);
  EXPECT_EQ(findAnimationTag(leaf), onTop);
  BaseTag* onMiddle = middle->MakeTag(ID_ANIMATION_TAG);
  EXPECT_EQ(findAnimationTag(leaf), onMiddle);
  EXPECT_EQ(findAnimationTag(nullptr), nullptr);
}

TEST_F(HostObjectQueriesTest, TheNearestDecidedRenderModeDecides) {
  struct Case {
    LONG top;
    LONG middle;
    LONG leaf;
    bool rendered;
  };
  const Case cases[] = {
      {MODE_UNDEF, MODE_UNDEF, MODE_UNDEF, true},
      {MODE_OFF, MODE_UNDEF, MODE_UNDEF, false},
      {MODE_OFF, MODE_ON, MODE_UNDEF, true},
      {MODE_ON, MODE_UNDEF, MODE_OFF, false},
  };
  for (const Case& c : cases) {
    // The cases share one document, so each builds a chain of its own and inherits no mode from
    // the case before.
    BaseObject* top = object();
    BaseObject* middle = object(top);
    BaseObject* leaf = object(middle);
    top->SetRenderMode(c.top);
    middle->SetRenderMode(c.middle);
    leaf->SetRenderMode(c.leaf);
    EXPECT_EQ(isRenderedInHierarchy(leaf), c.rendered) << c.top << c.middle << c.leaf;
  }
}

TEST_F(HostObjectQueriesTest, RestrictionOfATextureTag) {
  EXPECT_EQ(toStdString(getRestriction(nullptr)), "");
  TextureTag* tag = TextureTag::Alloc();
  tag->GetDataInstance()->SetString(TEXTURETAG_RESTRICTION, "Selection 1");
  EXPECT_EQ(toStdString(getRestriction(tag)), "Selection 1");
  // The tag was never put on an object, so it is freed here.
  BaseTag* asTag = tag;
  BaseTag::Free(asTag);
}

TEST_F(HostObjectQueriesTest, MaterialNamesCarryTheirIndexInTheDocument) {
  BaseMaterial* first = BaseMaterial::Alloc(Mmaterial);
  BaseMaterial* second = BaseMaterial::Alloc(Mmaterial);
  BaseMaterial* loose = BaseMaterial::Alloc(Mmaterial);
  first->SetName("Wood");
  second->SetName("Wood");
  loose->SetName("Glass");
  host_.document()->InsertMaterial(first);
  host_.document()->InsertMaterial(second, first);
  EXPECT_EQ(toStdString(makeMaterialName(host_.document(), first)), "Wood_mid0");
  EXPECT_EQ(toStdString(makeMaterialName(host_.document(), second)), "Wood_mid1");
  EXPECT_EQ(toStdString(makeMaterialName(host_.document(), loose)), "Glass_NID");
  BaseMaterial::Free(loose);
}

}  // namespace
