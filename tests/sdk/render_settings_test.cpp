/*
 * Checks how a render settings node stores typed settings by key, writes itself as XML, and treats
 * its members when it is cloned, merged, compared or visited. The settings sit in a hash table and
 * are written bucket by bucket, in insertion order within a bucket, so the expected texts depend
 * on the hash as well as on the order of the setter calls. Filters, region, white point, layers
 * and GPU device live outside the table and are written after it. Expected elements are put
 * together from the shared text pieces below, which assume uid 1 and the default name.
 */
#include "sdk/scene/SceneNodeRenderSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/WriteOptions.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/streams/BufferOStream.h"
#include "utils/files/FileUtils.h"
#include "tests/sdk/scene_test_support.h"
#include "tests/support/FileReading.h"
#include "tests/support/NodeXml.h"
#include "tests/support/TemporaryFolder.h"

namespace Zorvan {
namespace {

using namespace testsupport;

// The element of a node fresh from getDefaults with uid 1, at depth 1, as the scene file holds it: the settings
// in the table's order ("hybrid" hashes to bucket 4 of 8, every other key to bucket 0), then the filters, then
// the white point through the file stream's six-digit number output.
const std::string defaultSettingLines =
    "\t\t<bidirectional>true</bidirectional>\n"
    "\t\t<verbose>false</verbose>\n"
    "\t\t<write_aperture_preview>false</write_aperture_preview>\n"
    "\t\t<save_tonemapped_exr>false</save_tonemapped_exr>\n"
    "\t\t<save_untonemapped_exr>false</save_untonemapped_exr>\n"
    "\t\t<save_zvi>false</save_zvi>\n"
    "\t\t<save_png>true</save_png>\n"
    "\t\t<auto_choose_num_threads>true</auto_choose_num_threads>\n"
    "\t\t<cache_trees>true</cache_trees>\n"
    "\t\t<metropolis>true</metropolis>\n"
    "\t\t<logging>true</logging>\n"
    "\t\t<watermark>false</watermark>\n"
    "\t\t<aperture_diffraction>false</aperture_diffraction>\n"
    "\t\t<post_process_diffraction>true</post_process_diffraction>\n"
    "\t\t<material_id_tracer>false</material_id_tracer>\n"
    "\t\t<render_foreground_alpha>false</render_foreground_alpha>\n"
    "\t\t<depth_pass>false</depth_pass>\n"
    "\t\t<shadow_pass>false</shadow_pass>\n"
    "\t\t<info_overlay>false</info_overlay>\n"
    "\t\t<wait_for_slave_frames_on_stop>false</wait_for_slave_frames_on_stop>\n"
    "\t\t<close_gui_on_halt>false</close_gui_on_halt>\n"
    "\t\t<save_images_on_close>false</save_images_on_close>\n"
    "\t\t<glass_acceleration>false</glass_acceleration>\n"
    "\t\t<vignetting>true</vignetting>\n"
    "\t\t<merging>true</merging>\n"
    "\t\t<dithering>true</dithering>\n"
    "\t\t<max_depth>10000</max_depth>\n"
    "\t\t<max_num_consec_rejections>10000</max_num_consec_rejections>\n"
    "\t\t<num_threads>1</num_threads>\n"
    "\t\t<width>800</width>\n"
    "\t\t<height>600</height>\n"
    "\t\t<super_sample_factor>2</super_sample_factor>\n"
    "\t\t<bih_tri_threshold>1100000</bih_tri_threshold>\n"
    "\t\t<batched>false</batched>\n"
    "\t\t<gpu>false</gpu>\n"
    "\t\t<use_opencl>false</use_opencl>\n"
    "\t\t<gpu_device_number>-1</gpu_device_number>\n"
    "\t\t<image_save_period>60</image_save_period>\n"
    "\t\t<halt_time>-1</halt_time>\n"
    "\t\t<halt_samples_per_pixel>-1</halt_samples_per_pixel>\n"
    "\t\t<frame_upload_period>40</frame_upload_period>\n"
    "\t\t<large_mutation_prob>0.4</large_mutation_prob>\n"
    "\t\t<max_change>0.01</max_change>\n"
    "\t\t<display_period>10</display_period>\n";

// The radius is 1.6 held in single precision and widened to double, which prints as
// 1.600000023841858. These lines are the same through a file and a memory stream; only the white
// point differs.
const std::string filterLines =
    "\t\t<splat_filter>\n"
    "\t\t\t<fastbox/>\n"
    "\t\t</splat_filter>\n"
    "\t\t<downsize_filter>\n"
    "\t\t\t<mn_cubic>\n"
    "\t\t\t\t<blur>1</blur>\n"
    "\t\t\t\t<ring>0</ring>\n"
    "\t\t\t\t<radius>1.600000023841858</radius>\n"
    "\t\t\t</mn_cubic>\n"
    "\t\t</downsize_filter>\n";

// Holds uid 1 and the default name, so a test that compares a node's element with it has to set
// uid 1 first.
const std::string head = "\t<renderer_settings>\n\t\t<uid>1</uid>\n\t\t<name>Render Settings</name>\n";
// The three tabs after the second number are part of the written form, and dropping them breaks
// the comparison.
const std::string fileWhitePoint = "\t\t<white_point>\n\t\t\t0.333333 0.333333\t\t\t\n\t\t</white_point>\n";
const std::string tail = "\t</renderer_settings>\n";

using testsupport::readFile;

// The scene document of a root holding only this node.
std::string sceneFileOf(const Reference<SceneNodeRenderSettings>& settings) {
  // The file is read into the returned string while the folder object is still alive.
  const testsupport::TemporaryFolder dir("zv_render_settings");
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  root->addChild(settings);
  root->writeToFile(String(dir / "s.zvs"), false);
  return readFile(dir / "s.zvs");
}

// Expects uid 1 although no uid is set here: the node gets it on its way through the root and the
// file.
TEST(RenderSettings, DefaultsElementInTheSceneFile) {
  Reference<SceneNodeRenderSettings> defaults = SceneNodeRenderSettings::getDefaults();
  EXPECT_EQ(defaults->settings.count(), 45u);
  EXPECT_EQ(defaults->settings.bucketCount(), 8u);
  EXPECT_EQ(sceneFileOf(defaults), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<scene>\n" + head +
                                       defaultSettingLines + "\t\t<hybrid>false</hybrid>\n" + filterLines +
                                       fileWhitePoint + tail + "</scene>\n");
}

// The hash is the product of each byte plus one. "abc" gives 98 * 99 * 100 = 970200, and "hybrid"
// gives 105 * 122 * 99 * 115 * 106 * 101 = 1561382846100. The latter is divisible by 4 but not by
// 8, which puts it in bucket 4 of 8.
TEST(RenderSettings, HybridIsTheOnlyDefaultOutsideBucketZero) {
  EXPECT_EQ(SceneNodeRenderSettings::SettingsTable::hashOf(String("hybrid")), 1561382846100u);
  EXPECT_EQ(SceneNodeRenderSettings::SettingsTable::hashOf(String("abc")), 970200u);
  Reference<SceneNodeRenderSettings> defaults = SceneNodeRenderSettings::getDefaults();
  // A key with an underscore lands here whatever its other letters, since 95 + 1 = 96 is a
  // multiple of 8. Changing the hash or the bucket count would reorder the written settings.
  EXPECT_EQ(defaults->settings.bucket(0).size(), 44u);
  ASSERT_EQ(defaults->settings.bucket(4).size(), 1u);
  EXPECT_EQ(defaults->settings.bucket(4)[0].key.toStdString(), "hybrid");
}

// The memory stream writes one third with sixteen digits where the file stream writes six, so the
// white point is spelled out here instead of taken from fileWhitePoint.
TEST(RenderSettings, DefaultsThroughAMemoryStreamUseItsNumberForm) {
  Reference<SceneNodeRenderSettings> defaults = SceneNodeRenderSettings::getDefaults();
  defaults->setUID(1);
  EXPECT_EQ(testsupport::nodeXml(*defaults, 1),
            head + defaultSettingLines + "\t\t<hybrid>false</hybrid>\n" + filterLines +
                "\t\t<white_point>\n\t\t\t0.3333333333333333 0.3333333333333333\t\t\t\n\t\t</white_point>\n" + tail);
}

TEST(RenderSettings, NewKeyInBucketZeroComesBeforeHybrid) {
  Reference<SceneNodeRenderSettings> defaults = SceneNodeRenderSettings::getDefaults();
  defaults->setUID(1);
  // The letter o contributes 111 + 1 = 112, a multiple of 8, so the key goes to the end of bucket
  // 0. It is written before hybrid in bucket 4, although it was set last.
  defaults->setBool("polarisation", false);
  EXPECT_EQ(defaults->settings.count(), 46u);
  const std::string element = testsupport::nodeXml(*defaults, 1);
  EXPECT_NE(element.find("\t\t<display_period>10</display_period>\n"
                         "\t\t<polarisation>false</polarisation>\n"
                         "\t\t<hybrid>false</hybrid>\n"),
            std::string::npos)
      << element;
}

// Setting a key that exists replaces the value in its entry, kind included, and neither moves the
// entry nor adds a second one.
TEST(RenderSettings, SettingAnExistingKeyKeepsItsPlace) {
  Reference<SceneNodeRenderSettings> defaults = SceneNodeRenderSettings::getDefaults();
  defaults->setUID(1);
  defaults->setInt("verbose", 5);  // another kind under the same key
  defaults->setBool("bidirectional", false);
  const std::string element = testsupport::nodeXml(*defaults, 1);
  // Starting the fragment with head shows that bidirectional is still the very first setting, not
  // merely the one before verbose.
  EXPECT_NE(element.find(head + "\t\t<bidirectional>false</bidirectional>\n"
                                "\t\t<verbose>5</verbose>\n"
                                "\t\t<write_aperture_preview>false</write_aperture_preview>\n"),
            std::string::npos)
      << element;
  EXPECT_EQ(defaults->getInt("verbose"), 5);
  EXPECT_EQ(defaults->settings.count(), 45u);
}

TEST(RenderSettings, TypedReadsOfTheDefaults) {
  Reference<SceneNodeRenderSettings> defaults = SceneNodeRenderSettings::getDefaults();
  EXPECT_TRUE(defaults->getBool("save_png"));
  EXPECT_EQ(defaults->getInt("width"), 800);
  EXPECT_EQ(defaults->getInt("gpu_device_number"), -1);
  // Stored as a double even though it is written as -1; the kind is fixed by the setter used, not
  // by the look of the number.
  EXPECT_EQ(defaults->getDouble("halt_time"), -1.0);
  EXPECT_EQ(defaults->getDouble("large_mutation_prob"), 0.4);
  EXPECT_TRUE(defaults->hasSetting("hybrid"));
  EXPECT_FALSE(defaults->hasSetting("polarisation"));
}

// Reads do not convert between kinds: even an int such as width cannot be read as a double. A
// missing key, the empty one included, has a message of its own that does not depend on the kind
// asked for.
TEST(RenderSettings, ReadsOfMissingOrOtherKindsThrow) {
  Reference<SceneNodeRenderSettings> defaults = SceneNodeRenderSettings::getDefaults();
  struct Case {
    std::function<void()> read;
    const char* message;
  };
  const Case cases[] = {
      {[&] { defaults->getDouble("width"); }, "Tried to read setting as a double that was of different type: 'width'"},
      {[&] { defaults->getInt("save_png"); }, "Tried to read setting as an int that was of different type: 'save_png'"},
      {[&] { defaults->getBool("halt_time"); },
       "Tried to read setting as a bool that was of different type: 'halt_time'"},
      {[&] { defaults->getInt("no_such_key"); }, "Tried to read missing setting 'no_such_key'"},
      {[&] { defaults->getBool("no_such_key"); }, "Tried to read missing setting 'no_such_key'"},
      {[&] { defaults->getDouble(""); }, "Tried to read missing setting ''"},
  };
  for (const Case& c : cases) EXPECT_EQ(messageOf(c.read), c.message);
  // The failed reads have left the table usable and its values unchanged.
  EXPECT_EQ(defaults->getInt("width"), 800);
}

// The key is an ordinary table entry for setters and getters, but the writer skips it, so the
// value does not survive a trip through a scene file.
TEST(RenderSettings, GPUPathTracingIsKeptButNeverWritten) {
  Reference<SceneNodeRenderSettings> settings(new SceneNodeRenderSettings());
  settings->setUID(1);
  settings->setBool("gpu_path_tracing", true);
  settings->setInt("width", 10);
  EXPECT_TRUE(settings->getBool("gpu_path_tracing"));
  EXPECT_EQ(testsupport::nodeXml(*settings, 1), head + "\t\t<width>10</width>\n" + tail);
}

// Four buckets hold up to 35 keys. The 36th, an average of 9 per bucket, doubles them to 8.
TEST(RenderSettings, TableGrowsWhenTheThirtySixthKeyArrives) {
  Reference<SceneNodeRenderSettings> settings(new SceneNodeRenderSettings());
  for (int i = 0; i < 35; ++i) settings->setInt(String("k" + std::to_string(i)), i);
  EXPECT_EQ(settings->settings.bucketCount(), 4u);
  settings->setInt("k35", 35);
  EXPECT_EQ(settings->settings.bucketCount(), 8u);
  // Growing assigns entries to buckets anew, so each key is looked up again; the values all
  // differ, which would reveal a mix-up.
  for (int i = 0; i < 36; ++i) EXPECT_EQ(settings->getInt(String("k" + std::to_string(i))), i);
}

TEST(RenderSettings, KeyWithByte0xFFHashesToZero) {
  // The escape ends before z because z is no hexadecimal digit; a letter from a to f there would
  // be taken into it. Adding one to 0xFF wraps to 0, so the product is 98 * 0 * 123 = 0.
  const String key("a\xFFz");
  EXPECT_EQ(SceneNodeRenderSettings::SettingsTable::hashOf(key), 0u);
  Reference<SceneNodeRenderSettings> settings(new SceneNodeRenderSettings());
  settings->setInt("b", 1);  // hash 99, bucket 3
  settings->setInt(key, 2);
  // With b in bucket 3, since 99 modulo 4 is 3, bucket 0 holds this key alone. A zero hash is
  // stored like another one and does not mean a free slot.
  ASSERT_EQ(settings->settings.bucket(0).size(), 1u);
  EXPECT_EQ(settings->settings.bucket(0)[0].key, key);
}

TEST(RenderSettings, SetLayerNameFillsTheGapsWithDefaultLayers) {
  Reference<SceneNodeRenderSettings> settings(new SceneNodeRenderSettings());
  // Naming index 3 of an empty list creates four layers. Those before it are named after their
  // zero-based index, with white xyz and a gain of 1.
  settings->setLayerName(3, "Sky");
  ASSERT_EQ(settings->layerSettings.size(), 4u);
  const char* const names[] = {"Layer 0", "Layer 1", "Layer 2", "Sky"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(settings->layerSettings[i]->name.toStdString(), names[i]);
    EXPECT_EQ(settings->layerSettings[i]->xyz, (Vec3d{1, 1, 1}));
    EXPECT_EQ(settings->layerSettings[i]->gain, 1.0);
  }

  settings->layerSettings[1]->gain = 5;
  settings->setLayerName(1, "Sun");
  EXPECT_EQ(settings->layerSettings[1]->name.toStdString(), "Sun");
  // Naming an existing layer puts a new default layer in its place instead of changing the old
  // one, so the gain of 5 is lost.
  EXPECT_EQ(settings->layerSettings[1]->gain, 1.0);

  // A negative index and 65536 are ignored without an exception, and the list does not grow.
  settings->setLayerName(-1, "no");
  settings->setLayerName(65536, "no");
  EXPECT_EQ(settings->layerSettings.size(), 4u);
}

// Despite the name, the count is exact: the call appends default layers or cuts from the end, and
// the layers that stay keep their changes.
TEST(RenderSettings, EnsureNumLayersKeepsTheFirstLayers) {
  Reference<SceneNodeRenderSettings> settings(new SceneNodeRenderSettings());
  settings->setUID(1);
  settings->ensureNumLayers(10);
  ASSERT_EQ(settings->layerSettings.size(), 10u);
  EXPECT_EQ(settings->layerSettings[9]->name.toStdString(), "Layer 9");
  settings->layerSettings[1]->name = "kept";
  settings->ensureNumLayers(2);
  ASSERT_EQ(settings->layerSettings.size(), 2u);
  EXPECT_EQ(settings->layerSettings[1]->name.toStdString(), "kept");
  settings->ensureNumLayers(0);
  // With no layers, and with filters, region and white point unset on a fresh node, nothing stands
  // between head and tail.
  EXPECT_EQ(testsupport::nodeXml(*settings, 1), head + tail);
}

TEST(RenderSettings, SetLayerSettingsSharesTheLayersAndFillsGaps) {
  Reference<SceneNodeRenderSettings> settings(new SceneNodeRenderSettings());
  Vector<Reference<LayerSetting>> layers;
  Reference<LayerSetting> sun(new LayerSetting("Sun", Vec3d{1, 0.5, 0}, 2));
  // A null entry is replaced by a default layer named after its index, so the stored list holds no
  // null reference here.
  layers.push_back(Reference<LayerSetting>());
  layers.push_back(sun);
  settings->setLayerSettings(layers);
  ASSERT_EQ(settings->layerSettings.size(), 2u);
  EXPECT_EQ(settings->layerSettings[0]->name.toStdString(), "Layer 0");
  // The layer object is shared, not copied: a later change through sun would show in the settings
  // as well.
  EXPECT_EQ(settings->layerSettings[1].get(), sun.get());

  // The argument is the node's own list. The setter must not empty its list before it has read the
  // argument, or the layers would be lost.
  settings->setLayerSettings(settings->layerSettings);
  EXPECT_EQ(settings->layerSettings.size(), 2u);
  EXPECT_EQ(settings->layerSettings[1].get(), sun.get());
}

// The setters run in a different order from the expected text, which shows that the members have a
// fixed place: region, splat filter, downsize filter, white point, layers, device.
TEST(RenderSettings, MembersAreWrittenAfterTheSettingsInTheirOrder) {
  Reference<SceneNodeRenderSettings> settings(new SceneNodeRenderSettings());
  settings->setUID(1);
  settings->setInt("width", 4);
  settings->setSelectedGPUDevice(Reference<GPUDeviceSettings>(new GPUDeviceSettings("GPU 0", GPU_SUBSYSTEM_CUDA)));
  settings->setLayerName(0, "Sun");
  settings->setWhitePoint(0.3, 0.25);
  settings->downsizeFilter = new DownsizeFilterSharp();
  settings->splatFilter = new SplatFilterBox();
  settings->renderRegion = new RenderRegion(10, 200, 20, 100);
  EXPECT_EQ(testsupport::nodeXml(*settings, 1),
            head +
                "\t\t<width>4</width>\n"
                "\t\t<render_region>\n"
                "\t\t\t<x1>10</x1>\n\t\t\t<y1>20</y1>\n\t\t\t<x2>200</x2>\n\t\t\t<y2>100</y2>\n"
                "\t\t</render_region>\n"
                "\t\t<splat_filter>\n\t\t\t<box/>\n\t\t</splat_filter>\n"
                "\t\t<downsize_filter>\n\t\t\t<sharp/>\n\t\t</downsize_filter>\n"
                "\t\t<white_point>\n\t\t\t0.3 0.25\t\t\t\n\t\t</white_point>\n"
                "\t\t<layer_setting>\n"
                "\t\t\t<name>Sun</name>\n\t\t\t<xyz>1 1 1</xyz>\n\t\t\t<gain>1</gain>\n"
                "\t\t</layer_setting>\n"
                "\t\t<selected_gpu_device>\n"
                "\t\t\t<device_name>GPU 0</device_name>\n\t\t\t<subsystem>CUDA</subsystem>\n"
                "\t\t</selected_gpu_device>\n" +
                tail);

  // A null reference is accepted and clears the device.
  settings->setSelectedGPUDevice(Reference<GPUDeviceSettings>());
  EXPECT_TRUE(settings->selectedGPUDevice.isNull());
}

TEST(RenderSettings, CloneWritesTheSameElementWithItsOwnValues) {
  Reference<SceneNodeRenderSettings> source = SceneNodeRenderSettings::getDefaults();
  source->setUID(4);
  source->setFlags(1);
  source->setLayerName(1, "Sky");
  source->renderRegion = new RenderRegion(1, 2, 3, 4);
  source->setSelectedGPUDevice(Reference<GPUDeviceSettings>(new GPUDeviceSettings("dev", GPU_SUBSYSTEM_OPENCL)));

  Reference<SceneNode> copy = source->clone();
  // The uid is part of this text, so the clone carries uid 4 as well, unlike a merged node, which
  // starts without one.
  EXPECT_EQ(testsupport::nodeXml(*copy, 1), testsupport::nodeXml(*source, 1));
  EXPECT_EQ(copy->getFlags(), 1);

  auto* settingsCopy = static_cast<SceneNodeRenderSettings*>(copy.get());
  // Equal text alone would also pass if the clone shared its parts. The addresses have to differ
  // for layers, white point and setting values, or a change in one node would show in the other.
  EXPECT_NE(settingsCopy->layerSettings[1].get(), source->layerSettings[1].get());
  EXPECT_NE(settingsCopy->whitePoint.get(), source->whitePoint.get());
  EXPECT_NE(settingsCopy->settings.find(String("width"))->get(), source->settings.find(String("width"))->get());
  source->setInt("width", 1);
  EXPECT_EQ(settingsCopy->getInt("width"), 800);
}

// halt_time is the only key and the splat filter the only member that both nodes set, so b's
// values must win there. What just one node has is taken from that one.
TEST(RenderSettings, MergePrefersTheSecond) {
  Reference<SceneNodeRenderSettings> a(new SceneNodeRenderSettings()), b(new SceneNodeRenderSettings());
  a->setUID(3);
  a->setDouble("halt_time", 10);
  a->setInt("only_a", 1);
  a->splatFilter = new SplatFilterRadial();
  a->downsizeFilter = new DownsizeFilterGaussian();
  a->setWhitePoint(0.1, 0.2);
  a->setLayerName(0, "A layer");
  b->setInt("only_b", 2);
  b->setDouble("halt_time", 20);
  b->splatFilter = new SplatFilterBox();

  Reference<SceneNodeRenderSettings> merged = SceneNodeRenderSettings::merge(a, b);
  EXPECT_EQ(merged->getDouble("halt_time"), 20.0);
  EXPECT_EQ(merged->getInt("only_a"), 1);
  EXPECT_EQ(merged->getInt("only_b"), 2);
  EXPECT_EQ(merged->splatFilter->getType(), SPLAT_FILTER_BOX);
  EXPECT_EQ(merged->downsizeFilter->getType(), DOWNSIZE_FILTER_GAUSSIAN);
  // The filter that only a has is copied into the result, not shared with a.
  EXPECT_NE(merged->downsizeFilter.get(), a->downsizeFilter.get());
  EXPECT_EQ(merged->whitePoint->x, 0.1);
  // b has no layers at this point, so a's list is used.
  ASSERT_EQ(merged->layerSettings.size(), 1u);
  EXPECT_EQ(merged->layerSettings[0]->name.toStdString(), "A layer");
  EXPECT_TRUE(merged->renderRegion.isNull());
  // Neither a's uid 3 nor a new one is given to the result; a caller has to assign a uid before
  // writing it.
  EXPECT_EQ(merged->getUID(), SceneNode::NO_UID);

  // All three keys hash to bucket 0: a's keys first, in a's order, then the key only b has.
  merged->setUID(1);
  // Cuts off head and keeps 87 characters: 28 for the halt_time line, 21 for each of the two only_
  // lines and 17 for the splat_filter tag. A changed expected text needs a new length.
  EXPECT_EQ(testsupport::nodeXml(*merged, 1).substr(head.size()).substr(0, 87),
            "\t\t<halt_time>20</halt_time>\n\t\t<only_a>1</only_a>\n\t\t<only_b>2</only_b>\n\t\t<splat_filter>\n");

  // Once both nodes have a layer 0, b's is the one that stays.
  b->setLayerName(0, "B layer");
  EXPECT_EQ(SceneNodeRenderSettings::merge(a, b)->layerSettings[0]->name.toStdString(), "B layer");
}

TEST(RenderSettings, EqualityComparesOnlyUIDAndNameAndSaysSo) {
  Reference<SceneNodeRenderSettings> a = SceneNodeRenderSettings::getDefaults();
  Reference<SceneNodeRenderSettings> b(new SceneNodeRenderSettings());
  testing::internal::CaptureStdout();
  // a holds 45 settings and b none, yet they compare equal because uid and name agree. Code that
  // needs to detect changed settings cannot rely on this call.
  EXPECT_TRUE(a->doIsEqual(*b));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "TODO: IMPLEMENT SceneNodeRenderSettings::doIsEqual()");

  b->setUID(2);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(a->doIsEqual(*b));
  // With different uids the answer is already false and the note is not printed. Output is
  // captured anew for each call, so the first note cannot leak into this check.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The offset pass turns uid 1 into 1 + 10 = 11. The bind pass carries the same offset but must
// leave the uid alone, otherwise it would be 21.
TEST(RenderSettings, OffsetPassMovesTheUIDOnly) {
  Reference<SceneNodeRenderSettings> settings(new SceneNodeRenderSettings());
  settings->setUID(1);
  NodeVisitor offset(VISIT_OFFSET_UIDS);
  offset.uidOffset = 10;
  settings->doVisit(offset);
  EXPECT_EQ(settings->getUID(), 11u);
  NodeVisitor bind(VISIT_BIND_UIDS);
  bind.uidOffset = 10;
  settings->doVisit(bind);
  EXPECT_EQ(settings->getUID(), 11u);
  EXPECT_EQ(settings->getType(), NODE_TYPE_RENDER_SETTINGS);
  EXPECT_EQ(settings->getName().toStdString(), "Render Settings");
}

}  // namespace
}  // namespace Zorvan
