/*
 * Checks how a texture's file name is resolved against the document's folder and its "tex"
 * subfolder, then how the same lookup rewrites the names stored in a document's bitmap shaders.
 */
#include "source/TexturePaths.h"

#include "platform/host/BaseShader.h"
#include "platform/host/HostIds.h"
#include "source/HostStringConversion.h"
#include "tests/source/DocumentTestSupport.h"
#include "tests/source/PluginTestSupport.h"

#include <gtest/gtest.h>

namespace {

using documenttest::DocumentTest;
namespace fs = plugintest::fs;

TEST_F(DocumentTest, TexturePathsAndBitmapShaders) {
  testsupport::TemporaryFolder dir;
  fs::create_directories(dir / "tex");
  plugintest::writeFile(dir / "tex/wood.jpg", "x");
  Filename docPath(toHostString(dir.path()));

  // A full path comes back unchanged though no such file exists; a bare name must be found on
  // disk, and otherwise the result is empty.
  EXPECT_EQ(resolveTexturePath(Filename("C:\\textures\\a.jpg"), docPath, Filename()), Filename("C:\\textures\\a.jpg"));
  EXPECT_EQ(toStdString(resolveTexturePath(Filename("wood.jpg"), docPath, Filename())), dir / "tex/wood.jpg");
  EXPECT_FALSE(resolveTexturePath(Filename("missing.jpg"), docPath, Filename()).Content());

  doc()->SetDocumentPath(docPath);
  BaseShader* bitmap = BaseShader::Alloc(Xbitmap);
  bitmap->GetDataInstance()->SetFilename(1000, Filename("wood.jpg"));
  BaseShader* other = BaseShader::Alloc(1011100);
  other->GetDataInstance()->SetFilename(1000, Filename("wood.jpg"));
  BaseShader* nested = BaseShader::Alloc(Xbitmap);
  nested->GetDataInstance()->SetFilename(1000, Filename("wood.jpg"));
  // The shader with id 1011100 is no bitmap shader and keeps its relative name, but the walk must
  // still descend through it to reach this child.
  nested->InsertUnder(other);
  doc()->InsertShader(bitmap);
  doc()->InsertShader(other, bitmap);

  // Starts at the first shader and has to reach its sibling's child as well.
  absolutizeBitmapShaderPaths(bitmap, doc());
  EXPECT_EQ(toStdString(bitmap->GetDataInstance()->GetFilename(1000)), dir / "tex/wood.jpg");
  EXPECT_EQ(toStdString(other->GetDataInstance()->GetFilename(1000)), "wood.jpg");
  EXPECT_EQ(toStdString(nested->GetDataInstance()->GetFilename(1000)), dir / "tex/wood.jpg");
}

}  // namespace
