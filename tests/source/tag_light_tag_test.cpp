// The light tag: its settings after Init, what its description shows for each spectrum, in the RT edition and
// with the IES profile and emission scale switched on, the bitmap button's value, and the IES preview: the
// image name it makes, the rewritten preview scene, the renderer's command line and the image handed back.
#include "platform/host/BaseBitmap.h"
#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/PluginVideoPost.h"
#include "platform/host/DescriptionMessages.h"
#include "platform/host/HostIds.h"
#include "platform/host/RenderData.h"
#include "source/PluginGlobals.h"
#include "source/PluginIds.h"
#include "source/RendererLaunch.h"
#include "source/RendererLocation.h"
#include "source/tag/IesPreview.h"
#include "source/tag/LightTagIds.h"
#include "source/tag/MyLightTag.h"
#include "tests/source/TagTestSupport.h"
#include "tests/support/PngBytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include <sys/stat.h>

#include <tinyxml.h>

namespace {

namespace fs = plugintest::fs;
using plugintest::ScopedEnv;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testsupport::TemporaryFolder;

// Keeps the value gIsRtEdition had at construction and puts it back on destruction, so a test may
// switch the edition freely, even if it stops early at an ASSERT. The tag type is registered
// before any test body runs.
class LightTagTest : public tagtest::TagPluginTest {
 protected:
  explicit LightTagTest(bool privateCopy = false) : TagPluginTest(privateCopy), rtEdition_(gIsRtEdition.load()) {
    EXPECT_TRUE(registerMyLightTag());
  }
  ~LightTagTest() override { gIsRtEdition = rtEdition_; }

  // Makes a new light on every call, so a loop over cases gets a tag with fresh defaults instead
  // of the settings left by the case before.
  BaseTag* lightWithTag() {
    BaseObject* light = BaseObject::Alloc(Olight);
    doc()->InsertObject(light, nullptr, nullptr);
    return light->MakeTag(ID_LIGHT_TAG);
  }

 private:
  int rtEdition_;
};

// The order of the entries is checked as well as their values. It is the order of writing, not of
// ids: 1227 and 1228 come before 1226, and 1224 after it.
TEST_F(LightTagTest, InitWritesTheDefaultsInOrder) {
  BaseTag* tag = lightWithTag();
  ASSERT_NE(tag, nullptr);
  EXPECT_THAT(tagtest::containerLines(tag->GetData()),
              ElementsAre("1215 long 1217", "1227 vector 1 1 1", "1228 real 2.2", "1226 real 1", "1224 real 6500",
                          "1225 real 1", "1231 real 300", "1232 real 550", "1233 real 200", "1234 real 0",
                          "1300 long 1305", "1301 real 100", "1307 long 0", "1312 long 0", "1313 long 0"));
}

// A spectrum value leaves one of the groups 1220 to 1223 visible: 1216 keeps 1223, 1217 keeps
// 1221, 1218 keeps 1220 and 1219 keeps 1222. Switching on the profile and the emission scale
// brings back 1300, 1301 and 1308, while the RT edition also hides 1236 and 1313.
TEST_F(LightTagTest, DescriptionShowsWhatTheSettingsUse) {
  struct Case {
    const char* what;
    bool rt;
    std::vector<std::pair<LONG, LONG>> settings;
    // Compared as a vector, so the ids must stand in the order in which hiddenElements returns
    // them.
    std::vector<LONG> hidden;
  };
  const Case cases[] = {
      {"defaults: RGB", false, {}, {1223, 1220, 1222, 1300, 1301, 1308, 1311}},
      {"peak", false, {{LIGHTTAG_SPECTRUM, 1216}}, {1221, 1220, 1222, 1300, 1301, 1308, 1311}},
      {"black body", false, {{LIGHTTAG_SPECTRUM, 1218}}, {1223, 1221, 1222, 1300, 1301, 1308, 1311}},
      {"uniform", false, {{LIGHTTAG_SPECTRUM, 1219}}, {1223, 1221, 1220, 1300, 1301, 1308, 1311}},
      {"unknown spectrum keeps the resource's groups", false, {{LIGHTTAG_SPECTRUM, 1230}}, {1300, 1301, 1308, 1311}},
      {"IES profile and emission scale on",
       false,
       {{LIGHTTAG_IES_PROFILE, 1}, {LIGHTTAG_USE_EMISSION_SCALE, 1}},
       {1223, 1220, 1222, 1311}},
      {"RT edition", true, {}, {1223, 1220, 1222, 1300, 1301, 1308, 1311, 1236, 1313}},
      {"RT edition, black body",
       true,
       {{LIGHTTAG_SPECTRUM, 1218}},
       {1223, 1221, 1222, 1300, 1301, 1308, 1311, 1236, 1313}},
  };
  for (const Case& c : cases) {
    // Set before the description is built, and for each case, so that the RT cases do not depend
    // on their place in the table.
    gIsRtEdition = c.rt ? 1 : 0;
    BaseTag* tag = lightWithTag();
    for (auto [id, value] : c.settings) tag->GetDataInstance()->SetLong(id, value);
    EXPECT_EQ(tagtest::hiddenElements(describe(tag)), c.hidden) << c.what;
  }
}

TEST_F(LightTagTest, LightLayersAreNamedAfterTheRenderSettings) {
  RenderData* rd = RenderData::Alloc();
  doc()->InsertRenderData(rd);
  PluginVideoPost* vp = PluginVideoPost::Alloc(ID_ZORVAN_RENDER_SETTINGS);
  rd->InsertVideoPost(vp);
  // The name ids are consecutive from the first layer on, so an offset of 2 is the third layer,
  // found at index 2 of the cycle below.
  vp->GetDataInstance()->SetString(ZORVAN_RS_LIGHT_LAYER_NAME_1 + 2, "Windows");
  BaseTag* tag = lightWithTag();
  // The cycle has ten entries, 0 to 9, so 10 is one past the last valid choice.
  tag->GetDataInstance()->SetLong(LIGHTTAG_LIGHT_LAYER, 10);
  Description d = describe(tag);
  const BaseContainer* layer = d.GetParameterI(DescID(LIGHTTAG_LIGHT_LAYER));
  ASSERT_NE(layer, nullptr);
  BaseContainer cycle = layer->GetContainer(DESC_CYCLE);
  ASSERT_EQ(cycle.GetEntryCount(), 10);
  EXPECT_EQ(ToUtf8(cycle.GetString(0)), "Layer 1: Layer 1");
  EXPECT_EQ(ToUtf8(cycle.GetString(2)), "Layer 3: Windows");
  // Building the description also changes the tag: the stored 10 is out of range and has been
  // reset to 0, the first layer.
  EXPECT_EQ(tag->GetDataInstance()->GetLong(LIGHTTAG_LIGHT_LAYER), 0);
}

// The tag hangs on no object and so belongs to no document; the description call has to report
// failure instead of looking up render settings.
TEST_F(LightTagTest, DescriptionNeedsTheTagInADocument) {
  BaseTag* loose = BaseTag::Alloc(ID_LIGHT_TAG);
  Description d;
  LONG flags = 0;
  EXPECT_FALSE(static_cast<MyLightTag*>(loose->GetNodeData())->GetDDescription(loose, &d, flags));
  // No object owns this tag, so the test frees it itself.
  BaseTag::Free(loose);
}

// The display element has a value made up on request: a button structure that names the tag and
// the element itself. Ordinary parameters must still pass through the same two methods to the
// container, which the gamma and peak checks at the end show.
TEST_F(LightTagTest, PreviewDisplayIsABitmapButtonThatStoresNothing) {
  BaseTag* tag = lightWithTag();
  GeData value;
  ASSERT_TRUE(tag->GetParameter(DescID(LIGHTTAG_IES_PREVIEW_DISPLAY), value));
  BitmapButtonStruct button;
  ASSERT_TRUE(GetBitmapButtonData(value, button));
  EXPECT_EQ(button.node, tag);
  EXPECT_EQ(button.id[0].id, LIGHTTAG_IES_PREVIEW_DISPLAY);
  EXPECT_EQ(button.dirty, 0);

  // SetParameter reports success for the display element although it stores nothing. An unchanged
  // entry count is the evidence, since a stored value would have added an entry.
  LONG entries = tag->GetDataInstance()->GetEntryCount();
  EXPECT_TRUE(tag->SetParameter(DescID(LIGHTTAG_IES_PREVIEW_DISPLAY), GeData(LONG(5))));
  EXPECT_EQ(tag->GetDataInstance()->GetEntryCount(), entries);
  EXPECT_TRUE(tag->SetParameter(DescID(LIGHTTAG_RGB_GAMMA), GeData(Real(1.8f))));
  EXPECT_EQ(tag->GetDataInstance()->GetReal(LIGHTTAG_RGB_GAMMA), 1.8f);
  ASSERT_TRUE(tag->GetParameter(DescID(LIGHTTAG_PEAK_MIN), value));
  EXPECT_EQ(value.GetReal(), 300.0f);
}

TEST_F(LightTagTest, RegistrationUnderItsName) {
  std::vector<std::string> lines;
  for (const PluginRecord& r : host_.registrations()) lines.push_back(HostHarness::describeRegistration(r));
  EXPECT_THAT(lines,
              ElementsAre("tag 1020892 \"Zorvan Light Tag\" info 1 icon \"LightTag.tif\" description \"tMyLightTag\""));
  // With the strings freed and the host's registrations unloaded, the tag has no name to register
  // under. The function still returns true, but the list stays empty.
  resource.Free();
  host_.unload();
  EXPECT_TRUE(registerMyLightTag());
  EXPECT_THAT(host_.registrations(), IsEmpty());
}

// The IES preview, on a private copy of the plug-in folder, with a known renderer and a renderer application
// that records its command line.
class IesPreviewTest : public LightTagTest {
 protected:
  // The private copy matters because these tests rewrite the preview scene and delete or fill the
  // renders folder. XDG_DATA_HOME points at a temporary folder before saveRendererDirectory runs,
  // so the renderer's location is saved there and not in the user's own settings.
  IesPreviewTest()
      : LightTagTest(true), xdg_("XDG_DATA_HOME", home_.path()), record_("ZORVAN_APP_ARGUMENTS_FILE", work_ / "args") {
    renderer_ = work_ / "Zorvan renderer";
    plugintest::copyTree(std::string(ZV_RENDERER_FOLDER) + "/Zorvan.app", renderer_ + "/Zorvan.app");
    saveRendererDirectory(toHostString(renderer_));
    tag_ = lightWithTag();
    // The clock starts at 1234 and advances by 1 per reading, which makes image names and seeds
    // predictable: the first two readings, 1234 and 1235, give ies12341235.png.
    host_.setTimer(1234, 1);
    host_.setRandomValues({0.5f});
  }
  // Runs before the members are destroyed, so a renderer application that is still running
  // finishes while its temporary folders exist.
  ~IesPreviewTest() override { waitForStartedApplications(); }

  std::string scene() const { return pluginFolder() + "/preview/iespreview.zvs"; }
  std::string renders() const { return pluginFolder() + "/preview/renders"; }
  std::string executable() const { return renderer_ + "/Zorvan.app/Contents/MacOS/Zorvan"; }
  // Waits for the started application to write its record, so it also serves to synchronise with a
  // launch.
  std::vector<std::string> arguments() { return plugintest::waitForArguments(work_ / "args"); }
  std::string storedImage() {
    return ToUtf8(tag_->GetDataInstance()->GetFilename(LIGHTTAG_IES_PREVIEW_IMAGE).GetString());
  }

  // Sends the message for a click on the preview button and returns the tag's answer. In the tests
  // below that is FALSE when the user cancels the question for the renderer; the other ways of not
  // rendering still return TRUE and, apart from a missing IES file, explain themselves on the
  // console.
  Bool press() {
    DescriptionCommand command;
    command.id = DescID(LIGHTTAG_IES_PREVIEW_BUTTON);
    return tag_->Message(MSG_DESCRIPTION_COMMAND, &command);
  }
  // The path need not exist: the profiles named in these tests are not created, and the preview
  // just writes the path into the scene.
  void chooseIes(const std::string& path) {
    tag_->GetDataInstance()->SetFilename(LIGHTTAG_IES_FILE, Filename(toHostString(path)));
  }

  // The two folders must stay declared before the two ScopedEnv members: members are initialised
  // in order of declaration, and the environment values are built from the folder paths.
  TemporaryFolder home_;
  TemporaryFolder work_;
  ScopedEnv xdg_;
  ScopedEnv record_;
  std::string renderer_;
  BaseTag* tag_ = nullptr;
};

TEST_F(IesPreviewTest, PressWithoutAnIesFileDoesNothing) {
  std::string before = plugintest::readFile(scene());
  EXPECT_TRUE(press());
  EXPECT_FALSE(tag_->GetDataInstance()->GetDataPointer(LIGHTTAG_IES_PREVIEW_IMAGE));
  EXPECT_EQ(plugintest::readFile(scene()), before);
  // A launch logs a line at once, while the args file may appear later, so the empty console is
  // the stronger sign that nothing was started.
  EXPECT_THAT(host_.console(), IsEmpty());
  EXPECT_FALSE(fs::exists(work_ / "args"));
}

TEST_F(IesPreviewTest, FirstPreviewRewritesTheSceneAndLaunchesTheRenderer) {
  plugintest::writeFile(scene(),
                        "<scene>\n"
                        "\t<model>\n\t\t<mesh_name>wall</mesh_name>\n\t</model>\n"
                        "\t<model>\n\t\t<mesh_name>lamp</mesh_name>\n"
                        "\t\t<ies_profile>\n\t\t\t<path>old.ies</path>\n\t\t\t<material_name>lamp</material_name>\n"
                        "\t\t\t<path>second.ies</path>\n\t\t</ies_profile>\n\t</model>\n"
                        "\t<model>\n\t\t<ies_profile>\n\t\t\t<path>third.ies</path>\n\t\t</ies_profile>\n\t</model>\n"
                        "</scene>\n");
  // The space in the name checks that the path reaches the scene whole. The result is compared
  // byte for byte, including the change from tabs to four spaces that comes from writing the XML
  // out anew.
  chooseIes("/profiles/street lamp.ies");
  ASSERT_TRUE(press());

  // The first model with a profile gets the new path last, in place of its first path.
  EXPECT_EQ(plugintest::readFile(scene()),
            "<scene>\n"
            "    <model>\n        <mesh_name>wall</mesh_name>\n    </model>\n"
            "    <model>\n        <mesh_name>lamp</mesh_name>\n"
            "        <ies_profile>\n            <material_name>lamp</material_name>\n"
            "            <path>second.ies</path>\n            <path>/profiles/street lamp.ies</path>\n"
            "        </ies_profile>\n    </model>\n"
            "    <model>\n        <ies_profile>\n            <path>third.ies</path>\n        </ies_profile>\n"
            "    </model>\n"
            "</scene>\n");
  // Two timer readings name the image; the launch reads the timer twice more for its seed.
  const std::string image = renders() + "/ies12341235.png";
  EXPECT_EQ(storedImage(), image);
  // The renderer folder's name contains a space, yet the executable and the scene must each arrive
  // as one argument. For the seed the clock gives 1236 and 1237; either one times the fixed random
  // value 0.5, cut to a whole number, is 618.
  EXPECT_THAT(arguments(), ElementsAre(executable(), scene(), "-seed", "618", "-n", "wm", "-p", "7777", "-o", image));
  EXPECT_THAT(host_.console(), ElementsAre("Launching Zorvan..."));
}

TEST_F(IesPreviewTest, ShippedSceneTakesTheProfileInItsLampModel) {
  chooseIes("/profiles/a.ies");
  ASSERT_TRUE(press());
  TiXmlDocument written;
  ASSERT_TRUE(written.LoadFile(scene().c_str()));
  int profiles = 0;
  for (TiXmlElement* model = written.FirstChildElement("scene")->FirstChildElement("model"); model;
       model = model->NextSiblingElement("model")) {
    for (TiXmlElement* p = model->FirstChildElement("ies_profile"); p; p = p->NextSiblingElement("ies_profile")) {
      ++profiles;
      ASSERT_NE(p->FirstChildElement("path"), nullptr);
      EXPECT_STREQ(p->FirstChildElement("path")->GetText(), "/profiles/a.ies");
      // A second path would mean that the new profile was added without removing the shipped one.
      EXPECT_EQ(p->FirstChildElement("path")->NextSiblingElement("path"), nullptr);
    }
  }
  EXPECT_EQ(profiles, 1);
  // Ten counts the executable, the scene, and the four pairs -seed, -n, -p and -o. Asking for them
  // also waits for the launch.
  EXPECT_EQ(arguments().size(), 10u);
}

TEST_F(IesPreviewTest, LaterPreviewsReuseTheImageAndAForeignPathIsReplaced) {
  chooseIes("/profiles/a.ies");
  ASSERT_TRUE(press());
  const std::string image = renders() + "/ies12341235.png";
  EXPECT_EQ(arguments().back(), image);
  // Without this, the wait after the next press would be satisfied by the first launch's record.
  fs::remove(work_ / "args");

  chooseIes("/profiles/b.ies");
  ASSERT_TRUE(press());
  EXPECT_EQ(storedImage(), image);
  EXPECT_EQ(arguments().back(), image);

  // Paths a document could carry that lead elsewhere, or name another file, are not used.
  for (const std::string& foreign :
       {std::string("/tmp/ies1.png"), renders() + "/../ies1.png", renders() + "/ies12.png.sh", renders() + "/iesx1.png",
        renders() + "/ies.png", renders() + "/sub/ies1.png", std::string("ies1.png")}) {
    // The seven paths fail for different reasons: another folder, a step up with "..", text after
    // .png, a letter where digits belong, no digits, a subfolder, and a relative path. In each
    // case a newly made name must replace the stored one and also reach the renderer.
    tag_->GetDataInstance()->SetFilename(LIGHTTAG_IES_PREVIEW_IMAGE, Filename(toHostString(foreign)));
    fs::remove(work_ / "args");
    host_.setRandomValues({0.5f});
    ASSERT_TRUE(press()) << foreign;
    EXPECT_NE(storedImage(), foreign);
    EXPECT_TRUE(isIesPreviewImagePath(Filename(toHostString(storedImage())))) << foreign;
    EXPECT_EQ(arguments().back(), storedImage()) << foreign;
  }
}

// The name from readings 1234 and 1235 is taken, so the next two readings are tried: 1236 and 1237
// give ies12361237.png.
TEST_F(IesPreviewTest, ANameInUseIsSkipped) {
  plugintest::writeFile(renders() + "/ies12341235.png", "taken");
  chooseIes("/profiles/a.ies");
  ASSERT_TRUE(press());
  EXPECT_EQ(storedImage(), renders() + "/ies12361237.png");
  EXPECT_EQ(arguments().back(), storedImage());
}

TEST_F(IesPreviewTest, AFrozenClockGivesUpInsteadOfLooping) {
  // With a step of 0 every reading is 7, so each attempt yields the same name, ies77.png, which
  // the next line makes unavailable.
  host_.setTimer(7, 0);
  plugintest::writeFile(renders() + "/ies77.png", "taken");
  chooseIes("/profiles/a.ies");
  EXPECT_TRUE(press());
  EXPECT_FALSE(tag_->GetDataInstance()->GetDataPointer(LIGHTTAG_IES_PREVIEW_IMAGE));
  EXPECT_THAT(host_.console(), ElementsAre("No free name for the IES preview image in '" + renders() +
                                           "'; the preview is not rendered."));
  EXPECT_FALSE(fs::exists(work_ / "args"));
}

TEST_F(IesPreviewTest, MissingRendersFolderIsCreated) {
  // Removes the folder with its contents; the press has to create it again before the renderer is
  // told to write there.
  fs::remove_all(renders());
  chooseIes("/profiles/a.ies");
  ASSERT_TRUE(press());
  EXPECT_TRUE(fs::is_directory(renders()));
  EXPECT_EQ(arguments().back(), storedImage());
}

TEST_F(IesPreviewTest, UnknownRendererIsAskedForOnce) {
  // Deletes the settings written by the constructor, which makes the renderer's location unknown.
  fs::remove(home_ / "Zorvan for Cinema 4D/tarvilSettings.cfg");
  chooseIes("/profiles/a.ies");
  std::string before = plugintest::readFile(scene());
  host_.answerCancel();
  EXPECT_FALSE(press());
  EXPECT_EQ(host_.dialogs().size(), 1u);
  EXPECT_EQ(plugintest::readFile(scene()), before);
  EXPECT_FALSE(fs::exists(work_ / "args"));

  // The cancelled question left nothing saved, so the second press asks again; the dialog count of
  // 2 is the sum over both presses. With a folder given, the same press goes on to launch.
  host_.answerPath(renderer_);
  EXPECT_TRUE(press());
  EXPECT_EQ(host_.dialogs().size(), 2u);
  EXPECT_EQ(arguments().at(0), executable());
}

// A scene that cannot be rewritten must stay exactly as it was, and a missing one must not be
// created. The "scenedata" case holds a model with a profile, so the name of its root element is
// the one reason for it to fail.
TEST_F(IesPreviewTest, UnwritableSceneStartsNoRenderer) {
  struct Case {
    const char* what;
    const char* content;  // null: no scene file
    const char* reason;
  };
  const Case cases[] = {
      {"missing", nullptr, "cannot be opened"},
      {"no scene element", "<scenedata>\n    <model>\n        <ies_profile />\n    </model>\n</scenedata>\n",
       "has no 'scene' element"},
      {"no model with a profile", "<scene>\n    <model>\n        <mesh_name>a</mesh_name>\n    </model>\n</scene>\n",
       "has no model with an 'ies_profile'"},
  };
  chooseIes("/profiles/a.ies");
  for (const Case& c : cases) {
    // Clears the scene of the case before; for the null content this is what makes the file
    // missing.
    fs::remove(scene());
    if (c.content) plugintest::writeFile(scene(), c.content);
    EXPECT_TRUE(press()) << c.what;
    std::vector<std::string> console = host_.console();
    ASSERT_FALSE(console.empty()) << c.what;
    // The console keeps the lines of earlier cases, so the newest one is checked.
    EXPECT_EQ(console.back(), "The IES preview scene '" + scene() + "' " + c.reason + "; the preview is not rendered.")
        << c.what;
    if (c.content) {
      EXPECT_EQ(plugintest::readFile(scene()), c.content) << c.what;
    } else {
      EXPECT_FALSE(fs::exists(scene())) << c.what;
    }
  }
  EXPECT_FALSE(fs::exists(work_ / "args"));
  for (const std::string& line : host_.console()) EXPECT_NE(line, "Launching Zorvan...");
}

// A folder would make the XML reader allocate whatever size the folder reports, and a FIFO would block it: neither
// is read, as settings file or as preview scene.
TEST_F(IesPreviewTest, SettingsOrSceneThatIsNoRegularFileIsNotRead) {
  chooseIes("/profiles/a.ies");
  const std::string settings = home_ / "Zorvan for Cinema 4D/tarvilSettings.cfg";
  // The file has to go first, because a directory cannot be created under a name in use.
  fs::remove(settings);
  fs::create_directory(settings);
  host_.answerCancel();
  EXPECT_FALSE(press());
  EXPECT_EQ(host_.dialogs().size(), 1u);  // the renderer counts as unknown, so it is asked for
  fs::remove(settings);
  saveRendererDirectory(toHostString(renderer_));

  fs::remove(scene());
  // Mode 0600 lets the test's own user read the FIFO, so lack of permission is not why it is
  // refused. Opening it for reading would wait for a writer, and the test would hang instead of
  // failing.
  ASSERT_EQ(::mkfifo(scene().c_str(), 0600), 0);
  EXPECT_TRUE(press());
  ASSERT_FALSE(host_.console().empty());
  EXPECT_EQ(host_.console().back(),
            "The IES preview scene '" + scene() + "' cannot be opened; the preview is not rendered.");
  EXPECT_FALSE(fs::exists(work_ / "args"));
}

TEST_F(IesPreviewTest, PreviewImageIsHandedToTheHostOnlyFromTheRendersFolder) {
  // Nothing rendered yet.
  EXPECT_EQ(HostRequestBitmap(tag_, LIGHTTAG_IES_PREVIEW_DISPLAY), nullptr);
  chooseIes("/profiles/a.ies");
  ASSERT_TRUE(press());
  // Called for its wait alone: the application has run by now, but the image it was asked for does
  // not exist, so the request still yields null.
  arguments();
  EXPECT_EQ(HostRequestBitmap(tag_, LIGHTTAG_IES_PREVIEW_DISPLAY), nullptr);

  // The renderer wrote the image: a grey 2 x 3 PNG.
  const std::string png = testsupport::pngBytes(2, 3, std::vector<unsigned char>(2 * 3 * 3, 128), false);
  plugintest::writeFile(storedImage(), png);
  BaseBitmap* bitmap = HostRequestBitmap(tag_, LIGHTTAG_IES_PREVIEW_DISPLAY);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(ToUtf8(bitmap->HostLoadedFile().GetString()), storedImage());
  EXPECT_EQ(bitmap->GetBw(), 2);
  EXPECT_EQ(bitmap->GetBh(), 3);
  // The requested bitmap belongs to the caller, who must free it.
  BaseBitmap::Free(bitmap);
  // Other elements get nothing.
  EXPECT_EQ(HostRequestBitmap(tag_, LIGHTTAG_IES_PREVIEW_BUTTON), nullptr);

  // An image elsewhere, though it exists, is not loaded; nor is a file that is no image.
  plugintest::writeFile(work_ / "ies1.png", png);
  // The file name has the accepted form and the image is valid, so the folder alone decides here.
  tag_->GetDataInstance()->SetFilename(LIGHTTAG_IES_PREVIEW_IMAGE, Filename(toHostString(work_ / "ies1.png")));
  EXPECT_EQ(HostRequestBitmap(tag_, LIGHTTAG_IES_PREVIEW_DISPLAY), nullptr);
  // The reverse case: folder and name are acceptable, and loading fails on the content.
  plugintest::writeFile(renders() + "/ies5.png", "not an image");
  tag_->GetDataInstance()->SetFilename(LIGHTTAG_IES_PREVIEW_IMAGE, Filename(toHostString(renders() + "/ies5.png")));
  EXPECT_EQ(HostRequestBitmap(tag_, LIGHTTAG_IES_PREVIEW_DISPLAY), nullptr);
}

}  // namespace
