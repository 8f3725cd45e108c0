// Every road of hostsim run as a user runs it, on small model and material files, good and bad: the exit status
// tells whether the road did its job, and the first words of its message say what happened. A row is one run;
// rows run in order in one folder, so a later row may use what an earlier one wrote. A new road or file is one
// more row.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/preview/PngFile.h"
#include "tests/source/ArchiveWriting.h"
#include "tests/support/FileReading.h"
#include "tests/support/OtherUser.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScopedEnv;

// A unit cube whose bottom (y = 0, the host's up being y) has a material of its own, so the faces the camera
// sees take the second colour of hostsim's palette, a brick red; the bottom's normal has no length, as some
// exporters write it for a degenerate face.
const char* const kCubeObj =
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
    "vn 0 0 0\nvn 0 0 1\n"
    "usemtl base\nf 1//1 2//1 6//1 5//1\n"
    "usemtl paint\nf 1//2 4//2 3//2 2//2\nf 5//2 6//2 7//2 8//2\nf 2//2 3//2 7//2 6//2\nf 3//2 4//2 8//2 7//2\n"
    "f 4//2 1//2 5//2 8//2\n";

const char* const kPlyStart =
    "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\nproperty float z\n";
const char* const kPlyPoints = "0 0 0\n1 0 0\n1 1 0\n0 1 0\n";

const char* const kMaterialFile =
    "<scenedata>\n\t<material>\n\t\t<name>clay</name>\n\t\t<diffuse>\n\t\t\t<albedo>\n\t\t\t\t<constant>\n"
    "\t\t\t\t\t<rgb>\n\t\t\t\t\t\t<rgb>0.7 0.3 0.2</rgb>\n\t\t\t\t\t\t<gamma>2.2</gamma>\n\t\t\t\t\t</rgb>\n"
    "\t\t\t\t</constant>\n\t\t\t</albedo>\n\t\t</diffuse>\n\t</material>\n</scenedata>\n";

enum class Stream { out, err };

struct Road {
  const char* what;
  // hostsim's arguments; "@" stands for the test's folder, "%plugin" and "%renderer" for the build's folders.
  std::vector<std::string> arguments;
  int status;
  // The first line of the stream that starts with the expected words (after the same replacements).
  Stream stream;
  std::string startsWith;
  // Runs after the road with the test's folder, for what the road must leave (or not leave) behind.
  std::function<void(const std::string&)> afterwards = nullptr;
  // Set for this run only: failures of the stand-ins a test can choose.
  std::vector<std::pair<const char*, const char*>> environment = {};
  // Set for this run only: no file grows beyond this many bytes, as on a full disk (hostsim's own output files
  // included, but its messages are shorter).
  std::optional<rlim_t> fileSizeLimit = std::nullopt;
  // Where its standard output goes: a closed pipe is `hostsim ... | head` once head has ended.
  testsupport::Output output = testsupport::Output::file;
};

// "cafe" with its accent in Latin-1.
const std::string kLatin1 = "caf\xE9";
// That name as hostsim prints it: the byte that is no UTF-8 escaped.
const std::string kLatin1Shown = "caf\\xe9";

// Bytes a full disk takes: the cube's mesh file but not its scene; nor its material file nor its picture.
constexpr rlim_t kFullForScenes = 4096;
constexpr rlim_t kFullForMaterials = 512;

// Brick red, lit or in shade; the sky behind is grey.
bool isBrick(const unsigned char* rgb) { return rgb[0] > 40 && rgb[0] > 2 * rgb[1] && rgb[0] > 2 * rgb[2]; }

// An archive's entry 2,100 folders deep: a path longer than the system takes.
std::string deepEntry() {
  std::string path;
  for (int i = 0; i < 2100; ++i) path += "a/";
  return path + "m.zvm";
}

class HostsimRoadsTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_.write("cube.obj", kCubeObj);
    folder_.write("cube", kCubeObj);
    // A model format hostsim does not read.
    folder_.write("cube.off", "OFF\n4 1 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n");
    folder_.write("-x.obj", kCubeObj);
    folder_.write("lost.obj", std::string("mtllib lost.mtl\n") + kCubeObj);
    // Names in Latin-1, as an older system gives them: 0xE9 is no UTF-8.
    folder_.write(kLatin1 + ".obj", kCubeObj);
    fs::create_directory(folder_ / kLatin1);
    // A scene of 113 bytes that includes one of the system's files that show size 0 and never end.
    folder_.write("endless.zvs",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<scene><include><pathname>/proc/self/pagemap</pathname></include></scene>\n");
    fs::permissions(folder_.write("locked.obj", kCubeObj), fs::perms::none);
    folder_.write("cube.ply", std::string(kPlyStart) + "element face 1\nproperty list uchar int vertex_index\n" +
                                  "end_header\n" + kPlyPoints + "4 0 1 2 3\n");
    folder_.write("empty.obj", "");
    folder_.write("garbage.obj",
                  "\x7f"
                  "ELF\x02\x01\x01 not a model\n");
    // The cube saved as UTF-16 (little end first, with its byte-order mark).
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string(kCubeObj)) utf16 += std::string(1, c) + '\0';
    folder_.write("utf16.obj", utf16);
    folder_.write("bad_index.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n\nf 1 2 9\n");
    folder_.write("cloud.ply", std::string(kPlyStart) + "end_header\n" + kPlyPoints);
    folder_.write("truncated.ply", std::string(kPlyStart) + "element face 2\nproperty list uchar int vertex_indices\n" +
                                       "end_header\n" + kPlyPoints + "3 0 1 2\n3 0");
    fs::create_directory(folder_ / "folder.obj");
    folder_.write("clay.zvm", kMaterialFile);
    folder_.write("empty.zvm", "");
    folder_.write("garbage.zvm", "\x89PNG\r\n\x1a\n not a material file");
    folder_.write("truncated.zvm", std::string(kMaterialFile).substr(0, 60));
    fs::create_directory(folder_ / "folder.zvm");
    // Files nobody may write: a material file, a picture and a scene in its folder.
    for (const char* name : {"kept.zvm", "kept.png", "kept/cube.zvs"}) {
      fs::create_directories(fs::path(folder_ / name).parent_path());
      fs::permissions(folder_.write(name, "kept"),
                      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    // Shared sticky folders (as /tmp) where another user made the export's texture folder, or its mesh folder,
    // beforehand. Giving a folder to another user needs a privileged process: without one, the rows that need
    // these folders are left out.
    // Their own model name, so that other rows' checks for the cube's folders do not meet them.
    folder_.write("box.obj", kCubeObj);
    if (::geteuid() == 0)
      for (const char* made : {"sticky-textures/textures.box", "sticky-meshes/box_meshes"}) {
        fs::create_directories(folder_ / made);
        fs::permissions(fs::path(folder_ / made).parent_path(), fs::perms::all | fs::perms::sticky_bit);
        fs::permissions(folder_ / made, fs::perms::all);
        EXPECT_EQ(::chown((folder_ / made).c_str(), 12345, 12345), 0);
      }
    // A shared sticky folder on the way to an output folder, with a link another user planted there to a folder
    // that must stay empty, and the user's own link beside it.
    if (::geteuid() == 0) {
      fs::create_directories(folder_ / "sticky-links");
      fs::permissions(folder_ / "sticky-links", fs::perms::all | fs::perms::sticky_bit);
      for (const char* name : {"theirs", "mine"}) {
        fs::create_directory(folder_ / (std::string(name) + "-target"));
        fs::create_directory_symlink(folder_ / (std::string(name) + "-target"),
                                     folder_ / ("sticky-links/" + std::string(name)));
      }
      EXPECT_EQ(
          ::lchown((folder_ / "sticky-links/theirs").c_str(), testsupport::otherUser, testsupport::otherUsersGroup), 0);
    }
    // Read-only folders: one empty, and a settings folder that keeps the renderer folder but takes no file.
    fs::create_directory(folder_ / "readonly");
    fs::permissions(folder_ / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
    fs::create_directories(readOnlySettings_);
    std::ofstream(readOnlySettings_ / "tarvilSettings.cfg") << "<global_settings>\n    <PATH>" << folder_ / "renderer"
                                                            << "</PATH>\n</global_settings>\n";
    fs::permissions(readOnlySettings_, fs::perms::owner_read | fs::perms::owner_exec);
    // A scene that includes a file whose name holds an escape sequence and a line end that starts a line of
    // hostsim's own.
    folder_.write(
        "forged.zvs",
        "<scene><include><pathname>x&#x1b;[2J&#10;hostsim: the scene is whole</pathname></include></scene>\n");
    plugintest::writeArchive(folder_ / "refused.pzvm", {{"../../escaped.zvm", kMaterialFile}});
    plugintest::writeArchive(folder_ / "deep.pzvm", {{deepEntry(), kMaterialFile}});
    // A link to a folder two levels down: "link/.." is "real", not the test's folder.
    fs::create_directories(folder_ / "real/sub");
    fs::create_directory_symlink("real/sub", folder_ / "link");
    // A link into the plug-in's folder: "pluginlink/.." is the plug-in's folder, not the test's folder.
    fs::create_directory_symlink(fs::path(ZV_PLUGIN_FOLDER) / "res", folder_ / "pluginlink");
    // The quick render launches a renderer of its own, apart from other suites' runs.
    fs::copy(ZV_RENDERER_FOLDER, folder_ / "renderer", fs::copy_options::recursive);
  }

  void TearDown() override { fs::permissions(readOnlySettings_, fs::perms::owner_all); }

  std::string expand(std::string text) const {
    const std::pair<std::string, std::string> names[] = {
        {"%plugin", ZV_PLUGIN_FOLDER}, {"%renderer", folder_ / "renderer"}, {"@", folder_.path()}};
    for (const auto& [name, value] : names)
      for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
        text.replace(at, name.size(), value);
    return text;
  }

  testsupport::ProgramRun run(const Road& road) {
    std::vector<std::string> arguments = {ZV_HOSTSIM};
    for (const std::string& argument : road.arguments) arguments.push_back(expand(argument));
    // As a user runs it, meeting the permissions of the read-only folders.
    return testsupport::runProgram(testsupport::withoutPermissionOverride(arguments), folder_.path(), folder_.path(),
                                   road.output);
  }

  testsupport::TemporaryFolder folder_{"zv_hostsim_roads"};
  const fs::path readOnlySettings_ = fs::path(folder_ / "read-only-data") / "Zorvan for Cinema 4D";
  ScopedEnv dataHome_{"XDG_DATA_HOME", folder_ / "data"};
  ScopedEnv tmp_{"TMPDIR", folder_.path()};
  // hostsim's own defaults: the scene's picture in the render, no chosen failures of the stand-ins.
  ScopedEnv picture_{"ZORVAN_STANDIN_PICTURE", std::nullopt};
  ScopedEnv fail_{"ZORVAN_STANDIN_FAIL", std::nullopt};
  ScopedEnv errorAfter_{"ZORVAN_STANDIN_RENDER_ERROR_AFTER", std::nullopt};
  ScopedEnv log_{"ZORVAN_STANDIN_LOG", std::nullopt};
  ScopedEnv record_{"ZORVAN_APP_ARGUMENTS_FILE", std::nullopt};
};

TEST_F(HostsimRoadsTest, EveryRoadTellsWhetherItDidItsJob) {
  // Nothing of that name anywhere in the test's folder.
  auto absent = [](const std::string& name) {
    return [name](const std::string& folder) {
      for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        EXPECT_NE(entry.path().filename(), name) << entry.path();
    };
  };
  // Nothing whose name starts with the prefix in the test's folder (which is the runs' TMPDIR).
  auto noneStartingWith = [](const std::string& prefix) {
    return [prefix](const std::string& folder) {
      for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().rfind(prefix, 0), 0u) << entry.path();
    };
  };
  auto present = [](const std::string& name) {
    return [name](const std::string& folder) { EXPECT_TRUE(fs::is_regular_file(folder + "/" + name)) << name; };
  };
  auto bricksInThePicture = [](const std::string& folder) {
    // The model's colour where the model is: a patch of brick red in the middle, none on the picture's edges.
    const Preview::RgbPicture picture = Preview::readPng(folder + "/cube.png");
    ASSERT_EQ(picture.width, 960u);
    ASSERT_EQ(picture.height, 540u);
    int bricks = 0, onEdge = 0;
    for (uint32_t y = 0; y < picture.height; ++y)
      for (uint32_t x = 0; x < picture.width; ++x)
        if (isBrick(&picture.rgb[(y * picture.width + x) * 3])) {
          ++bricks;
          onEdge += x == 0 || y == 0 || x + 1 == picture.width || y + 1 == picture.height;
        }
    EXPECT_GT(bricks, 960 * 540 / 20);
    EXPECT_EQ(onEdge, 0);
    EXPECT_TRUE(isBrick(&picture.rgb[(270 * 960 + 480) * 3]));
  };
  auto nothingAt = [](const std::string& name) {
    return [name](const std::string& folder) { EXPECT_FALSE(fs::exists(folder + "/" + name)); };
  };
  // The file still holds what it held.
  auto kept = [](const std::string& name) {
    return [name](const std::string& folder) { EXPECT_EQ(testsupport::readFile(folder + "/" + name), "kept"); };
  };
  const std::string plugin = "--plugin";
  // A path of more bytes than the system looks up (4,096), through folders that are there.
  std::string longPath = "@";
  while (longPath.size() < 4400) longPath += "/.";
  // An output folder whose scene would name its mesh files by paths longer than the system opens.
  std::string deepFolder = "@";
  for (int i = 0; i < 17; ++i) deepFolder += "/" + std::string(250, 'd');
  std::vector<Road> roads = {
      // A scene names its files by the paths they were written at: none is written where those paths could not be
      // opened again.
      {"export into a folder reached by '..' from a folder that is not there",
       {"export", plugin, "%plugin", "--out", "@/new/../x", "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: cannot export to '@/new/../x': '@/new' is not there, and the '..' after it names a folder only "
       "once it is made.",
       [](const std::string& folder) {
         EXPECT_FALSE(fs::exists(folder + "/new"));
         EXPECT_FALSE(fs::exists(folder + "/x"));
       }},
      {"export into a folder deeper than a path the system opens",
       {"export", plugin, "%plugin", "--out", deepFolder, "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: cannot export to '" + deepFolder +
           "': the scene would name its mesh files by paths longer than the 4095 bytes a path the system opens may "
           "take.",
       nothingAt(std::string(250, 'd'))},
      // The plug-in's folder as the system finds it: through a link's "..", not by shortening the text.
      {"the plug-in's folder through a link's parent",
       {plugin, "@/pluginlink/.."},
       0,
       Stream::out,
       "Successfully initialised Zorvan Renderer."},
      // export: good models of each reader, then models that cannot be read; a failed export makes no folder.
      // No texture is baked for the cube: no empty texture folder stays beside its scene.
      {"export OBJ",
       {"export", plugin, "%plugin", "--out", "@/out", "@/cube.obj"},
       0,
       Stream::out,
       "Exported the models in",
       [](const std::string& folder) { EXPECT_FALSE(fs::exists(folder + "/out/textures.cube")); }},
      // A scene name of 248 bytes leaves no room for "textures." before it in a folder's name: no matter while
      // nothing is baked.
      {"export under a name too long for a texture folder, baking nothing",
       {"export", plugin, "%plugin", "--out", "@/long", "--name", std::string(248, 'n'), "@/cube.obj"},
       0,
       Stream::out,
       "Exported the models in",
       [](const std::string& folder) {
         EXPECT_TRUE(fs::is_regular_file(folder + "/long/" + std::string(248, 'n') + ".zvs"));
       }},
      // A path through a link's "..": the folder made and the files written are the ones the system finds there.
      {"export through a link's parent",
       {"export", plugin, "%plugin", "--out", "link/../linked", "cube.obj"},
       0,
       Stream::out,
       "  scene:  @/link/../linked/cube.zvs",
       [](const std::string& folder) {
         EXPECT_TRUE(fs::is_regular_file(folder + "/real/linked/cube.zvs"));
         EXPECT_TRUE(fs::is_directory(folder + "/real/linked/cube_meshes"));
         EXPECT_FALSE(fs::exists(folder + "/linked"));
       }},
      {"check of the scene written through a link's parent",
       {"check", "@/real/linked/cube.zvs"},
       0,
       Stream::out,
       "Scene '@/real/linked/cube.zvs' is whole: "},
      {"materials through a link's parent",
       {"materials", plugin, "%plugin", "--out", "link/../linked.zvm", "@/cube.obj"},
       0,
       Stream::out,
       "Wrote @/link/../linked.zvm, holding:",
       [](const std::string& folder) {
         EXPECT_TRUE(fs::is_regular_file(folder + "/real/linked.zvm"));
         EXPECT_FALSE(fs::exists(folder + "/linked.zvm"));
       }},
      {"export named with the scene's suffix",
       {"export", plugin, "%plugin", "--out", "@/named", "--name", "room.zvs", "@/cube.obj"},
       0,
       Stream::out,
       "  scene:  @/named/room.zvs",
       [](const std::string& folder) {
         EXPECT_TRUE(fs::is_directory(folder + "/named/room_meshes"));
         EXPECT_FALSE(fs::exists(folder + "/named/room.zvs.zvs"));
         // The scene names its mesh files by their whole paths: the folder moved, they are no longer found.
         fs::rename(folder + "/named", folder + "/moved");
       }},
      {"check of a scene whose folder was moved",
       {"check", "@/moved/room.zvs"},
       1,
       Stream::err,
       "hostsim: '@/moved/room.zvs' does not load: "},
      {"export of a model whose material library is missing",
       {"export", plugin, "%plugin", "--out", "@/lost", "@/lost.obj"},
       0,
       Stream::err,
       "hostsim: warning: '@/lost.obj' names the material library 'lost.mtl', which is missing ('@/lost.mtl': no "
       "such file); hostsim gives the materials colours of its own, so it goes on."},
      {"export of a model whose name starts with '-', after the options' end",
       {"export", plugin, "%plugin", "--out", "@/dashed", "--", "-x.obj"},
       0,
       Stream::out,
       "  scene:  @/dashed/-x.zvs"},
      {"export PLY listing vertex_index",
       {"export", plugin, "%plugin", "--out", "@/out", "@/cube.ply"},
       0,
       Stream::out,
       "Exported the models in"},
      {"export missing model",
       {"export", plugin, "%plugin", "@/missing.obj"},
       1,
       Stream::err,
       "hostsim: export failed: Error loading model '@/missing.obj': no such file.",
       absent("zorvan-export")},
      {"export folder",
       {"export", plugin, "%plugin", "--out", "@/never", "@/folder.obj"},
       1,
       Stream::err,
       "hostsim: export failed: Error loading model '@/folder.obj': it is a folder, not a model file.",
       absent("never")},
      {"export empty OBJ",
       {"export", plugin, "%plugin", "@/empty.obj"},
       1,
       Stream::err,
       "hostsim: export failed: The model '@/empty.obj' holds no polygons: it has no face ('f') lines.",
       absent("zorvan-export")},
      {"export garbage",
       {"export", plugin, "%plugin", "@/garbage.obj"},
       1,
       Stream::err,
       "hostsim: export failed: The model '@/garbage.obj' holds no polygons"},
      {"export UTF-16 text",
       {"export", plugin, "%plugin", "@/utf16.obj"},
       1,
       Stream::err,
       "hostsim: export failed: The model '@/utf16.obj' holds no polygons: it is UTF-16 text, and OBJ files are read "
       "as UTF-8: save it as UTF-8 (or ASCII) text.",
       absent("zorvan-export")},
      {"export bad index",
       {"export", plugin, "%plugin", "@/bad_index.obj"},
       1,
       Stream::err,
       "hostsim: export failed: Error loading model '@/bad_index.obj': Position index invalid. (index '9' out of "
       "bounds, on line 5)"},
      {"export PLY without faces",
       {"export", plugin, "%plugin", "@/cloud.ply"},
       1,
       Stream::err,
       "hostsim: export failed: The model '@/cloud.ply' holds no polygons: it has no 'face' element."},
      {"export truncated PLY",
       {"export", plugin, "%plugin", "@/truncated.ply"},
       1,
       Stream::err,
       "hostsim: export failed: Error loading model '@/truncated.ply': read of body failed. A list is longer than "
       "the rest of the file (element 'face', row 1)."},
      {"export of a model format hostsim does not read",
       {"export", plugin, "%plugin", "@/cube.off"},
       1,
       Stream::err,
       "hostsim: export failed: Error loading model '@/cube.off': hostsim reads no '.off' files; the model files it "
       "reads are Wavefront OBJ (.obj), PLY (.ply) and .zvmesh."},
      {"export model without a suffix",
       {"export", plugin, "%plugin", "@/cube"},
       1,
       Stream::err,
       "hostsim: export failed: Error loading model '@/cube': its name has no suffix; the model files it reads are "
       "Wavefront OBJ (.obj), PLY (.ply) and .zvmesh."},
      {"export model the user may not read",
       {"export", plugin, "%plugin", "@/locked.obj"},
       1,
       Stream::err,
       "hostsim: export failed: Error loading model '@/locked.obj': File open failed: Permission denied."},
      {"export model of a path longer than the system takes",
       {"export", plugin, "%plugin", longPath + "/cube.obj"},
       1,
       Stream::err,
       "hostsim: export failed: Error loading model '" + longPath + "/cube.obj': File name too long."},
      // A name the host cannot take is refused before anything is read or written.
      {"export model whose name is not UTF-8",
       {"export", plugin, "%plugin", "--out", "@/latin", "@/" + kLatin1 + ".obj"},
       1,
       Stream::err,
       "hostsim: the model file '@/" + kLatin1Shown + ".obj' is named with bytes that are not UTF-8 text",
       absent("latin")},
      {"export into a folder whose name is not UTF-8",
       {"export", plugin, "%plugin", "--out", "@/" + kLatin1 + "/made", "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: the output folder '@/" + kLatin1Shown + "/made' is named with bytes that are not UTF-8 text",
       absent("made")},
      // check: the scene the first export wrote, one that is not there, and one that includes a file without end.
      {"check",
       {"check", "@/out/cube.zvs"},
       0,
       Stream::out,
       "Scene '@/out/cube.zvs' is whole: ",
       noneStartingWith("hostsim_check_")},
      // A verdict that cannot be written is lost: the run says so and fails, as does a version or help lost so; a
      // reader that went away (a closed pipe, below) is no failure.
      {"check to a full device",
       {"check", "@/out/cube.zvs"},
       1,
       Stream::err,
       "hostsim: cannot write to the standard output: No space left on device.",
       nullptr,
       {},
       std::nullopt,
       testsupport::Output::fullDevice},
      {"check without a standard output",
       {"check", "@/out/cube.zvs"},
       1,
       Stream::err,
       "hostsim: cannot write to the standard output: Bad file descriptor.",
       nullptr,
       {},
       std::nullopt,
       testsupport::Output::closed},
      {"version to a full device",
       {"--version"},
       1,
       Stream::err,
       "hostsim: cannot write to the standard output: No space left on device.",
       nullptr,
       {},
       std::nullopt,
       testsupport::Output::fullDevice},
      {"a road's help to a full device",
       {"export", "--help"},
       1,
       Stream::err,
       "hostsim: cannot write to the standard output: No space left on device.",
       nullptr,
       {},
       std::nullopt,
       testsupport::Output::fullDevice},
      {"export to a full device",
       {"export", plugin, "%plugin", "--out", "@/out", "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: cannot write to the standard output: No space left on device.",
       present("out/cube.zvs"),
       {},
       std::nullopt,
       testsupport::Output::fullDevice},
      // The check writes nothing, so a temporary folder that is not there is nothing to it.
      {"check with a TMPDIR that does not exist",
       {"check", "@/out/cube.zvs"},
       0,
       Stream::out,
       "Scene '@/out/cube.zvs' is whole: ",
       nullptr,
       {{"TMPDIR", "@/nowhere"}}},
      // Text of a document that reaches the terminal is escaped: no line of it drives the terminal or passes for
      // one of hostsim's.
      {"check of a scene including a path with control characters",
       {"check", "@/forged.zvs"},
       1,
       Stream::err,
       "hostsim: '@/forged.zvs' does not load: Failed to open file '@/x\\x1b[2J\\nhostsim: the scene is whole': "
       "No such file or directory."},
      {"model path with a line end",
       {"export", plugin, "%plugin", "@/cube\nhostsim: forged.obj"},
       1,
       Stream::err,
       "hostsim: export failed: Error loading model '@/cube\\nhostsim: forged.obj': no such file."},
      {"command with a line end and an escape sequence",
       {"paint\nhostsim: forged\x1b[2J"},
       2,
       Stream::err,
       "hostsim: unknown command 'paint\\nhostsim: forged\\x1b[2J'."},
      {"check missing scene", {"check", "@/out/missing.zvs"}, 1, Stream::err, "hostsim: "},
      {"check of a model file",
       {"check", "@/cube.ply"},
       1,
       Stream::err,
       "hostsim: '@/cube.ply' is no scene document: a scene is an XML document, and this file does not start with "
       "'<' (it is a model file: 'hostsim export' writes a scene of it)."},
      {"check of a scene that includes a file without end",
       {"check", "@/endless.zvs"},
       1,
       Stream::err,
       "hostsim: '@/endless.zvs' does not load: Failed to read '/proc/self/pagemap': it holds more than the 0 bytes "
       "its size says."},
      // materials and import.
      {"materials",
       {"materials", plugin, "%plugin", "--out", "@/cube.zvm", "@/cube.obj"},
       0,
       Stream::out,
       "Wrote @/cube.zvm, holding:"},
      {"materials of a missing model",
       {"materials", plugin, "%plugin", "--out", "@/none.zvm", "@/missing.obj"},
       1,
       Stream::err,
       "hostsim: material export failed: Error loading model",
       absent("none.zvm")},
      {"import", {"import", plugin, "%plugin", "@/clay.zvm"}, 0, Stream::out, "Materials made: 1"},
      {"import what materials wrote", {"import", plugin, "%plugin", "@/cube.zvm"}, 0, Stream::out, "Materials made: "},
      {"import missing file",
       {"import", plugin, "%plugin", "@/missing.zvm"},
       1,
       Stream::err,
       "hostsim: Cannot import '@/missing.zvm': no such file."},
      {"import of a path longer than the system takes",
       {"import", plugin, "%plugin", longPath + "/clay.zvm"},
       1,
       Stream::err,
       "hostsim: Cannot import '" + longPath + "/clay.zvm': File name too long."},
      {"import folder",
       {"import", plugin, "%plugin", "@/folder.zvm"},
       1,
       Stream::err,
       "hostsim: Cannot import '@/folder.zvm': it is a folder, not a material file."},
      {"import empty file",
       {"import", plugin, "%plugin", "@/empty.zvm"},
       1,
       Stream::err,
       "hostsim: Cannot import '@/empty.zvm': the file is empty; a material file is an XML document."},
      {"import garbage",
       {"import", plugin, "%plugin", "@/garbage.zvm"},
       1,
       Stream::err,
       "hostsim: Cannot import '@/garbage.zvm': it is no material file: a material file is an XML document, and this "
       "file does not start with '<'."},
      {"import truncated file",
       {"import", plugin, "%plugin", "@/truncated.zvm"},
       1,
       Stream::err,
       "hostsim: Cannot import '@/truncated.zvm': Failed to parse material: "},
      {"import a scene",
       {"import", plugin, "%plugin", "@/out/cube.zvs"},
       1,
       Stream::err,
       "hostsim: Cannot import '@/out/cube.zvs': a material file ends in .zvm, a packed one in .pzvm."},
      {"import refused archive",
       {"import", plugin, "%plugin", "@/refused.pzvm"},
       1,
       Stream::err,
       "hostsim: Nothing was imported from '@/refused.pzvm': The archive '@/refused.pzvm' is not imported: the "
       "entry '../../escaped.zvm' leads outside the folder it unpacks into.",
       absent("escaped.zvm")},
      {"import of an archive entry deeper than the system takes",
       {"import", plugin, "%plugin", "@/deep.pzvm"},
       1,
       Stream::err,
       "hostsim: Nothing was imported from '@/deep.pzvm': The archive '@/deep.pzvm' is not imported: the entry '" +
           deepEntry() + "' cannot be unpacked: its path in '@/data/Zorvan for Cinema 4D/materials/deep.pzvm"},
      // render: the model drawn where it stands, in its colour; a model that cannot be read gives no picture.
      {"render",
       {"render", plugin, "%plugin", "--spp", "1", "--out", "@/cube.png", "@/cube.obj"},
       0,
       Stream::out,
       "Status: ",
       bricksInThePicture},
      {"render when the renderer cannot load the scene",
       {"render", plugin, "%plugin", "--out", "@/none.png", "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: render failed: Error build scene failed. ERROR: The scene could not be loaded (error "
       "7).",
       absent("none.png"),
       {{"ZORVAN_STANDIN_FAIL", "initialise"}}},
      {"render when the renderer stops with an error",
       {"render", plugin, "%plugin", "--out", "@/none.png", "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: render failed: ERROR: Render error after 1 passes.",
       absent("none.png"),
       {{"ZORVAN_STANDIN_RENDER_ERROR_AFTER", "1"}}},
      {"render missing model",
       {"render", plugin, "%plugin", "--out", "@/none.png", "@/missing.obj"},
       1,
       Stream::err,
       "hostsim: render failed: Error loading model '@/missing.obj': no such file.",
       absent("none.png")},
      // quick render.
      {"quick render",
       {"quickrender", plugin, "%plugin", "--renderer", "%renderer", "--scene", "@/quick/cube.zvs", "@/cube.obj"},
       0,
       Stream::out,
       "Saved scene to: "},
      {"quick render into a folder whose name is not UTF-8",
       {"quickrender", plugin, "%plugin", "--renderer", "%renderer", "--scene", "@/" + kLatin1 + "/cube.zvs",
        "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: the scene file '@/" + kLatin1Shown + "/cube.zvs' is named with bytes that are not UTF-8 text"},
      {"quick render of a missing model",
       {"quickrender", plugin, "%plugin", "--renderer", "%renderer", "@/none.obj"},
       1,
       Stream::err,
       "hostsim: quick render failed: Error loading model '@/none.obj': no such file."},
      // Full and read-only disks: the file the user asked for and the system's reason.
      {"export on a full disk",
       {"export", plugin, "%plugin", "--out", "@/full", "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: export failed: Error while writing to '@/full/cube.zvs': File too large.",
       nullptr,
       {},
       kFullForScenes},
      {"materials on a full disk",
       {"materials", plugin, "%plugin", "--out", "@/full.zvm", "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: material export failed: Could not write '@/full.zvm': File too large.",
       absent("full.zvm"),
       {},
       kFullForMaterials},
      {"render on a full disk",
       {"render", plugin, "%plugin", "--spp", "1", "--out", "@/full.png", "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: the image was not saved. Could not write the picture '@/full.png': File too large.",
       absent("full.png"),
       {},
       kFullForMaterials},
      {"export into new folders on a full disk",
       {"export", plugin, "%plugin", "--out", "@/new/deeper/out", "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: export failed: Error while writing to '@/new/deeper/out/cube.zvs': File too large.",
       absent("new"),
       {},
       kFullForScenes},
      {"export into a folder it cannot make",
       {"export", plugin, "%plugin", "--out", "@/readonly/out", "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: cannot create the output folder '@/readonly/out': Permission denied."},
      {"export into a read-only folder",
       {"export", plugin, "%plugin", "--out", "@/readonly", "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: export failed: Failed to open file '@/readonly/cube.zvs' for writing: Permission denied."},
      {"materials into a read-only folder",
       {"materials", plugin, "%plugin", "--out", "@/readonly/cube.zvm", "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: material export failed: Could not write '@/readonly/cube.zvm': Permission denied."},
      // A file nobody may write (mode 0444) is not written over, as cp and the shell's > refuse it.
      {"export over a read-only scene",
       {"export", plugin, "%plugin", "--out", "@/kept", "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: export failed: Failed to open file '@/kept/cube.zvs' for writing: Permission denied.",
       kept("kept/cube.zvs")},
      {"materials over a read-only file",
       {"materials", plugin, "%plugin", "--out", "@/kept.zvm", "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: material export failed: Could not write '@/kept.zvm': Permission denied.",
       kept("kept.zvm")},
      {"render over a read-only picture",
       {"render", plugin, "%plugin", "--out", "@/kept.png", "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: the image cannot be saved to '@/kept.png': Permission denied.",
       kept("kept.png")},
      // In a shared sticky folder, nothing is written into a folder another user made there; an export that bakes
      // no image has nothing to write into the texture folder, and leaves it alone.
      {"export beside another user's texture folder in a shared sticky folder, baking nothing",
       {"export", plugin, "%plugin", "--out", "@/sticky-textures", "@/box.obj"},
       0,
       Stream::out,
       "Exported the models in",
       [](const std::string& folder) {
         EXPECT_TRUE(fs::is_regular_file(folder + "/sticky-textures/box.zvs"));
         EXPECT_TRUE(fs::is_empty(folder + "/sticky-textures/textures.box"));
       }},
      {"export beside another user's mesh folder in a shared sticky folder",
       {"export", plugin, "%plugin", "--out", "@/sticky-meshes", "@/box.obj"},
       1,
       Stream::err,
       "hostsim: export failed: The mesh folder '@/sticky-meshes/box_meshes' is not written into: "
       "'@/sticky-meshes/box_meshes' is a folder of another user in a shared sticky folder.",
       nothingAt("sticky-meshes/box.zvs")},
      // The output folder is made as every write makes its folders: never through another user's link in a
      // shared sticky folder, always through the user's own.
      {"export through another user's link in a shared sticky folder",
       {"export", plugin, "%plugin", "--out", "@/sticky-links/theirs/out", "@/box.obj"},
       1,
       Stream::err,
       "hostsim: cannot create the output folder '@/sticky-links/theirs/out': it lies past '@/sticky-links/theirs', "
       "a symbolic link of another user in a shared sticky folder, which is not followed.",
       [](const std::string& folder) { EXPECT_TRUE(fs::is_empty(folder + "/theirs-target")); }},
      {"export through the user's own link beside another user's in a shared sticky folder",
       {"export", plugin, "%plugin", "--out", "@/sticky-links/mine/out", "@/box.obj"},
       0,
       Stream::out,
       "Exported the models in ",
       present("mine-target/out/box.zvs")},
      {"materials of a name longer than the system takes",
       {"materials", plugin, "%plugin", "--out", "@/" + std::string(300, 'n') + ".zvm", "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: material export failed: Could not write '@/" + std::string(300, 'n') + ".zvm': File name too long."},
      {"render into a read-only folder",
       {"render", plugin, "%plugin", "--out", "@/readonly/cube.png", "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: the image cannot be saved to '@/readonly/cube.png': Permission denied."},
      {"quick render with settings that cannot be kept",
       {"quickrender", plugin, "%plugin", "--renderer", "%renderer", "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: quick render failed: the renderer folder could not be kept in the plug-in's settings: Failed "
       "to create directory '@/readonly/Zorvan for Cinema 4D': Permission denied.",
       nullptr,
       {{"XDG_DATA_HOME", "@/readonly"}}},
      {"quick render asking for the renderer with settings that cannot be kept",
       {"quickrender", plugin, "%plugin", "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: quick render failed: The renderer folder could not be kept in the plug-in's settings: Failed "
       "to create directory '@/readonly/Zorvan for Cinema 4D': Permission denied.",
       nullptr,
       {{"XDG_DATA_HOME", "@/readonly"}}},
      {"quick render in a read-only settings folder",
       {"quickrender", plugin, "%plugin", "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: quick render failed: The quick render's lock file '@/read-only-data/Zorvan for Cinema "
       "4D/quickrender.lock' "
       "cannot be opened: Permission denied.",
       nullptr,
       {{"XDG_DATA_HOME", "@/read-only-data"}}},
      // A temporary folder that is not there: the reason, on the standard error.
      {"render with a TMPDIR that does not exist",
       {"render", plugin, "%plugin", "--spp", "1", "--out", "@/none.png", "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: render failed: Failed to create a private texture folder in '@/nowhere': No such file or directory.",
       absent("none.png"),
       {{"TMPDIR", "@/nowhere"}}},
      {"quick render with a TMPDIR that does not exist",
       {"quickrender", plugin, "%plugin", "--renderer", "%renderer", "--scene", "@/quick/none.zvs", "@/cube.obj"},
       1,
       Stream::err,
       "hostsim: quick render failed: cannot make a private folder in '@/nowhere': No such file or directory.",
       absent("none.zvs"),
       {{"TMPDIR", "@/nowhere"}}},
      // A reader that has gone (`| head`) stops nothing: the picture is drawn and saved, nothing is left behind.
      {"render into a closed pipe",
       {"render", plugin, "%plugin", "--spp", "1", "--out", "@/piped.png", "@/cube.obj"},
       0,
       Stream::err,
       "",
       present("piped.png"),
       {},
       std::nullopt,
       testsupport::Output::closedPipe},
      {"quick render into a closed pipe",
       {"quickrender", plugin, "%plugin", "--renderer", "%renderer", "--scene", "@/quick/piped.zvs", "@/cube.obj"},
       0,
       Stream::err,
       "",
       [&](const std::string& folder) {
         present("quick/piped.png")(folder);
         noneStartingWith("hostsim-")(folder);
       },
       {},
       std::nullopt,
       testsupport::Output::closedPipe},
      // Words hostsim does not know are named, with the usage of the command after them; a value out of its
      // range is refused with the range.
      {"unknown road", {"paint", "@/cube.obj"}, 2, Stream::err, "hostsim: unknown command 'paint'."},
      {"help asked for as a road", {"help"}, 2, Stream::err, "hostsim: unknown command 'help' (did you mean --help?)."},
      {"an option of another road, mistyped",
       {"render", "--frame", "1", "@/cube.obj"},
       2,
       Stream::err,
       "hostsim render: unknown option '--frame' (--frames is an option of quickrender)."},
      {"unknown road's usage", {"paint", "@/cube.obj"}, 2, Stream::err, "usage: hostsim"},
      {"mistyped road",
       {"exprot", "@/cube.obj"},
       2,
       Stream::err,
       "hostsim: unknown command 'exprot' (did you mean export?)."},
      {"mistyped option",
       {"quickrender", "--rnder", "@/renderer", "@/cube.obj"},
       2,
       Stream::err,
       "hostsim quickrender: unknown option '--rnder' (did you mean --renderer?)."},
      {"a name of blanks",
       {"export", "--name", "  ", "@/cube.obj"},
       2,
       Stream::err,
       "hostsim export: --name takes a file name with more than blanks, not '  '."},
      {"misspelt option",
       {"quickrender", "--frame", "2", "@/cube.obj"},
       2,
       Stream::err,
       "hostsim quickrender: unknown option '--frame' (did you mean --frames?)."},
      {"misspelt option's usage",
       {"quickrender", "--frame", "2", "@/cube.obj"},
       2,
       Stream::err,
       "usage: hostsim quickrender [--plugin DIR] [--progress] [--renderer DIR] [--frames A-B] [--scene FILE.zvs] "
       "[MODEL...]"},
      {"longer option",
       {"export", "--output", "@/x", "@/cube.obj"},
       2,
       Stream::err,
       "hostsim export: unknown option '--output' (did you mean --out?)."},
      {"option and value in one word",
       {"render", "--out=x.png", "@/cube.obj"},
       2,
       Stream::err,
       "hostsim render: unknown option '--out=x.png': the value follows its option after a space (--out x.png)."},
      {"option of another road",
       {"export", "--spp", "4", "@/cube.obj"},
       2,
       Stream::err,
       "hostsim export: unknown option '--spp' (an option of render)."},
      {"option without its value", {"export", "--out"}, 2, Stream::err, "hostsim export: --out needs a value: DIR."},
      {"option followed by another option",
       {"render", "--out", "--spp", "5", "@/cube.obj"},
       2,
       Stream::err,
       "hostsim render: --out needs a value: FILE.png, not the option '--spp' (a path that starts with '-' is "
       "written ./--spp).",
       absent("--spp")},
      {"model whose name starts with '-' before the options' end",
       {"export", "-x.obj"},
       2,
       Stream::err,
       "hostsim export: unknown option '-x.obj' (a file whose name starts with '-' comes after --)."},
      {"render to a picture that is no PNG",
       {"render", "--out", "@/x.jpg", "@/cube.obj"},
       2,
       Stream::err,
       "hostsim render: --out takes a PNG file name ending in .png, not '@/x.jpg'.",
       absent("x.jpg")},
      {"scene named by its suffix alone",
       {"export", "--name", ".zvs", "@/cube.obj"},
       2,
       Stream::err,
       "hostsim export: --name takes a file name without a slash, not '.zvs'."},
      {"unknown picture",
       {"render", "--picture", "photo", "@/cube.obj"},
       2,
       Stream::err,
       "hostsim render: --picture takes scene or formula, not 'photo'."},
      {"frames that are no range",
       {"quickrender", "--frames", "abc", "@/cube.obj"},
       2,
       Stream::err,
       "hostsim quickrender: --frames takes a frame number A or a range A-B of them, not 'abc'."},
      {"two scenes to check",
       {"check", "@/a.zvs", "@/b.zvs"},
       2,
       Stream::err,
       "hostsim check: takes one file, SCENE.zvs; 2 given."},
      {"nothing to import", {"import"}, 2, Stream::err, "hostsim import: takes one file, FILE.zvm|FILE.pzvm; 0 given."},
  };
  const char* const wrongSamples[] = {"inf", "1e30", "2147483648", "0", "1.5", "-1", "8x"};
  for (const char* samples : wrongSamples)
    roads.push_back({"samples per pixel out of range",
                     {"render", "--spp", samples, "--out", "@/none.png", "@/cube.obj"},
                     2,
                     Stream::err,
                     std::string("hostsim render: --spp takes a whole number of samples per pixel from 1 to 100000, "
                                 "not '") +
                         samples + "'.",
                     absent("none.png")});
  // Help on every road: what it does, its options and their defaults, on the standard output.
  roads.push_back({"help", {"--help"}, 0, Stream::out, "A command-line host for the plug-in. The commands:"});
  roads.push_back({"version", {"--version"}, 0, Stream::out, "hostsim 3.6.12 (Zorvan for Cinema 4D 3.6.12 SDK)"});
  roads.push_back({"version on a road", {"render", "--version"}, 0, Stream::out, "hostsim 3.6.12 "});
  roads.push_back(
      {"the default picture in the help",
       {"render", "-h"},
       0,
       Stream::out,
       "      where the picture is saved, a PNG file (its name ends in .png) (default: zorvan-render.png)"});
  roads.push_back({"help's roads", {"-h"}, 0, Stream::out, "  quickrender  runs \"Render with Zorvan\""});
  roads.push_back({"help of a road", {"render", "--help"}, 0, Stream::out, "Renders the document inside the host"});
  roads.push_back({"an option's default",
                   {"render", "-h"},
                   0,
                   Stream::out,
                   "      renders until there are more than N samples per pixel, N from 1 to 100000 (default: 8)"});
  roads.push_back({"help after other words",
                   {"export", "--out", "@/x", "--help"},
                   0,
                   Stream::out,
                   "      the folder the scene and its mesh folder go into (default: zorvan-export)"});
  for (const char* road : {"export", "quickrender", "materials", "check", "import"})
    roads.push_back({"help of every road", {road, "--help"}, 0, Stream::out, std::string("usage: hostsim ") + road});
  if (::geteuid() != 0)
    std::erase_if(roads,
                  [](const Road& road) { return std::string(road.what).find("another user's") != std::string::npos; });
  fs::create_directory(folder_ / "quick");
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    std::vector<std::unique_ptr<ScopedEnv>> environment;
    for (const auto& [name, value] : road.environment)
      environment.push_back(std::make_unique<ScopedEnv>(name, expand(value)));
    std::optional<testsupport::ScopedFileSizeLimit> fullDisk;
    if (road.fileSizeLimit) fullDisk.emplace(*road.fileSizeLimit);
    const testsupport::ProgramRun result = run(road);
    fullDisk.reset();
    environment.clear();
    EXPECT_EQ(result.status, road.status) << result.out << result.err;
    const std::string& text = road.stream == Stream::out ? result.out : result.err;
    const std::string expected = expand(road.startsWith);
    // A line starts with it: it stands at the start of the text or right after a line's end.
    const bool found = ("\n" + text).find("\n" + expected) != std::string::npos;
    EXPECT_TRUE(found) << "no line starts with: " << expected << "\nout:\n" << result.out << "err:\n" << result.err;
    if (road.afterwards) road.afterwards(folder_.path());
  }
}

// A scene that is not there is said to be missing, once: no verdict on what it would hold.
TEST_F(HostsimRoadsTest, ACheckOfAMissingSceneSaysOnlyThat) {
  const testsupport::ProgramRun result = run({"check", {"check", "@/missing.zvs"}, 1, Stream::err, ""});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, expand("hostsim: '@/missing.zvs' does not load: Failed to open file '@/missing.zvs': No such "
                               "file or directory.\n"));
  EXPECT_EQ(result.out, "");
}

}  // namespace
