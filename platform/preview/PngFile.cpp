/*
 * Converts float colours to bytes and moves 8-bit RGB pictures to and from PNG files through
 * libpng's simplified interface. Encoding and decoding both happen in memory: a picture is fully
 * encoded before its file is touched, and a file is fully read and closed before it is decoded.
 * Failures leave as exceptions that name the path.
 */
#include "platform/preview/PngFile.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "utils/files/FileReplacement.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileIO.h"

namespace Preview {

namespace {

// At three bytes a pixel this limits the decoded buffer to 805,306,368 bytes.
constexpr uint64_t kMaxPixels = uint64_t{1} << 28;

png_image imageOf(const RgbPicture& picture) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = picture.width;
  image.height = picture.height;
  image.format = PNG_FORMAT_RGB;
  return image;
}

}  // namespace

// The size of rgb is not checked against width and height here; writePng refuses a picture where
// they disagree.
RgbPicture toRgbPicture(const std::vector<float>& rgb, uint32_t width, uint32_t height) {
  RgbPicture picture{width, height, std::vector<unsigned char>(rgb.size())};
  for (size_t i = 0; i < rgb.size(); ++i) {
    const float v = rgb[i] * 255.0f + 0.5f;
    // 0.5 becomes 128 and 1.0 becomes 255, since 255.5 is capped before the cast. Negative values
    // and NaN fail the comparison and give 0.
    picture.rgb[i] = v > 0.0f ? static_cast<unsigned char>(std::min(v, 255.0f)) : 0;
  }
  return picture;
}

void writePng(const std::string& path, const RgbPicture& picture) {
  const std::runtime_error failure("Could not write the picture '" + path + "'.");
  // libpng reads as many bytes as width and height call for, so a shorter buffer must not reach
  // it.
  if (picture.width == 0 || picture.height == 0 ||
      picture.rgb.size() != static_cast<size_t>(picture.width) * picture.height * 3)
    throw failure;
  png_image image = imageOf(picture);
  png_alloc_size_t size = 0;
  // With no buffer given, this pass only works out the size needed; the second one encodes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.rgb.data(), 0, nullptr)) throw failure;
  std::vector<unsigned char> bytes(size);
  image = imageOf(picture);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.rgb.data(), 0, nullptr)) throw failure;
  // The second pass sets size to the bytes really written.
  bytes.resize(size);
  FileReplacement replacement(path);
  if (!replacement.isOpen() || !replacement.write(bytes.data(), bytes.size()) || !replacement.commit())
    throw std::runtime_error("Could not write the picture '" + path + "': " + replacement.reason() + ".");
}

RgbPicture readPng(const std::string& path) {
  const std::runtime_error failure("Could not read the picture '" + path + "'.");
  std::vector<unsigned char> bytes;
  {
    FILE* file = FileIO::openRegularFileForReading(path);
    if (!file) throw failure;
    unsigned char chunk[65536];
    for (size_t got; (got = std::fread(chunk, 1, sizeof(chunk), file)) > 0;)
      bytes.insert(bytes.end(), chunk, chunk + got);
    // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) throw failure;
  }
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) throw failure;
  // Checked before the pixel buffer is allocated, and in 64 bits: 65536 by 65536 would wrap to 0
  // in 32.
  if (static_cast<uint64_t>(image.width) * image.height > kMaxPixels) {
    png_image_free(&image);
    throw failure;
  }
  // Makes libpng convert whatever the file holds, such as grey or palette images, to three bytes a
  // pixel.
  image.format = PNG_FORMAT_RGB;
  RgbPicture picture{image.width, image.height, std::vector<unsigned char>(PNG_IMAGE_SIZE(image))};
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    throw failure;
  }
  return picture;
}

}  // namespace Preview
