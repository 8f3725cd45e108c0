// The render-settings, camera and tone-mapping converters: each parameter read with its default, the choices
// of the video post and the camera tag, and the values that would break the scene (f-number, response curve).
#include "source/export/CameraExport.h"
#include "source/export/CameraResponseFunctions.h"
#include "source/export/ExportContext.h"
#include "source/export/RenderSettingsExport.h"
#include "source/export/TonemappingExport.h"

#include "platform/host/BaseObject.h"
#include "platform/host/harness/HostHarness.h"
#include "tests/source/PluginTestSupport.h"
#include "tests/source/export_test_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace exporttest;
using Zorvan::SceneNodeCamera;
using Zorvan::SceneNodeRenderSettings;
using Zorvan::SceneNodeTonemapping;

// The fixture is built anew for each test, so a test starts with its own host document and folder.
// Within a test the helpers work on that one document again and again; the tests that loop over
// cases make a ScratchDocument in each round instead, so that no post or camera of an earlier case
// is found.
class ConvertersTest : public testing::Test {
 protected:
  BaseDocument* doc() { return host_.document(); }

  // Each call gives a context with its own state. Values a converter writes into one context, such
  // as the clay colour, don't show in the next, although both look at the same document.
  std::unique_ptr<ExportContext> context(LONG width = 800, LONG height = 600) {
    return std::make_unique<ExportContext>(doc(), Filename((dir_ / "scene.zvs").c_str()), nullptr, 0, width, height, 0,
                                           0, 0, 0);
  }

  // The render settings after fillRenderSettings with the given parameters.
  Reference<SceneNodeRenderSettings> renderSettingsFrom(const BaseContainer& parameters) {
    // The parameters reach fillRenderSettings only through the document, so the post has to be in
    // place before the converter runs.
    addRenderSettingsPost(doc(), parameters);
    auto ctx = context();
    Reference<SceneNodeRenderSettings> node = SceneNodeRenderSettings::getDefaults();
    // The result tells whether render settings were found. EXPECT rather than ASSERT lets the
    // function still return its node after a failure.
    EXPECT_TRUE(fillRenderSettings(*ctx, node));
    // The context ends here with the function. A test that wants to see what the converter left in
    // the context has to make its own and call fillRenderSettings itself.
    return node;
  }

  // The settings start from the renderer's defaults and the other two nodes from their
  // constructors, so a value that no converter touches keeps a known state to compare with.
  struct Filled {
    Reference<SceneNodeCamera> camera{new SceneNodeCamera()};
    Reference<SceneNodeRenderSettings> settings{SceneNodeRenderSettings::getDefaults()};
    Reference<SceneNodeTonemapping> tonemapping{new SceneNodeTonemapping()};
  };

  // The nodes filled from a camera tag with these parameters (none: a camera without a tag).
  Filled fillFromTag(const BaseContainer* tag, LONG width = 800, LONG height = 600) {
    // A null tag and an empty container are different cases. Null leaves the camera untagged and
    // gives the white point x = 0.31273; an empty container gives a tag without values, which
    // reads 0.333333333333.
    BaseObject* camera = addSceneCamera(doc());
    if (tag) addCameraTag(camera, *tag);
    auto ctx = context(width, height);
    Filled f;
    // fillCamera writes to two nodes: besides the camera it puts the image choices, such as size,
    // filters and white point, into the render settings.
    EXPECT_TRUE(fillCamera(f.camera, f.settings, *ctx));
    EXPECT_TRUE(fillTonemapping(f.tonemapping, *ctx));
    return f;
  }

  HostHarness host_;
  testsupport::TemporaryFolder dir_{"zv_export_converters"};
};

// Two of the switches combine and three stand alone: bidirectional MLT sets both metropolis and
// bidirectional, while the material, shadow and depth modes set just their own. A mode outside the
// list, 4711, must leave all five off, which is plain path tracing.
TEST_F(ConvertersTest, RenderModeBecomesFiveSwitches) {
  struct Case {
    LONG mode;
    bool metropolis, bidirectional, shadow, depth, materialId;
  };
  const Case cases[] = {
      {ZORVAN_RS_RENDER_MODE_PATH_TRACING, false, false, false, false, false},
      {ZORVAN_RS_RENDER_MODE_BIDIRECTIONAL, false, true, false, false, false},
      {ZORVAN_RS_RENDER_MODE_MLT_PATH_TRACING, true, false, false, false, false},
      {ZORVAN_RS_RENDER_MODE_MLT_BIDIRECTIONAL, true, true, false, false, false},
      {ZORVAN_RS_RENDER_MODE_MATERIAL_ID, false, false, false, false, true},
      {ZORVAN_RS_RENDER_MODE_SHADOW_PASS, false, false, true, false, false},
      {ZORVAN_RS_RENDER_MODE_DEPTH_PASS, false, false, false, true, false},
      {4711, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    // A document per case keeps the post of this case the only one, so the mode read can't come
    // from an earlier round.
    ScratchDocument scratch;
    BaseContainer rs = newRenderSettings();
    rs.SetLong(ZORVAN_RS_RENDER_MODE, c.mode);
    addRenderSettingsPost(scratch.doc, rs);
    ExportContext ctx(scratch.doc, Filename((dir_ / "s.zvs").c_str()), nullptr, 0, 8, 6, 0, 0, 0, 0);
    Reference<SceneNodeRenderSettings> node = SceneNodeRenderSettings::getDefaults();
    fillRenderSettings(ctx, node);
    // The mode is streamed into the message because the loop goes on after a failed EXPECT, and
    // the line number alone wouldn't tell which case failed.
    EXPECT_EQ(node->getBool("metropolis"), c.metropolis) << c.mode;
    EXPECT_EQ(node->getBool("bidirectional"), c.bidirectional) << c.mode;
    EXPECT_EQ(node->getBool("shadow_pass"), c.shadow) << c.mode;
    EXPECT_EQ(node->getBool("depth_pass"), c.depth) << c.mode;
    EXPECT_EQ(node->getBool("material_id_tracer"), c.materialId) << c.mode;
  }
}

// The missing post is reported by the result false, yet the node is still written: metropolis must
// come out off.
TEST_F(ConvertersTest, WithoutRenderSettingsOnlyTheModeChanges) {
  auto ctx = context();
  Reference<SceneNodeRenderSettings> node = SceneNodeRenderSettings::getDefaults();
  EXPECT_FALSE(fillRenderSettings(*ctx, node));
  Reference<SceneNodeRenderSettings> defaults = SceneNodeRenderSettings::getDefaults();
  defaults->setBool("metropolis", false);
  // Comparing the whole XML text covers the parameters not named here too, so a stray write to
  // another setting would show as a difference.
  EXPECT_EQ(node->toXMLString(), defaults->toXMLString());
  EXPECT_EQ(ctx->clayRender, 0);
  EXPECT_EQ(ctx->gpu, 0);
  // This is the colour the context was made with; it survives because no settings were there to
  // replace it.
  EXPECT_EQ(ctx->clayColour, Vector(0.71f, 0.62f, 0.53f));
}

// A post that exists but holds no parameters is not the same as no post: each read then falls back
// on the default given where it is read. That gives 0 threads and a black clay colour, where a
// missing post leaves the values alone.
TEST_F(ConvertersTest, EmptyRenderSettingsReadTheReaderDefaults) {
  // A fixed device list makes the result independent of the graphics hardware of the machine that
  // runs the test.
  ScopedGpuDevices devices({{"Test CUDA Device", GpuDeviceInfo::KIND_CUDA}});
  Reference<SceneNodeRenderSettings> node = renderSettingsFrom(BaseContainer());
  EXPECT_FALSE(node->getBool("save_png"));
  EXPECT_FALSE(node->getBool("logging"));
  EXPECT_TRUE(node->getBool("vignetting"));
  EXPECT_FALSE(node->getBool("auto_choose_num_threads"));
  EXPECT_EQ(node->getInt("num_threads"), 0);
  EXPECT_EQ(node->getInt("max_depth"), 0);
  EXPECT_EQ(node->getDouble("display_period"), 0.0);
  EXPECT_FALSE(node->getBool("polarisation"));
  // The device index reads 0 when absent: the first device.
  ASSERT_TRUE(node->selectedGPUDevice);
  EXPECT_EQ(node->selectedGPUDevice->device_name.toStdString(), "Test CUDA Device");

  // The context inside renderSettingsFrom is gone, so a second one is filled from the same empty
  // post. Its colour goes from the constructed value to zero, as an absent vector reads (0, 0, 0).
  auto ctx = context();
  EXPECT_EQ(ctx->clayColour, Vector(0.71f, 0.62f, 0.53f));
  fillRenderSettings(*ctx, SceneNodeRenderSettings::getDefaults());
  EXPECT_EQ(ctx->clayColour, Vector(0.0f, 0.0f, 0.0f));
}

TEST_F(ConvertersTest, ThreadCountOnlyWithoutAutomaticChoice) {
  BaseContainer rs = newRenderSettings(12);
  // 12.5 has an exact binary form, so it passes from float to double unchanged and can be compared
  // with EXPECT_EQ.
  rs.SetReal(ZORVAN_RS_DISPLAY_PERIOD, 12.5f);
  Reference<SceneNodeRenderSettings> automatic = renderSettingsFrom(rs);
  EXPECT_TRUE(automatic->getBool("auto_choose_num_threads"));
  // The 12 threads of the settings must not get through while the choice is automatic; the same
  // container gives 12 once the switch is off.
  EXPECT_EQ(automatic->getInt("num_threads"), 1);
  EXPECT_EQ(automatic->getDouble("display_period"), 12.5);

  rs.SetBool(ZORVAN_RS_AUTO_CHOOSE_NUM_THREADS, FALSE);
  Reference<SceneNodeRenderSettings> manual = renderSettingsFrom(rs);
  EXPECT_FALSE(manual->getBool("auto_choose_num_threads"));
  EXPECT_EQ(manual->getInt("num_threads"), 12);

  // Only the value 1 chooses automatically.
  rs.SetBool(ZORVAN_RS_AUTO_CHOOSE_NUM_THREADS, 2);
  // A 2 counts as true in C++ but must not switch the automatic choice on, so a plain test for
  // nonzero would break this.
  EXPECT_FALSE(renderSettingsFrom(rs)->getBool("auto_choose_num_threads"));
}

// With two devices the valid indices are 0 and 1. The cases -1 and 2 lie just outside on either
// side and must give no device, not the nearest one.
TEST_F(ConvertersTest, GpuDeviceByIndexIntoTheDeviceList) {
  struct Case {
    LONG index;
    const char* name;  // null: no device
    int32_t subsystem;
  };
  const Case cases[] = {{-1, nullptr, 0}, {0, "Test CUDA Device", 1}, {1, "Test OpenCL Device", 2}, {2, nullptr, 0}};
  ScopedGpuDevices devices(
      {{"Test CUDA Device", GpuDeviceInfo::KIND_CUDA}, {"Test OpenCL Device", GpuDeviceInfo::KIND_OPENCL}});
  for (const Case& c : cases) {
    BaseContainer rs = newRenderSettings();
    rs.SetBool(ZORVAN_RS_GPU, TRUE);
    // The index is stored through SetBool and must keep its integer value. Were it reduced to 0 or
    // 1, the index 2 would pick the OpenCL device instead of none.
    rs.SetBool(ZORVAN_RS_GPU_DEVICE, c.index);
    Reference<SceneNodeRenderSettings> node = renderSettingsFrom(rs);
    // The GPU switch is independent of the device: it stays on even when the index finds nothing.
    EXPECT_TRUE(node->getBool("gpu"));
    if (!c.name) {
      EXPECT_FALSE(node->selectedGPUDevice) << c.index;
      continue;
    }
    // ASSERT leaves the test when there is no device, since the next lines dereference it.
    ASSERT_TRUE(node->selectedGPUDevice) << c.index;
    EXPECT_EQ(node->selectedGPUDevice->device_name.toStdString(), c.name);
    EXPECT_EQ(node->selectedGPUDevice->subsystem, c.subsystem);
  }
}

TEST_F(ConvertersTest, WithoutTheRendererLibraryTwelveEmptyDevicesAreListed) {
  ScopedGpuDevices devices(std::vector<std::pair<std::string, int32_t>>(12, {"", 0}));
  BaseContainer rs = newRenderSettings();
  // 11 is the last valid index of twelve entries. An entry with an empty name still counts as a
  // device, so the node gets one with no name and subsystem 0, not a null reference.
  rs.SetBool(ZORVAN_RS_GPU_DEVICE, 11);
  Reference<SceneNodeRenderSettings> node = renderSettingsFrom(rs);
  ASSERT_TRUE(node->selectedGPUDevice);
  EXPECT_TRUE(node->selectedGPUDevice->device_name.empty());
  EXPECT_EQ(node->selectedGPUDevice->subsystem, 0);
}

TEST_F(ConvertersTest, CameraWithoutTagKeepsTheRenderSettingsImageChoices) {
  Reference<SceneNodeRenderSettings> before = SceneNodeRenderSettings::getDefaults();
  // The size differs from the 800 by 600 default of the helper, so the width and height below can
  // only have come from the context.
  Filled f = fillFromTag(nullptr, 640, 480);
  // An untagged camera gives the factor 2, whereas a tag without this value gives 1.
  EXPECT_EQ(f.settings->getInt("super_sample_factor"), 2);
  EXPECT_EQ(f.settings->getInt("width"), 640);
  EXPECT_EQ(f.settings->getInt("height"), 480);
  EXPECT_TRUE(f.settings->getBool("post_process_diffraction"));
  EXPECT_FALSE(f.settings->getBool("aperture_diffraction"));
  EXPECT_EQ(f.settings->splatFilter->getType(), Zorvan::SPLAT_FILTER_FAST_BOX);
  EXPECT_EQ(f.settings->downsizeFilter->getType(), Zorvan::DOWNSIZE_FILTER_MN_CUBIC);
  EXPECT_FALSE(f.settings->renderRegion);
  EXPECT_EQ(f.settings->whitePoint->x, 0.31273);
  EXPECT_EQ(f.settings->whitePoint->y, 0.32902);
  EXPECT_TRUE(f.camera->autofocus);
  EXPECT_EQ(f.camera->aperture_shape->getType(), Zorvan::ApertureShape::TYPE_CIRCULAR);
  EXPECT_EQ(f.tonemapping->tonemapping_type, Zorvan::TONEMAPPING_REINHARD);
  EXPECT_EQ(f.tonemapping->pre_scale, 3.0);
  EXPECT_EQ(f.tonemapping->post_scale, 1.0);
  EXPECT_EQ(f.tonemapping->burn, 10.0);
}

// The settings reference may be null when only the camera is wanted, so fillCamera has to check it
// before writing any image choice.
TEST_F(ConvertersTest, NullRenderSettingsChangeOnlyTheCamera) {
  addSceneCamera(doc());
  auto ctx = context();
  Reference<SceneNodeCamera> camera(new SceneNodeCamera());
  EXPECT_TRUE(fillCamera(camera, Reference<SceneNodeRenderSettings>(), *ctx));
  // The duration passes through a float, and 0.05f widened to double isn't equal to the double
  // 0.05, so the expected value takes the same way.
  EXPECT_EQ(camera->exposure_duration, double(0.05f));
  EXPECT_EQ(camera->keyframes.size(), 1u);
}

TEST_F(ConvertersTest, WhiteBalanceTable) {
  struct Case {
    LONG value;
    double x, y;
  };
  const Case cases[] = {
      {1905, 0.333333333333, 0.3333333333333},
      {1906, 0.34567, 0.3585},
      {1907, 0.33242, 0.34743},
      {1908, 0.31273, 0.32902},
      {1909, 0.29902, 0.31485},
      {1910, 0.44757, 0.40745},
      {1911, 0.34842, 0.35161},
      {1912, 0.31006, 0.31616},
      {1913, 0.2848, 0.2932},
      {1914, 0.37207, 0.37512},
      {1915, 0.31285, 0.32918},
      {1916, 0.38054, 0.37691},
      // Not a choice of the tag: D65, the tag's own default.
      {1917, 0.31273, 0.32902},
  };
  for (const Case& c : cases) {
    ScratchDocument scratch;
    BaseContainer tag;
    tag.SetLong(CAMERATAG_WHITE_BALANCE, c.value);
    addCameraTag(addSceneCamera(scratch.doc), tag);
    ExportContext ctx(scratch.doc, Filename((dir_ / "s.zvs").c_str()), nullptr, 0, 8, 6, 0, 0, 0, 0);
    Reference<SceneNodeRenderSettings> rs = SceneNodeRenderSettings::getDefaults();
    fillCamera(Reference<SceneNodeCamera>(new SceneNodeCamera()), rs, ctx);
    EXPECT_EQ(rs->whitePoint->x, c.x) << c.value;
    EXPECT_EQ(rs->whitePoint->y, c.y) << c.value;
  }
  // A tag without a white balance reads the equal-energy point.
  BaseContainer empty;
  Filled f = fillFromTag(&empty);
  // Absent and unknown values part here: no value gives equal energy, while 1917, a value outside
  // the table, gives D65.
  EXPECT_EQ(f.settings->whitePoint->x, 0.333333333333);
}

// Splat and downsize filter are separate parameters with the same set of ids but different
// fallbacks: the unknown 4711 becomes a fast box for the splat and the sharp filter for the
// downsize. An untagged camera uses the cubic for the downsize instead.
TEST_F(ConvertersTest, FilterChoicesAndTheirFallbacks) {
  struct Case {
    LONG splat;
    int32_t splatType;
    LONG downsize;
    int32_t downsizeType;
  };
  const Case cases[] = {
      {CAMERATAG_FILTER_MN_CUBIC, Zorvan::SPLAT_FILTER_MN_CUBIC, CAMERATAG_FILTER_MN_CUBIC,
       Zorvan::DOWNSIZE_FILTER_MN_CUBIC},
      {CAMERATAG_FILTER_RADIAL, Zorvan::SPLAT_FILTER_RADIAL, CAMERATAG_FILTER_GAUSSIAN,
       Zorvan::DOWNSIZE_FILTER_GAUSSIAN},
      {CAMERATAG_FILTER_FAST_BOX, Zorvan::SPLAT_FILTER_FAST_BOX, CAMERATAG_FILTER_SHARP, Zorvan::DOWNSIZE_FILTER_SHARP},
      {4711, Zorvan::SPLAT_FILTER_FAST_BOX, 4711, Zorvan::DOWNSIZE_FILTER_SHARP},
  };
  for (const Case& c : cases) {
    ScratchDocument scratch;
    BaseContainer tag;
    tag.SetLong(CAMERATAG_SPLAT_FILTER, c.splat);
    tag.SetLong(CAMERATAG_DOWNSIZE_FILTER, c.downsize);
    addCameraTag(addSceneCamera(scratch.doc), tag);
    ExportContext ctx(scratch.doc, Filename((dir_ / "s.zvs").c_str()), nullptr, 0, 8, 6, 0, 0, 0, 0);
    Reference<SceneNodeRenderSettings> rs = SceneNodeRenderSettings::getDefaults();
    fillCamera(Reference<SceneNodeCamera>(new SceneNodeCamera()), rs, ctx);
    EXPECT_EQ(rs->splatFilter->getType(), c.splatType) << c.splat;
    EXPECT_EQ(rs->downsizeFilter->getType(), c.downsizeType) << c.downsize;
    // A tag without the defaults of its own reads the super-sampling factor 1.
    EXPECT_EQ(rs->getInt("super_sample_factor"), 1);
  }
  // The downsize cubic's reader defaults.
  BaseContainer tag;
  tag.SetLong(CAMERATAG_DOWNSIZE_FILTER, CAMERATAG_FILTER_MN_CUBIC);
  Filled f = fillFromTag(&tag);
  // The cast relies on the cubic having been chosen in the tag above; for another filter type it
  // would be undefined.
  auto& cubic = static_cast<Zorvan::DownsizeFilterMNCubic&>(*f.settings->downsizeFilter);
  EXPECT_EQ(cubic.ring, 0.0);
  EXPECT_EQ(cubic.blur, 1.0);
  EXPECT_EQ(cubic.radius, double(1.6f));
}

TEST_F(ConvertersTest, ApertureFromTheFocalLengthAndAPositiveFNumber) {
  // The untagged aperture: the thin-lens focal length over 16.
  const Real focalLength = Real(1.0 / (1.0 / 20.0 + 1.0 / double(0.036f)));
  // The radius is half the aperture diameter, so a tagged f-number N divides the focal length by
  // 2N. The focal length is about 0.03594, so 2.8 gives 0.03594 / 5.6, about 0.00642. Zero and
  // negative f-numbers fall back to the divisor 16 of the untagged camera, about 0.00225.
  struct Case {
    bool tag;
    Real fNumber;
    Real divisor;
  };
  const Case cases[] = {
      {false, 0.0f, 16.0f}, {true, 16.0f, 32.0f}, {true, 2.8f, 5.6f}, {true, 0.0f, 16.0f}, {true, -4.0f, 16.0f}};
  for (const Case& c : cases) {
    ScratchDocument scratch;
    BaseObject* camera = addSceneCamera(scratch.doc);
    if (c.tag) {
      BaseContainer tag;
      tag.SetReal(CAMERATAG_F_NUMBER, c.fNumber);
      addCameraTag(camera, tag);
    }
    ExportContext ctx(scratch.doc, Filename((dir_ / "s.zvs").c_str()), nullptr, 0, 8, 6, 0, 0, 0, 0);
    Reference<SceneNodeCamera> node(new SceneNodeCamera());
    fillCamera(node, Reference<SceneNodeRenderSettings>(), ctx);
    EXPECT_EQ(node->focus_distance, 20.0);
    // The division is done in Real and widened afterwards, as exact equality needs the same
    // rounding as in the converter.
    EXPECT_EQ(node->aperture_radius, double(focalLength / c.divisor)) << c.fNumber;
    // This states the rule apart from the formula: dividing by an f-number of 0 would give
    // infinity, and by -4 a negative radius.
    EXPECT_TRUE(std::isfinite(node->aperture_radius) && node->aperture_radius > 0.0) << c.fNumber;
  }
}

TEST_F(ConvertersTest, FilmOffsetShiftsTheLensAndMovesTheCameraBack) {
  BaseObject* camera = addSceneCamera(doc(), Matrix(Vector(0.0f, 100.0f, 0.0f), Vector(1.0f, 0.0f, 0.0f),
                                                    Vector(0.0f, 1.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f)));
  camera->GetDataInstance()->SetReal(CAMERAOBJECT_FILM_OFFSET_Y, 0.1f);
  // 900 by 600 gives the aspect ratio 1.5, which turns the film width of 0.036 into a height of
  // 0.024.
  auto ctx = context(900, 600);
  Reference<SceneNodeCamera> node(new SceneNodeCamera());
  fillCamera(node, Reference<SceneNodeRenderSettings>(), *ctx);
  // The offset is a fraction of the film height: 0.1 of 0.024 is 0.0024, and the sign turns it
  // downwards. The order of the float operations matters for the exact comparison below.
  const Real shiftUp = -0.1f * (0.036f / 1.5f);
  EXPECT_EQ(node->lens_shift_up_distance, double(shiftUp));
  EXPECT_NEAR(node->lens_shift_up_distance, -0.0024, 1e-9);
  EXPECT_EQ(node->lens_shift_right_distance, 0.0);
  // The host's y becomes the renderer's z: 1 m up, plus the shift.
  EXPECT_EQ(node->keyframes[0].pos.z, double(1.0f - shiftUp));
  // The position makes up for the lens shift: 100 host units are 1 m, and taking away -0.0024
  // gives 1.0024.
  EXPECT_NEAR(node->keyframes[0].pos.z, 1.0024, 1e-6);
}

TEST_F(ConvertersTest, ApertureShapesAndFileParameters) {
  BaseContainer image;
  image.SetLong(CAMERATAG_APERTURE_SHAPE, CAMERATAG_APERTURE_IMAGE);
  // The two escaped bytes are a letter outside ASCII in UTF-8; the same bytes must come back after
  // the way through the host's file name.
  image.SetFilename(CAMERATAG_APERTURE_IMAGE_FILE, Filename("bokeh/\xC3\xA9toile.png"));
  Filled f = fillFromTag(&image);
  // The type is asserted first because the static_cast below is valid only for an image aperture.
  ASSERT_EQ(f.camera->aperture_shape->getType(), Zorvan::ApertureShape::TYPE_IMAGE);
  EXPECT_EQ(static_cast<Zorvan::ApertureImage&>(*f.camera->aperture_shape).path.toStdString(),
            "bokeh/\xC3\xA9toile.png");
  EXPECT_TRUE(f.camera->obstacle_map_path.empty());
}

TEST_F(ConvertersTest, MissingFileNamesReadAsElementNotFound) {
  BaseContainer tag;
  tag.SetLong(CAMERATAG_APERTURE_SHAPE, CAMERATAG_APERTURE_IMAGE);
  tag.SetBool(CAMERATAG_OBSTACLE_MAP, TRUE);
  Filled f = fillFromTag(&tag);
  // The path is not empty in this case: the placeholder text itself ends up as the file name, for
  // the aperture image and the obstacle map alike.
  EXPECT_EQ(static_cast<Zorvan::ApertureImage&>(*f.camera->aperture_shape).path.toStdString(), "element not found");
  EXPECT_EQ(f.camera->obstacle_map_path.toStdString(), "element not found");
}

TEST_F(ConvertersTest, UnknownApertureShapeKeepsTheCamerasOwn) {
  BaseContainer tag;
  tag.SetLong(CAMERATAG_APERTURE_SHAPE, 4711);
  BaseObject* camera = addSceneCamera(doc());
  addCameraTag(camera, tag);
  auto ctx = context();
  Reference<SceneNodeCamera> node(new SceneNodeCamera());
  // A shape set beforehand serves as a marker, with a type the converter would not leave there by
  // accident.
  node->aperture_shape = new Zorvan::ApertureGenerated(5, 0.1, 0.2, 0.3);
  Zorvan::ApertureShape* own = node->aperture_shape.get();
  fillCamera(node, Reference<SceneNodeRenderSettings>(), *ctx);
  // Comparing addresses, not types or values, also catches a shape replaced by an equal copy.
  EXPECT_EQ(node->aperture_shape.get(), own);
}

TEST_F(ConvertersTest, ToneMappingKinds) {
  BaseContainer linear;
  linear.SetLong(CAMERATAG_TONEMAPPING, CAMERATAG_TONEMAPPING_LINEAR);
  linear.SetReal(CAMERATAG_SCALE, 2.5f);
  Filled l = fillFromTag(&linear);
  EXPECT_EQ(l.tonemapping->tonemapping_type, Zorvan::TONEMAPPING_LINEAR);
  EXPECT_EQ(l.tonemapping->scale, 2.5);
  // The other kinds' values stay as the node made them.
  EXPECT_EQ(l.tonemapping->pre_scale, SceneNodeTonemapping().pre_scale);

  BaseContainer unknown;
  // An unknown kind falls back to Reinhard but still reads its parameters from the tag: burn takes
  // the given 4, while the absent scales read 3 and 1.
  unknown.SetLong(CAMERATAG_TONEMAPPING, 0);
  unknown.SetReal(CAMERATAG_BURN, 4.0f);
  Filled u = fillFromTag(&unknown);
  EXPECT_EQ(u.tonemapping->tonemapping_type, Zorvan::TONEMAPPING_REINHARD);
  EXPECT_EQ(u.tonemapping->pre_scale, 3.0);
  EXPECT_EQ(u.tonemapping->post_scale, 1.0);
  EXPECT_EQ(u.tonemapping->burn, 4.0);

  BaseContainer camera;
  camera.SetLong(CAMERATAG_TONEMAPPING, CAMERATAG_TONEMAPPING_CAMERA);
  Filled c = fillFromTag(&camera);
  EXPECT_EQ(c.tonemapping->tonemapping_type, Zorvan::TONEMAPPING_CAMERA);
  EXPECT_EQ(c.tonemapping->film_iso, 200.0);
  EXPECT_EQ(c.tonemapping->ev_adjust, 0.0);
  // No curve index is set, so it reads as 0 and names the first entry of the table.
  EXPECT_EQ(c.tonemapping->response_function_path.toStdString(), "data/camera_response_functions/Advantix-100CD.txt");
}

TEST_F(ConvertersTest, ResponseCurveOutsideTheTableUsesTheFirstEntry) {
  struct Case {
    LONG index;
    const char* name;
  };
  // 57 is the last name. 58 is the empty entry that ends the table, so it would give a bare folder
  // as the path, and -1 and 100000 would read outside the array; all three must give entry 0.
  const Case cases[] = {{0, "Advantix-100CD.txt"},  {1, "Advantix-200CD.txt"},  {57, "Portra-800CD.txt"},
                        {58, "Advantix-100CD.txt"}, {-1, "Advantix-100CD.txt"}, {100000, "Advantix-100CD.txt"}};
  for (const Case& c : cases) {
    ScratchDocument scratch;
    BaseContainer tag;
    tag.SetLong(CAMERATAG_TONEMAPPING, CAMERATAG_TONEMAPPING_CAMERA);
    tag.SetLong(CAMERATAG_CRF, c.index);
    addCameraTag(addSceneCamera(scratch.doc), tag);
    ExportContext ctx(scratch.doc, Filename((dir_ / "s.zvs").c_str()), nullptr, 0, 8, 6, 0, 0, 0, 0);
    Reference<SceneNodeTonemapping> tm(new SceneNodeTonemapping());
    fillTonemapping(tm, ctx);
    EXPECT_EQ(tm->response_function_path.toStdString(), std::string("data/camera_response_functions/") + c.name)
        << c.index;
  }
}

TEST(CameraResponseFunctions, FiftyEightNamesThenAnEmptyEntry) {
  // The count leaves out the closing empty entry, so valid indices run from 0 to 57, though
  // reading index 58 is still within the array.
  EXPECT_EQ(CAMERA_RESPONSE_FUNCTION_COUNT, 58);
  EXPECT_STREQ(CAMERA_RESPONSE_FUNCTIONS[0], "Advantix-100CD.txt");
  // The tag stores a curve by its position, so the order of the table is part of what a scene
  // means. Samples from the middle catch a name added, lost or moved before them.
  EXPECT_STREQ(CAMERA_RESPONSE_FUNCTIONS[13], "agfacolor-futuraII-400C.txt");
  EXPECT_STREQ(CAMERA_RESPONSE_FUNCTIONS[28], "dscs315.txt");
  EXPECT_STREQ(CAMERA_RESPONSE_FUNCTIONS[45], "FP2900Z.txt");
  EXPECT_STREQ(CAMERA_RESPONSE_FUNCTIONS[57], "Portra-800CD.txt");
  EXPECT_STREQ(CAMERA_RESPONSE_FUNCTIONS[58], "");
  // An empty name before the end would pass the range check and yield a path without a file, so
  // the first character of each entry is tested.
  for (LONG i = 0; i < CAMERA_RESPONSE_FUNCTION_COUNT; ++i) EXPECT_NE(CAMERA_RESPONSE_FUNCTIONS[i][0], '\0') << i;
}

}  // namespace
