// The preview scenes of the plug-in's "preview" folder rewritten with the user's preview settings: the image size
// of the settings scene, the subdivision of the preview sphere, and files that are left alone.
#include "platform/host/PluginEntry.h"
#include "source/HostStringConversion.h"
#include "source/command/PreviewSceneFiles.h"
#include "tests/support/FileReading.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// Gives each test its own plug-in folder. The functions under test take only settings and no path,
// so the global gPluginPath is what leads them to the files; the fixture points it at the
// temporary folder.
class PreviewScenesTest : public testing::Test {
 protected:
  PreviewScenesTest() {
    // The folder exists but holds no scene, so each test writes the files it needs, and the test
    // of missing files can start at once.
    std::filesystem::create_directory(plugin_ / "preview");
    gPluginPath = Filename(toHostString(plugin_.path()));
  }
  // The global outlives the test, while the temporary folder is removed right after this body, so
  // the path must not stay behind.
  ~PreviewScenesTest() override { gPluginPath = Filename(); }

  std::string settingsScene() const { return plugin_ / "preview/settings.zvs"; }
  std::string meshScene() const { return plugin_ / "preview/preview.zvs"; }

  testsupport::TemporaryFolder plugin_{"zv_preview_scenes"};
};

// The writer puts a space before "?>", which the given files lack. A file without a declaration is
// written back without one, so only some of the expected texts start with this.
const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";

TEST_F(PreviewScenesTest, SettingsSceneGetsTheSizeAsItsLastTwoSettings) {
  writeFile(settingsScene(),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<scenedata>\n"
            "\t<renderer_settings>\n"
            "\t\t<width>200</width>\n"
            "\t\t<height>150</height>\n"
            "\t\t<spp>16</spp>\n"
            "\t</renderer_settings>\n"
            "</scenedata>\n");
  // The one number serves as both width and height. The old elements are taken out and new ones
  // appended, which moves them behind <spp>, and the tabs become four spaces for each level.
  EXPECT_TRUE(writePreviewSettingsScene(300));
  EXPECT_EQ(readFile(settingsScene()), std::string(kDeclaration) +
                                           "<scenedata>\n"
                                           "    <renderer_settings>\n"
                                           "        <spp>16</spp>\n"
                                           "        <width>300</width>\n"
                                           "        <height>300</height>\n"
                                           "    </renderer_settings>\n"
                                           "</scenedata>\n");
}

TEST_F(PreviewScenesTest, SettingsSceneWithoutRendererSettingsIsWrittenBackUnchanged) {
  // Missing sizes are added; only the first of two widths goes; other roots are not touched.
  struct Case {
    // `given` is one line without indentation, so `written` also shows that the file was written
    // anew, even where no value changed, as with the root <scene>.
    const char* given;
    const char* written;
  } cases[] = {
      {"<scenedata><renderer_settings/></scenedata>",
       "<scenedata>\n    <renderer_settings>\n        <width>64</width>\n        <height>64</height>\n"
       "    </renderer_settings>\n</scenedata>\n"},
      {"<scenedata><renderer_settings><width>1</width><width>2</width></renderer_settings></scenedata>",
       "<scenedata>\n    <renderer_settings>\n        <width>2</width>\n        <width>64</width>\n"
       "        <height>64</height>\n    </renderer_settings>\n</scenedata>\n"},
      {"<scene><renderer_settings><width>1</width></renderer_settings></scene>",
       "<scene>\n    <renderer_settings>\n        <width>1</width>\n    </renderer_settings>\n</scene>\n"},
  };
  // In the second case the width 1 is removed and the width 2 stays, then width and height 64 are
  // appended. The result holds two widths, 2 and 64.
  for (const Case& c : cases) {
    writeFile(settingsScene(), c.given);
    EXPECT_TRUE(writePreviewSettingsScene(64)) << c.given;
    EXPECT_EQ(readFile(settingsScene()), c.written) << c.given;
  }
}

TEST_F(PreviewScenesTest, MeshSceneGetsTheSubdivisionOfTheFirstPreviewSphere) {
  // A mesh without a name and another mesh come first; a second preview sphere keeps its elements.
  writeFile(meshScene(),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<scene>\n"
            "\t<mesh><max_num_subdivisions>9</max_num_subdivisions></mesh>\n"
            "\t<mesh><name>floor</name><max_num_subdivisions>9</max_num_subdivisions></mesh>\n"
            "\t<mesh>\n"
            "\t\t<name>preview_sphere</name>\n"
            "\t\t<subdivision_smoothing>true</subdivision_smoothing>\n"
            "\t\t<max_num_subdivisions>3</max_num_subdivisions>\n"
            "\t\t<normal_smoothing>true</normal_smoothing>\n"
            "\t\t<subdivide_pixel_threshold>4</subdivide_pixel_threshold>\n"
            "\t</mesh>\n"
            "\t<mesh><name>preview_sphere</name><max_num_subdivisions>7</max_num_subdivisions></mesh>\n"
            "</scene>\n");
  // The arguments in order: 1 turns the subdivision on, 5 is the maximum number of subdivisions, 0
  // gives smoothing "false", 2.5 is the pixel threshold and 0.1 the curvature threshold.
  EXPECT_TRUE(writePreviewMeshScene(1, 5, 0, 2.5f, 0.1f));
  // The old subdivision elements are dropped and all four appended in a fixed order, so
  // <normal_smoothing> moves up to follow the name. The curvature threshold is added although the
  // given mesh had none, and 0.1f is written as "0.1", without the digits of its rounding error.
  EXPECT_EQ(readFile(meshScene()), std::string(kDeclaration) +
                                       "<scene>\n"
                                       "    <mesh>\n"
                                       "        <max_num_subdivisions>9</max_num_subdivisions>\n"
                                       "    </mesh>\n"
                                       "    <mesh>\n"
                                       "        <name>floor</name>\n"
                                       "        <max_num_subdivisions>9</max_num_subdivisions>\n"
                                       "    </mesh>\n"
                                       "    <mesh>\n"
                                       "        <name>preview_sphere</name>\n"
                                       "        <normal_smoothing>true</normal_smoothing>\n"
                                       "        <max_num_subdivisions>5</max_num_subdivisions>\n"
                                       "        <subdivide_pixel_threshold>2.5</subdivide_pixel_threshold>\n"
                                       "        <subdivide_curvature_threshold>0.1</subdivide_curvature_threshold>\n"
                                       "        <subdivision_smoothing>false</subdivision_smoothing>\n"
                                       "    </mesh>\n"
                                       "    <mesh>\n"
                                       "        <name>preview_sphere</name>\n"
                                       "        <max_num_subdivisions>7</max_num_subdivisions>\n"
                                       "    </mesh>\n"
                                       "</scene>\n");
}

TEST_F(PreviewScenesTest, MeshSceneWithoutSubdivisionLosesAllFourElements) {
  writeFile(meshScene(),
            "<scene><mesh><name>preview_sphere</name><max_num_subdivisions>3</max_num_subdivisions>"
            "<subdivide_pixel_threshold>4</subdivide_pixel_threshold>"
            "<subdivide_curvature_threshold>0.1</subdivide_curvature_threshold>"
            "<subdivision_smoothing>true</subdivision_smoothing><scale>1</scale></mesh></scene>");
  // With 0 as the first argument the other four have no effect: the elements go and nothing is put
  // in their place. <scale>, which stood behind them, shows that other elements survive.
  EXPECT_TRUE(writePreviewMeshScene(0, 5, 1, 2.0f, 0.5f));
  EXPECT_EQ(
      readFile(meshScene()),
      "<scene>\n    <mesh>\n        <name>preview_sphere</name>\n        <scale>1</scale>\n    </mesh>\n</scene>\n");
}

TEST_F(PreviewScenesTest, MeshSceneWithoutPreviewSphereIsNotRewritten) {
  // In the first scene the second name has a leading space, so names are compared exactly. In the
  // second the sphere is right but the root is <scenedata>, while a mesh scene needs <scene>.
  const char* const scenes[] = {
      "<scene>\n<mesh><name>preview_floor</name></mesh>\n<mesh><name> preview_sphere</name></mesh>\n</scene>\n",
      "<scenedata><mesh><name>preview_sphere</name></mesh></scenedata>",
  };
  for (const char* scene : scenes) {
    writeFile(meshScene(), scene);
    // Finding no sphere counts as success.
    EXPECT_TRUE(writePreviewMeshScene(1, 2, 1, 1.0f, 1.0f)) << scene;
    // Neither text has the writer's indentation, so writing the file at all would change its
    // bytes. The settings scene behaves otherwise: it is written back even when nothing in it
    // changes.
    EXPECT_EQ(readFile(meshScene()), scene);
  }
}

TEST_F(PreviewScenesTest, UnreadableScenesAreLeftAloneAndReported) {
  // Neither file exists yet: nothing is created.
  EXPECT_FALSE(writePreviewSettingsScene(100));
  // The mesh scene is asked for separately, since each function reads its own file and has to
  // report the failure by itself.
  EXPECT_FALSE(writePreviewMeshScene(1, 2, 1, 1.0f, 1.0f));
  EXPECT_FALSE(std::filesystem::exists(settingsScene()));
  EXPECT_FALSE(std::filesystem::exists(meshScene()));

  // Cut-off, empty and foreign files keep their bytes.
  const std::string broken[] = {"<scenedata><renderer_settings><width>200</width>", "", "not xml at all"};
  // The first text is well formed up to where it ends, so a reader that kept what it had parsed so
  // far would write back a shortened scene.
  for (const std::string& bytes : broken) {
    writeFile(settingsScene(), bytes);
    writeFile(meshScene(), bytes);
    EXPECT_FALSE(writePreviewSettingsScene(100)) << bytes;
    EXPECT_FALSE(writePreviewMeshScene(1, 2, 1, 1.0f, 1.0f)) << bytes;
    EXPECT_EQ(readFile(settingsScene()), bytes);
    EXPECT_EQ(readFile(meshScene()), bytes);
  }

  // A folder in the file's place is not read.
  std::filesystem::remove(settingsScene());
  // The loop above left a file of this name, which had to be removed first, because
  // create_directory() does not replace a file.
  std::filesystem::create_directory(settingsScene());
  EXPECT_FALSE(writePreviewSettingsScene(100));
  EXPECT_TRUE(std::filesystem::is_directory(settingsScene()));
}

TEST_F(PreviewScenesTest, SceneThatCannotBeWrittenCompletelyIsLeftAloneAndReported) {
  // The 200 digits make the rewritten scene longer than the limit of 100 set below, so the writing
  // has to fail partway and not at the start.
  const std::string settings =
      "<scenedata><renderer_settings><spp>" + std::string(200, '1') + "</spp></renderer_settings></scenedata>";
  const std::string mesh =
      "<scene><mesh><name>preview_sphere</name><scale>" + std::string(200, '1') + "</scale></mesh></scene>";
  writeFile(settingsScene(), settings);
  writeFile(meshScene(), mesh);
  {
    // The limit holds for this block only. The scenes are written before it and read after it, so
    // it affects nothing but the two calls.
    testsupport::ScopedFileSizeLimit full(100);
    EXPECT_FALSE(writePreviewSettingsScene(300));
    EXPECT_FALSE(writePreviewMeshScene(1, 2, 1, 1.0f, 1.0f));
  }
  // The old content must still be complete, which rules out emptying the scene file before the new
  // text is known to fit.
  EXPECT_EQ(readFile(settingsScene()), settings);
  EXPECT_EQ(readFile(meshScene()), mesh);
  // No temporary file is left beside them.
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(plugin_ / "preview"), std::filesystem::directory_iterator()),
      2);
}

TEST_F(PreviewScenesTest, ThePluginsOwnPreviewScenesTakeTheSettings) {
  // The constructor made an empty folder here; it is removed so that the copy creates it from the
  // plug-in's own.
  std::filesystem::remove_all(plugin_ / "preview");
  // Without the recursive option the copy takes the files directly inside the folder and leaves
  // out subfolders.
  std::filesystem::copy(std::string(ZV_PLUGIN_FOLDER) + "/preview", plugin_ / "preview");
  EXPECT_TRUE(writePreviewSettingsScene(128));
  EXPECT_TRUE(writePreviewMeshScene(1, 4, 1, 3.0f, 0.25f));
  const std::string settings = readFile(settingsScene());
  // Only the end of the element is compared, so the shipped scene may change elsewhere. The
  // closing tag in the text proves that the two sizes come last.
  EXPECT_NE(settings.find("        <width>128</width>\n        <height>128</height>\n    </renderer_settings>"),
            std::string::npos)
      << settings;
  const std::string mesh = readFile(meshScene());
  // Whole numbers lose their decimals: 3.0f is written as "3", while 0.25f keeps its digits.
  EXPECT_NE(mesh.find("<max_num_subdivisions>4</max_num_subdivisions>\n"
                      "        <subdivide_pixel_threshold>3</subdivide_pixel_threshold>\n"
                      "        <subdivide_curvature_threshold>0.25</subdivide_curvature_threshold>\n"
                      "        <subdivision_smoothing>true</subdivision_smoothing>\n    </mesh>"),
            std::string::npos)
      << mesh;
}

}  // namespace
