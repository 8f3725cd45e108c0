// The renderer application stand-in draws the scenes it is started on: its command line as the plug-in builds
// it, render queues, where the pictures go, and scenes that do not load.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/preview/PngFile.h"
#include "platform/renderer-app/CommandLine.h"
#include "platform/renderer-app/RenderQueueFile.h"
#include "platform/renderer-app/ScenePicture.h"
#include "tests/support/FailureText.h"
#include "tests/support/FileReading.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SmallScenes.h"
#include "tests/support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Each row of the table pairs the arguments, without the program's own name, with the fields
// expected after parsing. Options with a value, such as -seed, -n and -p, are taken together with
// it, so neither part shows up in ignored.
TEST(RendererAppCommandLine, ReadsWhatTheLaunchPassesAndPassesOverTheRest) {
  struct Case {
    std::vector<std::string> arguments;
    std::string scene, output;
    int64_t haltSpp;
    bool packingTool;
    std::vector<std::string> ignored;
  };
  // A fractional sample count loses its fraction, so 2.9 gives 2, while -1 and a word both give
  // -1, the value for no count. The first plain argument is the scene. A second one, an unknown
  // option and a trailing -o without its value end up in ignored in their order. With --unpack in
  // front, the rest is neither a scene nor ignored.
  const Case cases[] = {
      {{"/s/scene.zvs", "-seed", "42"}, "/s/scene.zvs", "", -1, false, {}},
      {{"/s/q.zvq", "-seed", "1", "-n", "wm", "-p", "8080", "-haltspp", "64", "-o", "/o/p.png"},
       "/s/q.zvq",
       "/o/p.png",
       64,
       false,
       {}},
      {{"a.zvs", "-haltspp", "2.9"}, "a.zvs", "", 2, false, {}},
      {{"a.zvs", "-haltspp", "-1"}, "a.zvs", "", -1, false, {}},
      {{"a.zvs", "-haltspp", "many"}, "a.zvs", "", -1, false, {}},
      {{"-verbose", "a.zvs", "b.zvs", "-o"}, "a.zvs", "", -1, false, {"-verbose", "b.zvs", "-o"}},
      {{"--unpack", "archive.pzvm", "folder"}, "", "", -1, true, {}},
      {{}, "", "", -1, false, {}},
  };
  for (const Case& c : cases) {
    const RendererApp::CommandLine line = RendererApp::parseCommandLine(c.arguments);
    // The first argument labels a failing row; the row without arguments needs a label of its own,
    // since it has no element 0.
    const std::string name = c.arguments.empty() ? "(none)" : c.arguments[0];
    EXPECT_EQ(line.scenePath, c.scene) << name;
    EXPECT_EQ(line.outputPath, c.output) << name;
    EXPECT_EQ(line.haltSpp, c.haltSpp) << name;
    EXPECT_EQ(line.packingTool, c.packingTool) << name;
    EXPECT_EQ(line.ignored, c.ignored) << name;
  }
}

TEST(RendererAppPicturePath, ThePictureGoesWhereTheOutputSaysElseBesideTheScene) {
  struct Case {
    const char* scene;
    const char* output;
    const char* expected;
  };
  // An output without an extension gets .png added. With no output, the scene's extension is
  // replaced, and only a dot inside the last name counts: the one in the folder /s.d does not, nor
  // does the leading dot of .hidden, so both names are kept whole before .png.
  for (const Case& c :
       {Case{"/s/scene.zvs", "/o/shot.png", "/o/shot.png"},
        Case{"/s/scene.zvs", "/o/frame000003", "/o/frame000003.png"}, Case{"/s/scene.zvs", "", "/s/scene.png"},
        Case{"/s.d/scene", "", "/s.d/scene.png"}, Case{"/s/.hidden", "", "/s/.hidden.png"}})
    EXPECT_EQ(RendererApp::picturePath(c.scene, c.output), c.expected) << c.scene << " " << c.output;
  // A negative count selects the default, a small one is kept as it is, and one above the maximum
  // is cut down to it.
  EXPECT_EQ(RendererApp::previewSamples(-1), RendererApp::kDefaultSamples);
  EXPECT_EQ(RendererApp::previewSamples(2), 2u);
  EXPECT_EQ(RendererApp::previewSamples(100000), RendererApp::kMaxSamples);
}

// The first item fills in every field checked here and the second leaves its output out, which
// shows the values a missing element leaves behind.
TEST(RendererAppRenderQueue, ReadsEachItemAndRefusesWhatIsNoQueue) {
  const testsupport::TemporaryFolder folder{"zv_render_queue"};
  const std::string queue =
      folder.write("q.zvq",
                   "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\" ?>\n<render_queue>\n"
                   "<item><scene_path>frames/a.zvs</scene_path><output_path>/o/a</output_path><halt_time>-1</halt_time>"
                   "<halt_spp>8</halt_spp><seed>3</seed></item>\n"
                   "<item><scene_path>/abs/b.zvs</scene_path><halt_time>-1</halt_time><halt_spp>-1</halt_spp></item>\n"
                   "</render_queue>\n");
  const std::vector<RendererApp::QueueItem> items = RendererApp::readRenderQueue(queue);
  ASSERT_EQ(items.size(), 2u);
  // A relative scene path is taken from the folder of the queue file, an absolute one stays as
  // written.
  EXPECT_EQ(items[0].scenePath, folder / "frames/a.zvs");
  EXPECT_EQ(items[0].outputPath, "/o/a");
  EXPECT_EQ(items[0].haltSpp, 8);
  EXPECT_EQ(items[1].scenePath, "/abs/b.zvs");
  EXPECT_EQ(items[1].outputPath, "");
  EXPECT_EQ(items[1].haltSpp, -1);

  // Only a std::runtime_error is turned into text; another exception type passes through and fails
  // the test.
  auto failure = [](const std::string& path) {
    return testsupport::failureText<std::runtime_error>([&] { RendererApp::readRenderQueue(path); });
  };
  // A folder can carry the name of a queue, so it exists and still must be refused, with a reason
  // different from that of a missing file.
  fs::create_directory(folder / "folder.zvq");
  EXPECT_EQ(failure(folder / "folder.zvq"),
            "Failed to open file '" + (folder / "folder.zvq") + "': it is a folder, not a regular file.");
  EXPECT_EQ(failure(folder / "missing.zvq"),
            "Failed to open file '" + (folder / "missing.zvq") + "': No such file or directory.");
  EXPECT_THAT(failure(folder.write("other.zvq", "<scene/>")), HasSubstr("Could not find root 'render_queue'"));
  // The item is well formed and holds a seed, but without a scene_path there is nothing to draw,
  // so the whole queue is refused.
  EXPECT_EQ(failure(folder.write("empty.zvq", "<render_queue><item><seed>1</seed></item></render_queue>")),
            "An item of the render queue '" + (folder / "empty.zvq") + "' names no scene.");
}

// The application as the plug-in starts it, on scenes written by the scene writer.
class RendererAppRun : public testing::Test {
 protected:
  // Takes the arguments by value, because the path of the program inside its application bundle is
  // put in front of them.
  testsupport::ProgramRun run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), std::string(ZV_RENDERER_FOLDER) + "/Zorvan.app/Contents/MacOS/Zorvan");
    return testsupport::runProgram(arguments, folder_.path());
  }

  // A 64 x 48 scene: a red cube ahead of the camera, to the left or right of the centre by offset.
  std::string writeCubeScene(const std::string& name, double offset) {
    // The camera sits at the origin and looks along y with z up, so x moves the cube sideways in
    // the picture.
    Reference<Zorvan::SceneNodeRoot> root = testsupport::sceneWithCamera({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 60.0, 64, 48);
    testsupport::addCube(*root, {offset, 6.0, 0.0}, 2.0, testsupport::addDiffuseMaterial(*root, {0.8, 0.0, 0.0}));
    const std::string path = folder_ / name;
    root->finalise(Zorvan::String(path));
    root->writeToFile(Zorvan::String(path), false);
    return path;
  }

  // The mean column of the picture's red pixels, -1 when there are none.
  static double redColumn(const Preview::RgbPicture& picture) {
    double sum = 0.0;
    int count = 0;
    for (uint32_t y = 0; y < picture.height; ++y)
      for (uint32_t x = 0; x < picture.width; ++x) {
        // The rows follow each other without padding, three bytes to a pixel.
        const unsigned char* p = picture.rgb.data() + (y * picture.width + x) * 3;
        // The cube's material has no green or blue, so shading changes only its red; the threshold
        // of 40 leaves out nearly black pixels.
        if (p[0] > 40 && p[1] == 0 && p[2] == 0) {
          // Counts from the middle of the pixel: columns 31 and 32 give 31.5 and 32.5, whose mean
          // is 32, the exact centre of a picture 64 wide.
          sum += x + 0.5;
          ++count;
        }
      }
    return count ? sum / count : -1.0;
  }

  // Must stay declared before record_, whose initialiser uses it; it is also destroyed after
  // record_.
  testsupport::TemporaryFolder folder_{"zv_renderer_app"};
  testsupport::ScopedEnv record_{"ZORVAN_APP_ARGUMENTS_FILE", folder_ / "arguments"};
};

TEST_F(RendererAppRun, DrawsTheSceneWhereTheOutputOptionSays) {
  const std::string scene = writeCubeScene("cube.zvs", 0.0);
  const testsupport::ProgramRun done = run({scene, "-seed", "7", "-haltspp", "1", "-o", folder_ / "shot.png"});
  ASSERT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(done.out, "");
  const Preview::RgbPicture picture = Preview::readPng(folder_ / "shot.png");
  ASSERT_EQ(picture.width, 64u);
  ASSERT_EQ(picture.height, 48u);
  // The cube stands straight ahead, so its mean column is half of the width, within half a pixel.
  EXPECT_NEAR(redColumn(picture), 32.0, 0.5);
  // Row 24, column 32: the pixel just right of and below the centre, which the cube covers.
  const unsigned char* centre = picture.rgb.data() + (24 * 64 + 32) * 3;
  EXPECT_GT(centre[0], 40);
  const unsigned char* corner = picture.rgb.data();
  const unsigned char* opposite = picture.rgb.data() + (47 * 64 + 63) * 3;
  // The first and the last pixel lie outside the cube and must show the same background, so
  // nothing is drawn into just one of these corners.
  EXPECT_EQ(std::vector<unsigned char>(corner, corner + 3), std::vector<unsigned char>(opposite, opposite + 3));
  // With an output given, no second picture appears beside the scene.
  EXPECT_FALSE(fs::exists(folder_ / "cube.png"));
  // The arguments are recorded as before.
  EXPECT_THAT(testsupport::readFile(folder_ / "arguments"), StartsWith(std::string(ZV_RENDERER_FOLDER)));
}

TEST_F(RendererAppRun, DrawsEachItemOfARenderQueueAndPutsPicturesWithoutOutputBesideTheirScenes) {
  const std::string left = writeCubeScene("left.zvs", -1.5);
  // The path returned is not needed, as the queue names this scene relative to its own folder.
  writeCubeScene("right.zvs", 1.5);
  // The first item has an absolute scene and an output without an extension, so its picture is
  // first.png. The second has no output, so its picture takes the scene's name, right.png.
  const std::string queue = folder_.write(
      "frames.zvq", "<render_queue><item><scene_path>" + left + "</scene_path><output_path>" + (folder_ / "first") +
                        "</output_path><halt_spp>2</halt_spp></item><item><scene_path>right.zvs</scene_path>"
                        "<halt_spp>-1</halt_spp></item></render_queue>");
  const testsupport::ProgramRun done = run({queue, "-seed", "1"});
  ASSERT_EQ(done.status, 0) << done.err;
  // The centre is column 32. The bounds 28 and 36 lie four pixels to either side, so pictures that
  // were swapped, or showed a centred cube, would fail.
  EXPECT_LT(redColumn(Preview::readPng(folder_ / "first.png")), 28.0);
  EXPECT_GT(redColumn(Preview::readPng(folder_ / "right.png")), 36.0);
}

TEST_F(RendererAppRun, ASceneThatDoesNotLoadEndsTheRunWithItsMessage) {
  fs::create_directory(folder_ / "folder.zvs");
  struct Case {
    std::string scene;
    std::string message;
  };
  // In turn: no file, XML that breaks off, a folder, and a queue that reads well but whose item
  // names a missing scene. In the last case the message must name the scene.
  const Case cases[] = {
      {folder_ / "missing.zvs", folder_ / "missing.zvs"},
      {folder_.write("broken.zvs", "<scene><camera>"), folder_ / "broken.zvs"},
      {folder_ / "folder.zvs", folder_ / "folder.zvs"},
      {folder_.write("bad.zvq", "<render_queue><item><scene_path>missing.zvs</scene_path></item></render_queue>"),
       folder_ / "missing.zvs"},
  };
  for (const Case& c : cases) {
    const testsupport::ProgramRun done = run({c.scene, "-seed", "1", "-o", folder_ / "never.png"});
    EXPECT_EQ(done.status, 1) << c.scene;
    EXPECT_THAT(done.err, StartsWith("Zorvan: ")) << c.scene;
    EXPECT_THAT(done.err, HasSubstr(c.message)) << c.scene;
    // Neither the output asked for nor the picture a queue item without output would get beside
    // its scene may be left behind.
    EXPECT_FALSE(fs::exists(folder_ / "never.png")) << c.scene;
    EXPECT_FALSE(fs::exists(folder_ / "missing.png")) << c.scene;
  }
}

// A scene past what the preview's 32-bit arithmetic meets (a cube of 2e16 units) would draw as empty sky: it is
// refused with its size instead, and no picture passes for it; one of 2e12 units is drawn.
TEST_F(RendererAppRun, ASceneTooLargeForThePreviewIsRefusedWithItsSize) {
  struct Case {
    double side;
    int status;
  };
  // The smaller cube spans 2e12 times the root of 3, about 3.46e12, roughly half of the limit of
  // 7e12 that the message names.
  for (const Case& c : {Case{2e12, 0}, Case{2e16, 1}}) {
    Reference<Zorvan::SceneNodeRoot> root = testsupport::sceneWithCamera({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 60.0, 64, 48);
    // The distance is three times the side, as in writeCubeScene with 6 for 2, so the cube fills
    // the same part of the picture at either size.
    testsupport::addCube(*root, {0.0, 3.0 * c.side, 0.0}, c.side,
                         testsupport::addDiffuseMaterial(*root, {0.8, 0.0, 0.0}));
    const std::string path = folder_ / "large.zvs";
    root->finalise(Zorvan::String(path));
    root->writeToFile(Zorvan::String(path), false);
    const testsupport::ProgramRun done = run({path, "-seed", "1", "-haltspp", "1", "-o", folder_ / "large.png"});
    EXPECT_EQ(done.status, c.status) << c.side << done.err;
    if (c.status == 0) {
      // redColumn answers -1 when it finds no red pixel, so a positive value means that the cube
      // is visible.
      EXPECT_GT(redColumn(Preview::readPng(folder_ / "large.png")), 0.0) << "the cube is drawn";
      // Both cases use the same file names: a picture left from this one would fail the next one's
      // check that none exists.
      fs::remove(folder_ / "large.png");
    } else {
      // The span is the cube's diagonal, 2e16 times the root of 3.
      EXPECT_EQ(done.err, "Zorvan: The scene '" + path +
                              "' spans 3.46e+16 units, more than the preview draws (about 7e12, where its 32-bit "
                              "arithmetic overflows): no picture is drawn; scale the models down.\n");
      EXPECT_FALSE(fs::exists(folder_ / "large.png"));
    }
  }
}

// Neither an empty command line nor a packing command names a scene to draw, and both still end
// with status 0.
TEST_F(RendererAppRun, WithoutASceneOrForThePackingToolItOnlyRecords) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"--pack", folder_ / "a", folder_ / "b.pzvm"}}) {
    const testsupport::ProgramRun done = run(arguments);
    EXPECT_EQ(done.status, 0) << done.err;
    // This is the file that record_ names in the environment of the test.
    EXPECT_TRUE(fs::exists(folder_ / "arguments"));
  }
}

}  // namespace
