// The export's tags and objects in the built plug-in folder, loaded and started through the host harness:
// registered in the start-up order, made by the host with their settings, described from the folder's
// resources, and the IES preview scene in the folder's own "preview" folder.
#include "c4d.h"
#include "platform/host/harness/HostHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tests/support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// Every plug-in id of the start-up order.
const std::vector<LONG> kTableOrder = {1020892, 1021223, 1022083, 1022667, 1029978, 1024339, 1024338, 1020894,
                                       1021852, 1022469, 1023920, 1023984, 1024454, 1023696, 1023695, 1027825,
                                       1023599, 1022273, 1028908, 1020896, 1022283, 1024271, 1023863, 1024337,
                                       1024768, 1024769, 1024770, 1029836, 1027562};
// The export's tags and objects and the separator the camera tag's unit registers.
const std::vector<LONG> kExportIds = {1020892, 1021223, 1022083, 1022667, 1029978, 1022273, 1028908, 1022283};

class ExportRegistrationsTest : public testing::Test {
 protected:
  ExportRegistrationsTest() {
    fs::copy(ZV_PLUGIN_FOLDER, folder(), fs::copy_options::recursive);
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
  }
  ~ExportRegistrationsTest() override { host_.unload(); }
  std::string folder() const { return root_ / "plugin"; }

  testsupport::TemporaryFolder root_{"zv_e2e_tags"};
  HostHarness host_;
};

TEST_F(ExportRegistrationsTest, RegisteredInTheStartUpOrder) {
  ASSERT_TRUE(host_.startPlugin(folder())) << host_.error();
  std::vector<PluginRecord> records = host_.registrations();

  // Whatever else is registered, every class stands at its place in the table's order.
  std::vector<size_t> places;
  for (const PluginRecord& r : records) {
    auto at = std::find(kTableOrder.begin(), kTableOrder.end(), r.id);
    ASSERT_NE(at, kTableOrder.end()) << r.id;
    places.push_back(size_t(at - kTableOrder.begin()));
  }
  EXPECT_TRUE(std::is_sorted(places.begin(), places.end()));

  // The export's own classes are all there (their descriptions are checked with the whole list at start-up).
  std::vector<LONG> exportIds;
  for (const PluginRecord& r : records)
    if (std::find(kExportIds.begin(), kExportIds.end(), r.id) != kExportIds.end()) exportIds.push_back(r.id);
  EXPECT_EQ(exportIds, kExportIds);
  // The animation tag is never registered.
  for (const PluginRecord& r : records) EXPECT_NE(r.id, 1022560);
}

TEST_F(ExportRegistrationsTest, HostMakesAndDescribesEachTagAndObject) {
  ASSERT_TRUE(host_.startPlugin(folder())) << host_.error();
  BaseDocument* doc = host_.document();
  BaseObject* light = BaseObject::Alloc(Olight);
  doc->InsertObject(light, nullptr, nullptr);
  struct Case {
    LONG id;
    LONG firstSetting;
    LONG firstValue;
  };
  for (const Case& c : {Case{1020892, 1215, 1217}, Case{1021223, 1100, 1}, Case{1022083, 1917, 1908},
                        Case{1022667, 1501, 3}, Case{1029978, 1100, 0}}) {
    BaseTag* tag = light->MakeTag(c.id);
    ASSERT_NE(tag, nullptr) << c.id;
    EXPECT_EQ(tag->GetDataInstance()->GetIndexId(0), c.firstSetting) << c.id;
    EXPECT_EQ(tag->GetDataInstance()->GetLong(c.firstSetting), c.firstValue) << c.id;
    Description d;
    ASSERT_TRUE(host_.describe(tag, d)) << c.id;
    EXPECT_NE(d.GetParameterI(DescID(c.firstSetting)), nullptr) << c.id;
  }
  for (const Case& c : {Case{1022273, 10011, 10014}, Case{1028908, 10016, 1}}) {
    BaseObject* op = BaseObject::Alloc(c.id);
    ASSERT_NE(op, nullptr) << c.id;
    doc->InsertObject(op, nullptr, nullptr);
    EXPECT_EQ(op->GetDataInstance()->GetLong(c.firstSetting), c.firstValue) << c.id;
    Description d;
    ASSERT_TRUE(host_.describe(op, d)) << c.id;
    EXPECT_NE(d.GetParameterI(DescID(c.firstSetting)), nullptr) << c.id;
  }
  EXPECT_TRUE(fs::is_regular_file(folder() + "/preview/iespreview.zvs"));
  EXPECT_TRUE(fs::is_directory(folder() + "/preview/renders"));
  EXPECT_FALSE(fs::exists(folder() + "/res/preview"));
}

}  // namespace
