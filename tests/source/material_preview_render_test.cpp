// A material preview rendered for real: the plug-in is started on the built folder (so the stand-in renderer
// library is loaded), a preview document is turned into a scene for this renderer, the material is copied into
// it, and the preview image is rendered through the host's document render and the render-settings video post.
// The stand-in library's picture is known: pixel (i, j) at super-sampling 2 takes master pixel x = 2 (i + 4),
// y = 2 (j + 4), whose component c is ((x + 2y + c) mod 5) / 4 with one light layer, toned to 0, 63, 127, 191
// or 255.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/host/BaseBitmap.h"
#include "platform/host/BaseLink.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseThread.h"
#include "platform/host/MaterialPreview.h"
#include "platform/host/PluginEntry.h"
#include "platform/host/RenderData.h"
#include "platform/host/TextureTag.h"
#include "platform/host/harness/HostHarness.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "tests/source/PluginTestSupport.h"
#include "tests/source/export_geometry_fixtures.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::TemporaryFolder;

// The 5 x 3 picture, three bytes per pixel, worked out from the formula above.
const std::vector<LONG> kPicture = {
    255, 0,   63,  63,  127, 191, 191, 255, 0,   0,   63,  127, 127, 191, 255,  // row 0
    191, 255, 0,   0,   63,  127, 127, 191, 255, 255, 0,   63,  63,  127, 191,  // row 1
    127, 191, 255, 255, 0,   63,  63,  127, 191, 191, 255, 0,   0,   63,  127,  // row 2
};

class MaterialPreviewRenderTest : public testing::Test {
 protected:
  MaterialPreviewRenderTest()
      : xdg_("XDG_DATA_HOME", work_ / "data"),
        log_("ZORVAN_STANDIN_LOG", work_ / "calls.log"),
        tmp_("TMPDIR", work_.path()),
        fail_("ZORVAN_STANDIN_FAIL", std::nullopt),
        errorAfter_("ZORVAN_STANDIN_RENDER_ERROR_AFTER", std::nullopt),
        picture_("ZORVAN_STANDIN_PICTURE", std::nullopt) {
    gPluginPath = Filename(toHostString(ZV_PLUGIN_FOLDER));
    EXPECT_TRUE(PluginMessage(C4DPL_INIT_SYS, nullptr) && PluginStart());
    material_ = BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL);
    host_.document()->InsertMaterial(material_);

    // The preview scene as the host's library hands it over: the shown object with its texture tag.
    preview_->InsertRenderData(RenderData::Alloc());
    object_ = geometrytest::makeCube("Object");
    object_->InsertTag(TextureTag::Alloc());
    preview_->InsertObject(object_, nullptr, nullptr);
    bitmap_->Init(5, 3);
  }
  ~MaterialPreviewRenderTest() override {
    BaseLink::Free(link_);
    BaseBitmap::Free(bitmap_);
    BaseDocument::Free(preview_);
    PluginEnd();
    resource.Free();
    gPluginPath = Filename();
  }

  std::vector<LONG> pixels() const {
    std::vector<LONG> out;
    for (LONG y = 0; y < bitmap_->GetBh(); ++y) {
      for (LONG x = 0; x < bitmap_->GetBw(); ++x) {
        LONG r = 0, g = 0, b = 0;
        bitmap_->GetPixel(x, y, &r, &g, &b);
        out.insert(out.end(), {r, g, b});
      }
    }
    return out;
  }

  TemporaryFolder work_{"zv_material_preview_render"};
  ScopedEnv xdg_;
  ScopedEnv log_;
  ScopedEnv tmp_;
  ScopedEnv fail_;
  ScopedEnv errorAfter_;
  ScopedEnv picture_;
  HostHarness host_;
  BaseMaterial* material_ = nullptr;
  BaseDocument* preview_ = BaseDocument::Alloc();
  BaseObject* object_ = nullptr;
  BaseLink* link_ = BaseLink::Alloc();
  BaseBitmap* bitmap_ = BaseBitmap::Alloc();
  BaseThread thread_;
};

TEST_F(MaterialPreviewRenderTest, ThePreviewIsRenderedThroughTheStandInLibrary) {
  MatPreviewModifyScene modify{};
  modify.cachedDoc = preview_;
  ASSERT_TRUE(material_->Message(MSG_MATPREVIEW_MODIFY_SCENE, &modify));
  MatPreviewPrepareScene prepare{};
  prepare.doc = preview_;
  prepare.link = link_;
  ASSERT_TRUE(material_->Message(MSG_MATPREVIEW_PREPARE, &prepare));
  ASSERT_NE(link_->GetLink(preview_), nullptr);

  MatPreviewGenerateImage generate{};
  generate.doc = preview_;
  generate.bitmap = bitmap_;
  generate.thread = &thread_;
  generate.result = -1;
  ASSERT_TRUE(material_->Message(MSG_MATPREVIEW_GENERATE_IMAGE, &generate));
  EXPECT_EQ(generate.result, MATPREVIEW_RESULT_OK);
  EXPECT_EQ(pixels(), kPicture);

  // A preview that rendered is asked again.
  bitmap_->Init(5, 3);
  EXPECT_TRUE(material_->Message(MSG_MATPREVIEW_GENERATE_IMAGE, &generate));
  EXPECT_EQ(pixels(), kPicture);
}

}  // namespace
