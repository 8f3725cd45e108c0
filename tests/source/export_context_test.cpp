// The export context and the driver's small services: the texture folders, the exposure time, the light-layer
// keys, per-frame scene file names, elapsed times, light-layer names, metadata and the motion-blur tag lookup.
#include "source/export/ExportContext.h"

#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/harness/HostHarness.h"
#include "sdk/scene/SceneNodeMetaData.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "source/export/ElapsedTime.h"
#include "source/export/LightLayers.h"
#include "source/export/MetaDataExport.h"
#include "source/export/MotionBlurTagLookup.h"
#include "source/export/SceneExporter.h"
#include "source/export/SceneFileNames.h"
#include "source/export/TemporaryTextureFolder.h"
#include "tests/source/PluginTestSupport.h"
#include "tests/source/export_test_fixtures.h"
#include "tests/support/OtherUser.h"
#include "sdk/scene/ZorvanException.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace exporttest;
namespace fs = plugintest::fs;

// Converts to UTF-8 so that host strings can be compared with plain literals and are readable in
// failure messages.
std::string text(const String& s) { return ToUtf8(s); }

// Provides a host document and a scratch folder for scene files. Tests that need several
// independent documents make a ScratchDocument for each case instead, and LightLayersTest builds
// on this class for its scene paths.
class ExportContextTest : public testing::Test {
 protected:
  BaseDocument* doc() { return host_.document(); }
  Filename sceneFile(const std::string& name = "scene.zvs") { return Filename((dir_ / name).c_str()); }

  HostHarness host_;
  testsupport::TemporaryFolder dir_{"zv_export_context"};
};

TEST_F(ExportContextTest, StoresTheFrameAndMakesTheTextureFolderBesideTheSceneForItsFirstImage) {
  // The numbers after the null image list are the frame, width and height, then the animation,
  // noVertexMerge, verbose and preview flags. A null list with preview 0 places the texture folder
  // beside the scene; the in-host case further down passes a list and preview 1.
  ExportContext context(doc(), sceneFile("quickrender.zvs"), nullptr, 12, 640, 480, 1, 1, 1, 0);
  EXPECT_EQ(context.document, doc());
  EXPECT_EQ(text(context.sceneDirectory.GetString()), dir_.path());
  EXPECT_EQ(text(context.baseName), "quickrender");
  EXPECT_EQ(text(context.textureDirectory.GetString()), dir_ / "textures.quickrender");
  // The constructor only works out the path. The directory is made by the first textureFolder()
  // call, so an export that bakes nothing leaves no empty folder behind.
  EXPECT_FALSE(fs::exists(dir_ / "textures.quickrender"));
  EXPECT_EQ(text(context.textureFolder().GetString()), dir_ / "textures.quickrender");
  EXPECT_TRUE(fs::is_directory(dir_ / "textures.quickrender"));
  EXPECT_EQ(context.frame, 12);
  EXPECT_EQ(context.width, 640);
  EXPECT_EQ(context.height, 480);
  EXPECT_EQ(context.animation, 1);
  EXPECT_EQ(context.noVertexMerge, 1);
  EXPECT_EQ(context.verbose, 1);
  EXPECT_EQ(context.preview, 0);
  // Only the private folder of an in-host render has an owner that removes it; the one beside the
  // scene has none.
  EXPECT_EQ(context.textureFolderOwner, nullptr);
  EXPECT_EQ(context.clayRender, 0);
  EXPECT_EQ(context.gpu, 0);
  EXPECT_EQ(context.clayColour, Vector(0.71f, 0.62f, 0.53f));
  EXPECT_EQ(context.nullMaterialUid, NO_NODE_UID);
  EXPECT_EQ(context.defaultMaterialUid, NO_NODE_UID);
  EXPECT_EQ(context.lightMaterialUid, NO_NODE_UID);
  EXPECT_EQ(context.exitPortalMaterialUid, NO_NODE_UID);
  EXPECT_EQ(context.renderSettings, nullptr);
  // No render settings: the document's unit (centimetres in a new host).
  EXPECT_FLOAT_EQ(context.unitScale, 0.01f);

  // A second export of the scene finds its folder in place.
  ExportContext again(doc(), sceneFile("quickrender.zvs"), nullptr, 13, 640, 480, 1, 1, 1, 0);
  EXPECT_EQ(text(again.textureFolder().GetString()), dir_ / "textures.quickrender");
  EXPECT_TRUE(fs::is_directory(dir_ / "textures.quickrender"));
}

// The texture folder beside the scene is judged only when an image is about to go into it: a scene whose name
// leaves no room for the folder's, or whose folder is another user's link in a shared sticky folder, exports
// while nothing is baked, and is refused at its first image.
// Meshes go into the scene's mesh folder as they are made only for a scene that can be written; the folder is
// not made yet.
TEST_F(ExportContextTest, MeshesAreWrittenBesideASceneThatCanBeWritten) {
  ExportContext context(doc(), sceneFile(), nullptr, 0, 640, 480, 0, 1, 0, 0);
  EXPECT_EQ(context.meshFolder, "");
  // The first path lies in a directory that does not exist, and the second is itself a directory,
  // so neither can be opened as a scene file.
  for (const std::string& unwritable : {dir_ / "missing/scene.zvs", dir_.path()}) {
    context.writeMeshesBesideScene(unwritable);
    EXPECT_EQ(context.meshFolder, "") << unwritable;
  }
  context.writeMeshesBesideScene(dir_ / "scene.zvs");
  // The name is the scene's base name plus "_meshes", taken from the path passed in here.
  EXPECT_EQ(context.meshFolder, dir_ / "scene_meshes");
  EXPECT_FALSE(fs::exists(dir_ / "scene_meshes"));
  // Counts every entry in the folder. Zero means that finding out whether scene.zvs can be written
  // left no file behind either.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 0);
}

TEST_F(ExportContextTest, TheTextureFolderIsJudgedOnlyWhenAnImageGoesIntoIt) {
  std::string why;
  const std::string root = testsupport::rootSharedWithOtherUser(why);
  // Without a second user to act as, root is empty and the shared folder is made inside the
  // fixture's own; the link case then becomes an ordinary scene.
  const testsupport::TemporaryFolder shared("zv_texture_folder", root.empty() ? dir_.path() : root);
  // Mode 01777 is writable by everyone, with the sticky bit limiting who may remove or rename an
  // entry. It is set with chmod because the umask would cut down a mode given at creation.
  ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
  const std::string theirs = shared / "theirs";
  fs::create_directory(theirs);
  // The link has to be created while acting as the other user, since its owner is what the refusal
  // depends on. The && skips this when there is no such user.
  const bool twoUsers = !root.empty() && testsupport::asOtherUser(
                                             [&] { fs::create_directory_symlink(theirs, shared / "textures.linked"); });
  // File names are commonly limited to 255 bytes. With 247 letters the scene name has 247 + 4 =
  // 251 and fits, but "textures." adds 9 and makes 256, one too many.
  const std::string longName(247, 'n');
  const std::string cannot = "The texture folder '" + (shared / "textures.");
  const struct {
    std::string scene;
    std::string refusal;  // at the first image; empty: the folder is made
  } cases[] = {
      {"scene.zvs", ""},
      {longName + ".zvs", cannot + longName + "' is not written into: it could not be looked at: File name too long."},
      {std::string(248, 'n') + ".zvs",
       cannot + std::string(248, 'n') + "' is not written into: it could not be looked at: File name too long."},
      {"linked.zvs", twoUsers ? cannot + "linked' is not written into: '" + (shared / "textures.linked") +
                                    "' is a symbolic link of another user in a shared sticky folder."
                              : ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene.substr(0, 20));
    // Constructed outside the try block on purpose: the context must come into being even for a
    // scene whose texture folder will be refused, so an exception here fails the test.
    ExportContext context(doc(), Filename((shared / c.scene).c_str()), nullptr, 0, 640, 480, 0, 0, 0, 0);
    std::string refusal;
    try {
      context.textureFolder();
    } catch (const Zorvan::ZorvanException& e) {
      refusal = e.what().toStdString();
    }
    // The text stays empty when nothing is thrown, so this one comparison catches a missing
    // refusal, an unexpected one and a wrong message.
    EXPECT_EQ(refusal, c.refusal);
  }
  // Nothing may have been written through the link into the other user's folder.
  EXPECT_TRUE(fs::is_empty(theirs));
}

TEST_F(ExportContextTest, InHostRenderBakesIntoAPrivateFolderThatGoesWithItsLastOwner) {
  testsupport::TemporaryFolder tmp("zv_export_tmp");
  // The private folder is made under TMPDIR. Pointing that at an empty folder of the test's own
  // allows the last check to prove that nothing remains.
  plugintest::ScopedEnv env("TMPDIR", tmp.path());
  BakedImageList baked;
  std::shared_ptr<TemporaryTextureFolder> kept;
  std::string first;
  {
    ExportContext context(doc(), sceneFile(), &baked, 0, 640, 480, 0, 1, 0, 1);
    // Same scene and same image list, yet it must get a folder of its own, so that two renders do
    // not overwrite each other's images.
    ExportContext other(doc(), sceneFile(), &baked, 0, 640, 480, 0, 1, 0, 1);
    // Fatal, because the owner is dereferenced two lines below.
    ASSERT_NE(context.textureFolderOwner, nullptr);
    first = text(context.textureDirectory.GetString());
    EXPECT_EQ(first, context.textureFolderOwner->path());
    EXPECT_EQ(fs::path(first).parent_path(), fs::path(tmp.path()));
    EXPECT_THAT(fs::path(first).filename().string(), testing::StartsWith("zorvan_textures_"));
    EXPECT_NE(text(other.textureDirectory.GetString()), first);
    struct stat st {};
    ASSERT_EQ(::stat(first.c_str(), &st), 0);
    // Only the owner may enter, read or write the folder; the mask drops the file-type bits that
    // st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Nothing is made beside the scene.
    EXPECT_FALSE(fs::exists(dir_ / "textures.scene"));
    // Puts a file in the folder, so its removal later has to cope with contents and not just an
    // empty directory.
    plugintest::writeFile(first + "/baked.jpg", "image");
    // The render keeps the folder while it runs.
    kept = context.textureFolderOwner;
  }
  EXPECT_TRUE(fs::exists(first + "/baked.jpg"));
  kept.reset();
  EXPECT_FALSE(fs::exists(first));
  // Covers the second context's folder as well, which had no other owner.
  EXPECT_TRUE(fs::is_empty(tmp.path()));
}

TEST_F(ExportContextTest, ExposureTimeFromTheCameraTagsShutterSpeed) {
  struct Case {
    const char* what;
    bool tag;
    bool hasSpeed;
    Real speed;
    Real expected;
  };
  // The time is 1 / speed for a speed above zero, so 500 gives 0.002 and 0.5 gives 2. A missing
  // tag, a missing value, zero and a negative speed all fall back to 0.05, which avoids a division
  // by zero and a negative time.
  const Case cases[] = {
      {"no tag", false, false, 0.0f, 0.05f},  {"tag at 500", true, true, 500.0f, 1.0f / 500.0f},
      {"tag at 0.5", true, true, 0.5f, 2.0f}, {"tag without shutter speed", true, false, 0.0f, 0.05f},
      {"tag at 0", true, true, 0.0f, 0.05f},  {"tag below 0", true, true, -125.0f, 0.05f},
  };
  for (const Case& c : cases) {
    // A new document for each case, so that no camera or tag from an earlier one is found.
    ScratchDocument scratch;
    BaseObject* camera = addSceneCamera(scratch.doc);
    if (c.tag) {
      BaseContainer bc;
      if (c.hasSpeed) bc.SetReal(CAMERATAG_SHUTTER_SPEED, c.speed);
      addCameraTag(camera, bc);
    }
    ExportContext context(scratch.doc, sceneFile(), nullptr, 0, 640, 480, 0, 0, 0, 0);
    EXPECT_EQ(context.shutterTime, c.expected) << c.what;
    // The flag records that the tag exists, not that its shutter speed is usable: it is 1 for the
    // cases at 0 and below as well.
    EXPECT_EQ(context.cameraInfo.hasCameraTag, c.tag ? 1 : 0) << c.what;
  }
}

TEST_F(ExportContextTest, SceneCameraSettingsAreCopiedWhenTheExportStarts) {
  {
    ExportContext none(doc(), sceneFile(), nullptr, 0, 640, 480, 0, 0, 0, 0);
    EXPECT_EQ(none.cameraInfo.camera, nullptr);
    EXPECT_EQ(none.cameraInfo.cameraData.GetEntryCount(), 0);
    EXPECT_EQ(none.cameraInfo.hasCameraTag, 0);
  }
  BaseObject* camera = addSceneCamera(doc());
  BaseTag* tag = addCameraTag(camera, cameraTagInitValues());
  ExportContext context(doc(), sceneFile(), nullptr, 0, 640, 480, 0, 0, 0, 0);
  // Changed after the context was made. The checks below must still see the old values, 2000 and
  // 16, so a scene edited during an export does not alter its camera.
  camera->GetDataInstance()->SetReal(CAMERA_FOCUS, 1.0f);
  tag->GetDataInstance()->SetReal(CAMERATAG_F_NUMBER, 2.0f);
  // The camera itself is kept as a pointer to the scene's object; it is the settings that are
  // copied.
  EXPECT_EQ(context.cameraInfo.camera, camera);
  EXPECT_EQ(context.cameraInfo.hasCameraTag, 1);
  EXPECT_EQ(context.cameraInfo.cameraData.GetReal(CAMERA_FOCUS), 2000.0f);
  EXPECT_EQ(context.cameraInfo.tagData.GetReal(CAMERATAG_F_NUMBER), 16.0f);
}

TEST_F(ExportContextTest, RenderSettingsAndTheirSceneUnit) {
  BaseContainer rs = newRenderSettings();
  rs.SetLong(ZORVAN_RS_SCENE_UNIT, ZORVAN_RS_SCENE_UNIT_CUSTOM);
  rs.SetReal(ZORVAN_RS_CUSTOM_UNIT_SCALE, 0.0254f);
  PluginVideoPost* vp = addRenderSettingsPost(doc(), rs);
  ExportContext context(doc(), sceneFile(), nullptr, 0, 640, 480, 0, 0, 0, 0);
  // Compares addresses: the context points at the post's own container, unlike the camera
  // settings, which it copies. The post therefore has to outlive the context's use of it.
  EXPECT_EQ(context.renderSettings, vp->GetDataInstance());
  // An exact comparison works because the custom scale is passed on unchanged.
  EXPECT_EQ(context.unitScale, 0.0254f);
}

TEST_F(ExportContextTest, LightLayerIndicesFollowFirstUse) {
  ExportContext context(doc(), sceneFile(), nullptr, 0, 640, 480, 0, 0, 0, 0);
  EXPECT_EQ(context.getOrAssignId(-2), 0);
  EXPECT_EQ(context.getOrAssignId(-1), 1);
  EXPECT_EQ(context.getOrAssignId(7), 2);
  EXPECT_EQ(context.getOrAssignId(-1), 1);
  // Key 0 is an ordinary key with no claim to index 0; three keys came before it, so it gets 3.
  EXPECT_EQ(context.getOrAssignId(0), 3);
  EXPECT_EQ(context.getOrAssignId(7), 2);
  // Six calls with four distinct keys: a repeated key returns its index and adds no entry.
  EXPECT_EQ(context.lightLayerIds.size(), 4u);
}

TEST(SceneFileNames, FrameNumbersAndTextureFolder) {
  struct Case {
    LONG frame;
    LONG animation;
    const char* expected;
  };
  // The number is padded to six characters but never cut: 1234567 keeps all seven digits, and the
  // minus sign of -1 uses one place, giving -00001. With animation 0 the frame is left out
  // altogether.
  const Case cases[] = {
      {0, 1, "quickrender_frame000000.zvs"},
      {7, 1, "quickrender_frame000007.zvs"},
      {12, 1, "quickrender_frame000012.zvs"},
      {123456, 1, "quickrender_frame123456.zvs"},
      {1234567, 1, "quickrender_frame1234567.zvs"},
      {-1, 1, "quickrender_frame-00001.zvs"},
      {7, 0, "quickrender.zvs"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text(makeFrameSceneFileName("quickrender", c.frame, c.animation, ".zvs")), c.expected) << c.frame;
  EXPECT_EQ(text(makeTextureFolderName("quickrender")), "textures.quickrender");
}

TEST(ElapsedTime, SecondsOnlyAndMinuteForms) {
  HostHarness host;
  struct Case {
    LONG elapsedMs;
    Bool secondsOnly;
    const char* expected;
  };
  // Without secondsOnly, whole minutes are split off first: 125250 ms is 2 x 60000 with 5250 left,
  // hence 2 m, 5.250 s. With it, 61500 ms stays 61.500 s.
  const Case cases[] = {
      {4, TRUE, "0.004 s"},           {4, FALSE, "0 m, 0.004 s"},
      {61500, FALSE, "1 m, 1.500 s"}, {125250, FALSE, "2 m, 5.250 s"},
      {61500, TRUE, "61.500 s"},      {0, FALSE, "0 m, 0.000 s"},
  };
  for (const Case& c : cases) {
    // The start is always 5000, so the host clock is set to the start plus the wanted duration.
    host.setTimer(5000 + c.elapsedMs);
    EXPECT_EQ(text(formatElapsedTime(5000, c.secondsOnly)), c.expected) << c.elapsedMs;
  }
  // A clock that wrapped around between the readings.
  host.setTimer(INT32_MIN + 3);
  // From INT32_MAX the clock takes one step to INT32_MIN and three more, 4 ms in all. A plain
  // signed subtraction would overflow here, so the difference has to be taken modulo 2^32.
  EXPECT_EQ(text(formatElapsedTime(INT32_MAX, TRUE)), "0.004 s");
}

// Runs a small export around addLightLayers: keys are registered in the given order, as lights
// would do, and the names are read back from the render-settings node by index.
class LightLayersTest : public ExportContextTest {
 protected:
  // The layer names the render-settings node holds after addLightLayers, for user layer 3 named as given.
  std::vector<std::string> namesAfterExport(const std::vector<LONG>& keysInOrder, const char* layer4Name,
                                            bool withRenderSettings = true) {
    ScratchDocument scratch;
    if (withRenderSettings) {
      BaseContainer rs = newRenderSettings();
      // The name parameters have consecutive ids starting at the first layer, so + 3 addresses key
      // 3, which is shown to the user as layer 4.
      if (layer4Name) rs.SetString(ZORVAN_RS_LIGHT_LAYER_NAME_1 + 3, layer4Name);
      addRenderSettingsPost(scratch.doc, rs);
    }
    // Made after the post is added, since the context looks up the render settings in its
    // constructor.
    ExportContext context(scratch.doc, sceneFile(), nullptr, 0, 640, 480, 0, 0, 0, 0);
    SceneExporter exporter;
    exporter.setContext(&context);
    for (LONG key : keysInOrder) context.getOrAssignId(key);
    Reference<Zorvan::SceneNodeRenderSettings> node = Zorvan::SceneNodeRenderSettings::getDefaults();
    // count() asks without registering. Calling getOrAssignId straight away would add a sun layer
    // to cases that have none.
    if (context.lightLayerIds.count(-2)) assignLightLayer(exporter, "Sun", context.getOrAssignId(-2));
    if (context.lightLayerIds.count(-1)) assignLightLayer(exporter, "Sky", context.getOrAssignId(-1));
    addLightLayers(exporter, node);
    std::vector<std::string> names;
    for (const Reference<Zorvan::LayerSetting>& layer : node->layerSettings) {
      names.push_back(layer->name.toStdString());
      // Each layer starts out neutral: weights of 1 and a gain of 1 leave its light unchanged.
      EXPECT_EQ(layer->xyz, (Vec3d{1.0, 1.0, 1.0}));
      EXPECT_EQ(layer->gain, 1.0);
    }
    return names;
  }
};

TEST_F(LightLayersTest, UserNamesFollowTheDefaultName) {
  EXPECT_THAT(namesAfterExport({3}, "Key"), testing::ElementsAre("Layer 4: Key"));
  EXPECT_THAT(namesAfterExport({3}, nullptr), testing::ElementsAre("Layer 4"));
  // An empty name that is set differs from one that is not: the separator is still written after
  // the default name.
  EXPECT_THAT(namesAfterExport({3}, ""), testing::ElementsAre("Layer 4: "));
  EXPECT_THAT(namesAfterExport({3}, "Key", false), testing::ElementsAre("Layer 4"));
  // A named layer that no light uses makes no layer.
  EXPECT_THAT(namesAfterExport({}, "Key"), testing::ElementsAre());
  // The highest user key; names count from 1, so key 9 becomes Layer 10.
  EXPECT_THAT(namesAfterExport({9}, nullptr), testing::ElementsAre("Layer 10"));
}

TEST_F(LightLayersTest, IndexFollowsFirstUseAndNameFollowsTheUserNumber) {
  // Position comes from the order of use, the name from key + 1: key 2 is third and reads Layer 3,
  // key 0 is fourth and reads Layer 1. The name given for key 3 is not used, as no light asks for
  // that key.
  EXPECT_THAT(namesAfterExport({-2, -1, 2, 0}, "Key"), testing::ElementsAre("Sun", "Sky", "Layer 3", "Layer 1"));
  // A key outside 0..9 takes an index but gets its name from the render-settings node.
  EXPECT_THAT(namesAfterExport({42, 3}, "Key"), testing::ElementsAre("Layer 0", "Layer 4: Key"));
}

TEST_F(LightLayersTest, AssignGrowsTheListWithEmptyEntries) {
  ExportContext context(doc(), sceneFile(), nullptr, 0, 640, 480, 0, 0, 0, 0);
  SceneExporter exporter;
  exporter.setContext(&context);
  // Index 2 in an empty list makes it three long, with null entries at 0 and 1. Code that walks
  // the list has to allow for these.
  assignLightLayer(exporter, "Sun/Sky", 2);
  // A negative index is ignored, so the size stays at 3.
  assignLightLayer(exporter, "Ignored", -1);
  ASSERT_EQ(exporter.lightLayers.size(), 3u);
  EXPECT_FALSE(exporter.lightLayers[0]);
  EXPECT_FALSE(exporter.lightLayers[1]);
  EXPECT_EQ(exporter.lightLayers[2]->name, Zorvan::String("Sun/Sky"));
  // Assigning to an index already in use replaces the earlier layer's name.
  assignLightLayer(exporter, "Sun", 2);
  EXPECT_EQ(exporter.lightLayers[2]->name, Zorvan::String("Sun"));
}

TEST_F(ExportContextTest, MetaDataNamesTheExporterAndTheLocalTime) {
  struct Case {
    bool available;
    tagDateTime date;
    const char* expected;
  };
  // The fields run from year to second, while the text puts the time first and then
  // day.month.year, without leading zeros. Day and month differ in the dated cases, so swapping
  // them would show. When the host has no date, a fixed one is written.
  const Case cases[] = {
      {true, {2011, 1, 7, 9, 5, 3}, "9:5:3, 7.1.2011"},
      {true, {2010, 12, 1, 10, 0, 7}, "10:0:7, 1.12.2010"},
      {false, {}, "0:0:0, 1.1.2000"},
  };
  for (const Case& c : cases) {
    if (c.available)
      host_.setDateTime(c.date);
    else
      host_.setDateTimeMissing();
    SceneExporter exporter;
    addMetaData(exporter);  // no root: nothing happens
    exporter.root = new Zorvan::SceneNodeRoot();
    addMetaData(exporter);
    Reference<Zorvan::SceneNodeMetaData> meta = exporter.root->getMetaData();
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->created_date.toStdString(), c.expected);
    EXPECT_EQ(meta->exporter.toStdString(), "Zorvan for Cinema 4D 3.6.12 SDK");
    EXPECT_EQ(meta->platform.toStdString(), "Mac OSX 64-Bit");
    // Only the beginning is compared, so the text after it can change without breaking the test.
    EXPECT_THAT(meta->exporter_specific.toStdString(),
                testing::StartsWith("Generated by Zorvan for Cinema 4D 3.6.12 SDK\nDeveloped by: "));
    EXPECT_TRUE(meta->author.empty());
    EXPECT_TRUE(meta->description.empty());
  }
}

TEST_F(ExportContextTest, MotionBlurTagIsFoundOnTheObjectOrAbove) {
  constexpr LONG Onull = 5140;
  BaseObject* top = BaseObject::Alloc(Onull);
  BaseObject* generator = BaseObject::Alloc(Onull);
  BaseObject* child = BaseObject::Alloc(Onull);
  doc()->InsertObject(top, nullptr, nullptr);
  doc()->InsertObject(generator, top, nullptr);
  doc()->InsertObject(child, generator, nullptr);
  BaseObject* cached = BaseObject::Alloc(Onull);
  // The object is attached as the generator's cache and not as its child, so a search upwards can
  // reach it only by way of the generator that holds it.
  generator->HostSetCache(cached);

  Real factor = -1.0f;
  EXPECT_FALSE(findAncestorTagParam(cached, factor));
  // A failed search must leave the caller's value alone; -1 is a marker that no successful search
  // here produces.
  EXPECT_EQ(factor, -1.0f);
  EXPECT_FALSE(findAncestorTagParam(nullptr, factor));

  BaseTag* blur = top->MakeTag(Tmotionblur);
  blur->GetDataInstance()->SetReal(MOTION_BLUR_FACTOR, 0.5f);
  // Neither the child nor the generator has a tag yet, so the value comes from two levels up.
  EXPECT_TRUE(findAncestorTagParam(child, factor));
  EXPECT_EQ(factor, 0.5f);
  // Through the generator whose cache holds the object; the nearest tag wins.
  generator->MakeTag(Tmotionblur)->GetDataInstance()->FlushAll();
  // Put back to the marker, so that the 1.0 below is known to have been written by the call.
  factor = -1.0f;
  EXPECT_TRUE(findAncestorTagParam(cached, factor));
  // The generator's tag was emptied, so its factor defaults to 1.0. The search stops at this
  // nearest tag even though it holds no value, and does not go on to the 0.5 at the top.
  EXPECT_EQ(factor, 1.0f);
}

}  // namespace
