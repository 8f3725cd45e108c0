// The renderer_settings element read back: the default settings survive write, read and write again; only what
// the element holds is stored; filters, region, GPU device and layers; the settings text and the renderer's
// inifile.xml; the failures with their locations.
#include <gtest/gtest.h>

#include <string>

#include "scene_reader_test_support.h"
#include "sdk/parser/RenderSettingsReaders.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "tests/support/TemporaryFolder.h"

namespace Zorvan {
namespace {

// Wraps the given child elements in a renderer_settings element without a uid or name and reads
// that one node back. The result may be null, so callers assert it before they look inside.
Reference<SceneNodeRenderSettings> settingsOf(const std::string& children) {
  return readOne<SceneNodeRenderSettings>("<renderer_settings>" + children + "</renderer_settings>");
}

TEST(RenderSettingsReader, WrittenReadAndWrittenAgainIsTheSameDocument) {
  // Settings are written in the order they were set; these are set in the order the reader stores them.
  Reference<SceneNodeRenderSettings> settings(new SceneNodeRenderSettings());
  settings->setUID(3);
  settings->setName(String("Render Settings"));
  // Both numbers are exact in binary and fit six significant digits, so they survive even the
  // short number form of a file stream.
  settings->setWhitePoint(0.3125, 0.328125);
  settings->setInt(String("width"), 1920);
  settings->setInt(String("height"), 1080);
  settings->setBool(String("metropolis"), true);
  settings->setBool(String("save_png"), false);
  settings->setBool(String("dithering"), true);
  settings->setDouble(String("large_mutation_prob"), 0.25);
  settings->setInt(String("max_depth"), 500);
  // A double with a whole value is written without a decimal point, so the text does not show its
  // kind; the reader has to know it from the key.
  settings->setDouble(String("halt_time"), 3600);
  settings->setInt(String("gpu_device_number"), -1);
  settings->splatFilter = Reference<SplatFilter>(new SplatFilterRadial());
  // None of the three numbers is 2.0, the radius the reader fills in when the element has none, so
  // a radius lost on the way would change the second document.
  settings->downsizeFilter = Reference<DownsizeFilter>(new DownsizeFilterMNCubic(0.25, 0.5, 1.5));
  // The arguments run x1, x2, y1, y2, while the element is written as x1, y1, x2, y2.
  settings->renderRegion = Reference<RenderRegion>(new RenderRegion(1, 20, 3, 40));
  settings->selectedGPUDevice = Reference<GPUDeviceSettings>(new GPUDeviceSettings(String("Card 1"), 1));
  Vector<Reference<LayerSetting>> layers;
  layers.push_back(Reference<LayerSetting>(new LayerSetting(String("sun"), Vec3d{1, 0.5, 0.25}, 2)));
  layers.push_back(Reference<LayerSetting>(new LayerSetting(String("sky"), Vec3d{0, 1, 0}, 1)));
  settings->setLayerSettings(layers);

  Vector<Reference<SceneNode>> built;
  built.push_back(settings);
  // A second node covers two filter kinds that the first one cannot hold at the same time.
  Reference<SceneNodeRenderSettings> other(new SceneNodeRenderSettings());
  other->setName(String("other"));
  other->splatFilter = Reference<SplatFilter>(new SplatFilterMNCubic(0.25, 0.5));
  other->downsizeFilter = Reference<DownsizeFilter>(new DownsizeFilterGaussian());
  built.push_back(other);
  const std::string first = sceneDataDocument(built);
  Vector<Reference<SceneNode>> read;
  ASSERT_EQ(readDocument(first, read), testsupport::kNothingThrown);
  ASSERT_EQ(read.size(), 2u);
  // Comparing whole texts also checks the order of settings and layers, which a comparison value
  // by value would miss.
  EXPECT_EQ(sceneDataDocument(read), first);
}

TEST(RenderSettingsReader, OnlyWhatTheElementHolds) {
  Reference<SceneNodeRenderSettings> empty = settingsOf("");
  ASSERT_TRUE(empty);
  // The element has no name child, so this is the name the node is constructed with.
  EXPECT_EQ(empty->getName(), "Render Settings");
  EXPECT_EQ(empty->settings.size(), 0u);
  // Reading does not start from getDefaults: a part the element lacks stays a null reference.
  EXPECT_FALSE(empty->splatFilter || empty->downsizeFilter || empty->renderRegion || empty->whitePoint ||
               empty->selectedGPUDevice);
  EXPECT_EQ(empty->layerSettings.size(), 0u);

  // Only four of these children reach the table. polarisation, ray_origin_nudge_distance and
  // gpu_device_info are accepted and dropped, even with the text "x" that is no boolean, and
  // white_point goes to its own member.
  Reference<SceneNodeRenderSettings> some = settingsOf(
      "<width>0</width><metropolis>true</metropolis><halt_time>2.5</halt_time><max_depth>7</max_depth>"
      "<polarisation>x</polarisation><ray_origin_nudge_distance/><gpu_device_info><a/></gpu_device_info>"
      "<white_point>0.3 0.35</white_point>");
  ASSERT_TRUE(some);
  EXPECT_EQ(some->settings.size(), 4u);
  // Zero is the lowest width that passes; -1 is refused in the Failures test.
  EXPECT_EQ(some->getInt(String("width")), 0);
  EXPECT_TRUE(some->getBool(String("metropolis")));
  EXPECT_EQ(some->getDouble(String("halt_time")), 2.5);
  EXPECT_EQ(some->getInt(String("max_depth")), 7);
  ASSERT_TRUE(some->whitePoint);
  EXPECT_EQ(some->whitePoint->y, 0.35);
}

TEST(RenderSettingsReader, FiltersDevicesAndLayers) {
  // A gaussian splat filter reads as the fast box type, the same as fastbox. The box takes a child
  // element without complaint, whereas a radial with a child fails.
  const struct {
    std::string filter;
    int32_t type;
  } splats[] = {
      {"<box><any/></box>", SPLAT_FILTER_BOX},
      {"<gaussian/>", SPLAT_FILTER_FAST_BOX},
      {"<fastbox/>", SPLAT_FILTER_FAST_BOX},
      {"<radial/>", SPLAT_FILTER_RADIAL},
      {"<mn_cubic><blur>0.5</blur><ring>0.25</ring></mn_cubic>", SPLAT_FILTER_MN_CUBIC},
  };
  for (const auto& s : splats) {
    Reference<SceneNodeRenderSettings> read = settingsOf("<splat_filter>" + s.filter + "</splat_filter>");
    ASSERT_TRUE(read) << s.filter;
    EXPECT_EQ(read->splatFilter->getType(), s.type) << s.filter;
  }

  Reference<SceneNodeRenderSettings> read = settingsOf("<downsize_filter><box/></downsize_filter>");
  ASSERT_TRUE(read);
  // A downsize box has no class of its own here: it becomes an MN cubic with blur 0.6, ring 0.2
  // and radius 2.0. The cast to a reference throws if the filter is of another class, which fails
  // the test.
  const auto& box = dynamic_cast<const DownsizeFilterMNCubic&>(*read->downsizeFilter);
  EXPECT_EQ(box.blur, 0.6);
  EXPECT_EQ(box.ring, 0.2);
  EXPECT_EQ(box.radius, 2.0);
  read = settingsOf("<downsize_filter><mn_cubic><blur>1</blur><ring>0.5</ring></mn_cubic></downsize_filter>");
  ASSERT_TRUE(read);
  // Without a radius element the reader uses 2.0, not the 1.6 of the filter that getDefaults
  // creates.
  EXPECT_EQ(dynamic_cast<const DownsizeFilterMNCubic&>(*read->downsizeFilter).radius, 2.0);
  // x1 lies beyond x2 and y1 is negative: the region's numbers are stored as read, without being
  // ordered or clamped.
  read = settingsOf(
      "<downsize_filter><sharp/></downsize_filter><render_region><x1>5</x1><x2>1</x2><y1>-2</y1>"
      "<y2>0</y2></render_region>");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->downsizeFilter->getType(), DOWNSIZE_FILTER_SHARP);
  EXPECT_EQ(read->renderRegion->x1, 5);
  EXPECT_EQ(read->renderRegion->y1, -2);

  // The match is case sensitive: only the exact text "CUDA" gives subsystem 1, so "cuda" ends up
  // as 2 just like "OpenCL".
  for (const char* subsystem : {"CUDA", "cuda", "OpenCL"}) {
    read = settingsOf(std::string("<selected_gpu_device><device_name>Card</device_name><subsystem>") + subsystem +
                      "</subsystem></selected_gpu_device>");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->selectedGPUDevice->subsystem, std::string(subsystem) == "CUDA" ? 1 : 2) << subsystem;
  }

  // The first and third layers have no gain, which then is 1; the layers keep the order of their
  // elements.
  read = settingsOf(
      "<layer_setting><name>a</name><xyz>1 1 1</xyz></layer_setting><layer_setting><name>b</name><xyz>0 1 0</xyz>"
      "<gain>3</gain></layer_setting><layer_setting><name>c</name><xyz>0 0 1</xyz></layer_setting>");
  ASSERT_TRUE(read);
  ASSERT_EQ(read->layerSettings.size(), 3u);
  EXPECT_EQ(read->layerSettings[0]->gain, 1.0);
  EXPECT_EQ(read->layerSettings[1]->name, "b");
  EXPECT_EQ(read->layerSettings[1]->gain, 3.0);
}

TEST(RenderSettingsReader, Failures) {
  // Columns count from 1. The settings element starts at column 12, and its tag is 19 characters
  // long, so a first child is at 12 + 19 = 31. Inside <splat_filter>, 14 characters, the next
  // child is at 45; inside <downsize_filter>, 17 characters, at 48.
  const std::string at = locationOf("renderer_settings", 1, 12);
  // A bad value, an unknown child or a missing child is located at the element that contains it,
  // not at the child itself. The messages are compared whole, so their uneven spacing before the
  // location counts too.
  const struct {
    std::string children;
    std::string expected;
  } cases[] = {
      {"<width>-1</width>", "width must be >= 0.  " + at},
      {"<height>-5</height>", "height must be >= 0.  " + at},
      // -1 stands for no halt; anything else is a count of samples.
      {"<halt_samples_per_pixel>-2</halt_samples_per_pixel>",
       "halt_samples_per_pixel must be -1 (no halt) or from 0 to 4294967295." + at},
      {"<halt_samples_per_pixel>4294967296</halt_samples_per_pixel>",
       "halt_samples_per_pixel must be -1 (no halt) or from 0 to 4294967295." + at},

      {"<metropolis>yes</metropolis>", "Invalid boolean value (Should be 'true' or 'false')." + at},
      {"<layer_setting><name>a</name></layer_setting>",
       "could not find element 'xyz'." + locationOf("layer_setting", 1, 31)},
      {"<splat_filter><box/><radial/></splat_filter>",
       "Found unexpected element 'radial,  already parsed mutually exclusive element 'box'." +
           locationOf("splat_filter", 1, 31)},
      {"<splat_filter><radial><x/></radial></splat_filter>",
       "Found unexpected element 'x'." + locationOf("radial", 1, 45)},
      {"<downsize_filter><gaussian><x/></gaussian></downsize_filter>",
       "Found unexpected element 'x'." + locationOf("gaussian", 1, 48)},
      {"<render_region><x1>1</x1></render_region>",
       "could not find element 'x2'." + locationOf("render_region", 1, 31)},
      {"<colour/>", "Found unexpected element 'colour'." + at},
  };
  for (const auto& c : cases)
    EXPECT_EQ(readFailure("<renderer_settings>" + c.children + "</renderer_settings>"),
              "SceneParserExcep: " + c.expected)
        << c.children;
}

TEST(RenderSettingsReader, SettingsTextAndIniFile) {
  SceneParserContext context;
  const auto argumentFailure = [&](const std::string& text) {
    return parserFailureOf([&] { SceneParser::parseSettingsArgument(context, String(text.c_str())); });
  };
  EXPECT_EQ(argumentFailure("<scene/>"), "SceneParserExcep: could not find root 'config' element in XML '<scene/>'");
  EXPECT_EQ(argumentFailure("<config/>"),
            "SceneParserExcep: could not find 'renderer_settings' element in XML '<config/>'");
  EXPECT_EQ(argumentFailure("<config><a></b></config>"),
            "SceneParserExcep: Error while parsing XML: '<config><a></b></config>': Error reading end tag. Line 2, "
            "column 13");
  // A failure inside the settings element is wrapped: the prefix names the argument, then come the
  // reader's own message with its location and the full XML. "<config>" takes 8 characters, hence
  // column 9.
  EXPECT_EQ(argumentFailure("<config><renderer_settings><width>-1</width></renderer_settings></config>"),
            "SceneParserExcep: Error while parsing '--settings' argument: width must be >= 0.  " +
                locationOf("renderer_settings", 1, 9) +
                " (XML '<config><renderer_settings><width>-1</width></renderer_settings></config>')");
  // The number exceeds a signed 32-bit integer, so parsing it fails before the check for a
  // negative width is reached.
  EXPECT_EQ(argumentFailure("<config><renderer_settings><width>4294967296</width></renderer_settings></config>"),
            "SceneParserExcep: Error while parsing '--settings' argument: Value out of range while parsing integer "
            "from '4294967296' (-2147483648 to 2147483647)." +
                locationOf("renderer_settings", 1, 9) +
                " (XML '<config><renderer_settings><width>4294967296</width></renderer_settings></config>')");
  // A text nested deeper than any settings document is refused before TinyXML recurses through it.
  std::string deep = "<config>";
  // With config around them, 300 open elements make 301 levels, over the limit of 256. None is
  // closed, yet the depth is what gets reported.
  for (int i = 0; i < 300; ++i) deep += "<a>";
  EXPECT_EQ(argumentFailure(deep),
            "SceneParserExcep: Error while parsing XML: '" + deep + "': Elements nest deeper than 256 levels.");
  // 0xF0 starts a four-byte UTF-8 sequence whose other bytes are absent. The declaration takes 21
  // characters and "<config>" 8, so the byte stands at column 30.
  const std::string cutOff = "<?xml version='1.0'?><config>\xF0";
  EXPECT_EQ(argumentFailure(cutOff), "SceneParserExcep: Error while parsing XML: '" + cutOff +
                                         "': Invalid UTF-8 at line 1, column 30: a multi-byte sequence is cut off.");
  Reference<SceneNodeRenderSettings> read = SceneParser::parseSettingsArgument(
      context, String("<config><renderer_settings><height>480</height></renderer_settings></config>"));
  EXPECT_EQ(read->getInt(String("height")), 480);

  const testsupport::TemporaryFolder folder("render_settings_reader");
  const String directory(folder.path().c_str());
  // This has to run before the first write, while the folder holds no inifile.xml. The caller
  // passes only the directory; readIniFile adds the file name.
  EXPECT_EQ(parserFailureOf([&] { SceneParser::readIniFile(directory); }),
            "SceneParserExcep: Error reading inifile.xml: Failed to open file '" + (folder / "inifile.xml") +
                "': No such file or directory.");
  folder.write("inifile.xml", "<config><renderer_settings><width>640</width></renderer_settings></config>");
  read = SceneParser::readIniFile(directory);
  EXPECT_EQ(read->getInt(String("width")), 640);
  // Writing the same name again replaces the earlier content, so the valid settings from before
  // are gone.
  folder.write("inifile.xml", "<config><settings/></config>");
  EXPECT_EQ(parserFailureOf([&] { SceneParser::readIniFile(directory); }),
            "SceneParserExcep: Error reading inifile.xml: Failed to find expected element 'renderer_settings'." +
                locationOf("config", 1, 1));
}

}  // namespace
}  // namespace Zorvan
