/*
 * Owns the array of light layers beside an alpha map, adds one such set to another and moves a set
 * through a stream. allocateLayers and destroyLayers form a pair: the first stores the element
 * count ahead of the layers, and the second steps back to it to learn how many to destroy.
 * setNumLayers replaces the array through them, so references to layers do not survive growth.
 * Reading passes from readLayeredImage to readChunks, which hands each chunk to readLayers or
 * readImageMap, and these fill the caller's object directly.
 */
#include "sdk/image/LayeredImage.h"

#include <cstring>
#include <new>
#include <string>

#include "sdk/image/ImageExcep.h"
#include "utils/errors/Exception.h"
#include "utils/streams/InStream.h"
#include "utils/streams/OutStream.h"

namespace {

constexpr uint32_t kVersion = 1;
constexpr uint32_t kChunkTag = 100;
constexpr uint32_t kEndTag = 101;
constexpr uint32_t kMaxLayers = 1000;
// The least one layer takes in a stream: its name's length and its image's version, width and height.
constexpr uint64_t kMinLayerBytes = 16;

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The sizes leave no padding: 40 bytes of image and 8 of name make 48, and three 8-byte fields
// with the 56-byte alpha map make 80.
void LayeredImage::assertLayout() {
  static_assert(sizeof(ImageLayer) == 48 && offsetof(ImageLayer, image) == 0 && offsetof(ImageLayer, name) == 40);
  static_assert(sizeof(LayeredImage) == 80 && alignof(LayeredImage) == 8);
  static_assert(offsetof(LayeredImage, layers_) == 0);
  static_assert(offsetof(LayeredImage, numLayers_) == 8);
  static_assert(offsetof(LayeredImage, capacity_) == 16);
  static_assert(offsetof(LayeredImage, alpha_) == 24);
}
#pragma GCC diagnostic pop

LayeredImage::~LayeredImage() {
  // alpha_'s own destructor still runs after this body and then finds a null pointer.
  alpha_.releaseData();
  destroyLayers(layers_);
}

ImageLayer* LayeredImage::allocateLayers(uint64_t capacity) {
  // Keeps the byte count, including the 8-byte header, from wrapping round to a small allocation.
  if (capacity > (UINT64_MAX - sizeof(uint64_t)) / sizeof(ImageLayer)) throw std::bad_alloc();
  unsigned char* block = static_cast<unsigned char*>(::operator new(sizeof(uint64_t) + capacity * sizeof(ImageLayer)));
  std::memcpy(block, &capacity, sizeof capacity);
  ImageLayer* layers = reinterpret_cast<ImageLayer*>(block + sizeof(uint64_t));
  // Counts the finished layers, so that a throwing constructor undoes just those. destroyLayers
  // would not do here, as it destroys the full stored count.
  uint64_t built = 0;
  try {
    for (; built < capacity; ++built) new (layers + built) ImageLayer();
  } catch (...) {
    while (built > 0) layers[--built].~ImageLayer();
    ::operator delete(block);
    throw;
  }
  return layers;
}

void LayeredImage::destroyLayers(ImageLayer* layers) {
  if (layers == nullptr) return;
  // The stored count is the capacity, not the number of layers in use, because the spare layers
  // are constructed too.
  unsigned char* block = reinterpret_cast<unsigned char*>(layers) - sizeof(uint64_t);
  uint64_t count;
  std::memcpy(&count, block, sizeof count);
  while (count > 0) layers[--count].~ImageLayer();
  ::operator delete(block);
}

void LayeredImage::setNumLayers(uint64_t count) {
  if (count > capacity_) {
    // From a capacity of 4, a count of 5 gives 6 layers and a count of 10 gives 10.
    const uint64_t newCapacity = std::max(count, capacity_ + capacity_ / 2);
    ImageLayer* newLayers = allocateLayers(newCapacity);
    try {
      // The layers are copied and the old array stays until every copy has succeeded, so a throw
      // leaves this object as it was.
      for (uint64_t i = 0; i < numLayers_; ++i) newLayers[i] = layers_[i];
    } catch (...) {
      destroyLayers(newLayers);
      throw;
    }
    destroyLayers(layers_);
    layers_ = newLayers;
    capacity_ = newCapacity;
  }
  // Shrinking destroys nothing: layers past the count keep their image and name, and show them
  // again if the count grows back within the capacity.
  numLayers_ = count;
}

void accumulateLayers(LayeredImage& destination, const LayeredImage& source) {
  // Every check comes first, so a mismatch leaves the destination as it was.
  if (destination.getNumLayers() != source.getNumLayers()) throw Zorvan::Exception("Num layers differs");
  // Layers are paired by index; their names are not compared.
  for (uint64_t i = 0; i < destination.getNumLayers(); ++i) {
    const Image& to = destination.getLayer(i).image;
    const Image& from = source.getLayer(i).image;
    if (to.getWidth() != from.getWidth() || to.getHeight() != from.getHeight())
      throw Zorvan::Exception("Dimensions not the same");
  }
  if (destination.hasAlpha() != source.hasAlpha()) throw Zorvan::Exception("Alpha channel presence differs");
  const ImageMap& toAlpha = destination.getAlpha();
  const ImageMap& fromAlpha = source.getAlpha();
  if (destination.hasAlpha() &&
      (toAlpha.getWidth() != fromAlpha.getWidth() || toAlpha.getHeight() != fromAlpha.getHeight() ||
       toAlpha.getNumChannels() != fromAlpha.getNumChannels()))
    throw Zorvan::Exception("Alpha channel dimensions differ");

  for (uint64_t i = 0; i < destination.getNumLayers(); ++i) {
    try {
      destination.getLayer(i).image.add(source.getLayer(i).image);
    } catch (const ImageExcep& e) {
      // Turns the image class's exception into the type that the checks above throw, so callers
      // handle one kind.
      throw Zorvan::Exception(e.what());
    }
  }
  if (!destination.hasAlpha()) return;
  const uint64_t count = uint64_t{toAlpha.getWidth()} * toAlpha.getHeight() * toAlpha.getNumChannels();
  float* to = destination.getAlpha().getData();
  const float* from = fromAlpha.getData();
  for (uint64_t i = 0; i < count; ++i) to[i] += from[i];
}

uint64_t getLayeredImageByteSize(const LayeredImage& image) {
  const ImageMap& alpha = image.getAlpha();
  const uint64_t alphaBytes = uint64_t{alpha.getWidth()} * alpha.getHeight() * alpha.getNumChannels() * 4;
  // Without layers there is no layer 0 to measure below.
  if (image.getNumLayers() == 0) return alphaBytes;
  // Layer 0 stands for all of them, so the figure is exact when they share one size. Three layers
  // of 100 x 50 take 180000 bytes, and a one-channel alpha of that size adds 20000.
  return image.getNumLayers() * image.getLayer(0).image.getByteSize() + alphaBytes;
}

void writeLayeredImage(const LayeredImage& image, OutStream& stream) {
  stream.writeUInt32(kVersion);
  stream.writeUInt32(kChunkTag);
  stream.writeString("layers");
  stream.writeUInt32(static_cast<uint32_t>(image.getNumLayers()));
  for (uint64_t i = 0; i < image.getNumLayers(); ++i) {
    stream.writeString(image.getLayer(i).name.str());
    image.getLayer(i).image.writeToStream(stream);
  }
  if (image.hasAlpha()) {
    stream.writeUInt32(kChunkTag);
    stream.writeString("alpha");
    writeImageMap(image.getAlpha(), stream);
  }
  // The reader stops at this tag and not at the end of the stream, so other data may follow.
  stream.writeUInt32(kEndTag);
}

namespace {

void readLayers(InStream& stream, LayeredImage& image) {
  const uint32_t count = stream.readUInt32();
  if (count > kMaxLayers) throw Zorvan::Exception("Too many layers.");
  const uint64_t remaining = stream.bytesRemaining();
  // Checked before setNumLayers allocates anything; 160 bytes left allow at most 10 layers.
  if (count > remaining / kMinLayerBytes)
    throw Zorvan::Exception(std::to_string(count) + " layers do not fit in the " + std::to_string(remaining) +
                            " bytes left in the stream.");
  image.setNumLayers(count);
  for (uint32_t i = 0; i < count; ++i) {
    ImageLayer& layer = image.getLayer(i);
    // Layers may be reused from earlier contents, so both the name and the image are overwritten.
    layer.name.assign(readStringFromStream(stream));
    layer.image.readFromStream(stream);
  }
}

void readChunks(InStream& stream, LayeredImage& image) {
  const uint32_t version = stream.readUInt32();
  if (version != kVersion) throw Zorvan::Exception("Unknown version " + std::to_string(version) + ", expected 1.");
  for (;;) {
    const uint32_t tag = stream.readUInt32();
    // A part whose chunk did not appear keeps what the image already held, and a repeated chunk
    // replaces the earlier one.
    if (tag == kEndTag) return;
    if (tag != kChunkTag) throw Zorvan::Exception("Unknown chunk type '" + std::to_string(tag) + "'");
    const std::string channel = readStringFromStream(stream);
    if (channel == "layers")
      readLayers(stream, image);
    else if (channel == "alpha")
      readImageMap(stream, image.getAlpha());
    else
      throw Zorvan::Exception("Unknown channel name '" + channel + "'");
  }
}

}  // namespace

// Only InStreamExcep is translated; a std::bad_alloc from growing the layer array passes through
// unchanged.
void readLayeredImage(InStream& stream, LayeredImage& image) {
  // A stream that ends early reports it in its own exception; readers of the layered image see one kind.
  try {
    readChunks(stream, image);
  } catch (const InStreamExcep& e) {
    throw Zorvan::Exception(e.what());
  }
}
