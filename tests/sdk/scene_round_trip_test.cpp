// The golden scenes that are whole documents (the material export, the full scene, the camera exports) loaded
// with the whole-scene loader and written back: the same bytes, but for the settings and background that loading
// adds. The scenes that the export tests write themselves are loaded back inside those tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/FileReading.h"
#include "tests/support/SceneRoundTrip.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TextReplacement.h"

namespace {

const std::string dataDir = std::string(ZV_TEST_DATA_DIR) + "/";

struct Golden {
  const char* file;
  // What the golden writes in place of the folder the scene was written to.
  const char* folderMark;
  // Mesh files beside the golden, copied into the scene's mesh folder.
  const char* meshFile;
};

class GoldenSceneRoundTrip : public testing::TestWithParam<Golden> {};

TEST_P(GoldenSceneRoundTrip, LoadsAndWritesBackTheSameDocument) {
  const Golden& golden = GetParam();
  testsupport::TemporaryFolder folder{"golden_round_trip"};
  const std::string scene = folder.write(
      "scene.zvs",
      testsupport::replaceAll(testsupport::readFile(dataDir + golden.file), golden.folderMark, folder.path()));
  if (*golden.meshFile) {
    std::filesystem::create_directory(folder / "scene_meshes");
    const std::string source =
        dataDir + std::filesystem::path(golden.file).parent_path().string() + "/" + golden.meshFile;
    std::filesystem::copy_file(source, folder / ("scene_meshes/" + std::string(golden.meshFile)));
  }
  EXPECT_EQ(testsupport::sceneRoundTripDifference(scene), "");
}

INSTANTIATE_TEST_SUITE_P(Goldens, GoldenSceneRoundTrip,
                         testing::Values(Golden{"material_export/alpha_blend.zvs", "$DIR", ""},
                                         Golden{"material_export/blend.zvs", "$DIR", ""},
                                         Golden{"material_export/coating.zvs", "$DIR", ""},
                                         Golden{"material_export/diffuse.zvs", "$DIR", ""},
                                         Golden{"material_export/diffuse_transmitter.zvs", "$DIR", ""},
                                         Golden{"material_export/double_sided_thin.zvs", "$DIR", ""},
                                         Golden{"material_export/glossy_transparent.zvs", "$DIR", ""},
                                         Golden{"material_export/oren_nayar.zvs", "$DIR", ""},
                                         Golden{"material_export/phong.zvs", "$DIR", ""},
                                         Golden{"material_export/specular.zvs", "$DIR", ""},
                                         Golden{"scene_full/scene.zvs", "@DIR@", "mesh_2516563556_117.zvmesh"},
                                         Golden{"export/camera_initial_render_settings.zvs", "$DIR", ""},
                                         Golden{"export/camera_tag_clay_variants.zvs", "$DIR", ""},
                                         Golden{"export/camera_tag_gpu_light_layers.zvs", "$DIR", ""},
                                         Golden{"export/camera_without_render_settings.zvs", "$DIR", ""}));

// A document in a form the writer does not write (a number spelt out longer) is told apart from the one written
// back, and one that does not load is reported as such.
TEST(SceneRoundTrip, ReportsWhatIsNotWrittenBackAsItWas) {
  testsupport::TemporaryFolder folder{"round_trip_difference"};
  const std::string sphere =
      "\t<sphere>\n\t\t<uid>1</uid>\n\t\t<name>Ball</name>\n\t\t<center>0 0 0</center>\n\t\t<radius>1.50</radius>\n"
      "\t\t<material_uid>2</material_uid>\n\t</sphere>\n";
  const std::string scene =
      folder.write("scene.zvs", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<scene>\n" + sphere +
                                    "\n\t<material>\n\t\t<uid>2</uid>\n\t\t<name>m</name>\n"
                                    "\t\t<null_material>\n\t\t</null_material>\n\t</material>\n</scene>\n");
  const std::string difference = testsupport::sceneRoundTripDifference(scene);
  EXPECT_EQ(difference.rfind("Element 0 differs:", 0), 0u) << difference;
  EXPECT_NE(difference.find("<radius>1.50</radius>"), std::string::npos);
  EXPECT_NE(difference.find("<radius>1.5</radius>"), std::string::npos);

  folder.write("broken.zvs", "<scene><sphere/></scene>");
  EXPECT_EQ(testsupport::sceneRoundTripDifference(folder / "broken.zvs").rfind("Loading failed: ", 0), 0u);
}

}  // namespace
