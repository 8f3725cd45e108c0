// hostsim's documents of model files: failures name the file they come from and say why, and the camera frames
// every model, of any size that a float can hold.
#include "tools/hostsim/ModelImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseDraw.h"
#include "platform/host/BaseContainer.h"
#include "platform/host/BaseObject.h"
#include "platform/host/HostIds.h"
#include "platform/host/PolygonObject.h"
#include "platform/host/RenderData.h"
#include "platform/host/harness/HostHarness.h"
#include "tests/support/TemporaryFolder.h"

namespace {

class ModelDocumentTest : public testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& text) { return folder_.write(name, text); }

  std::string failure(const std::string& path) {
    try {
      buildModelDocument(host_.document(), {path});
    } catch (const ModelImportFailure& e) {
      return e.what();
    }
    return "<nothing thrown>";
  }

  HostHarness host_;
  testsupport::TemporaryFolder folder_{"zv_model_document"};
};

TEST_F(ModelDocumentTest, EveryReaderAndBuilderFailureNamesTheFile) {
  const std::string builder = write("uv.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/6\n");
  EXPECT_EQ(failure(builder),
            "Error loading model '" + builder + "': Triangle uv index is out of bounds. (uv index=5) (line 5)");
  const std::string decoder = write("short.obj", "v 0 0 0\nf 1 1\n");
  EXPECT_EQ(failure(decoder), "Error loading model '" + decoder + "': Invalid number of vertices in face: 2 (line 2)");
}

TEST_F(ModelDocumentTest, AModelThatGivesNoPolygonsSaysWhy) {
  const std::string plyStart =
      "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
      "property float z\n";
  const std::string points = "0 0 0\n1 0 0\n0 1 0\n";
  struct Case {
    const char* name;
    std::string text;
    const char* why;
  };
  const Case cases[] = {
      {"points.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n", "it has no face ('f') lines"},
      {"flat.obj", "v 0 0 0\nv 1 0 0\nv 2 0 0\nf 1 2 3\n", "every face of it has (nearly) no area"},
      {"cloud.ply", plyStart + "end_header\n" + points, "it has no 'face' element"},
      {"none.ply", plyStart + "element face 0\nproperty list uchar int vertex_indices\nend_header\n" + points,
       "its 'face' element has no rows"},
      {"other.ply", plyStart + "element face 1\nproperty list uchar int corners\nend_header\n" + points + "3 0 1 2\n",
       "its 'face' element has no list property 'vertex_indices' or 'vertex_index'"},
      {"pairs.ply",
       plyStart + "element face 1\nproperty list uchar int vertex_indices\nend_header\n" + points + "2 0 1\n",
       "none of its faces has three corners and an area"},
  };
  for (const Case& c : cases) {
    const std::string path = write(c.name, c.text);
    EXPECT_EQ(failure(path), "The model '" + path + "' holds no polygons: " + c.why + ".") << c.name;
  }
  // What is no model file at all is named as what it is.
  EXPECT_EQ(failure(folder_.path()), "Error loading model '" + folder_.path() + "': it is a folder, not a model file.");
  const std::string missing = folder_ / "missing.obj";
  EXPECT_EQ(failure(missing), "Error loading model '" + missing + "': no such file.");
}

// Every corner of every model lies inside the picture the document's camera sees (a cube stood cut off at the
// bottom edge of the picture once), and the models fill it rather than a speck of it (a cube of a micrometre was
// framed as if a millimetre wide, too small for a pixel): each point projected with the camera's field of view and
// the document's picture size.
TEST_F(ModelDocumentTest, TheCameraSeesEveryModelWhole) {
  const std::string cube = write("cube.obj",
                                 "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
                                 "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n");
  const std::string tall = write("tall.obj", "v 0 0 0\nv 0.2 0 0\nv 0 4 0\nf 1 2 3\n");
  const std::string wide = write("wide.obj", "v 0 0 0\nv 6 0 0\nv 0 0 0.5\nf 1 2 3\n");
  const std::string tiny = write("tiny.obj",
                                 "v 0 0 0\nv 1e-6 0 0\nv 1e-6 1e-6 0\nv 0 1e-6 0\nv 0 0 1e-6\nv 1e-6 0 1e-6\n"
                                 "v 1e-6 1e-6 1e-6\nv 0 1e-6 1e-6\n"
                                 "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n");
  for (const std::vector<std::string>& models :
       std::vector<std::vector<std::string>>{{cube}, {cube, tall}, {wide, cube}, {tiny}}) {
    HostHarness host;
    BaseDocument* document = host.document();
    buildModelDocument(document, models);
    BaseObject* camera = document->GetActiveBaseDraw()->GetSceneCamera(document);
    ASSERT_NE(camera, nullptr);
    const Matrix view = camera->GetMg();
    const double tanHalfWidth = std::tan(double(camera->GetDataInstance()->GetReal(CAMERA_FOV)) / 2.0);
    const BaseContainer* render = document->GetActiveRenderData()->GetDataInstance();
    const double tanHalfHeight = tanHalfWidth * render->GetLong(RDATA_YRES) / double(render->GetLong(RDATA_XRES));
    int corners = 0;
    // How far out the farthest corner lies, as a share of the picture's half width or height.
    double reach = 0.0;
    for (BaseObject* object = document->GetFirstObject(); object; object = object->GetNext()) {
      if (object->GetType() != Opolygon) continue;
      auto* polygon = static_cast<PolygonObject*>(object);
      const Matrix placement = polygon->GetMg();
      for (LONG i = 0; i < polygon->GetPointCount(); ++i, ++corners) {
        const Vector p = placement * polygon->GetPoints()[i] - view.off;
        const double depth = p * view.v3;
        ASSERT_GT(depth, 0.0);
        EXPECT_LE(std::abs(p * view.v1) / depth, tanHalfWidth) << models.size() << " models, point " << i;
        EXPECT_LE(std::abs(p * view.v2) / depth, tanHalfHeight) << models.size() << " models, point " << i;
        reach = std::max(
            {reach, std::abs(p * view.v1) / depth / tanHalfWidth, std::abs(p * view.v2) / depth / tanHalfHeight});
      }
    }
    EXPECT_GE(corners, 8);
    EXPECT_GT(reach, 0.25) << models.front();
  }
}

// A span of 2e19 overflows the float squares of its length (1.8e19 is the most a float's square can hold).
TEST_F(ModelDocumentTest, CameraFramesAModelTooLargeForFloatSquares) {
  buildModelDocument(host_.document(), {write("far.obj", "v -1e19 0 0\nv 1e19 0 0\nv 0 1e19 0\nf 1 2 3\n")});
  BaseObject* camera = host_.document()->GetActiveBaseDraw()->GetSceneCamera(host_.document());
  ASSERT_NE(camera, nullptr);
  const Matrix m = camera->GetMg();
  for (const Vector& v : {m.off, m.v1, m.v2, m.v3})
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
  const double zLength = std::sqrt(double(m.v3.x) * m.v3.x + double(m.v3.y) * m.v3.y + double(m.v3.z) * m.v3.z);
  EXPECT_NEAR(zLength, 1.0, 1e-6);
  // It looks at the model's middle from in front of it.
  EXPECT_LT(m.off.z, -1e19f);

  // Models that no float camera position can frame are refused.
  EXPECT_EQ(failure(write("huge.obj", "v -3e38 0 0\nv 3e38 0 0\nv 0 3e38 0\nf 1 2 3\n")),
            "The models span too much space for a camera to frame them.");
}

}  // namespace
