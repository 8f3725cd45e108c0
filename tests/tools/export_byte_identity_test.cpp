// The files an export writes are the same bytes whatever the number of threads that made them: the demo document,
// a large grid (welded and corner meshes, host Phong normals) and a run of instances long enough for the threaded
// scene writer, exported while the test's thread may run on one processor and on more (as under taskset: the
// plug-in sizes its threads by the processors it may run on; a machine with fewer processors than a case asks for
// runs it on all it has). Every .zvs and .zvmesh is compared with
// a digest of the file the export wrote when these cases were made, so that reworking how the export spreads or
// reuses its work cannot change a byte unnoticed. In a scene, $DIR stands for the scene's folder, $PLUGIN for the
// plug-in's folder and "Mesh #k" for the k-th mesh node's name (mesh nodes are numbered per process).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <regex>
#include <string>

#include "platform/host/BaseContainer.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/HostIds.h"
#include "platform/host/PolygonObject.h"
#include "platform/host/TextureTag.h"
#include "platform/host/harness/HostHarness.h"
#include "source/PluginIds.h"
#include "source/RenderSettingsLookup.h"
#include "source/export/RenderSettingsIds.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "tests/support/FileReading.h"
#include "tests/support/ScopedAffinity.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/hostsim/DemoDocument.h"
#include "tools/hostsim/DocumentBuilding.h"
#include "tools/hostsim/PluginSession.h"
#include "tools/hostsim/SceneExport.h"
#include "tools/hostsim/SceneSetup.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScopedEnv;

// The file names and digests of one export's files, in name order.
using Digests = std::map<std::string, std::string>;

// 64-bit FNV-1a of the bytes with their count, as text.
std::string digestOf(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3u;
  char text[48];
  std::snprintf(text, sizeof text, "%zu:%016llx", bytes.size(), static_cast<unsigned long long>(hash));
  return text;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The scene's text with its folder, the plug-in's folder (presets are named where they lie) and the mesh nodes'
// names made independent of the run and of where the build lives.
std::string normalisedScene(std::string text, const std::string& folder) {
  replaceAll(text, folder, "$DIR");
  replaceAll(text, ZV_PLUGIN_FOLDER, "$PLUGIN");
  const std::regex meshName("(<mesh>\\s*<uid>[0-9]+</uid>\\s*<name>)([^<]*)(</name>)");
  std::string out;
  int k = 0;
  std::sregex_iterator it(text.begin(), text.end(), meshName), end;
  std::size_t copied = 0;
  for (; it != end; ++it) {
    const std::smatch& m = *it;
    out.append(text, copied, std::size_t(m.position(0)) - copied);
    out += m[1].str() + "Mesh #" + std::to_string(++k) + m[3].str();
    copied = std::size_t(m.position(0) + m.length(0));
  }
  out.append(text, copied, std::string::npos);
  return out;
}

// A grid of side x side quads 1000 units wide, gently waved, with a Phong tag and a custom material, followed by
// host instances of it, each at a place of its own.
void buildGridDocument(BaseDocument* document, LONG side, LONG instances) {
  addRenderSettings(document, 640, 480, nullptr, ZORVAN_RS_SCENE_UNIT_CM);
  BaseMaterial* material = BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL);
  material->SetName("Grid material");
  material->GetDataInstance()->SetLong(ZMAT_TYPE, ZMAT_TYPE_PHONG);
  document->InsertMaterial(material);

  PolygonObject* grid = makeGrid(side, [](Real u, Real v) {
    return Vector(1000.0f * (u - 0.5f), 20.0f * std::sin(u * 31.0f) * std::cos(v * 17.0f), 1000.0f * (v - 0.5f));
  });
  grid->MakeTag(Tphong);
  TextureTag* texture = TextureTag::Alloc();
  texture->SetMaterial(material);
  appendTag(grid, texture);
  appendObject(document, grid);
  for (LONG k = 0; k < instances; ++k) {
    BaseObject* instance = BaseObject::Alloc(Oinstance);
    instance->GetDataInstance()->SetLink(INSTANCE_LINK, grid);
    instance->GetDataInstance()->SetBool(INSTANCE_RENDER_INSTANCE, TRUE);
    instance->SetMl(at(1100.0f * float(k % 100 + 1), 0.0f, 1100.0f * float(k / 100)));
    appendObject(document, instance);
  }
}

class ExportByteIdentityTest : public testing::Test {
 protected:
  void SetUp() override {
    host_.setDateTime(tagDateTime{2010, 12, 1, 10, 0, 7});
    host_.setTimer(1000, 4);
    ASSERT_TRUE(session_.started()) << session_.error();
  }
  // Exports the document on `threads` processors into a folder of its own; the digests of the scene (normalised)
  // and of every mesh file.
  Digests exportWith(BaseDocument* document, unsigned threads, const std::string& name) {
    const fs::path folder = fs::path(work_.path()) / (name + "-" + std::to_string(threads));
    fs::create_directories(folder);
    ExportResult exported;
    {
      testsupport::ScopedAffinity held(threads);
      EXPECT_GT(held.processors(), 0u);
      exported = exportFrame(document, (folder / "scene.zvs").string());
    }
    Digests digests;
    digests["scene.zvs"] = digestOf(normalisedScene(testsupport::readFile(exported.scenePath), folder.string()));
    for (const fs::directory_entry& entry : fs::directory_iterator(exported.meshFolder))
      digests[entry.path().filename().string()] = digestOf(testsupport::readFile(entry.path().string()));
    return digests;
  }

  // Exports at each thread count and compares every file with the expected digests.
  void expectSameBytes(BaseDocument* document, const std::string& name, std::initializer_list<unsigned> threadCounts,
                       const Digests& expected) {
    for (const unsigned threads : threadCounts) {
      const Digests digests = exportWith(document, threads, name);
      EXPECT_EQ(digests, expected) << name << " with " << threads << " threads wrote:\n" << listed(digests);
    }
  }

  // The grid document exported with the render setting that turns vertex merging off set as given.
  void expectGridBytes(Bool noVertexMerge, const std::string& name, std::initializer_list<unsigned> threadCounts,
                       const Digests& expected) {
    BaseContainer* settings = findRenderSettings(host_.document());
    ASSERT_NE(settings, nullptr);
    settings->SetBool(ZORVAN_RS_NO_VERTEX_MERGE, noVertexMerge);
    expectSameBytes(host_.document(), name, threadCounts, expected);
  }

  static std::string listed(const Digests& digests) {
    std::string text;
    for (const auto& [file, digest] : digests) text += "      {\"" + file + "\", \"" + digest + "\"},\n";
    return text;
  }

  testsupport::TemporaryFolder work_{"zv_export_bytes"};
  ScopedEnv xdg_{"XDG_DATA_HOME", work_ / "data"};
  ScopedEnv tmp_{"TMPDIR", work_.path()};
  HostHarness host_;
  PluginSession session_{ZV_PLUGIN_FOLDER};
};

TEST_F(ExportByteIdentityTest, DemoDocument) {
  buildDemoDocument(host_.document());
  expectSameBytes(host_.document(), "demo", {1, 2, 3, 8},
                  {{"mesh_1245072209_104.zvmesh", "148:268cce703f621f41"},
                   {"mesh_1585506395_9004.zvmesh", "9048:fb19bdef0e4ec9dd"},
                   {"mesh_1607217029_128.zvmesh", "172:77dbf172f25f3e79"},
                   {"mesh_1670875665_128.zvmesh", "172:78aae88255823099"},
                   {"mesh_172843350_372.zvmesh", "424:557ac5da1418e704"},
                   {"mesh_2022519923_128.zvmesh", "172:fbe2e8147d80ecf9"},
                   {"mesh_2527715884_356.zvmesh", "400:728d85baee586032"},
                   {"mesh_2616720312_104.zvmesh", "148:4ed39357e7659081"},
                   {"mesh_2875325643_79492.zvmesh", "79536:df32a1425c193baa"},
                   {"mesh_330538279_128.zvmesh", "172:cf22d8dcb94ce8f9"},
                   {"mesh_3333537702_128.zvmesh", "172:17464023c5110699"},
                   {"mesh_3639084851_104.zvmesh", "148:bf2860c4b51087e1"},
                   {"mesh_486117647_128.zvmesh", "172:343e63af7c89a5f9"},
                   {"mesh_509893725_1088.zvmesh", "1132:57c8b031d349f538"},
                   {"mesh_515417335_128.zvmesh", "172:8b37e3ec42b5e0b9"},
                   {"mesh_532779115_128.zvmesh", "172:12af6b20cd7123f9"},
                   {"mesh_53409052_128.zvmesh", "172:e3aa980066961cf9"},
                   {"mesh_998026702_128.zvmesh", "172:64cf2e8fad3b3cf9"},
                   {"scene.zvs", "33466:e36e6d9f8b768aca"}});
}

// 320 x 320 quads: the mesh export and the weld share their work among up to three
// threads, and the corner mesh is large enough for its checksum to be taken in pieces.
TEST_F(ExportByteIdentityTest, LargeGridWeldedAndByCorner) {
  buildGridDocument(host_.document(), 320, 0);
  expectGridBytes(
      TRUE, "welded", {1, 3, 8},
      {{"mesh_3612818956_6983724.zvmesh", "6983768:5022d5bb36acbc3b"}, {"scene.zvs", "5905:6953603cf3fbca72"}});
  expectGridBytes(
      FALSE, "corners", {1, 3, 8},
      {{"mesh_2139102591_16793612.zvmesh", "16793656:ed6b5577d3af883d"}, {"scene.zvs", "5905:d80fbd09306082d5"}});
}

// 410 x 410 quads, welded: five threads and more, where the weld cuts its work into more than eight parts.
TEST_F(ExportByteIdentityTest, LargerGridWeldedInMoreParts) {
  buildGridDocument(host_.document(), 410, 0);
  expectGridBytes(
      TRUE, "larger", {1, 5, 8},
      {{"mesh_222394748_11457084.zvmesh", "11457128:4855f38f5a5c709e"}, {"scene.zvs", "5905:0110156c61e9cdbb"}});
}

// A small grid and 4,100 instances of it: the scene writer formats the long run of model elements on its own
// workers or, limited to one thread, alone.
TEST_F(ExportByteIdentityTest, LongRunOfInstances) {
  buildGridDocument(host_.document(), 4, 4100);
  expectSameBytes(
      host_.document(), "instances", {1, 3},
      {{"mesh_3654342984_1388.zvmesh", "1432:ba0e4fb9548e244a"}, {"scene.zvs", "1701165:42283ad8a94f4ab9"}});
}

}  // namespace
