/*
 * Checks the small value objects of the render settings: the XML they write, the type codes they
 * report, their clones, and the white balance names that map to chromaticities. Most tests pass a
 * lambda to writtenText, which gives back the text written to the stream, and compare it character
 * for character. Tabs, line breaks and number formatting are therefore part of what is fixed here.
 * The second argument of writeXML is the depth, meaning the number of tabs before the outer
 * element.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "sdk/scene/DownsizeFilter.h"
#include "sdk/scene/GPUDeviceSettings.h"
#include "sdk/scene/LayerSetting.h"
#include "sdk/scene/RenderRegion.h"
#include "sdk/scene/SplatFilter.h"
#include "sdk/scene/WhitePoint.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/streams/BufferOStream.h"
#include "utils/files/FileUtils.h"
#include "utils/streams/OFStream.h"
#include "tests/support/NodeXml.h"
#include "tests/support/FileReading.h"
#include "tests/support/TemporaryFolder.h"

namespace Zorvan {
namespace {

TEST(RenderSettingValues, FilterElements) {
  struct Case {
    // The lambdas capture the filters by reference, so the filters are declared before the table
    // and outlive it.
    std::function<void(OStream&)> write;
    int32_t type;
    int32_t expectedType;
    const char* expected;
  };
  // The cubic constructor takes ring before blur, while the element lists blur first: (0.25, 0.5)
  // is written as blur 0.5 and ring 0.25.
  Reference<SplatFilter> fastBox(new SplatFilterFastBox()), radial(new SplatFilterRadial()), box(new SplatFilterBox()),
      splatCubic(new SplatFilterMNCubic(0.25, 0.5));
  // The radius starts as a float and is widened to a double, which is why the text reads
  // 1.600000023841858 and not 1.6.
  Reference<DownsizeFilter> gaussian(new DownsizeFilterGaussian()), sharp(new DownsizeFilterSharp()),
      downsizeCubic(new DownsizeFilterMNCubic(0.0, 1.0, static_cast<double>(1.6f)));
  const Case cases[] = {
      {[&](OStream& s) { fastBox->writeXML(s, 1); }, fastBox->getType(), SPLAT_FILTER_FAST_BOX,
       "\t<splat_filter>\n\t\t<fastbox/>\n\t</splat_filter>\n"},
      {[&](OStream& s) { radial->writeXML(s, 0); }, radial->getType(), SPLAT_FILTER_RADIAL,
       "<splat_filter>\n\t<radial/>\n</splat_filter>\n"},
      {[&](OStream& s) { box->writeXML(s, 0); }, box->getType(), SPLAT_FILTER_BOX,
       "<splat_filter>\n\t<box/>\n</splat_filter>\n"},
      {[&](OStream& s) { splatCubic->writeXML(s, 1); }, splatCubic->getType(), SPLAT_FILTER_MN_CUBIC,
       "\t<splat_filter>\n\t\t<mn_cubic>\n\t\t\t<blur>0.5</blur>\n\t\t\t<ring>0.25</ring>\n\t\t</mn_cubic>\n"
       "\t</splat_filter>\n"},
      {[&](OStream& s) { gaussian->writeXML(s, 0); }, gaussian->getType(), DOWNSIZE_FILTER_GAUSSIAN,
       "<downsize_filter>\n\t<gaussian/>\n</downsize_filter>\n"},
      {[&](OStream& s) { sharp->writeXML(s, 0); }, sharp->getType(), DOWNSIZE_FILTER_SHARP,
       "<downsize_filter>\n\t<sharp/>\n</downsize_filter>\n"},
      {[&](OStream& s) { downsizeCubic->writeXML(s, 1); }, downsizeCubic->getType(), DOWNSIZE_FILTER_MN_CUBIC,
       "\t<downsize_filter>\n\t\t<mn_cubic>\n\t\t\t<blur>1</blur>\n\t\t\t<ring>0</ring>\n"
       "\t\t\t<radius>1.600000023841858</radius>\n\t\t</mn_cubic>\n\t</downsize_filter>\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(testsupport::writtenText(c.write), c.expected);
    EXPECT_EQ(c.type, c.expectedType);
  }
}

TEST(RenderSettingValues, ClonedFiltersWriteTheSameElement) {
  Reference<SplatFilter> splat(new SplatFilterMNCubic(0.3, 0.7));
  Reference<SplatFilter> splatCopy = splat->clone();
  // The clone must be an object of its own; equal text alone would also hold if the same filter
  // were handed back.
  EXPECT_NE(splatCopy.get(), splat.get());
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { splatCopy->writeXML(s, 2); }),
            testsupport::writtenText([&](OStream& s) { splat->writeXML(s, 2); }));

  Reference<DownsizeFilter> downsize(new DownsizeFilterMNCubic(0.1, 0.9, 2.5));
  Reference<DownsizeFilter> downsizeCopy = downsize->clone();
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { downsizeCopy->writeXML(s, 2); }),
            testsupport::writtenText([&](OStream& s) { downsize->writeXML(s, 2); }));
  // Cloning through the base type has to keep the derived type. The temporary reference keeps the
  // original alive until the whole expression is done.
  EXPECT_EQ(Reference<SplatFilter>(new SplatFilterRadial())->clone()->getType(), SPLAT_FILTER_RADIAL);
  EXPECT_EQ(Reference<DownsizeFilter>(new DownsizeFilterSharp())->clone()->getType(), DOWNSIZE_FILTER_SHARP);
}

TEST(RenderSettingValues, RenderRegionWritesX1Y1X2Y2) {
  // The constructor takes both x values before both y values, while the element alternates them:
  // (10, 200, 20, 100) becomes x1 10, y1 20, x2 200, y2 100. Four different numbers make any
  // mix-up visible.
  Reference<RenderRegion> region(new RenderRegion(10, 200, 20, 100));
  const std::string expected =
      "\t<render_region>\n\t\t<x1>10</x1>\n\t\t<y1>20</y1>\n\t\t<x2>200</x2>\n\t\t<y2>100</y2>\n\t</render_region>\n";
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { region->writeXML(s, 1); }), expected);
  Reference<RenderRegion> copy = region->clone();
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { copy->writeXML(s, 1); }), expected);
}

TEST(RenderSettingValues, GPUDeviceSubsystemTexts) {
  struct Case {
    int32_t subsystem;
    const char* text;
  };
  // Subsystem values other than the two named ones, here 0 and 7, write an empty element rather
  // than failing.
  const Case cases[] = {{0, ""}, {GPU_SUBSYSTEM_CUDA, "CUDA"}, {GPU_SUBSYSTEM_OPENCL, "OpenCL"}, {7, ""}};
  for (const Case& c : cases) {
    // The two spaces in the name have to survive; the name is written inside a CDATA section
    // exactly as it is.
    Reference<GPUDeviceSettings> device(new GPUDeviceSettings("Radeon  Pro", c.subsystem));
    EXPECT_EQ(testsupport::writtenText([&](OStream& s) { device->writeXML(s, 0); }),
              std::string("<selected_gpu_device>\n\t<device_name><![CDATA[Radeon  Pro]]></device_name>\n"
                          "\t<subsystem>") +
                  c.text + "</subsystem>\n</selected_gpu_device>\n");
  }
}

TEST(RenderSettingValues, GPUDeviceAndLayerClonesAreExactCopies) {
  Reference<GPUDeviceSettings> device(new GPUDeviceSettings("GPU 1", GPU_SUBSYSTEM_OPENCL));
  Reference<GPUDeviceSettings> deviceCopy = device->clone();
  // The returned reference is the only hold on the clone.
  EXPECT_EQ(deviceCopy->getRefCount(), 1);
  EXPECT_EQ(deviceCopy->device_name, device->device_name);
  // The copy of the name allocates exactly as many characters as it needs.
  EXPECT_EQ(deviceCopy->device_name.capacity(), deviceCopy->device_name.size());
  EXPECT_EQ(deviceCopy->subsystem, GPU_SUBSYSTEM_OPENCL);

  Reference<LayerSetting> layer(new LayerSetting("Sun", Vec3d{0.5, 1, 2}, 3));
  // Appending makes the source name grow after construction. The clone still gets a capacity of 8,
  // the length of "Sunlight" (3 + 5), whatever room the append left in the source.
  layer->name.append("light", 5);
  Reference<LayerSetting> layerCopy = layer->clone();
  EXPECT_EQ(layerCopy->getRefCount(), 1);
  EXPECT_EQ(layerCopy->name.toStdString(), "Sunlight");
  EXPECT_EQ(layerCopy->name.capacity(), 8u);
  EXPECT_EQ(layerCopy->xyz, (Vec3d{0.5, 1, 2}));
  EXPECT_EQ(layerCopy->gain, 3.0);
}

TEST(RenderSettingValues, LayerElement) {
  // Unlike the device name, a layer name is written as escaped text, so & becomes &amp;. The gain
  // of 2 appears without a decimal point.
  Reference<LayerSetting> layer(new LayerSetting("Sun & Sky", Vec3d{1, 0.5, 0.25}, 2));
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { layer->writeXML(s, 1); }),
            "\t<layer_setting>\n\t\t<name>Sun &amp; Sky</name>\n\t\t<xyz>1 0.5 0.25</xyz>\n\t\t<gain>2</gain>\n"
            "\t</layer_setting>\n");
}

TEST(RenderSettingValues, WhitePointLineUsesTheStreamsNumberForm) {
  // The number line ends with as many tabs as it starts with, two at depth 1 and one at depth 0,
  // and the expected texts include them.
  Reference<WhitePoint> white(new WhitePoint(1.0 / 3.0, 1.0 / 3.0));
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { white->writeXML(s, 1); }),
            "\t<white_point>\n\t\t0.3333333333333333 0.3333333333333333\t\t\n\t</white_point>\n");

  const testsupport::TemporaryFolder dir("zv_white_point");
  {
    // The same object writes different digits here: the in-memory stream gives 16 for one third,
    // the file stream only six.
    OFStream file(String(dir / "w.txt"));
    white->writeXML(file, 1);
    // Six significant digits leave 0.31273 as it is, while 2500000 needs seven digits before the
    // point and turns into 2.5e+06.
    Reference<WhitePoint>(new WhitePoint(0.31273, 2500000))->writeXML(file, 0);
    // Closing comes before the file is read back, and its result shows whether the writing
    // succeeded.
    EXPECT_TRUE(file.close());
  }
  EXPECT_EQ(testsupport::readFile(dir / "w.txt"),
            "\t<white_point>\n\t\t0.333333 0.333333\t\t\n\t</white_point>\n"
            "<white_point>\n\t0.31273 2.5e+06\t\n</white_point>\n");
}

TEST(RenderSettingValues, WhiteBalanceChromaticities) {
  struct Case {
    const char* name;
    float x;
    float y;
  };
  const Case cases[] = {
      {"E", 1.0f / 3.0f, 1.0f / 3.0f}, {"D50", 0.34567f, 0.3585f},  {"D55", 0.33242f, 0.34743f},
      {"D65", 0.31273f, 0.32902f},     {"D75", 0.29902f, 0.31485f}, {"A", 0.44757f, 0.40745f},
      {"B", 0.34842f, 0.35161f},       {"C", 0.31006f, 0.31616f},   {"9300", 0.2848f, 0.2932f},
      {"F2", 0.37207f, 0.37512f},      {"F7", 0.31285f, 0.32918f},  {"F11", 0.38054f, 0.37691f},
  };
  for (const Case& c : cases) {
    const std::pair<double, double> xy = getWhiteBalanceChromaticity(String(c.name));
    // The table values are floats widened to double. The comparison is exact, so the expected
    // values take the same route instead of being written as double literals.
    EXPECT_EQ(xy.first, static_cast<double>(c.x)) << c.name;
    EXPECT_EQ(xy.second, static_cast<double>(c.y)) << c.name;
  }
  // Shows the effect of the widening: 0.31273 as a float is 0.31273001432418823 as a double, and
  // for E the float third differs from 1.0 / 3.0.
  EXPECT_EQ(getWhiteBalanceChromaticity(String("D65")).first, 0.31273001432418823);
  EXPECT_NE(getWhiteBalanceChromaticity(String("E")).first, 1.0 / 3.0);
}

TEST(RenderSettingValues, UnknownWhiteBalanceNameThrows) {
  // Names must match exactly: lower case, a trailing space and the empty string are refused, and
  // so is F3, although F2, F7 and F11 exist.
  for (const char* name : {"d65", "", "D65 ", "F3"}) {
    try {
      getWhiteBalanceChromaticity(String(name));
      // Reached only when nothing was thrown. It records the failure and lets the loop go on to
      // the remaining names.
      ADD_FAILURE() << "no exception for '" << name << "'";
    } catch (const ZorvanException& e) {
      // The message quotes the name as it was given, so the empty name appears as two quotes with
      // nothing between them.
      EXPECT_EQ(e.message.toStdString(), std::string("'") + name +
                                             "' is not a valid value for white_balance.  (must be one of "
                                             "D50, D55, F2 etc..)");
    }
  }
}

}  // namespace
}  // namespace Zorvan
