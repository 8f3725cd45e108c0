// What an in-host render makes of the host's render: the crop and region from the render's rectangle and the
// active view's safe frame, the kind of render from its flags, and how a tonemapped picture lands in the host's
// output buffer.
#include "platform/host/BaseDraw.h"
#include "platform/host/RenderJob.h"
#include "platform/host/RenderOutput.h"
#include "platform/host/VideoPostStruct.h"
#include "sdk/render/UInt8Buffer.h"
#include "source/render/HostBufferCopy.h"
#include "source/render/RenderFrame.h"
#include "utils/refcounting/Reference.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Puts all eight numbers into one string, so a failed comparison shows the whole crop and region
// and not just the first field that differs.
std::string describe(const RenderFrame& f) {
  return "crop " + std::to_string(f.cropX) + "," + std::to_string(f.cropY) + " " + std::to_string(f.cropWidth) + "x" +
         std::to_string(f.cropHeight) + " region x " + std::to_string(f.regionX1) + ".." + std::to_string(f.regionX2) +
         " y " + std::to_string(f.regionY1) + ".." + std::to_string(f.regionY2);
}

// The crop is the safe frame's span in the image, and the region is the render's rectangle counted
// from the crop's corner. With rows 60 to 420 the crop is 360 high, and a rectangle over rows 80
// to 199 becomes 20 to 139.
TEST(RenderFrameTest, CropAndRegionFollowTheSafeFrame) {
  struct Case {
    const char* what;
    RenderParameters parameters;
    bool withSafeFrame;
    SafeFrame safeFrame;
    const char* expected;
  };
  // The last two numbers are the last column and row inside the rectangle, so a whole 640 x 480
  // image ends at 639 and 479. The region keeps these inclusive ends when a safe frame is given;
  // without one it ends at the full 640 and 480.
  const RenderParameters whole{640, 480, 0, 0, 639, 479};
  const RenderParameters part{640, 480, 100, 80, 299, 199};
  // The region is not clamped to the crop. The whole image with rows limited from 60 gives y
  // -60..419, which starts above the crop and ends below its 360 rows.
  const Case cases[] = {
      {"no safe frame: the whole image", whole, false, {}, "crop 0,0 640x480 region x 0..640 y 0..480"},
      {"no safe frame ignores the rectangle", part, false, {}, "crop 0,0 640x480 region x 0..640 y 0..480"},
      {"rows limited", whole, true, {60, 420, SAFEFRAME_HEIGHT}, "crop 0,60 640x360 region x 0..639 y -60..419"},
      {"columns limited", whole, true, {80, 560, SAFEFRAME_WIDTH}, "crop 80,0 480x480 region x -80..559 y 0..479"},
      {"rows limited, a part rendered",
       part,
       true,
       {60, 420, SAFEFRAME_HEIGHT},
       "crop 0,60 640x360 region x 100..299 y 20..139"},
      {"columns limited, a part rendered",
       part,
       true,
       {80, 560, SAFEFRAME_WIDTH},
       "crop 80,0 480x480 region x 20..219 y 80..199"},
      {"another orientation crops nothing", part, true, {60, 420, 0}, "crop 0,0 640x480 region x 100..299 y 80..199"},
  };
  // A null safe frame differs from one with an orientation of 0: null drops the rectangle as well,
  // while orientation 0 keeps the rectangle and only leaves the crop at the full image.
  for (const Case& c : cases)
    EXPECT_EQ(describe(frameOfRender(c.parameters, c.withSafeFrame ? &c.safeFrame : nullptr)), c.expected) << c.what;
}

TEST(RenderFrameTest, FlagsGiveTheKindOfRender) {
  struct Case {
    LONG flags;
    bool preview;
    bool pictureViewer;
    bool interactiveRegion;
  };
  // An interactive region counts as a preview too, and a preview of either sort switches the
  // picture viewer off even when its flag is set.
  const Case cases[] = {
      {0, false, false, false},
      {RENDERFLAG_PICTURE_VIEWER, false, true, false},
      {RENDERFLAG_PICTURE_VIEWER | RENDERFLAG_PREVIEW, true, false, false},
      {RENDERFLAG_PREVIEW, true, false, false},
      {RENDERFLAG_INTERACTIVE_REGION, true, false, true},
      {RENDERFLAG_INTERACTIVE_REGION | RENDERFLAG_PICTURE_VIEWER, true, false, true},
  };
  for (const Case& c : cases) {
    const RenderKind kind = kindOfRender(c.flags);
    EXPECT_EQ(kind.preview, c.preview) << c.flags;
    EXPECT_EQ(kind.pictureViewer, c.pictureViewer) << c.flags;
    EXPECT_EQ(kind.interactiveRegion, c.interactiveRegion) << c.flags;
  }
}

// A 2 x 2 picture whose bytes count up from 1, at the given bytes per pixel.
Reference<Zorvan::UInt8Buffer> countingPicture(uint64_t bytesPerPixel, uint64_t width = 2, uint64_t height = 2) {
  Reference<Zorvan::UInt8Buffer> picture(new Zorvan::UInt8Buffer());
  // The resize has to come first, since it sizes the storage that the loop below fills.
  picture->getBitmap().resize(width, height, bytesPerPixel);
  // The count wraps after 255, so the byte at index 255 is 0. Pictures of more than 255 bytes, as
  // in the test over many widths, rely on their expected bytes wrapping in the same way.
  for (uint64_t i = 0; i < width * height * bytesPerPixel; ++i)
    picture->getData()[i] = static_cast<unsigned char>(i + 1);
  return picture;
}

// Joins the lines top to bottom with no padding between them, the layout in which the host's
// pixels are compared.
std::vector<unsigned char> rows(std::initializer_list<std::vector<unsigned char>> lines) {
  std::vector<unsigned char> all;
  for (const std::vector<unsigned char>& line : lines) all.insert(all.end(), line.begin(), line.end());
  return all;
}

// A 3 x 4 host image with the picture's crop at (1, 1).
RenderFrame cropAtOneOne() {
  // The crop covers columns 1 and 2 of rows 1 and 2, which leaves column 0 and the first and last
  // rows to show any write outside it.
  RenderFrame frame;
  frame.xResolution = 3;
  frame.yResolution = 4;
  frame.cropX = 1;
  frame.cropY = 1;
  frame.cropWidth = 2;
  frame.cropHeight = 2;
  return frame;
}

// One copy: the picture's bytes per pixel, the host's channels, and the host's bytes afterwards.
struct CopyCase {
  const char* what;
  uint64_t pictureBytes;
  LONG hostChannels;
  std::vector<unsigned char> expected;
};

TEST(HostBufferCopyTest, PictureLandsInTheCropRowByRow) {
  // Whole host rows that the copy must leave alone: three pixels of 4 or of 3 channels.
  const std::vector<unsigned char> none4(12, 0), none3(9, 0);
  const CopyCase cases[] = {
      {"4 to 4: every byte", 4, 4,
       rows({none4, {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 0, 0, 9, 10, 11, 12, 13, 14, 15, 16}, none4})},
      {"3 to 4: the fourth byte stays 0", 3, 4,
       rows({none4, {0, 0, 0, 0, 1, 2, 3, 0, 4, 5, 6, 0}, {0, 0, 0, 0, 7, 8, 9, 0, 10, 11, 12, 0}, none4})},
      {"4 to 3: colour only", 4, 3,
       rows({none3, {0, 0, 0, 1, 2, 3, 5, 6, 7}, {0, 0, 0, 9, 10, 11, 13, 14, 15}, none3})},
  };
  for (const CopyCase& c : cases) {
    // A new host buffer for each case, so bytes from an earlier copy cannot pass for this one's.
    OutputBuffer host(3, 4, c.hostChannels);
    Reference<Zorvan::UInt8Buffer> picture = countingPicture(c.pictureBytes);
    EXPECT_TRUE(copyToHostBuffer(&host, cropAtOneOne(), picture.getPointer())) << c.what;
    EXPECT_EQ(host.HostPixels(), c.expected) << c.what;
  }
}

// Rows long enough for the copy to take several pixels at once, with an odd pixel left over at the end.
TEST(HostBufferCopyTest, WideRowsKeepEveryPixel) {
  // The picture's fourth byte is copied only when the host has four channels as well. From 4 to 5,
  // the first pixel 1, 2, 3, 4 arrives as 1, 2, 3, 0, 0.
  const CopyCase cases[] = {
      {"3 to 4", 3, 4, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0, 13, 14, 15, 0}},
      {"3 to 3", 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"4 to 4", 4, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {"4 to 5", 4, 5, {1, 2, 3, 0, 0, 5, 6, 7, 0, 0, 9, 10, 11, 0, 0, 13, 14, 15, 0, 0, 17, 18, 19, 0, 0}},
  };
  // The crop's corner keeps its default, and the expected bytes start at the host's first pixel.
  RenderFrame row;
  row.xResolution = row.cropWidth = 5;
  row.yResolution = row.cropHeight = 1;
  for (const CopyCase& c : cases) {
    OutputBuffer host(5, 1, c.hostChannels);
    Reference<Zorvan::UInt8Buffer> picture = countingPicture(c.pictureBytes, 5, 1);
    EXPECT_TRUE(copyToHostBuffer(&host, row, picture.getPointer())) << c.what;
    EXPECT_EQ(host.HostPixels(), c.expected) << c.what;
  }
}

// Rows of every length up to a few times what the copy takes at once: each host pixel is its picture pixel's
// red, green and blue, then 0.
TEST(HostBufferCopyTest, RowsOfAnyLengthKeepEveryPixel) {
  for (uint64_t width = 1; width <= 70; ++width) {
    RenderFrame frame;
    frame.xResolution = frame.cropWidth = LONG(width);
    frame.yResolution = frame.cropHeight = 2;
    OutputBuffer host(LONG(width), 2, 4);
    Reference<Zorvan::UInt8Buffer> picture = countingPicture(3, width, 2);
    // Stops at the first width that is refused, as comparing the pixels would then say nothing
    // more.
    ASSERT_TRUE(copyToHostBuffer(&host, frame, picture.getPointer())) << width;
    std::vector<unsigned char> expected;
    for (uint64_t i = 0; i < width * 2 * 3; ++i) {
      expected.push_back(static_cast<unsigned char>(i + 1));
      // After the third byte of each pixel comes the host's untouched fourth channel: i = 2 ends
      // the first pixel as 1, 2, 3, 0.
      if (i % 3 == 2) expected.push_back(0);
    }
    EXPECT_EQ(host.HostPixels(), expected) << width;
  }
}

TEST(HostBufferCopyTest, RefusesWhatDoesNotFit) {
  struct Case {
    const char* what;
    uint64_t pictureBytes;
    uint64_t width;
    LONG hostWidth;
    LONG hostChannels;
  };
  // Each case changes one value of a set-up that would fit: 4 bytes per pixel, a picture 2 wide,
  // and a host 3 wide with 4 channels. The refusal can therefore come only from that value.
  const Case cases[] = {
      {"picture narrower than the crop", 4, 1, 3, 4},
      {"host image of another size", 4, 2, 4, 4},
      {"two bytes per pixel", 2, 2, 3, 4},
      {"a host buffer of two channels", 4, 2, 3, 2},
  };
  for (const Case& c : cases) {
    OutputBuffer host(c.hostWidth, 4, c.hostChannels);
    Reference<Zorvan::UInt8Buffer> picture = countingPicture(c.pictureBytes, c.width);
    EXPECT_FALSE(copyToHostBuffer(&host, cropAtOneOne(), picture.getPointer())) << c.what;
    // The refusal has to come before the first line is written, so that the host's image is never
    // left half changed.
    EXPECT_EQ(host.HostLinesWritten(), 0) << c.what;
  }
  OutputBuffer host(3, 4, 4);
  // A null picture is a success with nothing to do, unlike the picture below, which exists but was
  // never resized and is refused.
  EXPECT_TRUE(copyToHostBuffer(&host, cropAtOneOne(), nullptr)) << "no picture: nothing to copy";
  Reference<Zorvan::UInt8Buffer> empty(new Zorvan::UInt8Buffer());
  RenderFrame nothing;
  OutputBuffer none(0, 0, 4);
  EXPECT_FALSE(copyToHostBuffer(&none, nothing, empty.getPointer())) << "a picture without pixels";
}

}  // namespace
