// hostsim's check of a written scene: what it proves whole, and every kind of broken scene or file it refuses
// with a message instead of crashing, blocking or calling it whole.
#include "tools/hostsim/SceneCheck.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "sdk/scene/Mesh.h"
#include "tests/support/TemporaryFolder.h"

namespace {

// A scene of one mesh (a triangle with normals, in "m.zvmesh" beside it), one material and one model.
const std::string kWholeScene =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
    "<scene>\n"
    "\t<mesh>\n\t\t<uid>1</uid>\n\t\t<name>m</name>\n\t\t<external>\n\t\t\t<path>m.zvmesh</path>\n\t\t</external>\n"
    "\t</mesh>\n"
    "\t<material>\n\t\t<uid>2</uid>\n\t\t<name>NaN</name>\n\t</material>\n"
    "\t<model2>\n\t\t<uid>3</uid>\n\t\t<geometry_uid>1</geometry_uid>\n"
    "\t\t<rotation>\n\t\t\t<matrix>\n\t\t\t\t2 0 0 0 1 0 0 0 -1 \n\t\t\t</matrix>\n\t\t</rotation>\n"
    "\t\t<keyframe>\n\t\t\t<time>0</time>\n\t\t\t<pos>0 1.5 -2</pos>\n"
    "\t\t\t<rotation_quaternion>\n\t\t\t\t<axis>0 0.6 0.8</axis>\n\t\t\t\t<angle>0.5</angle>\n"
    "\t\t\t</rotation_quaternion>\n\t\t</keyframe>\n"
    "\t\t<materials>\n\t\t\t<material_uid>2</material_uid>\n\t\t</materials>\n"
    "\t</model2>\n"
    "</scene>\n";

class SceneCheckTest : public testing::Test {
 protected:
  SceneCheckTest() { writeMesh(Vec3f{0, 0, 1}); }

  // The triangle's mesh file, every vertex with the given normal as it is (not made unit length).
  void writeMesh(const Vec3f& normal) {
    Zorvan::Mesh mesh;
    mesh.addUsedMaterial(Zorvan::String("m"));
    for (const Vec3f& p : {Vec3f{0, 0, 0}, Vec3f{1, 0, 0}, Vec3f{0, 1, 0}}) mesh.addVertexWithNormal(p, Vec3f{0, 0, 1});
    for (Vec3f& n : mesh.normals) n = normal;
    const uint32_t corners[3] = {0, 1, 2};
    mesh.addTriangle(corners, corners, 0);
    Zorvan::Mesh::writeToFile(Zorvan::String(dir_ + "/m.zvmesh"), mesh);
  }

  SceneCheckReport check(const std::string& text) { return checkScene(folder_.write("scene.zvs", text)); }

  // The scene with its first occurrence of what replaced by with.
  static std::string changed(const std::string& what, const std::string& with) {
    std::string text = kWholeScene;
    const size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return at == std::string::npos ? text : text.replace(at, what.size(), with);
  }

  testsupport::TemporaryFolder folder_{"zv_scene_check"};
  const std::string& dir_ = folder_.path();
};

TEST_F(SceneCheckTest, WholeSceneHasNoProblems) {
  const SceneCheckReport report = check(kWholeScene);
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
  EXPECT_EQ(report.meshFiles, 1u);
  EXPECT_EQ(report.triangles, 1u);
  EXPECT_EQ(report.elements.at("model2"), 1u);
}

TEST_F(SceneCheckTest, BrokenNumbersAndTransformsAreProblems) {
  struct Case {
    std::string text;
    const char* problem;
  };
  const Case cases[] = {
      {changed("0 1.5 -2", "0 Inf -2"), "line 24, <pos> holds the number '0 Inf -2', which is not finite."},
      {changed("0 1.5 -2", "NaN 1.5 -2"), "line 24, <pos> holds the number 'NaN 1.5 -2', which is not finite."},
      {changed("<angle>0.5", "<angle>1e999"), "line 27, <angle> holds the number '1e999', which is not finite."},
      {changed("2 0 0 0 1 0 0 0 -1", "1 0 0 0 1 0 1 0 0"),
       "line 18, <matrix> is not a rotation: it flattens space (its determinant is 0)."},
      {changed("2 0 0 0 1 0 0 0 -1", "1 0 0 0 1 0"),
       "line 18, <matrix> does not hold the nine numbers of a rotation matrix."},
      {changed("0 0.6 0.8", "0 0.6 0.6"), "line 26, <axis> is no rotation axis: its length is 0.848528, not 1."},
  };
  for (const Case& c : cases) {
    const SceneCheckReport report = check(c.text);
    ASSERT_EQ(report.problems.size(), 1u) << c.problem;
    EXPECT_EQ(report.problems[0], c.problem);
  }
}

TEST_F(SceneCheckTest, NormalsOfAMeshFileMustBeUnitLength) {
  writeMesh(Vec3f{0, 0, 2});
  const SceneCheckReport report = check(kWholeScene);
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_EQ(report.problems[0], "line 3, <mesh>: the normal of vertex 0 has the length 2.000000, not 1.");
}

// Files TinyXML cannot be given: a folder (it would allocate a bogus size), a FIFO (the read would block) and a
// document nested deeper than the parser's stack allows.
TEST_F(SceneCheckTest, FilesThatCannotBeReadSafelyAreRefused) {
  const std::string noScene = "' is no scene file: it cannot be opened, or it is a folder or another special file.";
  EXPECT_EQ(checkScene(dir_).problems, std::vector<std::string>{"'" + dir_ + noScene});
  ASSERT_EQ(::mkfifo((dir_ + "/fifo.zvs").c_str(), 0600), 0);
  EXPECT_EQ(checkScene(dir_ + "/fifo.zvs").problems, std::vector<std::string>{"'" + dir_ + "/fifo.zvs" + noScene});

  std::string deep;
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  for (int i = 0; i < 200000; ++i) deep += "</a>";
  const SceneCheckReport report = check(deep);
  EXPECT_EQ(report.problems, std::vector<std::string>{"'" + dir_ +
                                                      "/scene.zvs' nests its elements more than 256 levels deep; "
                                                      "it is not read."});

  // 256 levels are read (and then found to be no scene).
  std::string within = "<scene>";
  for (int i = 1; i < 256; ++i) within += "<a>";
  for (int i = 1; i < 256; ++i) within += "</a>";
  within += "</scene>";
  EXPECT_TRUE(check(within).problems.empty());
  // Comments, CDATA sections and empty elements open no level.
  std::string flat = "<scene>";
  for (int i = 0; i < 300; ++i) flat += "<!-- <a> --><![CDATA[<a>]]><a/><b x='>'/>";
  EXPECT_TRUE(check(flat + "</scene>").problems.empty());
}

}  // namespace
