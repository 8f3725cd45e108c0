#include "source/ShaderBake.h"

#include "platform/host/BaseBitmap.h"
#include "platform/host/BaseShader.h"
#include "platform/host/HostIds.h"
#include "source/HostStringConversion.h"
#include "tests/source/DocumentTestSupport.h"
#include "tests/source/PluginTestSupport.h"

#include <gtest/gtest.h>

namespace {

using documenttest::DocumentTest;
namespace fs = plugintest::fs;

// A bitmap shader whose image (left half red, right half blue) lies in the "tex" folder beside the document,
// named relative to it: the bake covers the whole bitmap with the image, and the user's document and shader
// stay as they were.
TEST_F(DocumentTest, BakesAShaderIntoTheWholeBitmap) {
  testsupport::TemporaryFolder dir;
  fs::create_directories(dir / "tex");
  BaseBitmap* image = BaseBitmap::Alloc();
  ASSERT_EQ(image->Init(32, 16), IMAGE_OK);
  for (LONG y = 0; y < 16; ++y)
    for (LONG x = 0; x < 32; ++x) image->SetPixel(x, y, x < 16 ? 255 : 0, 0, x < 16 ? 0 : 255);
  BaseContainer quality;
  quality.SetLong(JPG_QUALITY, 100);
  ASSERT_EQ(image->Save(Filename(toHostString(dir / "tex/halves.jpg")), FILTER_JPG, &quality, 0), IMAGE_OK);
  BaseBitmap::Free(image);

  doc()->SetDocumentPath(Filename(toHostString(dir.path())));
  BaseShader* shader = BaseShader::Alloc(Xbitmap);
  shader->GetDataInstance()->SetFilename(1000, Filename("halves.jpg"));
  doc()->InsertShader(shader);

  BaseBitmap* bitmap = BaseBitmap::Alloc();
  ASSERT_EQ(bitmap->Init(4, 2), IMAGE_OK);
  EXPECT_TRUE(bakeShaderToBitmap(bitmap, shader, doc()));
  for (LONG y = 0; y < 2; ++y) {
    for (LONG x = 0; x < 4; ++x) {
      SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
      LONG r = 0, g = 0, b = 0;
      bitmap->GetPixel(x, y, &r, &g, &b);
      EXPECT_NEAR(r, x < 2 ? 255 : 0, 24);
      EXPECT_NEAR(g, 0, 24);
      EXPECT_NEAR(b, x < 2 ? 0 : 255, 24);
    }
  }
  EXPECT_EQ(toStdString(shader->GetDataInstance()->GetFilename(1000)), "halves.jpg");
  EXPECT_EQ(doc()->GetFirstMaterial(), nullptr);
  EXPECT_EQ(doc()->GetFirstObject(), nullptr);

  EXPECT_FALSE(bakeShaderToBitmap(nullptr, shader, doc()));
  EXPECT_FALSE(bakeShaderToBitmap(bitmap, nullptr, doc()));
  BaseBitmap::Free(bitmap);
}

}  // namespace
