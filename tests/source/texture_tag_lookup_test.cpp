/*
 * Builds a parent and a child with several tags and checks the lookup by position and the choice
 * of texture tag, then rules out one candidate after another by changing its restriction.
 */
#include "source/TextureTagLookup.h"

#include "platform/host/BaseTag.h"
#include "platform/host/HostIds.h"
#include "platform/host/TextureTag.h"
#include "source/ObjectWalks.h"
#include "tests/source/DocumentTestSupport.h"

#include <gtest/gtest.h>

namespace {

using documenttest::DocumentTest;

TEST_F(DocumentTest, TagsByPositionAndTextureTags) {
  BaseObject* parent = object("parent");
  BaseObject* child = object("child", parent);
  EXPECT_EQ(getTagAt(child, 0), nullptr);
  EXPECT_EQ(getTagAt(nullptr, 0), nullptr);

  BaseTag* parentTexture = parent->MakeTag(Ttexture);
  BaseTag* first = child->MakeTag(Ttexture);
  // The second argument is the tag to insert after, so the child's order is first, restricted,
  // second, selection.
  BaseTag* restricted = child->MakeTag(Ttexture, first);
  restricted->GetDataInstance()->SetString(TEXTURETAG_RESTRICTION, "Top");
  BaseTag* second = child->MakeTag(Ttexture, restricted);
  BaseTag* selection = child->MakeTag(5673, second);
  selection->SetName("Top");

  EXPECT_EQ(getTagAt(child, 1), restricted);
  EXPECT_EQ(getTagAt(child, 3), selection);
  EXPECT_EQ(getTagAt(child, 4), nullptr);

  // The later of two unrestricted tags; the restricted one only for its selection.
  EXPECT_EQ(findTextureTag(child, nullptr), second);
  // No selection is called "Other", so this tag drops out.
  second->GetDataInstance()->SetString(TEXTURETAG_RESTRICTION, "Other");
  EXPECT_EQ(findTextureTag(child, selection), restricted);
  // The match is case-sensitive: "top" does not fit "Top", which leaves the unrestricted first
  // tag.
  restricted->GetDataInstance()->SetString(TEXTURETAG_RESTRICTION, "top");
  EXPECT_EQ(findTextureTag(child, selection), first);
  // With no usable tag left on the child, the parent's applies.
  first->GetDataInstance()->SetString(TEXTURETAG_RESTRICTION, "x");
  EXPECT_EQ(findTextureTag(child, selection), parentTexture);
  EXPECT_EQ(findTextureTag(nullptr, nullptr), nullptr);
}

}  // namespace
