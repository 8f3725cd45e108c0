// A document rendered inside the host: the host's render driver calls the render-settings video post through its
// stages, the video post exports the document and renders it with the stand-in library, and the tonemapped picture
// lands in the host's output buffer. The stand-in renders one pass (one second of render time) each time the
// samples are asked for, and its picture is known: pixel (i, j) of a picture with super-sampling s takes master
// pixel x = (i + 4) s, y = (j + 4) s, whose component c is ((x + 2y + c) mod 5) / 4 with one light layer, toned
// to 0, 63, 127, 191 or 255.
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseDraw.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseShader.h"
#include "platform/host/PluginVideoPost.h"
#include "platform/host/PluginEntry.h"
#include "platform/host/RenderData.h"
#include "platform/host/TextureTag.h"
#include "platform/host/harness/DocumentRender.h"
#include "platform/host/harness/HostHarness.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeTonemapping.h"
#include "source/HostStringConversion.h"
#include "source/PluginGlobals.h"
#include "source/PluginIds.h"
#include "source/export/RenderSettingsIds.h"
#include "source/object/ZorvanRenderSettings.h"
#include "source/render/RenderLoop.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "tests/source/PluginTestSupport.h"
#include "tests/source/export_geometry_fixtures.h"
#include "tests/source/export_test_fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Not;
using testsupport::ScopedEnv;
using testsupport::TemporaryFolder;

constexpr LONG kWidth = 5;
constexpr LONG kHeight = 3;

// The 5 x 3 picture at super-sampling 2 in a 4-channel host buffer; the picture has 3 bytes per pixel, so the
// fourth byte of every pixel stays 0.
const std::vector<unsigned char> kPicture = {
    255, 0,   63,  0, 63,  127, 191, 0, 191, 255, 0,   0, 0,   63,  127, 0, 127, 191, 255, 0,
    191, 255, 0,   0, 0,   63,  127, 0, 127, 191, 255, 0, 255, 0,   63,  0, 63,  127, 191, 0,
    127, 191, 255, 0, 255, 0,   63,  0, 63,  127, 191, 0, 191, 255, 0,   0, 0,   63,  127, 0,
};

// How the stand-in library tonemaps: at once on the caller's thread, or on a thread of its own that answers "not
// done" to the first questions after each start, as the renderer's library may.
struct ToneMapping {
  const char* name;
  std::optional<std::string> pollsBeforeDone;
};

void PrintTo(const ToneMapping& toneMapping, std::ostream* out) { *out << toneMapping.name; }

class InHostRenderTest : public testing::TestWithParam<ToneMapping> {
 protected:
  InHostRenderTest()
      : xdg_("XDG_DATA_HOME", work_ / "data"),
        log_("ZORVAN_STANDIN_LOG", work_ / "calls.log"),
        tmp_("TMPDIR", temporaryFolder()),
        fail_("ZORVAN_STANDIN_FAIL", std::nullopt),
        errorAfter_("ZORVAN_STANDIN_RENDER_ERROR_AFTER", std::nullopt),
        threads_("ZORVAN_STANDIN_THREADS", std::nullopt),
        tonemapPolls_("ZORVAN_STANDIN_TONEMAP_POLLS", GetParam().pollsBeforeDone) {
    gPluginPath = Filename(toHostString(ZV_PLUGIN_FOLDER));
    EXPECT_TRUE(PluginMessage(C4DPL_INIT_SYS, nullptr) && PluginStart());
    doc()->InsertObject(geometrytest::makeCube(), nullptr, nullptr);
    videoPost_ = exporttest::addRenderSettingsPost(doc(), BaseContainer());
    videoPost_->GetNodeData()->Init(videoPost_);
    setHalt(3.0f, -1.0f);
  }
  ~InHostRenderTest() override {
    render_.reset();
    PluginEnd();
    resource.Free();
    gPluginPath = Filename();
  }

  std::string temporaryFolder() const {
    fs::create_directories(work_ / "tmp");
    return work_ / "tmp";
  }

  BaseDocument* doc() { return host_.document(); }
  BaseContainer& settings() { return *videoPost_->GetDataInstance(); }
  const InHostRender& inHostRender() {
    return static_cast<ZorvanRenderSettings*>(videoPost_->GetNodeData())->inHostRender();
  }

  void setHalt(Real samplesPerPixel, Real seconds) {
    settings().SetReal(ZORVAN_RS_HALT_SPP, samplesPerPixel);
    settings().SetReal(ZORVAN_RS_HALT_TIME, seconds);
  }

  static RenderSetup setup(LONG flags = RENDERFLAG_PICTURE_VIEWER) {
    RenderSetup s;
    s.width = kWidth;
    s.height = kHeight;
    s.renderFlags = flags;
    return s;
  }

  DocumentRender& prepare(const RenderSetup& s) {
    render_ = std::make_unique<DocumentRender>(doc(), s);
    return *render_;
  }
  LONG render(const RenderSetup& s = setup()) { return prepare(s).Run(); }

  std::vector<std::string> statusTexts() const {
    std::vector<std::string> out;
    for (const String& text : render_->Job().HostStatusTexts()) out.push_back(toStdString(text));
    return out;
  }
  bool showed(const std::string& text) const {
    const std::vector<std::string> texts = statusTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  std::vector<unsigned char> image() const { return render_->Image()->HostPixels(); }
  bool imageUntouched() const {
    const std::vector<unsigned char> pixels = image();
    return std::all_of(pixels.begin(), pixels.end(), [](unsigned char b) { return b == 0; });
  }
  std::vector<std::string> calls() const { return plugintest::readLines(work_ / "calls.log"); }
  long countCalls(const std::string& line) const {
    const std::vector<std::string> all = calls();
    return std::count(all.begin(), all.end(), line);
  }
  // The texts posted for the user, as the message plug-in shows them.
  std::vector<std::string> posted() {
    host_.pumpEvents();
    return host_.messageDialogs();
  }
  // The render time at each start of a tonemapping pass.
  std::vector<std::string> tonemapTimes() const {
    std::vector<std::string> times;
    std::string last;
    for (const std::string& line : calls()) {
      if (line.rfind("ZorvanInterface.getRenderTime seconds=", 0) == 0) last = line.substr(line.find('=') + 1);
      if (line == "ToneMapperDLLAPI.startTonemapping") times.push_back(last);
    }
    return times;
  }
  std::string lastRenderingStatus() const {
    std::string last;
    for (const std::string& text : statusTexts())
      if (text.rfind("Rendering: ", 0) == 0) last = text;
    return last;
  }
  bool temporaryFolderEmpty() const { return fs::is_empty(work_ / "tmp"); }

  TemporaryFolder work_{"zv_inhost"};
  ScopedEnv xdg_;
  ScopedEnv log_;
  ScopedEnv tmp_;
  ScopedEnv fail_;
  ScopedEnv errorAfter_;
  ScopedEnv threads_;
  ScopedEnv tonemapPolls_;
  HostHarness host_;
  PluginVideoPost* videoPost_ = nullptr;
  std::unique_ptr<DocumentRender> render_;
};

TEST_P(InHostRenderTest, PictureViewerRenderFillsTheHostImageAndCleansUp) {
  DocumentRender& r = prepare(setup());
  bool folderDuringRender = false;
  r.Job().HostOnBreakTest([&](LONG) { folderDuringRender = !temporaryFolderEmpty(); });
  EXPECT_EQ(r.Run(), RENDER_OK);

  EXPECT_EQ(image(), kPicture);
  for (const VideoPostCall& call : r.Calls()) EXPECT_EQ(call.result, RENDER_OK) << call.stage << " " << call.open;
  EXPECT_EQ(r.Calls().size(), 6u);
  EXPECT_TRUE(folderDuringRender) << "the export's private folder stays while the renderer runs";
  EXPECT_TRUE(temporaryFolderEmpty());
  EXPECT_TRUE(inHostRender().sceneRoot().isNull());
  EXPECT_TRUE(inHostRender().temporaryFiles().empty());
  EXPECT_EQ(countCalls("ZorvanInterface.stopRendering"), 1);
  EXPECT_THAT(calls(), Contains(testing::HasSubstr("masterBuffer=26x22 layers=1 alpha=0 result=0")));
  Zorvan::Lock lock(gActiveRenderMutex);
  EXPECT_TRUE(gActiveRender.renderer.isNull()) << "a picture-viewer render leaves no active render";
  EXPECT_TRUE(posted().empty());
}

// A material whose colour is a host shader: the export bakes it into an image of the render's own, which the
// renderer reads while it renders and which goes when the render ends.
TEST_P(InHostRenderTest, BakedImagesLastAsLongAsTheRender) {
  BaseMaterial* material = BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL);
  material->SetName("Paint");
  doc()->InsertMaterial(material);
  BaseContainer* data = material->GetDataInstance();
  data->SetLong(ZMAT_TYPE, ZMAT_TYPE_DIFFUSE);
  setChannelSwitchesForMaterialType(nullptr, data);
  data->SetLong(ZMAT_BAKE_WIDTH, 8);
  data->SetLong(ZMAT_BAKE_HEIGHT, 8);
  BaseShader* colour = BaseShader::Alloc(Xbase);
  material->InsertShader(colour);
  data->SetLink(ZMAT_ALBEDO_SHADER, colour);
  auto* tag = static_cast<TextureTag*>(doc()->GetFirstObject()->MakeTag(Ttexture));
  tag->SetMaterial(material);

  DocumentRender& r = prepare(setup());
  std::vector<std::string> bakedDuringRender;
  r.Job().HostOnBreakTest([&](LONG test) {
    if (test != 1) return;
    for (const String& path : inHostRender().temporaryFiles())
      if (fs::is_regular_file(toStdString(path))) bakedDuringRender.push_back(toStdString(path));
  });
  EXPECT_EQ(r.Run(), RENDER_OK);
  ASSERT_EQ(bakedDuringRender.size(), 1u);
  EXPECT_EQ(fs::path(bakedDuringRender[0]).parent_path().parent_path(), fs::path(work_ / "tmp"));
  EXPECT_FALSE(fs::exists(bakedDuringRender[0]));
  EXPECT_TRUE(inHostRender().temporaryFiles().empty());
  EXPECT_TRUE(temporaryFolderEmpty());
}

TEST_P(InHostRenderTest, StatusLineFollowsThePhases) {
  setHalt(1.0f, -1.0f);
  EXPECT_EQ(render(), RENDER_OK);
  EXPECT_THAT(statusTexts(), ElementsAre("", "Exporting scene...", "", "Building scene...", "Rendering: 1.0 s/px",
                                         "Rendering: 2.0 s/px", "Final tonemapping...", "Closing render threads..."));
  EXPECT_THAT(render_->Job().HostProgress(), ElementsAre(-0.5f, 0.0f, 1.0f));
}

TEST_P(InHostRenderTest, HaltRules) {
  struct Case {
    Real samplesPerPixel;
    Real seconds;
    LONG breakAtTest;  // -1: never
    const char* lastStatus;
    // The status line is not updated while a tonemapping pass runs: the periodic pass started at 4 s (and the
    // one at 9 s) still runs through the last polls of some renders when passes take three questions to end.
    const char* lastStatusWithSlowPasses;
  };
  const Case cases[] = {
      // more than 3 samples
      {3.0f, -1.0f, -1, "Rendering: 4.0 s/px", "Rendering: 4.0 s/px"},
      // the samples decide; the time is not looked at
      {5.0f, 2.0f, -1, "Rendering: 6.0 s/px", "Rendering: 4.0 s/px"},
      // the first poll after 5 s of render time (read before its pass)
      {-1.0f, 5.0f, -1, "Rendering: 7.0 s/px", "Rendering: 7.0 s/px"},
      // until the user breaks
      {-1.0f, -1.0f, 12, "Rendering: 11.0 s/px", "Rendering: 9.0 s/px"},
  };
  const bool slowPasses = GetParam().pollsBeforeDone.has_value();
  for (const Case& c : cases) {
    setHalt(c.samplesPerPixel, c.seconds);
    DocumentRender& r = prepare(setup());
    if (c.breakAtTest >= 0)
      r.Job().HostOnBreakTest([&r, at = c.breakAtTest](LONG test) {
        if (test == at) r.Job().HostBreak();
      });
    EXPECT_EQ(r.Run(), RENDER_OK) << c.samplesPerPixel << " " << c.seconds;
    EXPECT_EQ(lastRenderingStatus(), slowPasses ? c.lastStatusWithSlowPasses : c.lastStatus)
        << c.samplesPerPixel << " " << c.seconds;
    EXPECT_EQ(image(), kPicture);
  }
}

TEST_P(InHostRenderTest, HaltTestIsStrictAndPrefersTheSamples) {
  struct Case {
    float haltSamples;
    float haltTime;
    float samples;
    float seconds;
    bool halts;
  };
  const Case cases[] = {
      {100, 10, 50, 20, false},  {100, 10, 101, 0, true},  {100, 10, 100, 100, false},
      {-1, 10, 1000, 10, false}, {-1, 10, 0, 10.5f, true}, {-1, -1, 1e6f, 1e6f, false},
  };
  for (const Case& c : cases) {
    RenderLoopParts parts;
    parts.haltSamplesPerPixel = c.haltSamples;
    parts.haltTime = c.haltTime;
    EXPECT_EQ(RenderLoop(parts).isHaltReached(c.samples, c.seconds), c.halts)
        << c.haltSamples << " " << c.haltTime << " " << c.samples << " " << c.seconds;
  }
}

TEST_P(InHostRenderTest, PeriodicTonemapsDoubleTheirInterval) {
  // After 3 s of render time, then 4, 8 and 16 s after each start: at the first polls past 3, 8, 17 and 34 s
  // (one second per poll here); the last pass is the final one.
  setHalt(40.0f, -1.0f);
  EXPECT_EQ(render(), RENDER_OK);
  EXPECT_THAT(tonemapTimes(), ElementsAre("4", "9", "18", "35", "40"));
  EXPECT_EQ(image(), kPicture);

  // An editor render keeps the same cadence; a preview tonemaps only at the end.
  EXPECT_EQ(render(setup(0)), RENDER_OK);
  EXPECT_THAT(tonemapTimes(), ElementsAre("4", "9", "18", "35", "40", "4", "9", "18", "35", "40"));
  EXPECT_EQ(render(setup(RENDERFLAG_PREVIEW)), RENDER_OK);
  EXPECT_EQ(tonemapTimes().size(), 11u);
  EXPECT_EQ(tonemapTimes().back(), "40");
}

TEST_P(InHostRenderTest, FailuresOfTheLibrary) {
  struct Case {
    const char* what;
    const char* fail;
    const char* errorAfter;
    LONG result;
    std::vector<std::string> console;
    std::vector<std::string> posted;
    bool finalTonemap;
    bool started;
  };
  const std::string tonemapperError = "Error while creating tonemapper: ";
  const Case cases[] = {
      {"tone mapper refused at its start",
       "toneMapperInit",
       nullptr,
       RENDER_FAILED_REPORTED,
       {tonemapperError + "The tone mapper could not be initialised."},
       {},
       false,
       false},
      {"tone mapper refused the scene",
       "toneMapperUpdate",
       nullptr,
       RENDER_FAILED_REPORTED,
       {tonemapperError + "The tone-mapping settings were refused."},
       {},
       false,
       false},
      {"scene not accepted",
       "initialise",
       nullptr,
       RENDER_FAILED_REPORTED,
       {},
       {"Error build scene failed.", "ERROR: The scene could not be loaded (error 7)."},
       false,
       false},
      {"no renderer instance",
       "createInstance:ZorvanInterface",
       nullptr,
       RENDER_FAILED_REPORTED,
       {},
       {"Error build scene failed."},
       false,
       false},
      {"error while rendering",
       nullptr,
       "2",
       RENDER_FAILED_REPORTED,
       {},
       {"ERROR: Render error after 2 passes."},
       false,
       true},
      {"tonemapping never ends", "tonemapNeverDone", nullptr, RENDER_OK, {}, {}, true, true},
  };
  for (const Case& c : cases) {
    ScopedEnv fail("ZORVAN_STANDIN_FAIL", c.fail ? std::optional<std::string>(c.fail) : std::nullopt);
    ScopedEnv errorAfter("ZORVAN_STANDIN_RENDER_ERROR_AFTER",
                         c.errorAfter ? std::optional<std::string>(c.errorAfter) : std::nullopt);
    fs::remove(work_ / "calls.log");
    const size_t consoleBefore = host_.console().size();
    const size_t postedBefore = posted().size();

    EXPECT_EQ(render(), c.result) << c.what;
    std::vector<std::string> console = host_.console();
    console.erase(console.begin(), console.begin() + long(consoleBefore));
    EXPECT_EQ(console, c.console) << c.what;
    std::vector<std::string> messages = posted();
    messages.erase(messages.begin(), messages.begin() + long(postedBefore));
    EXPECT_EQ(messages, c.posted) << c.what;
    EXPECT_EQ(showed("Final tonemapping..."), c.finalTonemap) << c.what;
    EXPECT_EQ(countCalls("ZorvanInterface.startRendering"), c.started ? 1 : 0) << c.what;
    EXPECT_EQ(countCalls("ZorvanInterface.stopRendering"), c.started ? 1 : 0) << c.what;
    EXPECT_TRUE(imageUntouched()) << c.what;
    Zorvan::Lock lock(gActiveRenderMutex);
    EXPECT_TRUE(gActiveRender.renderer.isNull()) << c.what;
  }
}

TEST_P(InHostRenderTest, UserBreak) {
  struct Case {
    const char* what;
    LONG flags;
    LONG breakAtTest;  // 0: before the render starts
    LONG result;
    bool delivered;
  };
  const Case cases[] = {
      {"before the renderer exists", RENDERFLAG_PICTURE_VIEWER, 0, RENDER_USER_BREAK, false},
      {"while rendering", RENDERFLAG_PICTURE_VIEWER, 3, RENDER_OK, true},
      {"a preview at once, without samples", RENDERFLAG_PREVIEW, 1, RENDER_FAILED, false},
      {"a preview after a pass", RENDERFLAG_PREVIEW, 2, RENDER_OK, true},
  };
  setHalt(-1.0f, -1.0f);
  for (const Case& c : cases) {
    fs::remove(work_ / "calls.log");
    DocumentRender& r = prepare(setup(c.flags));
    r.Job().HostOnBreakTest([&r, at = c.breakAtTest](LONG test) {
      if (test == at) r.Job().HostBreak();
    });
    EXPECT_EQ(r.Run(), c.result) << c.what;
    EXPECT_EQ(image() == kPicture, c.delivered) << c.what;
    EXPECT_EQ(showed("Building scene..."), c.breakAtTest > 0) << c.what;
    EXPECT_EQ(countCalls("ZorvanInterface.stopRendering"), c.breakAtTest > 0 ? 1 : 0) << c.what;
  }
}

// Something thrown while the renderer runs ends the render at the video post's guard; a picture-viewer render
// leaves no active render behind all the same, so the render commands are disabled again.
TEST_P(InHostRenderTest, ExceptionWhileRenderingLeavesNoActiveRender) {
  setHalt(-1.0f, -1.0f);
  DocumentRender& r = prepare(setup());
  r.Job().HostOnBreakTest([](LONG test) {
    if (test == 2) throw std::runtime_error("the host went away");
  });
  r.Run();
  EXPECT_THAT(host_.console(), Contains("Zorvan: Execute of the render settings failed: the host went away"));
  EXPECT_EQ(countCalls("ZorvanInterface.stopRendering"), 1);
  for (LONG command : {ID_PAUSE_RENDERING_COMMAND, ID_RESUME_RENDERING_COMMAND, ID_UPDATE_IMAGE_COMMAND})
    EXPECT_EQ(host_.commandState(command), 0) << command;
  Zorvan::Lock lock(gActiveRenderMutex);
  EXPECT_TRUE(gActiveRender.renderer.isNull());
  EXPECT_TRUE(gActiveRender.sceneRoot.isNull());
}

TEST_P(InHostRenderTest, ArgumentsOfTheRenderer) {
  struct Case {
    LONG flags;
    bool networkMaster;
    const char* tail;
  };
  const Case cases[] = {
      {RENDERFLAG_PICTURE_VIEWER, true, " -seed 500 -n wm]"},
      {0, true, " -seed 500 -n wm]"},
      {RENDERFLAG_PREVIEW, true, " -seed 500]"},
      {RENDERFLAG_INTERACTIVE_REGION, true, " -seed 500]"},
      {RENDERFLAG_PICTURE_VIEWER, false, " -seed 500]"},
  };
  for (const Case& c : cases) {
    fs::remove(work_ / "calls.log");
    settings().SetBool(ZORVAN_RS_NETWORK_MASTER, c.networkMaster ? TRUE : FALSE);
    // The seed: the clock's reading times the first random value.
    host_.setTimer(1000, 0);
    host_.setRandomValues({0.5f});
    EXPECT_EQ(render(setup(c.flags)), RENDER_OK);
    const std::string scenePath = toStdString(inHostRender().scenePath());
    EXPECT_EQ(scenePath, work_ / "data/Zorvan for Cinema 4D/quickrender/quickrender.zvs");
    EXPECT_THAT(calls(), Contains("ZorvanInterface.initialise arguments=[" + scenePath + c.tail +
                                  " masterBuffer=" + (c.flags & RENDERFLAG_INTERACTIVE_REGION ? "13x11" : "26x22") +
                                  " layers=1 alpha=0 result=0"))
        << c.flags << " " << c.networkMaster;
  }
}

TEST_P(InHostRenderTest, InteractiveRegionRendersSixteenSamplesAndTonemapsOnce) {
  setHalt(-1.0f, 30.0f);
  EXPECT_EQ(render(setup(RENDERFLAG_INTERACTIVE_REGION)), RENDER_OK);
  EXPECT_EQ(lastRenderingStatus(), "Rendering: 17.0 s/px");
  EXPECT_THAT(tonemapTimes(), ElementsAre("16"));
  EXPECT_TRUE(showed("Final tonemapping..."));

  // The render leaves its stopped renderer and scene for the render commands.
  Zorvan::Lock lock(gActiveRenderMutex);
  ASSERT_FALSE(gActiveRender.renderer.isNull());
  ASSERT_FALSE(gActiveRender.sceneRoot.isNull());
  Reference<Zorvan::SceneNodeRenderSettings> rs = gActiveRender.sceneRoot->getRenderSettings();
  EXPECT_FALSE(rs->getBool("bidirectional"));
  EXPECT_FALSE(rs->getBool("metropolis"));
  EXPECT_FALSE(rs->getBool("save_png"));
  EXPECT_EQ(rs->getInt("super_sample_factor"), 1);
  EXPECT_EQ(rs->getDouble("halt_time"), -1.0);
  EXPECT_EQ(rs->getDouble("halt_samples_per_pixel"), 16.0);
}

TEST_P(InHostRenderTest, SafeFrameCropsTheRenderedRows) {
  BaseDraw* view = doc()->GetActiveBaseDraw();
  view->HostSetSafeFrame(1, 3, SAFEFRAME_HEIGHT);
  RenderSetup s = setup();
  s.height = 5;
  s.safeFrame = TRUE;
  EXPECT_EQ(render(s), RENDER_OK);
  // Rows 1 and 2 of the 5 x 5 image hold the two rows of a 5 x 2 picture; the others stay black.
  std::vector<unsigned char> expected(5 * 5 * 4, 0);
  std::copy(kPicture.begin(), kPicture.begin() + 2 * 5 * 4, expected.begin() + 5 * 4);
  EXPECT_EQ(image(), expected);
  EXPECT_THAT(calls(), Contains(testing::HasSubstr("masterBuffer=26x20 layers=1")));
}

TEST_P(InHostRenderTest, UpdateRequestTonemapsAtOnceOnlyInThePictureViewer) {
  struct Case {
    LONG flags;
    std::vector<std::string> starts;
    int requestLeft;
  };
  const Case cases[] = {
      {RENDERFLAG_PICTURE_VIEWER, {"1", "4", "4"}, 0},
      {0, {"4", "4"}, 1},  // waits for the periodic pass (just before the halt) and stays asked for
  };
  setHalt(4.0f, -1.0f);
  for (const Case& c : cases) {
    fs::remove(work_ / "calls.log");
    DocumentRender& r = prepare(setup(c.flags));
    r.Job().HostOnBreakTest([this](LONG test) {
      if (test == 2) {
        EXPECT_TRUE(host_.runCommand(ID_UPDATE_IMAGE_COMMAND));
      }
    });
    EXPECT_EQ(r.Run(), RENDER_OK);
    EXPECT_EQ(tonemapTimes(), c.starts) << c.flags;
    Zorvan::Lock lock(gActiveRenderMutex);
    EXPECT_EQ(gActiveRender.updateRequested, c.requestLeft) << c.flags;
  }
}

TEST_P(InHostRenderTest, DialogChangeUpdatesTheToneMapperBetweenPasses) {
  struct Case {
    LONG flags;
    long updates;
    std::vector<std::string> starts;
  };
  const Case cases[] = {
      {RENDERFLAG_PICTURE_VIEWER, 2, {"1", "2"}},
      {0, 2, {"2"}},  // applied at once, shown with the next pass (here the final one)
  };
  setHalt(2.0f, -1.0f);
  for (const Case& c : cases) {
    fs::remove(work_ / "calls.log");
    DocumentRender& r = prepare(setup(c.flags));
    r.Job().HostOnBreakTest([](LONG test) {
      if (test != 2) return;
      Zorvan::Lock lock(gActiveRenderMutex);
      gActiveRender.sceneRoot->getTonemapping()->setFlags(NODE_CHANGED_BY_DIALOG);
    });
    EXPECT_EQ(r.Run(), RENDER_OK);
    EXPECT_EQ(countCalls("ToneMapperDLLAPI.update error="), c.updates) << c.flags;
    EXPECT_EQ(tonemapTimes(), c.starts) << c.flags;
    EXPECT_EQ(image(), kPicture) << c.flags;
  }
}

TEST_P(InHostRenderTest, CallsThatFindNothingToDo) {
  // No parameter record: the export and the render fail without a message.
  RenderSetup noParameters = setup();
  noParameters.withParameters = false;
  EXPECT_EQ(render(noParameters), RENDER_FAILED);
  EXPECT_TRUE(inHostRender().exportFailed());
  EXPECT_FALSE(showed("Building scene..."));

  // No RGBA buffer.
  RenderSetup noBuffer = setup();
  noBuffer.channels = 0;
  EXPECT_EQ(render(noBuffer), RENDER_FAILED);
  EXPECT_EQ(countCalls("ZorvanInterface.startRendering"), 0);

  // Without a call record.
  auto* data = static_cast<ZorvanRenderSettings*>(videoPost_->GetNodeData());
  EXPECT_EQ(data->Execute(videoPost_, nullptr), RENDER_OK);
  EXPECT_EQ(host_.console().back(), "*vps is null.");

  // Without the renderer library every call does nothing.
  Reference<Zorvan::ZorvanContext> context = gZorvanContext;
  gZorvanContext = nullptr;
  EXPECT_EQ(render(), RENDER_OK);
  EXPECT_TRUE(imageUntouched());
  EXPECT_TRUE(statusTexts().empty());
  gZorvanContext = context;
  EXPECT_TRUE(posted().empty());
}

TEST_P(InHostRenderTest, ThreadedLibraryWhileTheUserPausesResumesAndUpdates) {
  ScopedEnv threads("ZORVAN_STANDIN_THREADS", "1");
  ScopedEnv log("ZORVAN_STANDIN_LOG", std::nullopt);
  setHalt(20.0f, -1.0f);
  DocumentRender& r = prepare(setup());
  r.Start();
  while (!r.Finished()) {
    for (LONG command : {ID_PAUSE_RENDERING_COMMAND, ID_RESUME_RENDERING_COMMAND, ID_UPDATE_IMAGE_COMMAND}) {
      host_.commandState(command);
      host_.runCommand(command);
    }
  }
  EXPECT_EQ(r.Wait(), RENDER_OK);
  EXPECT_EQ(image(), kPicture);
  EXPECT_TRUE(showed("Closing render threads..."));
}

INSTANTIATE_TEST_SUITE_P(ToneMappers, InHostRenderTest,
                         testing::Values(ToneMapping{"AtOnce", std::nullopt}, ToneMapping{"OnItsOwnThread", "2"}),
                         [](const testing::TestParamInfo<ToneMapping>& info) { return info.param.name; });

}  // namespace
