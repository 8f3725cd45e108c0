// Whole scene documents loaded into a scene graph: the root element, the completed background and render
// settings, the settings merge (defaults, inifile.xml, the document, the settings text), the white point and
// layer names from the context, includes with their uid offsets and own folders, refused include cycles and
// depths, the bytes one load reads, and the scene-level elements dispatched with the offset.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "parser_test_support.h"
#include "sdk/parser/WholeSceneLoader.h"
#include "sdk/scene/SceneNodeBackgroundSettings.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/SceneNodeSphere.h"
#include "sdk/scene/Mesh.h"
#include "tests/support/ScopedFileStep.h"
#include "tests/support/ScopedMemoryRoom.h"
#include "tests/support/TemporaryFolder.h"
#include "utils/files/FileUtils.h"

namespace Zorvan {
namespace {

const std::string ok = testsupport::kNothingThrown;

std::string scene(const std::string& body) { return "<scene>" + body + "</scene>"; }
std::string sceneData(const std::string& body) { return "<scenedata>" + body + "</scenedata>"; }
std::string includeOf(const std::string& path) { return "<include><pathname>" + path + "</pathname></include>"; }

const std::string diffuseMaterial = "<material><uid>2</uid><name>paint</name><diffuse/></material>";
const std::string sphereWithUID5 =
    "<sphere><uid>5</uid><material_uid>2</material_uid><center>0 0 0</center><radius>1</radius></sphere>";

class WholeSceneLoaderTest : public testing::Test {
 protected:
  WholeSceneLoaderTest() { writeIniFile("<width>1024</width><height>768</height>"); }

  void writeIniFile(const std::string& settings) {
    settings_.write("inifile.xml", "<config><renderer_settings>" + settings + "</renderer_settings></config>");
  }
  SceneParser::ParseDirectories directories() const { return {String(folder_.path()), String(settings_.path())}; }

  // The scene written as scene.zvs and loaded; on failure root stays null and the failure text is returned.
  std::string load(const std::string& document, const std::string& settingsText = "") {
    const std::string path = folder_.write("scene.zvs", document);
    return parserFailureOf(
        [&] { root_ = SceneParser::loadScene(context_, String(path), directories(), String(settingsText)); });
  }

  const SceneNodeRenderSettings& settings() const { return *root_->getRenderSettings(); }
  const SceneNode& child(uint64_t index) const { return *root_->getChildren()[index]; }

  testsupport::TemporaryFolder folder_{"whole_scene"};
  testsupport::TemporaryFolder settings_{"whole_scene_settings"};
  SceneParserContext context_;
  Reference<SceneNodeRoot> root_;
};

TEST_F(WholeSceneLoaderTest, AMaterialDocumentIsNoScene) {
  EXPECT_EQ(load(sceneData("")), "SceneParserExcep: Invalid root element 'scenedata'");
  EXPECT_TRUE(root_.isNull());
}

TEST_F(WholeSceneLoaderTest, AnEmptySceneGetsDefaultBackgroundAndMergedSettings) {
  ASSERT_EQ(load(scene("")), ok);
  EXPECT_EQ(root_->getUID(), 0u);
  ASSERT_EQ(root_->getChildren().size(), 2u);
  EXPECT_EQ(child(0).getType(), NODE_TYPE_BACKGROUND_SETTINGS);
  EXPECT_EQ(child(1).getType(), NODE_TYPE_RENDER_SETTINGS);
  EXPECT_EQ(settings().getInt(String("width")), 1024);       // from inifile.xml
  EXPECT_EQ(settings().getInt(String("max_depth")), 10000);  // a default
  EXPECT_EQ(settings().settings.count(), SceneNodeRenderSettings::getDefaults()->settings.count());
}

TEST_F(WholeSceneLoaderTest, SettingsTextOverDocumentOverIniFileOverDefaults) {
  const std::string document = scene(
      "<renderer_settings><uid>7</uid><name>Mine</name><height>480</height><halt_time>30</halt_time>"
      "</renderer_settings>");
  ASSERT_EQ(load(document, "<halt_time>5</halt_time><verbose>true</verbose>"), ok);
  EXPECT_EQ(settings().getDouble(String("halt_time")), 5.0);    // text over document
  EXPECT_EQ(settings().getInt(String("height")), 480);          // document over inifile.xml
  EXPECT_EQ(settings().getInt(String("width")), 1024);          // inifile.xml over defaults
  EXPECT_TRUE(settings().getBool(String("verbose")));           // text over defaults
  EXPECT_EQ(settings().getDouble(String("max_change")), 0.01);  // defaults
  // The merged node takes the document's node's place, uid and name.
  EXPECT_EQ(child(0).getType(), NODE_TYPE_RENDER_SETTINGS);
  EXPECT_EQ(settings().getUID(), 7u);
  EXPECT_EQ(settings().getName(), "Mine");
  EXPECT_EQ(root_->getChildren().size(), 2u);
}

TEST_F(WholeSceneLoaderTest, UnreadableSettingsEndTheLoad) {
  EXPECT_EQ(
      load(scene(""), "<width>wide</width>").rfind("SceneParserExcep: Error while parsing '--settings' argument: ", 0),
      0u);
  testsupport::TemporaryFolder empty{"whole_scene_no_ini"};
  const std::string path = folder_.write("scene.zvs", scene(""));
  const std::string failure = parserFailureOf([&] {
    SceneParser::loadScene(context_, String(path), {String(), String(empty.path())}, String());
  });
  EXPECT_EQ(failure.rfind("SceneParserExcep: Error reading inifile.xml: ", 0), 0u) << failure;
}

TEST_F(WholeSceneLoaderTest, WhitePointOfTheContextReplacesTheMergedOneUnlessZero) {
  ASSERT_EQ(load(scene("")), ok);
  EXPECT_EQ(settings().whitePoint->x, 1.0 / 3.0);
  context_.whitePoint.y = 0.33;
  ASSERT_EQ(load(scene("")), ok);
  EXPECT_EQ(settings().whitePoint->x, 0.0);
  EXPECT_EQ(settings().whitePoint->y, 0.33);
}

TEST_F(WholeSceneLoaderTest, LayerNamesApplyOnlyWhenTheSettingsHaveNoLayers) {
  const std::string names = "<layer_name><layer_index>1</layer_index><layer_name>sun</layer_name></layer_name>";
  ASSERT_EQ(load(scene(names)), ok);
  ASSERT_EQ(settings().layerSettings.size(), 2u);
  EXPECT_EQ(settings().layerSettings[1]->name, "sun");

  SceneParserContext fresh;
  const std::string path = folder_.write(
      "layers.zvs", scene(names + "<renderer_settings><layer_setting><name>own</name><xyz>1 1 1</xyz><gain>1</gain>"
                                  "</layer_setting></renderer_settings>"));
  root_ = SceneParser::loadScene(fresh, String(path), directories(), String());
  ASSERT_EQ(settings().layerSettings.size(), 1u);
  EXPECT_EQ(settings().layerSettings[0]->name, "own");
}

TEST_F(WholeSceneLoaderTest, AnIncludeIsOffsetByAFreshUID) {
  folder_.write("part.zvm", sceneData(diffuseMaterial + sphereWithUID5 +
                                      "<sphere><material_name>paint</material_name><center>0 0 0</center>"
                                      "<radius>1</radius></sphere>"));
  ASSERT_EQ(load(scene(includeOf("part.zvm"))), ok);
  // The root had handed out no uid, so the offset is 1.
  const auto& material = child(0);
  const auto& sphere = dynamic_cast<const SceneNodeSphere&>(child(1));
  EXPECT_EQ(material.getUID(), 3u);
  EXPECT_EQ(sphere.getUID(), 6u);
  EXPECT_EQ(sphere.material_uid, 3u);
  // A node without uid gets a fresh one when added.
  EXPECT_EQ(child(2).getUID(), 7u);
}

TEST_F(WholeSceneLoaderTest, TwoIncludesOfOneFileGetTwoOffsets) {
  folder_.write("part.zvm", sceneData(sphereWithUID5));
  ASSERT_EQ(load(scene(includeOf("part.zvm") + includeOf("part.zvm"))), ok);
  EXPECT_EQ(child(0).getUID(), 6u);   // offset 1
  EXPECT_EQ(child(1).getUID(), 12u);  // offset 7, the next uid after 6
  EXPECT_EQ(dynamic_cast<const SceneNodeSphere&>(child(1)).material_uid, 9u);
}

TEST_F(WholeSceneLoaderTest, PathsInAnIncludeResolveAgainstItsOwnFolder) {
  testsupport::TemporaryFolder other{"whole_scene_other"};
  other.write("lights.zvm",
              sceneData("<model2><geometry_uid>1</geometry_uid><materials/><ies_profile><material_uid>2</material_uid>"
                        "<path>spot.ies</path></ies_profile></model2>"));
  ASSERT_EQ(load(scene(includeOf(other / "lights.zvm"))), ok);
  const auto& model = dynamic_cast<const SceneNodeModel&>(child(0));
  EXPECT_EQ(model.ies_profiles[0]->path, other / "spot.ies");
}

TEST_F(WholeSceneLoaderTest, AnIncludeCycleIsRefused) {
  folder_.write("self.zvm", sceneData(includeOf("self.zvm")));
  EXPECT_EQ(load(scene(includeOf("self.zvm"))),
            "SceneParserExcep: Refused to include '" + (folder_ / "self.zvm") + "': the document includes itself.");
  folder_.write("a.zvm", sceneData(includeOf("b.zvm")));
  folder_.write("b.zvm", sceneData(includeOf("./a.zvm")));
  EXPECT_EQ(load(scene(includeOf("a.zvm"))),
            "SceneParserExcep: Refused to include '" + (folder_ / "./a.zvm") + "': the document includes itself.");
  // The same file twice side by side is no cycle.
  folder_.write("leaf.zvm", sceneData(""));
  EXPECT_EQ(load(scene(includeOf("leaf.zvm") + includeOf("leaf.zvm"))), ok);
  EXPECT_TRUE(context_.openDocuments.empty());
}

TEST_F(WholeSceneLoaderTest, IncludesNestAtMostSixteenDeep) {
  // level<k>.zvm includes level<k+1>.zvm; the last level includes nothing.
  const auto chain = [&](uint32_t depth) {
    for (uint32_t k = 1; k <= depth; ++k)
      folder_.write("level" + std::to_string(k) + ".zvm",
                    sceneData(k < depth ? includeOf("level" + std::to_string(k + 1) + ".zvm") : sphereWithUID5));
    return load(scene(includeOf("level1.zvm")));
  };
  EXPECT_EQ(chain(SceneParser::kMaxIncludeDepth), ok);
  EXPECT_EQ(chain(SceneParser::kMaxIncludeDepth + 1), "SceneParserExcep: Refused to include '" +
                                                          (folder_ / "level17.zvm") +
                                                          "': includes nest deeper than 16 documents.");
}

TEST_F(WholeSceneLoaderTest, OneLoadReadsAtMost1024IncludedDocuments) {
  // The scene includes wide1.zvm four times, wide<k>.zvm includes wide<k+1>.zvm four times, the last level
  // includes nothing: 4 + 16 + ... + 4^levels documents.
  const auto tree = [&](int levels) {
    std::string fourTimes;
    for (int k = levels; k >= 1; --k) {
      folder_.write("wide" + std::to_string(k) + ".zvm", sceneData(fourTimes));
      const std::string include = includeOf("wide" + std::to_string(k) + ".zvm");
      fourTimes = include + include + include + include;
    }
    return load(scene(fourTimes));
  };
  EXPECT_EQ(tree(4), ok);
  // Of 1364 documents, the 1025th (in the order they are read) is a wide2.zvm.
  EXPECT_EQ(tree(5), "SceneParserExcep: Refused to include '" + (folder_ / "wide2.zvm") +
                         "': one scene load reads at most 1024 included documents.");
  // The count starts again with every load.
  EXPECT_EQ(tree(4), ok);
}

// Each read of a document counts its bytes: a load reads at most twice the bytes of its different documents, or
// 1 MiB where that is more. Links to one file are that file.
TEST_F(WholeSceneLoaderTest, OneLoadReadsAtMostTwiceTheBytesOfItsDifferentDocuments) {
  // 600,000 bytes each: a sphere and a comment.
  const std::string body = sphereWithUID5 + "<!--";
  const std::string big = sceneData(body + std::string(600000 - body.size() - 3 - 23, '-') + "-->");
  ASSERT_EQ(big.size(), 600000u);
  folder_.write("big.zvm", big);
  folder_.write("other.zvm", big);
  ASSERT_EQ(::link((folder_ / "big.zvm").c_str(), (folder_ / "link.zvm").c_str()), 0);
  const std::string refused =
      "': one scene load reads at most twice the bytes of the different files it reads (or 1 "
      "MiB where that is more), counting a file each time it is read.";
  EXPECT_EQ(load(scene(includeOf("big.zvm") + includeOf("big.zvm"))), ok);
  EXPECT_EQ(load(scene(includeOf("big.zvm") + includeOf("big.zvm") + includeOf("big.zvm"))),
            "SceneParserExcep: Refused to include '" + (folder_ / "big.zvm") + refused);
  EXPECT_EQ(load(scene(includeOf("big.zvm") + includeOf("link.zvm") + includeOf("big.zvm"))),
            "SceneParserExcep: Refused to include '" + (folder_ / "big.zvm") + refused);
  // Two different files may each be read twice.
  EXPECT_EQ(load(scene(includeOf("big.zvm") + includeOf("other.zvm") + includeOf("big.zvm") + includeOf("other.zvm"))),
            ok);
  // Small documents may be read again and again up to 1 MiB in all.
  folder_.write("small.zvm", sceneData(""));
  std::string many;
  for (int i = 0; i < 1000; ++i) many += includeOf("small.zvm");
  EXPECT_EQ(load(scene(many)), ok);
}

// A mesh file is counted like a document each time a mesh element names it: a small scene cannot make one load
// read and hold a large file over and over.
TEST_F(WholeSceneLoaderTest, MeshFilesCountInTheBytesOneLoadReads) {
  // One triangle, then comment lines up to 600,000 bytes.
  std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  const std::string comment = "#" + std::string(98, '-') + "\n";
  while (obj.size() + comment.size() <= 600000) obj += comment;
  folder_.write("big.obj", obj);
  // Named apart for each load: the loads share one parser context.
  const auto meshes = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
      text += "<mesh><name>" + std::to_string(count) + "-" + std::to_string(i) +
              "</name><normal_smoothing>false</normal_smoothing><external><path>big.obj</path></external></mesh>";
    return text;
  };
  EXPECT_EQ(load(scene(meshes(2))), ok);
  EXPECT_EQ(load(scene(meshes(3))), "SceneParserExcep: Refused to load mesh file '" + (folder_ / "big.obj") +
                                        "': one scene load reads at most twice the bytes of the different files it "
                                        "reads (or 1 MiB where that is more), counting a file each time it is read.");
}

// One small file of each kind a load reads: a document, and a mesh file of each format. The body of a scene that
// reads one (a mesh named apart for each load: the loads share one parser context).
class FileOfEachKind : public WholeSceneLoaderTest {
 protected:
  FileOfEachKind() {
    Mesh triangle;
    triangle.addUsedMaterial(String("m"));
    for (const Vec3f& p : {Vec3f{0, 0, 0}, Vec3f{1, 0, 0}, Vec3f{0, 1, 0}}) triangle.addVertex(p);
    const uint32_t corners[3] = {0, 1, 2};
    triangle.addTriangle(corners, corners, 0);
    Mesh::writeToFile(String(folder_ / "m.zvmesh"), triangle);
    folder_.write("m.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    folder_.write("m.ply",
                  "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
                  "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n");
    folder_.write("d.zvm", sceneData(sphereWithUID5));
  }

  static std::string body(const std::string& file, const std::string& load) {
    if (file == "d.zvm") return includeOf(file);
    return "<mesh><name>" + file + load + "</name><normal_smoothing>false</normal_smoothing><external><path>" + file +
           "</path></external></mesh>";
  }
};

// A file is counted once it is opened, at the size of the file opened, and read up to that size and no further:
// one of the system's files of size 0 whose content never ends, or a document or mesh file that grows after it was
// counted, is refused instead of read until memory runs out, or read only as far as it was counted.
TEST_F(FileOfEachKind, NoFileIsReadBeyondTheSizeItWasCountedAt) {
  EXPECT_EQ(load(scene(includeOf("/proc/self/pagemap"))),
            "SceneParserExcep: Failed to read '/proc/self/pagemap': it holds more than the 0 bytes its size says.");

  const struct {
    std::string file;
    std::string outcome;  // what the failure says after the file's name; empty: the counted bytes are read
  } cases[] = {
      {"d.zvm", "': it holds more than the "},
      {"m.obj", "': File read failed: it changed while it was read."},
      {"m.ply", "' for reading: it changed while it was read."},
      {"m.zvmesh", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(load(scene(body(c.file, "1"))), ok);
    const std::string grown = folder_ / c.file;
    // The file grows by a comment once its reader opened it and its read was counted.
    std::string failure;
    {
      const testsupport::ScopedFileStep grow([&](FileSteps::Step step, const std::string& path) {
        if (step == FileSteps::Step::AfterOpeningForReading && path == grown)
          std::ofstream(path, std::ios::app) << "<!-- grown -->";
      });
      failure = load(scene(body(c.file, "2")));
    }
    if (c.outcome.empty())
      EXPECT_EQ(failure, ok);
    else
      EXPECT_THAT(failure, testing::HasSubstr("'" + grown + c.outcome));
  }
}

// The file counted is the file read: another file put at the path while the reader opens it (here one that the
// load has read twice already, so that a third read of it would go over the budget) is neither counted nor read.
TEST_F(FileOfEachKind, AFileIsCountedAsTheFileItsReaderOpened) {
  std::string big = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 2 4 3\n";
  big.resize(600000, '\n');
  folder_.write("big.obj", big);
  const auto twice = [](const std::string& load) { return body("big.obj", load + "a") + body("big.obj", load + "b"); };
  ASSERT_EQ(load(scene(twice("") + body("big.obj", "c"))),
            "SceneParserExcep: Refused to load mesh file '" + (folder_ / "big.obj") +
                "': one scene load reads at most twice the bytes of the different files it reads (or 1 MiB where "
                "that is more), counting a file each time it is read.");
  for (const std::string file : {"d.zvm", "m.obj", "m.ply", "m.zvmesh"}) {
    SCOPED_TRACE(file);
    const std::string named = folder_ / file;
    const std::string kept = named + ".kept";
    ASSERT_EQ(::link(named.c_str(), kept.c_str()), 0);
    bool swapped = false;
    std::string failure;
    {
      const testsupport::ScopedFileStep swap([&](FileSteps::Step step, const std::string& path) {
        if (step != FileSteps::Step::BeforeOpeningForReading || path != named || swapped) return;
        const std::string aside = named + ".big";
        swapped =
            ::link((folder_ / "big.obj").c_str(), aside.c_str()) == 0 && ::rename(aside.c_str(), named.c_str()) == 0;
      });
      failure = load(scene(twice(file) + body(file, "swapped")));
    }
    EXPECT_TRUE(swapped);
    EXPECT_EQ(failure, ok);
    // The triangle of the file opened, not the two of the one put in its place.
    if (file != "d.zvm") {
      const Reference<SceneNodeMesh>* read = context_.meshes.find(String(file + "swapped"));
      ASSERT_NE(read, nullptr);
      EXPECT_EQ((*read)->mesh->triangles.size(), 1u);
    }
    ASSERT_EQ(::rename(kept.c_str(), named.c_str()), 0);
  }
}

// A document that cannot fit in the memory the process may use, with the tree parsed from it, is refused by its
// size before a byte of it is read: here an include of 20 GiB (a sparse file) while the process may take 1 GiB more.
TEST_F(WholeSceneLoaderTest, ADocumentThatCannotFitInMemoryIsRefusedUpFront) {
  const std::string huge = folder_ / "huge.zvm";
  { std::ofstream(huge).put('<'); }
  ASSERT_EQ(::truncate(huge.c_str(), off_t(20) << 30), 0);
  std::string failure;
  {
    const testsupport::ScopedMemoryRoom room(RLIMIT_DATA, uint64_t(1) << 30);
    failure = load(scene(includeOf("huge.zvm")));
  }
  EXPECT_THAT(failure,
              testing::StartsWith("SceneParserExcep: Refused to read '" + huge +
                                  "': its 21474836480 bytes and the tree parsed from them cannot fit in the "));
  EXPECT_THAT(failure, testing::EndsWith(" bytes of memory this process may use."));
}

TEST_F(WholeSceneLoaderTest, IncludeFailures) {
  folder_.write("scene_root.zvm", scene(""));
  EXPECT_EQ(load(scene(includeOf("missing.zvm"))),
            "SceneParserExcep: Failed to open file '" + (folder_ / "missing.zvm") + "': No such file or directory.");
  const std::string wrongRoot = load(scene(includeOf("scene_root.zvm")));
  EXPECT_NE(wrongRoot.find("scenedata"), std::string::npos) << wrongRoot;
  EXPECT_EQ(load(scene("<include><path>x</path></include>")),
            "SceneParserExcep: Found unexpected element 'path'." + locationOf("include", 1, 8));
  EXPECT_EQ(load(scene("<include/>")),
            "SceneParserExcep: could not find element 'pathname'." + locationOf("include", 1, 8));
}

TEST_F(WholeSceneLoaderTest, SceneLevelElementsJoinTheRootWithTheIncludesOffset) {
  folder_.write("lights.zvm", sceneData("<rectanglelight><pos>0 0 1</pos><width>1</width><height>1</height>"
                                        "<spectrum><uniform><value>1</value></uniform></spectrum></rectanglelight>"));
  ASSERT_EQ(load(scene("<rectanglelight><pos>0 0 2</pos><width>2</width><height>2</height>"
                       "<spectrum><uniform><value>1</value></uniform></spectrum></rectanglelight>" +
                       includeOf("lights.zvm") + "<unknown/>")),
            "SceneParserExcep: Unknown element type: unknown");
  ASSERT_EQ(load(scene("<rectanglelight><pos>0 0 2</pos><width>2</width><height>2</height>"
                       "<spectrum><uniform><value>1</value></uniform></spectrum></rectanglelight>" +
                       includeOf("lights.zvm"))),
            ok);
  // Numbering restarts with each load; both lights' mesh, material and model, then the completions.
  ASSERT_EQ(root_->getChildren().size(), 8u);
  EXPECT_EQ(child(0).getName(), "Rectangle Light Mesh 0");
  EXPECT_EQ(child(3).getName(), "Rectangle Light Mesh 1");
  // The include's offset took uid 4; its nodes had no uid and get fresh ones.
  const uint32_t uids[6] = {1, 2, 3, 5, 6, 7};
  for (uint64_t i = 0; i < 6; ++i) EXPECT_EQ(child(i).getUID(), uids[i]) << i;
  const auto& model = dynamic_cast<const SceneNodeModel&>(child(5));
  EXPECT_EQ(model.geometry.getPointer(), &child(3));
}

// Uids that all share one bucket of the root's table, one of them repeated: the loader adds the new ones without
// searching their bucket, and the table still holds each uid once, in bucket uid modulo count, the repeated one
// with the later node, as addChild would have left it.
TEST_F(WholeSceneLoaderTest, UidsSharingOneBucketAreEachFoundAndARepeatedUidHoldsTheLaterNode) {
  std::string body = diffuseMaterial;
  const auto sphere = [](uint32_t uid, const std::string& name) {
    return "<sphere><uid>" + std::to_string(uid) + "</uid><name>" + name +
           "</name><material_uid>2</material_uid><center>0 0 0</center><radius>1</radius></sphere>";
  };
  for (uint32_t i = 1; i <= 40; ++i) body += sphere(i << 10, "s" + std::to_string(i));
  body += sphere(7u << 10, "again");
  ASSERT_EQ(load(scene(body)), ok);

  const SceneNode::ChildUIDTable& table = root_->getChildUIDTable();
  // The material, 40 spheres and the two completions; the repeat shares its uid's entry.
  EXPECT_EQ(table.count(), 43u);
  for (uint64_t bucket = 0; bucket < table.bucketCount(); ++bucket)
    for (const auto& entry : table.bucket(bucket)) EXPECT_EQ(entry.key % table.bucketCount(), bucket) << entry.key;
  for (uint32_t i = 1; i <= 40; ++i) {
    const SceneNode* found = root_->findNodeByUID(i << 10);
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(found->getName(), i == 7 ? "again" : "s" + std::to_string(i));
  }
}

}  // namespace
}  // namespace Zorvan
