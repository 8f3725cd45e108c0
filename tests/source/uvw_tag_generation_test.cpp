#include "source/UvwTagGeneration.h"

#include "platform/host/BaseMaterial.h"
#include "platform/host/HostIds.h"
#include "platform/host/PolygonObject.h"
#include "platform/host/TextureTag.h"
#include "platform/host/UVWTag.h"
#include "tests/source/DocumentTestSupport.h"
#include "tests/support/UvwAccess.h"

#include <gtest/gtest.h>

namespace {

using documenttest::DocumentTest;

// A flat projection over a unit quad in the xy plane: the generated tag holds the projection's uvws, and the
// user's tag keeps its material. A UVW projection on an object without coordinates of its own gives nothing.
TEST_F(DocumentTest, GeneratesAUvwTagFromATextureTagsProjection) {
  PolygonObject* quad = PolygonObject::Alloc(4, 1);
  Vector* points = quad->GetPoints();
  points[0] = Vector(-1, -1, 0);
  points[1] = Vector(1, -1, 0);
  points[2] = Vector(1, 1, 0);
  points[3] = Vector(-1, 1, 0);
  quad->GetPolygons()[0] = CPolygon{0, 1, 2, 3};
  doc()->InsertObject(quad, nullptr, nullptr);
  auto* textureTag = static_cast<TextureTag*>(quad->MakeTag(Ttexture));
  BaseMaterial* userMaterial = BaseMaterial::Alloc(Mmaterial);
  doc()->InsertMaterial(userMaterial);
  textureTag->SetMaterial(userMaterial);

  EXPECT_EQ(generateUvwTag(doc(), textureTag, quad), nullptr);
  EXPECT_EQ(generateUvwTag(nullptr, textureTag, quad), nullptr);

  textureTag->GetDataInstance()->SetLong(TEXTURETAG_PROJECTION, TEXTURETAG_PROJECTION_FLAT);
  BaseTag* generated = generateUvwTag(doc(), textureTag, quad);
  ASSERT_NE(generated, nullptr);
  EXPECT_EQ(generated->GetObject(), nullptr);
  const UVWStruct uvw = uvwOf(static_cast<UVWTag*>(generated), 0);
  EXPECT_EQ(uvw.a, Vector(0, 1, 0));
  EXPECT_EQ(uvw.b, Vector(1, 1, 0));
  EXPECT_EQ(uvw.c, Vector(1, 0, 0));
  EXPECT_EQ(uvw.d, Vector(0, 0, 0));
  EXPECT_EQ(textureTag->GetMaterial(), userMaterial);
  BaseTag::Free(generated);
}

}  // namespace
