// Fixture of the material export suites: the plug-in's material and shaders registered, a document saved in
// a private folder (with a "tex" folder beside it), an export context for a scene in that folder, and a scene
// root holding the two materials every export starts with ("nullMat" uid 1, "default" uid 2).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/host/BaseBitmap.h"
#include "platform/host/BitmapShader.h"
#include "platform/host/Registration.h"
#include "platform/host/ShaderData.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/NullMaterial.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "source/export/ExportContext.h"
#include "source/export/MaterialEntry.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "tests/source/PluginTestSupport.h"
#include "tests/source/shader_test_support.h"

namespace matexporttest {

namespace fs = plugintest::fs;

// A host shader of the test: one colour everywhere. It is neither a bitmap nor a ZSL shader, so the export
// bakes it.
constexpr LONG ID_TEST_COLOUR_SHADER = 1900101;
// A host shader whose sampling fails with an exception.
constexpr LONG ID_TEST_FAILING_SHADER = 1900102;

class TestColourShader : public ShaderData {
 public:
  static NodeData* Alloc() { return new TestColourShader(); }
  Vector Output(PluginShader* /*sh*/, ChannelData* /*cd*/) override { return Vector(1.0f, 0.5f, 0.25f); }
};

class TestFailingShader : public ShaderData {
 public:
  static NodeData* Alloc() { return new TestFailingShader(); }
  Vector Output(PluginShader* /*sh*/, ChannelData* /*cd*/) override { throw std::runtime_error("sampling failed"); }
};

class MaterialExportTest : public shadertest::ShaderPluginTest {
 protected:
  MaterialExportTest() {
    fs::create_directories(dir_ / "scene/tex");
    doc()->SetDocumentPath(Filename(toHostString(dir_ / "scene")));
    host_.setTimer(1000);
    EXPECT_TRUE(
        RegisterShaderPlugin(ID_TEST_COLOUR_SHADER, String("Test colour"), 0, TestColourShader::Alloc, String(), 0));
    EXPECT_TRUE(
        RegisterShaderPlugin(ID_TEST_FAILING_SHADER, String("Test failure"), 0, TestFailingShader::Alloc, String(), 0));
  }

  // The context of an export of the document to scene/out.zvs (made on first use).
  ExportContext& context(BakedImageList* baked = nullptr, LONG preview = 0) {
    if (!context_) {
      context_ = std::make_unique<ExportContext>(doc(), Filename(toHostString(dir_ / "scene/out.zvs")), baked, 0, 320,
                                                 240, 0, 0, 0, preview);
      Reference<Zorvan::SceneNodeMaterial> nullNode(new Zorvan::SceneNodeMaterial());
      nullNode->material = new Zorvan::NullMaterial();
      nullNode->setName(Zorvan::String("nullMat"));
      root_->addChild(nullNode);
      context_->nullMaterialUid = nullNode->getUID();
      Reference<Zorvan::SceneNodeMaterial> defaultNode(new Zorvan::SceneNodeMaterial());
      defaultNode->setName(Zorvan::String("default"));
      root_->addChild(defaultNode);
      context_->defaultMaterialUid = defaultNode->getUID();
    }
    return *context_;
  }

  std::uint32_t exportMaterial(BaseMaterial* mat) { return getOrExportMaterial(mat, root_, &context(), 0); }

  // A custom material of the type, named, with the switches its type fixes.
  BaseMaterial* customMaterial(const char* name, LONG type) {
    BaseMaterial* mat = material();
    mat->SetName(String(name));
    BaseContainer* bc = mat->GetDataInstance();
    bc->SetLong(ZMAT_TYPE, type);
    setChannelSwitchesForMaterialType(nullptr, bc);
    return mat;
  }

  // A bitmap shader of the file, linked in the material's parameter.
  BaseShader* linkBitmap(BaseMaterial* mat, LONG linkId, const char* file) {
    BaseShader* s = linkedShader(mat, linkId, Xbitmap);
    s->GetDataInstance()->SetFilename(BITMAPSHADER_FILENAME, Filename(file));
    return s;
  }

  // A JPEG image of one colour beside the document.
  std::string writeImage(const std::string& name, LONG w, LONG h, LONG r, LONG g, LONG b) {
    BaseBitmap* image = BaseBitmap::Alloc();
    image->Init(w, h);
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) image->SetPixel(x, y, r, g, b);
    const std::string path = dir_ / ("scene/tex/" + name);
    image->Save(Filename(toHostString(path)), FILTER_JPG, nullptr, 0);
    BaseBitmap::Free(image);
    return path;
  }

  // The scene as the scene writer writes it after finalising, with the private folder written as "$DIR".
  std::string writtenScene() {
    const std::string path = dir_ / "scene/out.zvs";
    root_->finalise(Zorvan::String(path));
    root_->writeToFile(Zorvan::String(path), false);
    std::string text = plugintest::readFile(path);
    for (std::string::size_type at = text.find(dir_.path()); at != std::string::npos; at = text.find(dir_.path()))
      text.replace(at, dir_.path().size(), "$DIR");
    return text;
  }

  static std::string golden(const std::string& name) {
    return plugintest::readFile(std::string(ZV_TEST_DATA_DIR) + "/material_export/" + name);
  }

  testsupport::TemporaryFolder dir_;
  std::unique_ptr<ExportContext> context_;
  Reference<Zorvan::SceneNodeRoot> root_{[] {
    auto* root = new Zorvan::SceneNodeRoot();
    root->setUID(0);
    return root;
  }()};
};

}  // namespace matexporttest
