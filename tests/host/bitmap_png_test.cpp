// PNG files loaded into bitmaps: colours, the alpha channel of files with transparency, and files that are no
// readable PNG although they start like one.
#include "platform/host/BaseBitmap.h"
#include "platform/host/HostPath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/PngBytes.h"
#include "tests/support/TemporaryFolder.h"

namespace {

std::vector<LONG> rgb(BaseBitmap* bitmap, LONG x, LONG y) {
  LONG r = -1, g = -1, b = -1;
  bitmap->GetPixel(x, y, &r, &g, &b);
  return {r, g, b};
}

class BitmapPngTest : public testing::Test {
 protected:
  // Loads the bytes as the file "picture.tif": the host goes by the contents.
  LONG load(const std::string& bytes) {
    const std::string path = folder_.write("picture.tif", bytes);
    return bitmap_->Init(Filename(String(path.c_str())));
  }

  testsupport::TemporaryFolder folder_{"zv_bitmap_png"};
  BaseBitmap* bitmap_ = BaseBitmap::Alloc();
  ~BitmapPngTest() override { BaseBitmap::Free(bitmap_); }
};

TEST_F(BitmapPngTest, TransparentPictureHasItsColoursAndAnAlphaChannel) {
  // 2 x 2: opaque red, half-transparent green, clear blue, grey at alpha 1.
  const std::vector<unsigned char> pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 90, 90, 90, 1};
  ASSERT_EQ(load(testsupport::pngBytes(2, 2, pixels, true)), IMAGE_OK);
  EXPECT_EQ(bitmap_->GetBw(), 2);
  EXPECT_EQ(bitmap_->GetBh(), 2);
  EXPECT_EQ(rgb(bitmap_, 0, 0), (std::vector<LONG>{255, 0, 0}));
  EXPECT_EQ(rgb(bitmap_, 1, 0), (std::vector<LONG>{0, 255, 0}));
  EXPECT_EQ(rgb(bitmap_, 0, 1), (std::vector<LONG>{0, 0, 255}));
  EXPECT_EQ(rgb(bitmap_, 1, 1), (std::vector<LONG>{90, 90, 90}));
  ASSERT_TRUE(bitmap_->HasAlphaChannel());
  EXPECT_EQ(bitmap_->GetAlphaPixel(0, 0), 255);
  EXPECT_EQ(bitmap_->GetAlphaPixel(1, 0), 128);
  EXPECT_EQ(bitmap_->GetAlphaPixel(0, 1), 0);
  EXPECT_EQ(bitmap_->GetAlphaPixel(1, 1), 1);
}

TEST_F(BitmapPngTest, OpaquePictureHasNoAlphaChannelAndLosesAnEarlierOne) {
  ASSERT_EQ(load(testsupport::pngBytes(1, 1, {10, 20, 30, 40}, true)), IMAGE_OK);
  ASSERT_TRUE(bitmap_->HasAlphaChannel());
  ASSERT_EQ(load(testsupport::pngBytes(3, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, false)), IMAGE_OK);
  EXPECT_FALSE(bitmap_->HasAlphaChannel());
  EXPECT_EQ(rgb(bitmap_, 2, 0), (std::vector<LONG>{7, 8, 9}));
  // A picture made by size has none either.
  ASSERT_EQ(load(testsupport::pngBytes(1, 1, {10, 20, 30, 40}, true)), IMAGE_OK);
  ASSERT_EQ(bitmap_->Init(4, 4), IMAGE_OK);
  EXPECT_FALSE(bitmap_->HasAlphaChannel());
}

TEST_F(BitmapPngTest, CutOrDamagedPicturesAreRefusedAndKeepTheLoadedOne) {
  ASSERT_EQ(load(testsupport::pngBytes(1, 1, {10, 20, 30, 40}, true)), IMAGE_OK);
  const std::string good = testsupport::pngBytes(2, 2, std::vector<unsigned char>(16, 7), true);
  // The header's width no longer matches its checksum.
  std::string damaged = good;
  damaged[18] = char(damaged[18] ^ 0x55);
  for (const std::string& bytes : {good.substr(0, 33), good.substr(0, good.size() - 20), damaged}) {
    EXPECT_EQ(load(bytes), IMAGE_WRONGTYPE) << bytes.size();
    EXPECT_EQ(bitmap_->GetBw(), 1);
    EXPECT_TRUE(bitmap_->HasAlphaChannel());
  }
}

}  // namespace
