/*
 * Keeps a picture of three floats per pixel, row after row without gaps, in one 64-byte aligned
 * block that the image owns, and offers arithmetic, sampling, clipped copying, byte conversion and
 * streaming on it. Whole-image operations run over the block as a flat array of width x height x 3
 * floats, while region operations go through getPixel after clipping or checking their
 * coordinates. resize and assignment replace the block when the size changes, so pixel pointers
 * taken earlier are then stale.
 */
#include "sdk/image/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "sdk/image/BilinearCell.h"
#include "sdk/image/ByteBitmap.h"
#include "sdk/image/Downsampling.h"
#include "sdk/image/FilterFunction.h"
#include "sdk/image/GaussianBlur.h"
#include "sdk/image/ImageExcep.h"
#include "sdk/image/RegionWalk.h"
#include "utils/memory/AlignedAllocation.h"
#include "utils/errors/Exception.h"
#include "utils/streams/InStream.h"
#include "utils/streams/OutStream.h"

namespace {

// A pixel is three floats, 12 bytes. Without the overflow checks a width and height of 2^32 each
// would wrap to 0 bytes, and later writes would run past the block.
uint64_t pixelBytes(uint64_t width, uint64_t height) {
  uint64_t pixels;
  uint64_t bytes;
  if (__builtin_mul_overflow(width, height, &pixels) || __builtin_mul_overflow(pixels, uint64_t{12}, &bytes))
    throw std::bad_alloc();
  return bytes;
}

// The caller owns the block and releases it with alignedFree. Nothing here gives the floats a
// value.
float* allocatePixels(uint64_t width, uint64_t height) {
  return static_cast<float*>(alignedMalloc(pixelBytes(width, height), 64));
}

// The weights add up to 1, so a grey pixel's luminance is its own component value.
float luminance(const float* pixel) { return 0.2126f * pixel[0] + 0.7152f * pixel[1] + 0.0722f * pixel[2]; }

// Fractions are cut off, not rounded: 0.5 gives 127.5 and so 127. Both limits are tested before
// the cast because converting an out-of-range float to an integer is undefined.
unsigned char toByte(float component) {
  const float scaled = component * 255.0f;
  if (!(scaled > 0.0f)) return 0;  // NaN too
  if (scaled >= 255.0f) return 255;
  return static_cast<unsigned char>(scaled);
}

// The index range [first, end) of a source axis of `sourceSize` pixels whose positions, moved by `offset`, fall
// inside a target axis of `targetSize` pixels.
struct Overlap {
  int64_t first;
  int64_t end;
};

// A source of 10 at offset -3 over a target of 5 gives [3, 8), which lands on 0 to 4. When the two
// do not meet, as at offset 8, end would fall below first; the max makes the range empty instead.
Overlap overlap(uint64_t sourceSize, int64_t offset, uint64_t targetSize) {
  const int64_t first = std::max<int64_t>(0, -offset);
  const int64_t end = std::min<int64_t>(static_cast<int64_t>(sourceSize), static_cast<int64_t>(targetSize) - offset);
  return {first, std::max(first, end)};
}

// Calls apply(target pixel, source pixel) for every source pixel (j, i) whose target (x + j, y + i) lies inside
// the target image.
template <class Apply>
void walkOverlap(Image& target, const Image& source, int32_t x, int32_t y, Apply apply) {
  const Overlap columns = overlap(source.getWidth(), x, target.getWidth());
  const Overlap rows = overlap(source.getHeight(), y, target.getHeight());
  for (int64_t i = rows.first; i < rows.end; ++i)
    for (int64_t j = columns.first; j < columns.end; ++j) apply(target.getPixel(x + j, y + i), source.getPixel(j, i));
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The checks run at compile time, so this needs no caller. It is a member because offsetof has to
// name private fields.
void Image::assertLayout() {
  static_assert(sizeof(Image) == 40 && alignof(Image) == 8);
  static_assert(offsetof(Image, pixels_) == 16);
  static_assert(offsetof(Image, width_) == 24);
  static_assert(offsetof(Image, height_) == 32);
}
#pragma GCC diagnostic pop

Image::Image() : pixels_(allocatePixels(0, 0)), width_(0), height_(0) {}

Image::Image(size_t width, size_t height) : pixels_(allocatePixels(width, height)), width_(width), height_(height) {}

Image::Image(const Image& other)
    : Map2D(other), pixels_(allocatePixels(other.width_, other.height_)), width_(other.width_), height_(other.height_) {
  std::memcpy(pixels_, other.pixels_, getByteSize());
}

// The new block is obtained before the old one is freed, so an exception from the allocation
// leaves this image as it was. Images of equal size reuse the block, and pointers into it stay
// valid.
Image& Image::operator=(const Image& other) {
  if (this == &other) return *this;
  if (width_ != other.width_ || height_ != other.height_) {
    float* newPixels = allocatePixels(other.width_, other.height_);
    alignedFree(pixels_);
    pixels_ = newPixels;
    width_ = other.width_;
    height_ = other.height_;
  }
  std::memcpy(pixels_, other.pixels_, getByteSize());
  return *this;
}

Image::~Image() { alignedFree(pixels_); }

// Pixels keep their coordinates, unlike in ByteBitmap::resize. Rows therefore move one by one:
// going from width 4 to width 2, row 1 shifts from float 12 to float 6. Pixels outside the old
// area are not written here, so the caller must fill them.
void Image::resize(size_t width, size_t height) {
  if (width == width_ && height == height_) return;
  float* newPixels = allocatePixels(width, height);
  const size_t rowFloats = std::min(width, width_) * 3;
  const size_t rows = std::min(height, height_);
  for (size_t y = 0; y < rows && rowFloats != 0; ++y)
    std::memcpy(newPixels + y * width * 3, pixels_ + y * width_ * 3, rowFloats * sizeof(float));
  alignedFree(pixels_);
  pixels_ = newPixels;
  width_ = width;
  height_ = height;
}

void Image::zero() { std::memset(pixels_, 0, getByteSize()); }

void Image::setPixel(size_t x, size_t y, const Colour3f& colour) {
  float* pixel = getPixel(x, y);
  pixel[0] = colour.r;
  pixel[1] = colour.g;
  pixel[2] = colour.b;
}

Colour3f Image::getPixelColour(size_t x, size_t y) const {
  const float* pixel = getPixel(x, y);
  return {pixel[0], pixel[1], pixel[2]};
}

// Coordinates repeat with period 1: modf keeps the sign, so u = -0.25 leaves -0.25 and becomes
// 0.75. v runs against the row order, so v = 0.25 in an image 4 rows high samples at row position
// 3. An image without pixels returns black.
Colour3f Image::sampleColour(float u, float v) const {
  if (width_ == 0 || height_ == 0) return Colour3f();
  float whole;
  float fu = std::modf(u, &whole);
  if (fu < 0.0f) fu += 1.0f;
  float fv = std::modf(1.0f - v, &whole);
  if (fv < 0.0f) fv += 1.0f;
  const BilinearCell cell =
      BilinearCell::at(fu * static_cast<float>(width_), fv * static_cast<float>(height_), width_, height_);
  const float* p00 = getPixel(cell.x0, cell.y0);
  const float* p10 = getPixel(cell.x1, cell.y0);
  const float* p01 = getPixel(cell.x0, cell.y1);
  const float* p11 = getPixel(cell.x1, cell.y1);
  float result[3];
  for (int c = 0; c < 3; ++c) result[c] = cell.blend(p00[c], p10[c], p01[c], p11[c]);
  return {result[0], result[1], result[2]};
}

float Image::sampleScalar(float u, float v) const {
  const Colour3f colour = sampleColour(u, v);
  return (colour.r + colour.g + colour.b) * 0.33333334f;
}

Reference<Image> Image::convertToImage() const { return Reference<Image>(new Image(*this)); }

Reference<Image> Image::getBlurredImage(Zorvan::TaskManager& taskManager) const {
  Reference<Image> blurred(new Image(width_, height_));
  gaussianBlur(*this, *blurred, taskManager, blurSigmaFor(width_, height_));
  return blurred;
}

Reference<Image> Image::resizeToImage(int32_t size, bool& resized) const {
  return resizeMapToImage(*this, size, resized);
}

void Image::fill(const Colour3f& colour) {
  for (size_t y = 0; y < height_; ++y)
    for (size_t x = 0; x < width_; ++x) setPixel(x, y, colour);
}

// Negative components stay as they are. The comparison is false for NaN, which therefore becomes
// 1.
void Image::clampToOne() {
  const size_t count = width_ * height_ * 3;
  for (size_t i = 0; i < count; ++i) pixels_[i] = pixels_[i] < 1.0f ? pixels_[i] : 1.0f;
}

void Image::clamp(float lo, float hi) {
  const size_t count = width_ * height_ * 3;
  for (size_t i = 0; i < count; ++i) {
    const float c = pixels_[i];
    // The argument order of std::min matters for NaN: it returns its first argument when the
    // comparison fails, so NaN becomes hi.
    pixels_[i] = c < lo ? lo : std::min(hi, c);
  }
}

void Image::scale(float factor) {
  const size_t count = width_ * height_ * 3;
  for (size_t i = 0; i < count; ++i) pixels_[i] *= factor;
}

// A negative component with a fractional exponent gives NaN; clamp first where negatives can
// occur.
void Image::pow(float exponent) {
  const size_t count = width_ * height_ * 3;
  for (size_t i = 0; i < count; ++i) pixels_[i] = std::pow(pixels_[i], exponent);
}

// The size check comes before the first addition, so a mismatch leaves this image unchanged.
void Image::add(const Image& other) {
  if (width_ != other.width_ || height_ != other.height_) throw ImageExcep("Dimensions not the same");
  const size_t count = width_ * height_ * 3;
  for (size_t i = 0; i < count; ++i) pixels_[i] += other.pixels_[i];
}

// The sum is a double so that small pixels still count late in a large image. With no pixels the
// result is 0 / 0, which is NaN.
double Image::averageValue() const {
  double sum = 0.0;
  const size_t count = width_ * height_;
  for (size_t i = 0; i < count; ++i) {
    const float* pixel = pixels_ + i * 3;
    sum += (pixel[0] + pixel[1] + pixel[2]) * 0.33333334f;
  }
  return sum / static_cast<double>(count);
}

// std::max keeps its first argument when the comparison fails, so NaN components are passed over.
// An image without pixels returns the starting value, the lowest finite float; minValue mirrors
// this with the highest.
float Image::maxValue() const {
  float result = -std::numeric_limits<float>::max();
  const size_t count = width_ * height_ * 3;
  for (size_t i = 0; i < count; ++i) result = std::max(result, pixels_[i]);
  return result;
}

float Image::minValue() const {
  float result = std::numeric_limits<float>::max();
  const size_t count = width_ * height_ * 3;
  for (size_t i = 0; i < count; ++i) result = std::min(result, pixels_[i]);
  return result;
}

// Compares whole pixels, not components: a pure blue pixel of 1 counts as 0.0722 here but as 1 in
// maxValue.
float Image::maxLuminance() const {
  float result = -std::numeric_limits<float>::max();
  const size_t count = width_ * height_;
  for (size_t i = 0; i < count; ++i) result = std::max(result, luminance(pixels_ + i * 3));
  return result;
}

float Image::minLuminance() const {
  float result = std::numeric_limits<float>::max();
  const size_t count = width_ * height_;
  for (size_t i = 0; i < count; ++i) result = std::min(result, luminance(pixels_ + i * 3));
  return result;
}

double Image::averageLuminance() const {
  double sum = 0.0;
  const size_t count = width_ * height_;
  for (size_t i = 0; i < count; ++i) sum += luminance(pixels_ + i * 3);
  return sum / static_cast<double>(count);
}

// Brings the average luminance to 1: an average of 0.25 scales each component by 4. The early
// return avoids the NaN average of an image without pixels.
void Image::normaliseLuminance() {
  if (width_ == 0 || height_ == 0) return;
  scale(static_cast<float>(1.0 / averageLuminance()));
}

void Image::pasteImage(const Image& source, int32_t x, int32_t y) {
  walkOverlap(*this, source, x, y, [](float* target, const float* from) { std::memcpy(target, from, 12); });
}

// Results are not clamped, so components can go below 0.
void Image::subImage(const Image& source, int32_t x, int32_t y) {
  walkOverlap(*this, source, x, y, [](float* target, const float* from) {
    for (int c = 0; c < 3; ++c) target[c] -= from[c];
  });
}

void Image::addScaledImage(const Image& source, int32_t x, int32_t y, float factor) {
  walkOverlap(*this, source, x, y, [factor](float* target, const float* from) {
    for (int c = 0; c < 3; ++c) target[c] += factor * from[c];
  });
}

// Only the mask's first component counts. With opacity 0.5, a mask of 1 and a paint of 1, a target
// of 0.2 becomes 0.5 x 0.2 + 0.5 = 0.6.
void Image::blendColourMask(const Image& mask, int32_t x, int32_t y, const Colour3f& colour, float opacity) {
  const float paint[3] = {colour.r, colour.g, colour.b};
  walkOverlap(*this, mask, x, y, [&paint, opacity](float* target, const float* from) {
    const float m = from[0];
    const float a = opacity * m;
    for (int c = 0; c < 3; ++c) target[c] = (1.0f - a) * target[c] + m * paint[c] * opacity;
  });
}

void Image::blitToImage(Image& destination, int32_t x, int32_t y) const { destination.pasteImage(*this, x, y); }

void Image::blitRegionToImage(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Image& destination, int32_t dx,
                              int32_t dy) const {
  // The requested corner is matched with (dx, dy) even where clipping removes it: with x0 = -2 and
  // dx = 0, source column 0 lands on column 2. ByteBitmap::blitRect matches the clipped corner
  // instead.
  RegionWalk(x0, y0, x1, y1, width_, height_)
      .run(x0, y0, dx, dy, destination.width_, destination.height_, [&](int64_t x, int64_t y, int64_t tx, int64_t ty) {
        std::memcpy(destination.getPixel(tx, ty), getPixel(x, y), 12);
      });
}

// The bitmap is forced to 3 bytes per pixel whatever it had, so float i and byte i belong to the
// same component and one flat loop suffices.
void Image::copyToBitmap(ByteBitmap& bitmap) const {
  bitmap.resize(width_, height_, 3);
  const size_t count = width_ * height_ * 3;
  unsigned char* bytes = bitmap.getData();
  for (size_t i = 0; i < count; ++i) bytes[i] = toByte(pixels_[i]);
}

// Unlike the blits, this rejects a region that is empty or sticks out instead of clipping it. The
// bitmap keeps its own 3 or 4 bytes per pixel; a fourth byte is left as resize leaves it.
void Image::copyRegionToBitmap(ByteBitmap& bitmap, int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
  const uint64_t bytesPerPixel = bitmap.getBytesPerPixel();
  if (bytesPerPixel != 3 && bytesPerPixel != 4) throw ImageExcep("BytesPP != 3");
  // x0 >= 0 and x1 > x0 are established first, so the cast of x1 to unsigned cannot turn a
  // negative number into a huge one; the same holds for y.
  if (x0 < 0 || x0 >= x1 || static_cast<uint64_t>(x1) > width_ || y0 < 0 || y0 >= y1 ||
      static_cast<uint64_t>(y1) > height_)
    throw ImageExcep("Region coordinates are invalid");
  bitmap.resize(x1 - x0, y1 - y0, bytesPerPixel);
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) {
      const float* pixel = getPixel(x, y);
      unsigned char* target = bitmap.getPixel(x - x0, y - y0);
      for (int c = 0; c < 3; ++c) target[c] = toByte(pixel[c]);
    }
}

// The factor 0.003921569 is 1/255, so byte 255 becomes 1 before the power is taken. With gamma
// 2.2, byte 128 gives about 0.22. A single byte is spread over all three components.
void Image::setFromBitmap(const ByteBitmap& bitmap, float gamma) {
  const uint64_t bytesPerPixel = bitmap.getBytesPerPixel();
  if (bytesPerPixel != 1 && bytesPerPixel != 3) throw ImageExcep("Image bytes per pixel must be 1 or 3.");
  resize(bitmap.getWidth(), bitmap.getHeight());
  const size_t count = width_ * height_;
  const unsigned char* bytes = bitmap.getData();
  for (size_t i = 0; i < count; ++i) {
    float* pixel = pixels_ + i * 3;
    if (bytesPerPixel == 1) {
      pixel[0] = pixel[1] = pixel[2] = std::pow(bytes[i] * 0.003921569f, gamma);
    } else {
      for (int c = 0; c < 3; ++c) pixel[c] = std::pow(bytes[i * 3 + c] * 0.003921569f, gamma);
    }
  }
}

// Each output pixel is the plain mean of a factor x factor block, and means above 1 are cut to 1.
// The separate result is needed because downsampleImage resizes its destination before it reads
// source pixels.
void Image::downsample(int32_t factor) {
  BoxFilterFunction box;
  Image result;
  downsampleImage(factor, 0, box, *this, result, 1.0f);
  *this = result;
}

// The layout is three 32-bit numbers, the version 1, the width and the height, then the raw floats
// row by row. readFromStream expects this same order, so the two must change together.
void Image::writeToStream(OutStream& stream) const {
  stream.writeUInt32(1);
  stream.writeUInt32(static_cast<uint32_t>(width_));
  stream.writeUInt32(static_cast<uint32_t>(height_));
  stream.writeData(pixels_, getByteSize());
}

void Image::readFromStream(InStream& stream) {
  const uint32_t version = stream.readUInt32();
  if (version != 1) throw Zorvan::Exception("Unknown version " + std::to_string(version) + ", expected 1.");
  const uint32_t width = stream.readUInt32();
  const uint32_t height = stream.readUInt32();
  // The size comes from outside: it is held against what the stream still has before anything is allocated.
  const uint64_t remaining = stream.bytesRemaining();
  // Two 32-bit sizes cannot overflow a 64-bit product, and dividing the remainder avoids
  // multiplying by 12. With 100 bytes left, 8 pixels fit: 2 x 4 passes and 3 x 3 throws, with this
  // image still unchanged.
  if (uint64_t{width} * height > remaining / 12)
    throw Zorvan::Exception("An image of " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels does not fit in the " + std::to_string(remaining) + " bytes left in the stream.");
  resize(width, height);
  stream.readData(pixels_, getByteSize());
}
