// The header custom GUI: its library and registration, the value handed in and back, and the header drawn into its
// user area (the band in the host's interface colours, the picture's top rows blended over it by their alpha).
#include "platform/host/BaseBitmap.h"
#include "platform/host/DataTypes.h"
#include "platform/host/GeUserArea.h"
#include "platform/host/HostState.h"
#include "platform/host/PluginEntry.h"
#include "platform/host/Registration.h"
#include "platform/host/harness/HostCustomGui.h"
#include "platform/host/harness/HostHarness.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "source/command/HeaderCustomGui.h"
#include "tests/support/PngBytes.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

constexpr LONG kUserArea = 1000;

struct Rgb {
  LONG r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << c.r << " " << c.g << " " << c.b; }

class HeaderGuiTest : public testing::Test {
 protected:
  HeaderGuiTest() {
    std::filesystem::create_directories(plugin_ / "res");
    gPluginPath = Filename(toHostString(plugin_.path()));
    // The background the band fades into, and the colour it starts in.
    HostState::get().setInterfaceColor(1000, Vector(200, 100, 50));
    HostState::get().setInterfaceColor(1007, Vector(0, 50, 250));
  }
  ~HeaderGuiTest() override { gPluginPath = Filename(); }

  // The header picture: every pixel (250, 0, 100); alpha 8 x column in the rows above 24, 255 from row 24 on.
  void writePicture(int width, int height, bool withAlpha = true) {
    std::vector<unsigned char> pixels;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        pixels.insert(pixels.end(), {250, 0, 100});
        if (withAlpha) pixels.push_back(static_cast<unsigned char>(y >= 24 ? 255 : 8 * x));
      }
    }
    plugin_.write("res/tarvilHeader.tif", testsupport::pngBytes(width, height, pixels, withAlpha));
  }

  // The GUI as a description's string element makes it, with its user area at the size.
  std::unique_ptr<HostCustomGui> gui(LONG width, LONG height) {
    auto made = std::make_unique<HostCustomGui>("TARVIL_HEADER_GUI", DTYPE_STRING, BaseContainer());
    EXPECT_EQ(made->error(), "");
    if (GeUserArea* area = made->userArea(kUserArea)) area->HostResize(width, height);
    return made;
  }

  static Rgb shown(const HostCustomGui& g, LONG x, LONG y) {
    Rgb c{-1, -1, -1};
    g.userArea(kUserArea)->HostCanvas()->GetPixel(x, y, &c.r, &c.g, &c.b);
    return c;
  }

  HostHarness host_;
  testsupport::TemporaryFolder plugin_{"zv_header_gui"};
  bool registered_ = registerHeaderCustomGui();
};

TEST_F(HeaderGuiTest, RegistersTheGuiWithItsLibrary) {
  ASSERT_TRUE(registered_);
  std::vector<std::string> registrations;
  for (const PluginRecord& r : host_.registrations()) registrations.push_back(HostHarness::describeRegistration(r));
  EXPECT_THAT(registrations, ElementsAre("custom GUI 1024271 \"My String GUI\" info 0"));
  const std::vector<InstalledLibrary> libraries = HostState::get().libraries();
  ASSERT_EQ(libraries.size(), 1u);
  EXPECT_EQ(libraries[0].id, ID_HEADER_CUSTOM_GUI);
  EXPECT_EQ(libraries[0].version, 1000);
  EXPECT_EQ(libraries[0].size, 520);

  CustomGuiData* data = host_.registrations()[0].customGui;
  EXPECT_STREQ(data->GetResourceSym(), "TARVIL_HEADER_GUI");
  LONG* types = nullptr;
  ASSERT_EQ(data->GetResourceDataType(types), 1);
  EXPECT_EQ(types[0], DTYPE_STRING);
}

TEST_F(HeaderGuiTest, RefusedLibraryStopsTheRegistration) {
  HostState::get().reset();
  HostState::get().refuseLibrary(ID_HEADER_CUSTOM_GUI);
  EXPECT_FALSE(registerHeaderCustomGui());
  EXPECT_TRUE(host_.registrations().empty());
}

TEST_F(HeaderGuiTest, WithoutItsLibraryTheHostCannotUseTheGui) {
  HostState::get().reset();
  ASSERT_TRUE(RegisterCustomGuiPlugin("My String GUI", 0, new HeaderCustomGuiData));
  HostCustomGui unusable("TARVIL_HEADER_GUI", DTYPE_STRING, BaseContainer());
  EXPECT_EQ(unusable.error(), "custom GUI TARVIL_HEADER_GUI has no library installed");
  EXPECT_EQ(unusable.dialog(), nullptr);
}

TEST_F(HeaderGuiTest, ValueHandedInComesBackUnchanged) {
  auto made = gui(100, 25);
  // Before the host hands a value in.
  TriStateData value = made->getData();
  EXPECT_EQ(ToUtf8(value.value.GetString()), "[default");
  EXPECT_FALSE(value.mixed);

  EXPECT_TRUE(made->setData({GeData(String("Zorvan Light Tag")), false}));
  value = made->getData();
  EXPECT_EQ(ToUtf8(value.value.GetString()), "Zorvan Light Tag");
  EXPECT_FALSE(value.mixed);

  // The one gadget: the user area, attached.
  std::vector<std::string> gadgets;
  for (const DialogGadget& g : made->dialog()->HostGadgets()) gadgets.push_back(DescribeGadget(g));
  EXPECT_THAT(gadgets, ElementsAre("userarea 1000 \"\" 56 15 0"));
  EXPECT_NE(made->userArea(kUserArea), nullptr);
}

TEST_F(HeaderGuiTest, OnlyStringElementsGetTheGui) {
  HostCustomGui longElement("TARVIL_HEADER_GUI", DTYPE_LONG, BaseContainer());
  EXPECT_EQ(longElement.error(), "no custom GUI TARVIL_HEADER_GUI for data type 15");
  EXPECT_EQ(longElement.dialog(), nullptr);
}

TEST_F(HeaderGuiTest, DrawsTheBandAndBlendsThePictureByItsAlpha) {
  writePicture(30, 25);
  auto made = gui(100, 25);
  EXPECT_TRUE(made->userArea(kUserArea)->HostOffScreen());
  // The band fades from (0, 50, 250) at the left into (200, 100, 50) at 60 of the 100 columns; its rows are 4 to 20.
  // Beyond the picture's 30 columns the band shows as it is: at column 40, c = 40 / 60.
  EXPECT_EQ(shown(*made, 40, 10), (Rgb{133, 83, 116}));
  EXPECT_EQ(shown(*made, 40, 4), (Rgb{133, 83, 116}));
  EXPECT_EQ(shown(*made, 40, 20), (Rgb{133, 83, 116}));
  // Outside the band: the background.
  for (auto [x, y] : {std::pair{40, 3}, {40, 21}, {60, 10}, {99, 24}, {70, 0}})
    EXPECT_EQ(shown(*made, x, y), (Rgb{200, 100, 50})) << x << " " << y;

  // Picture pixels: (250, 0, 100) at alpha 8 x column over what lies below.
  EXPECT_EQ(shown(*made, 0, 0), (Rgb{200, 100, 50}));   // alpha 0
  EXPECT_EQ(shown(*made, 10, 0), (Rgb{215, 68, 65}));   // alpha 80 over the background
  EXPECT_EQ(shown(*made, 11, 12), (Rgb{217, 65, 67}));  // alpha 88: the band starts at column 12
  EXPECT_EQ(shown(*made, 13, 5), (Rgb{127, 35, 162}));  // alpha 104 over the band's (43, 60, 206)
  EXPECT_EQ(shown(*made, 29, 20), (Rgb{236, 6, 104}));  // alpha 232 over the band's (96, 74, 153)
  // Row 24 is opaque: the picture itself.
  for (LONG x : {0, 15, 29}) EXPECT_EQ(shown(*made, x, 24), (Rgb{250, 0, 100})) << x;
  EXPECT_EQ(shown(*made, 30, 24), (Rgb{200, 100, 50}));
}

TEST_F(HeaderGuiTest, UsesTheTopRowsOfAPictureTwiceAsHighAndCropsItAtTheRight) {
  writePicture(30, 50);
  auto made = gui(20, 25);
  // 20 columns: the band ends at column 12 before it starts, and the picture is cut after column 19.
  EXPECT_EQ(shown(*made, 10, 0), (Rgb{215, 68, 65}));
  EXPECT_EQ(shown(*made, 19, 24), (Rgb{250, 0, 100}));
  EXPECT_EQ(shown(*made, 15, 10), (Rgb{223, 52, 73}));  // alpha 120 over the background
}

TEST_F(HeaderGuiTest, DrawsNothingWithoutAWholeMultipleOrAlphaOrPicture) {
  struct Case {
    const char* name;
    int pictureHeight;  // 0: no picture file
    bool withAlpha;
    LONG areaHeight;
  } cases[] = {
      {"30 rows for a 50-row picture", 50, true, 30},
      {"50 rows for a 25-row picture", 25, true, 50},
      {"no alpha", 25, false, 25},
      {"no picture", 0, true, 25},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(plugin_ / "res/tarvilHeader.tif");
    if (c.pictureHeight) writePicture(30, c.pictureHeight, c.withAlpha);
    auto made = gui(100, c.areaHeight);
    made->redraw();
    // The area keeps the host's empty canvas, also where the band would be.
    for (auto [x, y] : {std::pair{40, 10}, {0, 0}, {99, 24}})
      EXPECT_EQ(shown(*made, x, y), (Rgb{0, 0, 0})) << c.name << " at " << x << " " << y;
  }
  EXPECT_TRUE(host_.console().empty());
}

TEST_F(HeaderGuiTest, RedrawRequestDrawsAgainWithTheCurrentColours) {
  writePicture(30, 25);
  auto made = gui(100, 25);
  HostState::get().setInterfaceColor(1000, Vector(10, 20, 30));
  const LONG redraws = made->userArea(kUserArea)->HostRedraws();
  made->redraw();
  EXPECT_EQ(made->userArea(kUserArea)->HostRedraws(), redraws + 1);
  EXPECT_EQ(shown(*made, 70, 0), (Rgb{10, 20, 30}));
}

}  // namespace
