#include "platform/host/Description.h"
#include "platform/host/GeResource.h"
#include "platform/host/HostIds.h"
#include "platform/host/harness/HostHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// A plug-in folder with a res folder under a private temporary directory.
class HostResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root_ / "res" / "description"); }
  void write(const std::string& rel, const std::string& text) { temporary_.write(rel, text); }
  Filename folder() const { return Filename(root_.c_str()); }

  HostHarness host;
  testsupport::TemporaryFolder temporary_{"hostres"};
  const fs::path root_{temporary_.path()};
};

TEST_F(HostResourcesTest, StringTableLoadsWellFormedLines) {
  write("res/strings.txt",
        "# names\n"
        "10000 \"Zorvan Render Settings\"\n"
        "10002   \"Say \\\"hi\\\"\\\\n\"\r\n"
        "10003 \"two\\nlines\"\n"
        "bad line\n"
        "10004 \"unterminated\n"
        "10005 \"trailing\" junk\n"
        "10006 \"Grüße\"\n");
  GeResource res;
  ASSERT_TRUE(res.Init(folder()));
  EXPECT_EQ(ToUtf8(res.LoadString(10000)), "Zorvan Render Settings");
  EXPECT_EQ(ToUtf8(res.LoadString(10002)), "Say \"hi\"\\n");
  EXPECT_EQ(ToUtf8(res.LoadString(10003)), "two\nlines");
  EXPECT_EQ(ToUtf8(res.LoadString(10004)), "");
  EXPECT_EQ(ToUtf8(res.LoadString(10005)), "");
  EXPECT_EQ(ToUtf8(res.LoadString(10006)), "Grüße");
  EXPECT_EQ(ToUtf8(res.LoadString(99999)), "");
  res.Free();
  EXPECT_EQ(ToUtf8(res.LoadString(10000)), "");
}

TEST_F(HostResourcesTest, MissingStringFileLoadsAnEmptyTableButNoResFolderFails) {
  GeResource res;
  EXPECT_TRUE(res.Init(folder()));
  EXPECT_EQ(ToUtf8(res.LoadString(10000)), "");
  EXPECT_FALSE(res.Init(Filename((root_ / "res").c_str())));
}

TEST_F(HostResourcesTest, DescriptionLoadsElementsWithSettings) {
  write("res/description/tMyTag.desc",
        "# tag\n"
        "element 1000 group\n"
        "  name \"Light\"\n"
        "element 1101 real in 1000\n"
        "  name \"Gain\"\n"
        "  min 0\n"
        "  max 10.5\n"
        "  step 0.1\n"
        "  customgui 1000489\n"
        "element 1102 long in 1000\n"
        "  cycle 0 \"Layer 1\"\n"
        "  cycle 1 \"Layer 2\"\n"
        "  set 77 string \"extra\"\n"
        "  hide 1\n");
  GeResource res;
  ASSERT_TRUE(res.Init(folder()));
  Description desc;
  ASSERT_TRUE(desc.LoadDescription(String("tMyTag")));
  const auto& el = desc.HostElements();
  ASSERT_EQ(el.size(), 3u);
  EXPECT_EQ(el[0].id[0].dtype, DTYPE_GROUP);
  EXPECT_EQ(el[1].id[0].id, 1101);
  EXPECT_EQ(el[1].group[0].id, 1000);
  EXPECT_EQ(ToUtf8(el[1].settings.GetString(DESCSET_NAME)), "Gain");
  EXPECT_EQ(el[1].settings.GetReal(DESCSET_MAX), 10.5f);
  EXPECT_EQ(el[1].settings.GetReal(DESCSET_STEP), 0.1f);
  EXPECT_EQ(el[1].settings.GetLong(DESCSET_CUSTOMGUI), CUSTOMGUI_REALSLIDER);
  BaseContainer cycle = el[2].settings.GetContainer(DESCSET_CYCLE);
  EXPECT_EQ(cycle.GetEntryCount(), 2);
  EXPECT_EQ(ToUtf8(cycle.GetString(1)), "Layer 2");
  EXPECT_EQ(ToUtf8(el[2].settings.GetString(77)), "extra");
  EXPECT_EQ(el[2].settings.GetBool(DESCSET_HIDE), TRUE);

  // The plug-in reads and changes element settings in place, and adds elements.
  BaseContainer* gain = desc.GetParameterI(DescLevel(1101));
  ASSERT_NE(gain, nullptr);
  gain->SetString(DESCSET_NAME, "Power");
  EXPECT_EQ(ToUtf8(desc.GetParameterI(DescID(DescLevel(1101, DTYPE_REAL, 0)))->GetString(DESCSET_NAME)), "Power");
  EXPECT_EQ(desc.GetParameterI(DescID(DescLevel(1101, DTYPE_LONG, 0))), nullptr);
  EXPECT_EQ(desc.GetParameterI(DescLevel(4242)), nullptr);
  BaseContainer flag = GetCustomDataTypeDefault(DTYPE_BOOL);
  flag.SetString(DESCSET_NAME, "Flag");
  EXPECT_TRUE(desc.SetParameter(DescLevel(1200, DTYPE_BOOL, 0), flag, DescID(1000)));
  EXPECT_EQ(desc.HostElements().size(), 4u);
  // Loading again replaces the loaded elements and keeps the added one.
  ASSERT_TRUE(desc.LoadDescription(String("tMyTag")));
  EXPECT_EQ(desc.HostElements().size(), 4u);
  EXPECT_EQ(ToUtf8(desc.GetParameterI(DescLevel(1101))->GetString(DESCSET_NAME)), "Gain");
}

TEST_F(HostResourcesTest, MissingOrMalformedDescriptionFailsToLoad) {
  GeResource res;
  ASSERT_TRUE(res.Init(folder()));
  Description desc;
  EXPECT_FALSE(desc.LoadDescription(String("nothing")));
  EXPECT_FALSE(desc.LoadDescription(LONG(123)));
  for (const char* bad : {"  name \"orphan\"\n", "element x real\n", "element 1 real\n  min abc\n",
                          "element 1 real\n  name \"open\n", "element 1 real on 2\n", "element 1 real\n  bogus 1\n"}) {
    SCOPED_TRACE(bad);
    write("res/description/bad.desc", bad);
    EXPECT_FALSE(desc.LoadDescription(String("bad")));
  }
  EXPECT_TRUE(desc.HostElements().empty());
}

}  // namespace
