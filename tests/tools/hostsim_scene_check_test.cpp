// hostsim's check of a written scene, loaded as the renderer loads it: what it proves whole, and every kind of
// broken scene or file it refuses with a message instead of crashing, blocking or calling it whole.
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
    "\t<mesh>\n\t\t<uid>1</uid>\n\t\t<name>m</name>\n\t\t<normal_smoothing>false</normal_smoothing>\n"
    "\t\t<external>\n\t\t\t<path>m.zvmesh</path>\n\t\t</external>\n\t</mesh>\n"
    "\t<material>\n\t\t<uid>2</uid>\n\t\t<name>NaN</name>\n\t\t<null_material/>\n\t</material>\n"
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

// The loader refuses the "Inf" and "NaN" words and a short matrix itself; a number beyond the double range loads
// as infinite and is found by the check.
TEST_F(SceneCheckTest, BrokenNumbersAndTransformsAreProblems) {
  struct Case {
    std::string text;
    std::string problem;
  };
  const std::string noLoad = "'" + dir_ + "/scene.zvs' does not load: ";
  const Case cases[] = {
      {changed("0 1.5 -2", "0 Inf -2"),
       noLoad + "Failed to parse Vec3 from '0 Inf -2'.  (In element 'keyframe', around line 24, column 9)"},
      {changed("0 1.5 -2", "NaN 1.5 -2"),
       noLoad + "Failed to parse Vec3 from 'NaN 1.5 -2'.  (In element 'keyframe', around line 24, column 9)"},
      {changed("<angle>0.5", "<angle>1e999"),
       "model2 'Object' (uid 3): the rotation angle of keyframe 0 is not finite."},
      {changed("0 1.5 -2", "0 1e999 -2"), "model2 'Object' (uid 3): the position of keyframe 0 is not finite."},
      {changed("2 0 0 0 1 0 0 0 -1", "1 0 0 0 1 0 1 0 0"),
       "model2 'Object' (uid 3): its rotation matrix flattens space (its determinant is 0)."},
      {changed("2 0 0 0 1 0 0 0 -1", "1 0 0 0 1 0"),
       noLoad + "syntax error while parsing Matrix.  (In element 'rotation', around line 19, column 9)"},
      {changed("0 0.6 0.8", "0 0.6 0.6"),
       "model2 'Object' (uid 3): the rotation axis of keyframe 0 has the length 0.848528, not 1."},
      // The mesh file does not use it, yet it is a number of the scene.
      {changed("<normal_smoothing>false</normal_smoothing>",
               "<normal_smoothing>false</normal_smoothing><scale>1e400</scale>"),
       noLoad + "The mesh's scale is not a finite number.  (In element 'mesh', around line 3, column 5)"},
  };
  for (const Case& c : cases) {
    const SceneCheckReport report = check(c.text);
    ASSERT_EQ(report.problems.size(), 1u) << c.problem;
    EXPECT_EQ(report.problems[0], c.problem);
  }
}

// Numbers inside materials and media load as infinite the same way: spectra, scalar parameters and medium
// coefficients are found, each named by its element; a material called "NaN" is no number.
TEST_F(SceneCheckTest, NonFiniteNumbersInsideMaterialsAreProblems) {
  const std::string medium =
      "\t<medium>\n\t\t<uid>5</uid>\n\t\t<name>water</name>\n\t\t<precedence>10</precedence>\n\t\t<basic>\n"
      "\t\t\t<ior>1.33</ior>\n\t\t\t<cauchy_b_coeff>0</cauchy_b_coeff>\n\t\t\t<absorption_coefficient>\n"
      "\t\t\t\t<constant>\n\t\t\t\t\t<uniform>\n\t\t\t\t\t\t<value>1e999</value>\n\t\t\t\t\t</uniform>\n"
      "\t\t\t\t</constant>\n\t\t\t</absorption_coefficient>\n\t\t</basic>\n\t</medium>\n";
  struct Case {
    std::string text;
    std::string problem;
  };
  const Case cases[] = {
      {changed("<null_material/>",
               "<diffuse><albedo><constant><rgb><rgb>0.5 1e999 0.5</rgb><gamma>2.2</gamma></rgb></constant>"
               "</albedo></diffuse>"),
       "material 'NaN' (uid 2): <rgb> ('0.5 Inf 0.5') is not finite."},
      {changed("<null_material/>",
               "<oren_nayar><albedo><constant><uniform><value>0.5</value></uniform></constant></albedo>"
               "<sigma><constant>-1e999</constant></sigma></oren_nayar>"),
       "material 'NaN' (uid 2): <constant> ('-Inf') is not finite."},
      {changed("\t<material>", medium + "\t<material>"), "medium 'water' (uid 5): <value> ('Inf') is not finite."},
  };
  for (const Case& c : cases) {
    const SceneCheckReport report = check(c.text);
    ASSERT_EQ(report.problems.size(), 1u) << c.problem << (report.problems.empty() ? "" : "\n" + report.problems[0]);
    EXPECT_EQ(report.problems[0], c.problem);
  }
}

// Every other number of the loaded graph is checked too: the camera's, a mesh's settings, a model's emission
// scale, the tone mapping's and a scatter's density. (A mesh file's scale is applied as the file is read, and an
// OBJ file's vertices scaled beyond the float range are refused there.)
TEST_F(SceneCheckTest, NonFiniteNumbersOfEveryNodeAreProblems) {
  const std::string camera =
      "\t<camera>\n\t\t<uid>7</uid>\n\t\t<name>Camera</name>\n"
      "\t\t<aperture_radius>0.001</aperture_radius>\n\t\t<focus_distance>2</focus_distance>\n"
      "\t\t<sensor_width>0.036</sensor_width>\n\t\t<lens_sensor_dist>0.05</lens_sensor_dist>\n"
      "\t\t<keyframe>\n\t\t\t<time>0</time>\n\t\t\t<pos>0 0 0</pos>\n"
      "\t\t\t<rotation_quaternion>\n\t\t\t\t<axis>0 0 1</axis>\n\t\t\t\t<angle>0</angle>\n"
      "\t\t\t</rotation_quaternion>\n\t\t</keyframe>\n"
      "\t\t<up>0 0 1</up>\n\t\t<forwards>1 0 0</forwards>\n\t</camera>\n";
  const auto withCamera = [&](const std::string& what, const std::string& with) {
    std::string text = camera;
    text.replace(text.find(what), what.size(), with);
    return changed("</scene>", text + "</scene>");
  };
  const std::string smoothing = "<normal_smoothing>false</normal_smoothing>";
  struct Case {
    std::string text;
    std::string problem;
  };
  const Case cases[] = {
      {withCamera("<up>0 0 1", "<up>0 0 1e400"), "camera 'Camera' (uid 7): <up> ('0 0 Inf') is not finite."},
      {withCamera("<forwards>1 0 0", "<forwards>-1e400 0 0"),
       "camera 'Camera' (uid 7): <forwards> ('-Inf 0 0') is not finite."},
      {withCamera("<focus_distance>2", "<focus_distance>1e999"),
       "camera 'Camera' (uid 7): <focus_distance> ('Inf') is not finite."},
      {withCamera("<sensor_width>0.036", "<sensor_width>1e999"),
       "camera 'Camera' (uid 7): <sensor_width> ('Inf') is not finite."},
      {changed(smoothing, smoothing + "\n\t\t<subdivide_pixel_threshold>1e400</subdivide_pixel_threshold>"),
       "mesh 'm' (uid 1): its subdivide_pixel_threshold is not finite."},
      {changed("\t\t<materials>",
               "\t\t<emission_scale>\n\t\t\t<material_uid>2</material_uid>\n"
               "\t\t\t<measure>luminous_flux</measure>\n\t\t\t<value>1e999</value>\n"
               "\t\t</emission_scale>\n\t\t<materials>"),
       "model2 'Object' (uid 3): <value> ('Inf') is not finite."},
      {changed("</scene>",
               "\t<tonemapping>\n\t\t<uid>8</uid>\n\t\t<name>T</name>\n\t\t<linear>\n"
               "\t\t\t<scale>1e999</scale>\n\t\t</linear>\n\t</tonemapping>\n</scene>"),
       "tonemapping 'T' (uid 8): <scale> ('Inf') is not finite."},
      {changed("</scene>",
               "\t<scatter>\n\t\t<uid>9</uid>\n\t\t<name>s</name>\n\t\t<shader>\n"
               "\t\t\t<shader>c</shader>\n\t\t</shader>\n\t\t<geometry_uid>1</geometry_uid>\n"
               "\t\t<materials>\n\t\t\t<material_uid>2</material_uid>\n\t\t</materials>\n"
               "\t\t<density>1e999</density>\n\t</scatter>\n</scene>"),
       "scatter 's' (uid 9): <density> ('Inf') is not finite."},
  };
  for (const Case& c : cases) {
    const SceneCheckReport report = check(c.text);
    ASSERT_EQ(report.problems.size(), 1u) << c.text << (report.problems.empty() ? "" : "\n" + report.problems[0]);
    EXPECT_EQ(report.problems[0], c.problem);
  }
  // Each of them once written finite is whole.
  EXPECT_TRUE(check(withCamera("<up>0 0 1", "<up>0 0 1")).problems.empty());
}

// What binds a scene together: unique uids, references that name nodes of the right kind, and a material for
// every material index of a model's mesh.
TEST_F(SceneCheckTest, BrokenReferencesAreProblems) {
  const auto problemsOf = [&](const std::string& text) { return check(text).problems; };
  using Problems = std::vector<std::string>;
  EXPECT_EQ(problemsOf(changed("<uid>2</uid>", "<uid>1</uid>")), Problems{"Two nodes sharing the same UID 1:\nm, NaN"});
  EXPECT_EQ(problemsOf(changed("<material_uid>2</material_uid>", "<material_uid>7</material_uid>")),
            Problems{"While processing node 'Object', UID 3:  Failed to find material for UID 7"});
  EXPECT_EQ(problemsOf(changed("<geometry_uid>1</geometry_uid>", "<geometry_uid>2</geometry_uid>")),
            Problems{"Referenced node did not have type SceneNodeMesh or SceneNodeParametricSurface"});
  EXPECT_EQ(problemsOf(changed("\t\t\t<material_uid>2</material_uid>\n", "")),
            Problems{"Model (UID 3, name 'Object') has a different number of materials assigned than the geometry "
                     "references.\nnum materials assigned: 0, geometry num materials referenced: 1.  SDK Users: make "
                     "sure you call endOfModel() on ZorvanMesh objects"});
}

TEST_F(SceneCheckTest, NormalsOfAMeshFileMustBeUnitLength) {
  writeMesh(Vec3f{0, 0, 2});
  const SceneCheckReport report = check(kWholeScene);
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_EQ(report.problems[0], "mesh 'm' (uid 1): the normal of vertex 0 has the length 2.000000, not 1.");
}

// Files TinyXML cannot be given: a folder (it would allocate a bogus size), a FIFO (the read would block), a file
// whose content never ends (the system's files of size 0) and a document nested deeper than the parser's stack
// allows.
TEST_F(SceneCheckTest, FilesThatCannotBeReadSafelyAreRefused) {
  const auto noLoad = [&](const std::string& path) { return "'" + path + "' does not load: "; };
  const std::string endless =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<scene><include><pathname>/proc/self/pagemap</pathname></include></scene>\n";
  ASSERT_EQ(endless.size(), 113u);
  EXPECT_EQ(check(endless).problems,
            std::vector<std::string>{noLoad(dir_ + "/scene.zvs") +
                                     "Failed to read '/proc/self/pagemap': it holds more than the 0 bytes its size "
                                     "says."});
  EXPECT_EQ(checkScene(dir_).problems, std::vector<std::string>{noLoad(dir_) + "Failed to open file '" + dir_ +
                                                                "': it is a folder, not a regular file."});
  const std::string fifo = dir_ + "/fifo.zvs";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(checkScene(fifo).problems, std::vector<std::string>{noLoad(fifo) + "Failed to open file '" + fifo +
                                                                "': it is a FIFO, not a regular file."});

  std::string deep;
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  for (int i = 0; i < 200000; ++i) deep += "</a>";
  const std::string scene = dir_ + "/scene.zvs";
  EXPECT_EQ(check(deep).problems, std::vector<std::string>{noLoad(scene) + "failed to load XML doc from path '" +
                                                           scene + "': Elements nest deeper than 256 levels."});

  // 256 levels are parsed (and then found to hold no scene element).
  std::string within = "<scene>";
  for (int i = 1; i < 256; ++i) within += "<a>";
  for (int i = 1; i < 256; ++i) within += "</a>";
  within += "</scene>";
  EXPECT_EQ(check(within).problems, std::vector<std::string>{noLoad(scene) + "Unknown element type: a"});
  // Comments and CDATA sections open no level.
  std::string flat = "<scene>";
  for (int i = 0; i < 300; ++i) flat += "<!-- <a> --><![CDATA[<a>]]>";
  EXPECT_TRUE(check(flat + "</scene>").problems.empty());
}

// A mesh file that holds no polygon is refused as the export of that model file refuses it; one that holds a
// polygon is whole.
TEST_F(SceneCheckTest, AMeshFileWithoutPolygonsIsAProblem) {
  const struct {
    const char* what;
    std::string obj;
    std::string why;  // empty: whole
  } cases[] = {
      {"a triangle", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", ""},
      {"vertices without faces", "v 0 0 0\nv 1 0 0\n", "it has no face ('f') lines"},
      {"only a face without area", "v 0 0 0\nv 1 0 0\nv 2 0 0\nf 1 2 3\n", "every face of it has (nearly) no area"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string obj = folder_.write("m.obj", c.obj);
    // The mesh alone: a model would ask it for a material its file does not name.
    std::string scene = changed("<path>m.zvmesh</path>", "<path>m.obj</path>");
    scene = scene.substr(0, scene.find("\t<material>")) + "</scene>\n";
    const SceneCheckReport report = check(scene);
    const std::vector<std::string> expected =
        c.why.empty() ? std::vector<std::string>{}
                      : std::vector<std::string>{"The model '" + obj + "' holds no polygons: " + c.why + "."};
    EXPECT_EQ(report.problems, expected);
  }
}

}  // namespace
