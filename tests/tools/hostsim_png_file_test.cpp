// hostsim's PNG pictures: the colour of an image of 3 or 4 channels, read back as written; a picture that cannot
// be saved leaves nothing behind.
#include "tools/hostsim/PngFile.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/FailingCalls.h"
#include "tests/support/FileReading.h"
#include "tests/support/TemporaryFolder.h"

namespace {

struct ReadPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<unsigned char> rgb;
};

ReadPicture readPng(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ReadPicture picture;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  image.format = PNG_FORMAT_RGB;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
    picture.width = image.width;
    picture.height = image.height;
  }
  png_image_free(&image);
  return picture;
}

TEST(PngFileTest, SavesTheColourOfEveryPixel) {
  testsupport::TemporaryFolder folder{"zv_png"};
  // 2 x 2 pixels, 4 channels: the fourth is left out.
  const std::vector<unsigned char> rgba = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
  const std::vector<unsigned char> rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (const auto& [channels, pixels] : {std::pair{4u, rgba}, std::pair{3u, rgb}}) {
    const std::string path = folder / ("picture" + std::to_string(channels) + ".png");
    ASSERT_TRUE(savePngRgb(path, 2, 2, channels, pixels.data())) << channels;
    const ReadPicture back = readPng(path);
    EXPECT_EQ(back.width, 2u);
    EXPECT_EQ(back.height, 2u);
    EXPECT_EQ(back.rgb, rgb) << channels;
  }
}

TEST(PngFileTest, WhatCannotBeSavedLeavesNothing) {
  testsupport::TemporaryFolder folder{"zv_png"};
  const unsigned char pixel[4] = {1, 2, 3, 4};
  EXPECT_FALSE(savePngRgb(folder / "missing/picture.png", 1, 1, 3, pixel));
  EXPECT_FALSE(savePngRgb(folder / "empty.png", 0, 1, 3, pixel));
  EXPECT_FALSE(savePngRgb(folder / "grey.png", 1, 1, 2, pixel));
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

  // An existing picture stays as it was when the new one cannot be written.
  const std::string kept = folder.write("kept.png", "old bytes");
  EXPECT_FALSE(savePngRgb(kept, 1, 1, 1, pixel));
  EXPECT_EQ(testsupport::readFile(kept), "old bytes");
}

// Some file systems report a failed write only when the file is closed: a picture whose close fails may be cut, so
// the picture it was to replace stays, and the failure says why.
TEST(PngFileTest, APictureWhoseCloseFailsReplacesNothing) {
  testsupport::TemporaryFolder folder{"zv_png"};
  const std::string kept = folder.write("kept.png", "old bytes");
  const unsigned char pixel[3] = {1, 2, 3};
  std::string whyNot;
  {
    const testsupport::ScopedFailingCall failing(testsupport::FailingCall::Close, folder.path(), EIO);
    EXPECT_FALSE(savePngRgb(kept, 1, 1, 3, pixel, &whyNot));
  }
  EXPECT_EQ(whyNot, "Could not write the picture '" + kept + "': Input/output error.");
  EXPECT_EQ(testsupport::readFile(kept), "old bytes");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
            1);
}

}  // namespace
