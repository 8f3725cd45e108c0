// The main job as a user runs it: hostsim exports the demo document (and model files) through the plug-in
// into a private folder, and reads the written scene back with its check verb.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/FileReading.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/SceneRoundTrip.h"
#include "tests/support/NonRegularFiles.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using testsupport::readFile;

// hostsim of the same build: beside the plug-in folder, in tools/hostsim.
fs::path hostsimProgram() { return fs::path(ZV_PLUGIN_FOLDER).parent_path() / "tools" / "hostsim" / "hostsim"; }

using ProcessRun = testsupport::ProgramRun;

class DemoExportTest : public testing::Test {
 protected:
  DemoExportTest() { ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1); }

  // Runs hostsim with the arguments, its output and errors caught in files.
  ProcessRun hostsim(std::vector<std::string> arguments) {
    const fs::path program = hostsimProgram();
    EXPECT_TRUE(fs::exists(program)) << program << " is not built";
    arguments.insert(arguments.begin(), program.string());
    return testsupport::runProgram(arguments, root_.string());
  }

  ProcessRun exportTo(const std::string& folder, const std::vector<std::string>& models = {}) {
    std::vector<std::string> arguments = {"export", "--plugin", ZV_PLUGIN_FOLDER, "--out", (root_ / folder).string()};
    arguments.insert(arguments.end(), models.begin(), models.end());
    return hostsim(arguments);
  }

  static std::vector<fs::path> meshFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".zvmesh") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  }

  // The number after "<label> " in text; -1 when absent.
  static long countIn(const std::string& text, const std::string& label) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex("\\b" + label + " ([0-9]+)"))) return -1;
    return std::stol(m[1]);
  }

  testsupport::TemporaryFolder temporary_{"zv_e2e_demo"};
  const fs::path root_{temporary_.path()};
};

TEST_F(DemoExportTest, DemoDocumentIsExportedWholeWithEveryKindOfNode) {
  const ProcessRun exported = exportTo("demo");
  ASSERT_EQ(exported.status, 0) << exported.out << exported.err;
  const fs::path scene = root_ / "demo" / "demo.zvs";
  EXPECT_THAT(exported.out, HasSubstr("Starting export..."));
  EXPECT_THAT(exported.out, HasSubstr("Saved scene to: " + (root_ / "demo").string() + "/demo.zvs"));
  EXPECT_THAT(exported.out, HasSubstr("  scene:  " + scene.string() + "\n"));
  EXPECT_THAT(exported.out, HasSubstr("  meshes: " + (root_ / "demo" / "demo_meshes").string()));
  ASSERT_TRUE(fs::is_regular_file(scene));
  const std::vector<fs::path> files = meshFiles(root_ / "demo" / "demo_meshes");
  EXPECT_GE(files.size(), 5u);
  EXPECT_EQ(countIn(exported.out, "meshes"), long(files.size()));
  EXPECT_GT(countIn(exported.out, "triangles"), 1000);

  const ProcessRun checked = hostsim({"check", scene.string()});
  ASSERT_EQ(checked.status, 0) << checked.out << checked.err;
  EXPECT_THAT(checked.out, HasSubstr("is whole"));
  EXPECT_THAT(checked.out, HasSubstr(std::to_string(files.size()) + " mesh files loaded"));
  // What the checker read agrees with what the export reported.
  EXPECT_THAT(checked.out, HasSubstr(std::to_string(countIn(exported.out, "triangles")) + " triangles"));
  // The demo puts every part of the export to work.
  EXPECT_EQ(countIn(checked.out, "camera"), 1);
  EXPECT_EQ(countIn(checked.out, "background_settings"), 1);
  EXPECT_EQ(countIn(checked.out, "section_plane"), 1);
  EXPECT_GE(countIn(checked.out, "sphere"), 2);  // the glass ball and the omni light
  EXPECT_GE(countIn(checked.out, "medium"), 1);
  EXPECT_GE(countIn(checked.out, "material"), 10);
  EXPECT_GT(countIn(checked.out, "model2"), countIn(checked.out, "mesh"));  // instances reuse their mesh
  EXPECT_EQ(testsupport::sceneRoundTripDifference(scene.string()), "");
  const std::string document = readFile(scene);
  for (const char* element :
       {"<sunsky>", "<oren_nayar>", "<phong>", "<specular>", "<glossy_transparent>", "<double_sided_thin>",
        "<diffuse_transmitter>", "<blend>", "<blackbody>", "<shader>", "<exit_portal>"})
    EXPECT_THAT(document, HasSubstr(element));
}

TEST_F(DemoExportTest, ModelFilesBecomePolygonObjects) {
  ASSERT_EQ(exportTo("demo").status, 0);
  // A .zvmesh written by the demo and an OBJ of two materials: a quad and a triangle.
  const fs::path zvmesh = meshFiles(root_ / "demo" / "demo_meshes").front();
  const fs::path obj = root_ / "two parts.obj";
  std::ofstream(obj) << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\n"
                        "usemtl Red\nf 1 2 3 4\nusemtl Blue\nf 2 5 3\n";

  const ProcessRun exported = exportTo("models", {obj.string(), zvmesh.string()});
  ASSERT_EQ(exported.status, 0) << exported.out << exported.err;
  // Named after the first model; both models placed, the OBJ with one material per part.
  const fs::path scene = root_ / "models" / "two parts.zvs";
  EXPECT_THAT(exported.out, HasSubstr("  scene:  " + scene.string() + "\n"));
  EXPECT_EQ(countIn(exported.out, "meshes"), 2);
  EXPECT_EQ(countIn(exported.out, "models"), 2);
  const std::string document = readFile(scene);
  EXPECT_THAT(document, HasSubstr("<name>Red</name>"));
  EXPECT_THAT(document, HasSubstr("<name>Blue</name>"));
  const ProcessRun checked = hostsim({"check", scene.string()});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

TEST_F(DemoExportTest, CheckReportsADamagedScene) {
  ASSERT_EQ(exportTo("demo").status, 0);
  const fs::path scene = root_ / "demo" / "demo.zvs";
  const fs::path damaged = meshFiles(root_ / "demo" / "demo_meshes").front();
  fs::resize_file(damaged, fs::file_size(damaged) / 2);
  ProcessRun checked = hostsim({"check", scene.string()});
  EXPECT_EQ(checked.status, 1);
  EXPECT_THAT(checked.err, HasSubstr(damaged.filename().string()));
  EXPECT_THAT(checked.out, HasSubstr("is NOT whole"));

  std::ofstream(scene, std::ios::trunc) << "<scene>\n\t<mesh>\n";
  checked = hostsim({"check", scene.string()});
  EXPECT_EQ(checked.status, 1);
  EXPECT_THAT(checked.err, HasSubstr("does not load: failed to load XML doc"));
}

// The demo document's materials as a material library: converted as the scene export converts them, each once,
// with the fallback materials their empty links refer to, under the root a material file has; and imported back.
TEST_F(DemoExportTest, DemoMaterialsAreWrittenAsAMaterialFile) {
  const fs::path file = root_ / "library" / "demo.zvm";
  fs::create_directories(file.parent_path());
  const ProcessRun written = hostsim({"materials", "--plugin", ZV_PLUGIN_FOLDER, "--out", file.string()});
  ASSERT_EQ(written.status, 0) << written.out << written.err;
  EXPECT_THAT(written.out, HasSubstr("Wrote " + file.string() + ", holding:\n"));
  const std::string document = readFile(file);
  EXPECT_THAT(document, testing::StartsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<scenedata>\n"));
  for (const char* name : {"nullMat", "default", "Concrete", "Warm glow", "Plastic and stone", "Red plastic", "Floor",
                           "Paper screen", "Leaf", "Frosted glass", "Glass"}) {
    EXPECT_THAT(written.out, HasSubstr(std::string("  ") + name + "\n"));
    EXPECT_THAT(document, HasSubstr(std::string("<name>") + name + "</name>"));
  }
  for (const char* kind : {"<phong>", "<oren_nayar>", "<blend>", "<diffuse_transmitter>", "<double_sided_thin>",
                           "<glossy_transparent>", "<specular>", "<base_emission>", "<medium>"})
    EXPECT_THAT(document, HasSubstr(kind));
  // No image was baked, so no texture folder stays behind.
  EXPECT_FALSE(fs::exists(file.parent_path() / "textures.demo"));

  // Imported into a new document through the plug-in's material import, every material comes back as a custom
  // material of its kind (media go into their materials).
  const ProcessRun imported = hostsim({"import", "--plugin", ZV_PLUGIN_FOLDER, file.string()});
  ASSERT_EQ(imported.status, 0) << imported.out << imported.err;
  EXPECT_THAT(imported.out, HasSubstr("Materials made: 11\n"));
  for (const char* line : {"Glass: specular", "Frosted glass: glossy transparent", "Leaf: double-sided thin",
                           "Paper screen: diffuse transmitter", "Floor: Oren-Nayar", "Red plastic: Phong",
                           "Plastic and stone: blend", "Warm glow: diffuse", "Concrete: Phong"})
    EXPECT_THAT(imported.out, HasSubstr(std::string("  ") + line + "\n"));
  EXPECT_THAT(imported.out, testing::Not(HasSubstr("Message:")));
}

TEST_F(DemoExportTest, AnUnreadableModelFailsTheExport) {
  const fs::path bad = root_ / "broken.ply";
  std::ofstream(bad) << "ply\nformat ascii 1.0\nelement vertex 9999999999\nend_header\n";
  const ProcessRun exported = exportTo("bad", {bad.string()});
  EXPECT_EQ(exported.status, 1);
  EXPECT_THAT(exported.err, HasSubstr("export failed"));
  EXPECT_THAT(exported.err, HasSubstr(bad.string()));
  EXPECT_FALSE(fs::exists(root_ / "bad" / "broken.zvs"));
}

// What a command would write over is replaced only when it is a regular file: a folder, a FIFO, a socket or a
// link to a FIFO there fails the command with the reason and stays as it was. A link to a file is followed.
TEST_F(DemoExportTest, OutputsThatAreNoRegularFilesAreRefusedAndStay) {
  for (const testsupport::NonRegularKind& kind : testsupport::nonRegularKinds()) {
    // The picture's name ends in .png, as render takes it.
    const struct {
      std::string road;
      std::string target;
      std::string saying;
    } runs[] = {
        {"render", (root_ / kind.name).string() + ".png", "hostsim: the image cannot be saved to '"},
        {"materials", (root_ / kind.name).string(), "hostsim: material export failed: Could not write '"},
    };
    for (const auto& run : runs) {
      SCOPED_TRACE(run.road + " over a " + kind.name);
      testsupport::makeNonRegular(run.target, kind.kind);
      const std::string before = testsupport::kindAt(run.target);
      const std::string reason = kind.kind == testsupport::NonRegular::LinkToFifo
                                     ? "it leads to '" + run.target + ".fifo', which is a FIFO, not a regular file."
                                     : "it is a " + before + ", not a regular file.";
      const ProcessRun ran = hostsim({run.road, "--plugin", ZV_PLUGIN_FOLDER, "--out", run.target});
      EXPECT_EQ(ran.status, 1);
      EXPECT_THAT(ran.err, HasSubstr(run.saying + run.target + "': " + reason)) << ran.err;
      EXPECT_EQ(testsupport::kindAt(run.target), before);
    }
  }

  // The scene an export writes into its folder is refused the same way.
  fs::create_directories(root_ / "scenes");
  testsupport::makeNonRegular((root_ / "scenes" / "demo.zvs").string(), testsupport::NonRegular::Fifo);
  const ProcessRun exported = exportTo("scenes");
  EXPECT_EQ(exported.status, 1);
  EXPECT_THAT(exported.err, HasSubstr("Failed to open file '" + (root_ / "scenes" / "demo.zvs").string() +
                                      "' for writing: it is a FIFO, not a regular file."));
  EXPECT_EQ(testsupport::kindAt((root_ / "scenes" / "demo.zvs").string()), "FIFO");

  // A link is followed: the material file goes where it leads, and the link stays.
  testsupport::writeFile((root_ / "kept.zvm").string(), "old");
  fs::create_symlink("kept.zvm", root_ / "link.zvm");
  const ProcessRun written =
      hostsim({"materials", "--plugin", ZV_PLUGIN_FOLDER, "--out", (root_ / "link.zvm").string()});
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(testsupport::kindAt((root_ / "link.zvm").string()), "symbolic link");
  EXPECT_THAT(readFile((root_ / "kept.zvm").string()), testing::StartsWith("<?xml"));
}

// A disk that fills up while the export writes: the road fails with the system's reason, never says it saved,
// and takes away what it had written (mesh files, the texture folder, the output folder it made).
TEST_F(DemoExportTest, AWriteThatFailsLeavesNothingBehind) {
  fs::create_directories(root_ / "materials");
  const std::string materialFile = (root_ / "materials" / "lib.zvm").string();
  const struct {
    const char* road;
    std::vector<std::string> arguments;
    fs::path folder;  // where nothing may be left
  } runs[] = {
      {"export", {"export", "--plugin", ZV_PLUGIN_FOLDER, "--out", (root_ / "full").string()}, root_ / "full"},
      {"materials", {"materials", "--plugin", ZV_PLUGIN_FOLDER, "--out", materialFile}, root_ / "materials"},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.road);
    ProcessRun ran;
    {
      // Small mesh files fit; the demo's larger ones and its scene do not.
      const testsupport::ScopedFileSizeLimit full(5000);
      ran = hostsim(run.arguments);
    }
    EXPECT_EQ(ran.status, 1);
    EXPECT_THAT(ran.err, HasSubstr("File too large")) << ran.err;
    EXPECT_THAT(ran.out, Not(HasSubstr("Saved scene to")));
    EXPECT_TRUE(!fs::exists(run.folder) || fs::is_empty(run.folder)) << run.folder;
  }
}

// What can be known before the work is done is checked before it: a picture that could not be saved stops the
// render before it renders, and a scene's name is a file name in the --out folder, never a path out of it.
TEST_F(DemoExportTest, OutputsThatCannotBeWrittenAreRefusedBeforeTheWork) {
  const std::string picture = (root_ / "missing" / "x.png").string();
  const ProcessRun rendered = hostsim({"render", "--plugin", ZV_PLUGIN_FOLDER, "--out", picture});
  EXPECT_EQ(rendered.status, 1);
  EXPECT_THAT(rendered.err,
              HasSubstr("hostsim: the image cannot be saved to '" + picture + "': No such file or directory."));
  EXPECT_THAT(rendered.out, Not(HasSubstr("Status:")));

  for (const std::string name : {"../escaped", "sub/x", ".."}) {
    SCOPED_TRACE(name);
    const ProcessRun exported =
        hostsim({"export", "--plugin", ZV_PLUGIN_FOLDER, "--out", (root_ / "out").string(), "--name", name});
    EXPECT_EQ(exported.status, 2);
    EXPECT_THAT(exported.err, HasSubstr("--name takes a file name without a slash, not '" + name + "'."));
    EXPECT_FALSE(fs::exists(root_ / "out"));
    EXPECT_FALSE(fs::exists(root_ / "escaped.zvs"));
  }
}

}  // namespace
