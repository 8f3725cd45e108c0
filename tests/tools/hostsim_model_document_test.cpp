// hostsim's documents of model files: failures name the file they come from, and the camera frames models of
// any size that a float can hold.
#include "tools/hostsim/ModelImport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseDraw.h"
#include "platform/host/BaseObject.h"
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
            "Error loading model '" + builder + "': Triangle uv index is out of bounds. (uv index=5)");
  const std::string decoder = write("short.obj", "v 0 0 0\nf 1 1\n");
  EXPECT_EQ(failure(decoder), "Error loading model '" + decoder + "': Invalid number of vertices in face: 2 (line 2)");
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
