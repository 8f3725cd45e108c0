/*
 * Manages the storage of a float map and provides its lookups, conversions and stream form. The
 * shape and the data are set separately, so a map can have a shape and no floats; the lookups and
 * conversions therefore ask holdsPixels and fall back to zeros. The u, v lookups end in
 * sampleChannel, which relies on its callers for those checks. The stream reader validates the
 * shape, sizes the map through reshape and then fills it in one read.
 */
#include "sdk/image/ImageMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "sdk/image/BilinearCell.h"
#include "sdk/image/GaussianBlur.h"
#include "sdk/image/Image.h"
#include "utils/memory/AlignedAllocation.h"
#include "utils/errors/Exception.h"
#include "utils/streams/InStream.h"
#include "utils/streams/OutStream.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// These checks run at compile time, so the function needs no caller; being a member gives it
// access to the private fields.
void ImageMap::assertLayout() {
  static_assert(sizeof(ImageMap) == 56 && alignof(ImageMap) == 8);
  static_assert(offsetof(ImageMap, width_) == 12);
  static_assert(offsetof(ImageMap, height_) == 16);
  static_assert(offsetof(ImageMap, channels_) == 20);
  static_assert(offsetof(ImageMap, data_) == 24);
  static_assert(offsetof(ImageMap, dataSize_) == 32);
  static_assert(offsetof(ImageMap, dataCapacity_) == 40);
  static_assert(offsetof(ImageMap, gamma_) == 48);
}
#pragma GCC diagnostic pop

// gamma_ is only stored: no lookup or conversion here applies it to the floats.
ImageMap::ImageMap(uint32_t width, uint32_t height, uint32_t channels)
    : width_(width),
      height_(height),
      channels_(channels),
      data_(nullptr),
      dataSize_(0),
      dataCapacity_(0),
      gamma_(2.2f) {}

ImageMap::~ImageMap() { alignedFree(data_); }

void ImageMap::reshape(uint32_t width, uint32_t height, uint32_t channels) {
  uint64_t count;
  // Two 32-bit factors cannot overflow 64 bits, but the channel count can push the product over.
  if (__builtin_mul_overflow(uint64_t{width} * height, uint64_t{channels}, &count)) throw std::bad_alloc();
  // Sizing comes before the shape is stored, so a throw leaves the old shape in place. Floats keep
  // their linear index, so a new width or channel count assigns them to other pixels.
  resizeData(count);
  width_ = width;
  height_ = height;
  channels_ = channels;
}

void ImageMap::releaseData() {
  alignedFree(data_);
  // Clearing the pointer keeps the destructor from freeing the same block again.
  data_ = nullptr;
  dataSize_ = dataCapacity_ = 0;
  width_ = height_ = channels_ = 0;
}

void ImageMap::resizeData(uint64_t count) {
  if (count > dataCapacity_) {
    // With a capacity of 100, a count of 101 gives 150 and a count of 400 gives 400.
    const uint64_t newCapacity = std::max(count, dataCapacity_ + dataCapacity_ / 2);
    if (newCapacity > UINT64_MAX / sizeof(float)) throw std::bad_alloc();
    float* newData = static_cast<float*>(alignedMalloc(newCapacity * sizeof(float), 16));
    // An empty map may have a null data_, which memcpy must not be given even for zero bytes.
    if (dataSize_ != 0) std::memcpy(newData, data_, dataSize_ * sizeof(float));
    alignedFree(data_);
    data_ = newData;
    dataCapacity_ = newCapacity;
  }
  // This also runs when the capacity sufficed, so values left behind by an earlier shrink do not
  // reappear.
  if (count > dataSize_) std::fill(data_ + dataSize_, data_ + count, 0.0f);
  dataSize_ = count;
}

bool ImageMap::holdsPixels() const {
  uint64_t count;
  // Surplus data is accepted, and an empty shape counts as held even without storage, which is why
  // the samplers test for zero dimensions themselves.
  return !__builtin_mul_overflow(uint64_t{width_} * height_, uint64_t{channels_}, &count) && dataSize_ >= count;
}

Colour3f ImageMap::getPixelColour(size_t x, size_t y) const {
  if (!holdsPixels()) return Colour3f();
  // x and y must lie inside the map and channels_ must not be 0; neither is checked here.
  const float* pixel = data_ + (x + y * width_) * channels_;
  if (channels_ > 2) return {pixel[0], pixel[1], pixel[2]};
  return {pixel[0], pixel[0], pixel[0]};
}

float ImageMap::sampleChannel(float u, float v, uint32_t channel) const {
  // Coordinates repeat with period 1: a u of 1.25 or -0.75 becomes 0.25. v is flipped as well, so
  // 0.25 in a map 4 rows high lands at 3.0, counted from row 0.
  const float fu = u - std::floor(u);
  const float fv = (1.0f - v) - std::floor(1.0f - v);
  const BilinearCell cell =
      BilinearCell::at(fu * static_cast<float>(width_), fv * static_cast<float>(height_), width_, height_);
  const auto at = [this, channel](size_t px, size_t py) { return data_[(px + py * width_) * channels_ + channel]; };
  return cell.blend(at(cell.x0, cell.y0), at(cell.x1, cell.y0), at(cell.x0, cell.y1), at(cell.x1, cell.y1));
}

Colour3f ImageMap::sampleColour(float u, float v) const {
  if (width_ == 0 || height_ == 0 || channels_ == 0 || !holdsPixels()) return Colour3f();
  // With one or two channels the first is taken as grey, so a second channel never shows up as
  // colour.
  if (channels_ <= 2) {
    const float value = sampleChannel(u, v, 0);
    return {value, value, value};
  }
  return {sampleChannel(u, v, 0), sampleChannel(u, v, 1), sampleChannel(u, v, 2)};
}

float ImageMap::sampleScalar(float u, float v) const {
  if (width_ == 0 || height_ == 0 || channels_ == 0 || !holdsPixels()) return 0.0f;
  return sampleChannel(u, v, 0);
}

Reference<Map2D> ImageMap::extractAlphaChannel() const {
  Reference<ImageMap> alpha(new ImageMap(width_, height_, 1));
  alpha->resizeData(uint64_t{width_} * height_);
  if (channels_ != 0 && holdsPixels()) {
    const uint64_t count = uint64_t{width_} * height_;
    // For four channels this reads floats 3, 7, 11 and so on. If the source holds no pixels, the
    // loop is skipped and the zeros from resizeData remain.
    for (uint64_t i = 0; i < count; ++i) alpha->data_[i] = data_[i * channels_ + channels_ - 1];
  }
  return Reference<Map2D>(alpha.get());
}

Reference<Image> ImageMap::convertToImage() const {
  Reference<Image> image(new Image(width_, height_));
  for (size_t y = 0; y < height_; ++y)
    for (size_t x = 0; x < width_; ++x) image->setPixel(x, y, channels_ == 0 ? Colour3f() : getPixelColour(x, y));
  return image;
}

Reference<Image> ImageMap::getBlurredImage(Zorvan::TaskManager& taskManager) const {
  Image grey(width_, height_);
  const bool filled = holdsPixels() && channels_ != 0;
  for (size_t y = 0; y < height_; ++y)
    for (size_t x = 0; x < width_; ++x) {
      float value = 0.0f;
      if (filled) {
        const float* pixel = data_ + (x + y * width_) * channels_;
        // The blur works on grey: three or more channels are averaged over the first three, so
        // 0.2, 0.4, 0.9 gives about 0.5.
        value = channels_ <= 2 ? pixel[0] : (pixel[0] + pixel[1] + pixel[2]) * 0.33333334f;
      }
      grey.setPixel(x, y, {value, value, value});
    }
  Reference<Image> blurred(new Image(width_, height_));
  gaussianBlur(grey, *blurred, taskManager, blurSigmaFor(width_, height_));
  return blurred;
}

Reference<Image> ImageMap::resizeToImage(int32_t size, bool& resized) const {
  return resizeMapToImage(*this, size, resized);
}

void writeImageMap(const ImageMap& map, OutStream& stream) {
  stream.writeUInt32(1);
  stream.writeUInt32(map.getWidth());
  stream.writeUInt32(map.getHeight());
  stream.writeUInt32(map.getNumChannels());
  const uint64_t count = uint64_t{map.getWidth()} * map.getHeight() * map.getNumChannels();
  // A map that was never filled reads back as zeros.
  const uint64_t stored = std::min(count, map.getDataSize());
  if (stored != 0) stream.writeData(map.getData(), stored * sizeof(float));
  static const float zeros[1024] = {};
  // The shortfall goes out in blocks of up to 1024 floats; 2500 missing floats take writes of
  // 1024, 1024 and 452.
  for (uint64_t left = count - stored; left != 0;) {
    const uint64_t chunk = std::min<uint64_t>(left, std::size(zeros));
    stream.writeData(zeros, chunk * sizeof(float));
    left -= chunk;
  }
}

void readImageMap(InStream& stream, ImageMap& map) {
  const uint32_t version = stream.readUInt32();
  if (version != 1) throw Zorvan::Exception("Unknown version " + std::to_string(version) + ", expected 1.");
  const uint32_t width = stream.readUInt32();
  const uint32_t height = stream.readUInt32();
  const uint32_t channels = stream.readUInt32();
  // The shape comes from outside: its floats must fit in what the stream still has before anything is allocated.
  const uint64_t remaining = stream.bytesRemaining();
  const uint64_t pixels = uint64_t{width} * height;
  // Dividing avoids an overflowing product: 64 bytes left are 16 floats, so three channels allow
  // at most 5 pixels.
  if (channels != 0 && pixels > remaining / sizeof(float) / channels)
    throw Zorvan::Exception("A map of " + std::to_string(width) + " x " + std::to_string(height) + " x " +
                            std::to_string(channels) + " floats does not fit in the " + std::to_string(remaining) +
                            " bytes left in the stream.");
  map.reshape(width, height, channels);
  stream.readData(map.getData(), map.getDataSize() * sizeof(float));
}
