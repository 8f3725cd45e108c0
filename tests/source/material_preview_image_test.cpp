// The custom material's preview image: what it asks of the host's document render (samples per pixel by preview
// quality, engine, size, flags) and the rule by which it gives a preview up for good.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/host/BaseBitmap.h"
#include "platform/host/BaseThread.h"
#include "platform/host/DocumentRendering.h"
#include "platform/host/MaterialPreview.h"
#include "platform/host/RenderData.h"
#include "source/RenderSettingsLookup.h"
#include "source/export/RenderSettingsIds.h"
#include "source/object/ZorvanRenderSettings.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "tests/source/shader_test_support.h"

namespace {

// One call of the host's document render, as the stand-in's render saw it.
struct RenderCall {
  // Points at the document being rendered and doesn't own it.
  BaseDocument* doc;
  // Held by value, because the renderer receives the settings by reference and the tests read them
  // after the render has returned.
  BaseContainer settings;
  // Taken from the document's own render settings during the call, not from the settings container
  // passed to the render.
  Real haltSpp;
  LONG flags;
};

// Prepares one preview document and replaces the host's document render with a recorder, so a test
// sees what a request asked for without rendering. The document and bitmap are allocated by their
// member initialisers, before the constructor body uses them.
class MaterialPreviewImageTest : public shadertest::ShaderPluginTest {
 protected:
  MaterialPreviewImageTest() {
    EXPECT_TRUE(registerZorvanRenderSettings());
    preview_->InsertRenderData(RenderData::Alloc());
    MatPreviewModifyScene modify{};
    modify.cachedDoc = preview_;
    // The document must go through this message before any image is requested: the recorder below
    // dereferences the document's render settings without a null check.
    EXPECT_TRUE(material()->Message(MSG_MATPREVIEW_MODIFY_SCENE, &modify));
    bitmap_->Init(32, 24);
    // The callback captures this fixture and is held outside it, so it must be removed before the
    // fixture goes away.
    HostSetDocumentRenderer([this](BaseDocument* doc, const BaseContainer& settings, BaseBitmap*, LONG flags) {
      calls_.push_back({doc, settings, findRenderSettings(doc)->GetReal(ZORVAN_RS_HALT_SPP), flags});
      return renderResult_;
    });
  }
  ~MaterialPreviewImageTest() override {
    // Unhooked first, so no render can reach the recorder once the bitmap and document are freed.
    HostSetDocumentRenderer(nullptr);
    BaseBitmap::Free(bitmap_);
    BaseDocument::Free(preview_);
  }

  // Asks the material for its preview image; the request's result in result.
  Bool generate(BaseMaterial* mat, LONG& result, LONG hostEngine = 0, LONG noRender = 0) {
    MatPreviewGenerateImage request{};
    request.doc = preview_;
    request.bitmap = bitmap_;
    request.thread = &thread_;
    request.noRender = noRender;
    request.hostEngine = hostEngine;
    // A marker that shows whether the material wrote a result at all; it stays -1 when the request
    // is answered without one.
    request.result = -1;
    const Bool answer = mat->Message(MSG_MATPREVIEW_GENERATE_IMAGE, &request);
    result = request.result;
    return answer;
  }

  BaseDocument* preview_ = BaseDocument::Alloc();
  BaseBitmap* bitmap_ = BaseBitmap::Alloc();
  BaseThread thread_;
  std::vector<RenderCall> calls_;
  // What the recorder returns to the material; a test changes it to simulate a failed render.
  LONG renderResult_ = RENDERRESULT_OK;
};

TEST_F(MaterialPreviewImageTest, ThePreviewQualityChoosesTheSamplesPerPixel) {
  struct Case {
    LONG quality;
    Real samples;
  };
  // 6034 and any value that is none of the listed ones render with 48.
  const std::vector<Case> cases = {{6033, 24.0f}, {6034, 48.0f}, {6035, 96.0f}, {6332, 192.0f}, {6999, 48.0f}};
  for (const Case& c : cases) {
    BaseMaterial* mat = material();
    mat->GetDataInstance()->SetLong(ZMAT_PREVIEW_QUALITY, c.quality);
    LONG result = -1;
    EXPECT_TRUE(generate(mat, result));
    EXPECT_EQ(result, RENDERRESULT_OK) << c.quality;
    // Guards back(), which is undefined on an empty vector. The calls pile up over the cases, so
    // the last one belongs to this quality.
    ASSERT_FALSE(calls_.empty());
    EXPECT_EQ(calls_.back().haltSpp, c.samples) << c.quality;
  }
}

TEST_F(MaterialPreviewImageTest, TheRenderTakesThisRenderersEngineTheBitmapsSizeAndThePreviewFlags) {
  LONG result = -1;
  ASSERT_TRUE(generate(material(), result));
  ASSERT_EQ(calls_.size(), 1u);
  const RenderCall& call = calls_[0];
  EXPECT_EQ(call.doc, preview_);
  EXPECT_EQ(call.flags, 9);
  EXPECT_EQ(call.settings.GetLong(RDATA_RENDER_ENGINE), ID_ZORVAN_RENDER_SETTINGS);
  // The size comes from the bitmap, which the fixture initialised to 32 by 24.
  EXPECT_EQ(call.settings.GetLong(RDATA_XRES), 32);
  EXPECT_EQ(call.settings.GetLong(RDATA_YRES), 24);
  EXPECT_EQ(call.settings.GetLong(RDATA_5002), 1);

  // The host may ask for its own engine.
  ASSERT_TRUE(generate(material(), result, /*hostEngine=*/1));
  EXPECT_EQ(calls_.back().settings.GetLong(RDATA_RENDER_ENGINE), 1);
}

TEST_F(MaterialPreviewImageTest, NothingIsRenderedWhenTheHostWantsNoRender) {
  LONG result = -1;
  // The request counts as handled, yet the result keeps its marker, so no render isn't treated as
  // a failed preview.
  EXPECT_TRUE(generate(material(), result, 0, /*noRender=*/1));
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(result, -1);
}

TEST_F(MaterialPreviewImageTest, APreviewThatCannotBeMadeIsGivenUpForGood) {
  struct Case {
    const char* name;
    std::function<void(BaseMaterial*)> setup;
  };
  const std::vector<Case> cases = {
      {"blend of nothing", [](BaseMaterial* mat) { mat->GetDataInstance()->SetLong(ZMAT_TYPE, ZMAT_TYPE_BLEND); }},
      {"preview off",
       [](BaseMaterial* mat) { mat->GetDataInstance()->SetLong(ZMAT_PREVIEW_QUALITY, ZMAT_PREVIEW_OFF); }},
      {"render failed", [this](BaseMaterial*) { renderResult_ = RENDERRESULT_FAILED; }},
  };
  for (const Case& c : cases) {
    renderResult_ = RENDERRESULT_OK;
    // Giving up is remembered per material, so each case needs a new one; a reused material would
    // decline its first request.
    BaseMaterial* mat = material();
    c.setup(mat);
    LONG result = -1;
    EXPECT_TRUE(generate(mat, result)) << c.name;
    // The first failure is still answered with true and a no-image result; only later requests
    // return false.
    EXPECT_EQ(result, MATPREVIEW_RESULT_NO_IMAGE) << c.name;
    // The failing render is itself recorded, so the later check compares with this count and not
    // with zero.
    const size_t renders = calls_.size();
    // Every later request is declined without a render, even once the cause is gone.
    renderResult_ = RENDERRESULT_OK;
    // Undoes the causes of all the cases, so a refusal below can come only from what the material
    // remembers.
    mat->GetDataInstance()->SetLong(ZMAT_TYPE, ZMAT_TYPE_DIFFUSE);
    mat->GetDataInstance()->SetLong(ZMAT_PREVIEW_QUALITY, ZMAT_PREVIEW_48);
    result = -1;
    EXPECT_FALSE(generate(mat, result)) << c.name;
    EXPECT_EQ(calls_.size(), renders) << c.name;
  }

  // A blend with one of its materials renders.
  BaseMaterial* blend = material();
  blend->GetDataInstance()->SetLong(ZMAT_TYPE, ZMAT_TYPE_BLEND);
  // Only one of the blend's materials is linked, which is enough; the blend in the first case had
  // none and was given up.
  blend->GetDataInstance()->SetLink(ZMAT_BLEND_MATERIAL_B, material(Mmaterial));
  LONG result = -1;
  EXPECT_TRUE(generate(blend, result));
  EXPECT_EQ(result, RENDERRESULT_OK);
}

TEST_F(MaterialPreviewImageTest, APreviewDocumentWithoutThisRenderersSettingsIsGivenUp) {
  BaseDocument* plain = BaseDocument::Alloc();
  // This document has render data but never received the modify-scene message, so it lacks the
  // settings that the fixture's document has.
  plain->InsertRenderData(RenderData::Alloc());
  BaseMaterial* mat = material();
  MatPreviewGenerateImage request{};
  request.doc = plain;
  request.bitmap = bitmap_;
  EXPECT_TRUE(mat->Message(MSG_MATPREVIEW_GENERATE_IMAGE, &request));
  EXPECT_EQ(request.result, MATPREVIEW_RESULT_NO_IMAGE);
  EXPECT_TRUE(calls_.empty());
  // The same request a second time is declined outright, so a missing settings entry gives the
  // preview up just as a failed render does.
  EXPECT_FALSE(mat->Message(MSG_MATPREVIEW_GENERATE_IMAGE, &request));
  BaseDocument::Free(plain);
}

}  // namespace
