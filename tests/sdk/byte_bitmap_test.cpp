/*
 * Checks how a bitmap stores its bytes across resizes, what its checksum covers, and how masks and
 * rectangles are drawn with clipping. The bitmaps are a few pixels in size and mostly filled with
 * one value or numbered from 1, so the expected lists show where each byte came from.
 */
#include "sdk/image/ByteBitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "utils/hashing/Checksum.h"

namespace {

// Copies to int because gtest would otherwise show the bytes as characters in a failure message.
std::vector<int> bytesOf(const ByteBitmap& bitmap) {
  return std::vector<int>(bitmap.getData(), bitmap.getData() + bitmap.getSize());
}

// A bitmap whose every byte holds `value`.
ByteBitmap filled(uint64_t width, uint64_t height, uint64_t bytesPerPixel, unsigned char value) {
  // Lives only until the return, which is enough because the constructor copies the pixels.
  std::vector<unsigned char> bytes(width * height * bytesPerPixel, value);
  return ByteBitmap(width, height, bytesPerPixel, bytes.data());
}

}  // namespace

TEST(ByteBitmapTest, ResizeKeepsBytesAndStorage) {
  ByteBitmap bitmap;
  EXPECT_EQ(bitmap.getData(), nullptr);
  EXPECT_EQ(bitmap.getBytesPerPixel(), 3u);
  bitmap.resize(4, 2, 3);
  EXPECT_EQ(bytesOf(bitmap), std::vector<int>(24, 0));
  // The storage must start on a 16-byte boundary.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(bitmap.getData()) % 16, 0u);
  for (int i = 0; i < 24; ++i) bitmap.getData()[i] = static_cast<unsigned char>(i + 1);
  const unsigned char* storage = bitmap.getData();
  bitmap.resize(4, 2, 3);  // same shape: nothing
  EXPECT_EQ(bitmap.getData()[23], 24);
  bitmap.resize(2, 2, 3);  // shrinking keeps the first bytes and the storage
  EXPECT_EQ(bitmap.getData(), storage);
  EXPECT_EQ(bitmap.getCapacity(), 24u);
  EXPECT_EQ(bytesOf(bitmap), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  // 4 x 1 x 4 = 16 bytes. The old values 13 to 16 were never overwritten when the bitmap shrank,
  // so growing has to clear them or they would reappear.
  bitmap.resize(4, 1, 4);  // growing within the capacity: bytes past the old size become 0
  EXPECT_EQ(bitmap.getData(), storage);
  EXPECT_EQ(bytesOf(bitmap), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 0}));
  bitmap.resize(5, 5, 3);  // past the capacity: 75 > 24 + 12
  // Exactly the size asked for, as 5 x 5 x 3 = 75 is already more than the old capacity and half
  // of it again.
  EXPECT_EQ(bitmap.getCapacity(), 75u);
  EXPECT_EQ(bitmap.getData()[0], 1);
  EXPECT_EQ(bitmap.getData()[74], 0);
  bitmap.zero();
  EXPECT_EQ(bytesOf(bitmap), std::vector<int>(75, 0));
}

TEST(ByteBitmapTest, ConstructorCopiesGivenPixelsAndChecksumCoversThem) {
  const unsigned char pixels[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  ByteBitmap bitmap(3, 1, 3, pixels);
  EXPECT_EQ(bitmap.checksum(), 0xCBF43926u);  // the CRC-32 check value of "123456789"
  // A null pixel pointer gives a zeroed bitmap. The length is passed because the literal's first
  // byte already ends it as a C string.
  EXPECT_EQ(ByteBitmap(2, 2, 1, nullptr).checksum(), checksum("\0\0\0\0", 4));
  EXPECT_EQ(ByteBitmap().checksum(), 0u);
}

TEST(ByteBitmapTest, BlendMaskDrawsWhiteThroughTheFirstByte) {
  struct Case {
    unsigned char maskByte;
    float opacity;
    int result;
  };
  // White is mixed in by mask and opacity, and the result is cut off, not rounded: 100 + 155 x 0.5
  // = 177.5 gives 177.
  const Case cases[] = {{255, 1.0f, 255}, {0, 1.0f, 100}, {255, 0.5f, 177}, {0, 0.0f, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.maskByte) << " at " << c.opacity);
    ByteBitmap target = filled(2, 1, 3, 100);
    const ByteBitmap mask = filled(1, 1, 1, c.maskByte);
    target.blendMask(mask, 1, 0, c.opacity);
    EXPECT_EQ(bytesOf(target), (std::vector<int>{100, 100, 100, c.result, c.result, c.result}));
  }
}

TEST(ByteBitmapTest, BlendMaskClipsToTheTarget) {
  const ByteBitmap mask = filled(3, 3, 1, 255);
  struct Case {
    int32_t x, y;
    std::vector<int> covered;  // the 2 x 2 target's first bytes
  };
  // At (-2, -2) the 3 x 3 mask spans -2 to 0 both ways and reaches only the first pixel. At (-1,
  // 1) it covers columns -1 to 1 from row 1 down, which is the whole bottom row.
  const Case cases[] = {
      {-2, -2, {255, 0, 0, 0}}, {1, 1, {0, 0, 0, 255}}, {2, 0, {0, 0, 0, 0}},
      {0, 2, {0, 0, 0, 0}},     {-3, 0, {0, 0, 0, 0}},  {-1, 1, {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    ByteBitmap target = filled(2, 2, 1, 0);
    target.blendMask(mask, c.x, c.y, 1.0f);
    EXPECT_EQ(bytesOf(target), c.covered);
  }
}

TEST(ByteBitmapTest, BlitRectMovesTheClippedCornerToTheTarget) {
  ByteBitmap source(3, 2, 3, nullptr);
  for (uint64_t i = 0; i < source.getSize(); ++i) source.getData()[i] = static_cast<unsigned char>(i + 1);
  ByteBitmap rgba = filled(2, 2, 4, 9);
  // The end corner (2, 1) is not included. The source has three bytes per pixel, so the target's
  // fourth is filled with 255.
  source.blitRect(-2, 0, 2, 1, rgba, 0, 1);  // columns 0 and 1 of row 0, column 0 at dx
  EXPECT_EQ(bytesOf(rgba), (std::vector<int>{9, 9, 9, 9, 9, 9, 9, 9, 1, 2, 3, 255, 4, 5, 6, 255}));

  ByteBitmap rgb = filled(2, 2, 3, 0);
  // Column 2 lands at -1 + (2 - 1) = 0. Its bytes are 7 to 9 in row 0 and, nine bytes further on,
  // 16 to 18 in row 1.
  source.blitRect(1, 0, 9, 9, rgb, -1, 0);  // columns 1, 2 of rows 0, 1; column 1 falls left of the target
  EXPECT_EQ(bytesOf(rgb), (std::vector<int>{7, 8, 9, 0, 0, 0, 16, 17, 18, 0, 0, 0}));

  ByteBitmap grey = filled(1, 1, 1, 0);
  source.blitRect(0, 0, 1, 1, grey, 0, 0);  // only the byte the target pixel has
  EXPECT_EQ(bytesOf(grey), std::vector<int>{1});
}
