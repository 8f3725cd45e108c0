// The light layers of a render (one Image and one name per layer) and its optional one-channel alpha map, as the
// master buffer holds them and the renderer library fills them. The record (80 bytes), the layer record (48
// bytes) and the layer array's allocation are shared with the library: one block holding the element count in
// its first 8 bytes and then `capacity` constructed layers, all of them live until the array is replaced.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sdk/image/Image.h"
#include "sdk/image/ImageMap.h"
#include "sdk/image/LayerName.h"

class InStream;
class OutStream;

struct ImageLayer {
  Image image;
  LayerName name;
};

class LayeredImage {
 public:
  LayeredImage() = default;
  LayeredImage(const LayeredImage&) = delete;
  LayeredImage& operator=(const LayeredImage&) = delete;
  // The alpha storage first, then every constructed layer from the last to the first, then the array.
  ~LayeredImage();

  uint64_t getNumLayers() const { return numLayers_; }
  uint64_t getCapacity() const { return capacity_; }
  ImageLayer& getLayer(uint64_t index) { return layers_[index]; }
  const ImageLayer& getLayer(uint64_t index) const { return layers_[index]; }
  ImageMap& getAlpha() { return alpha_; }
  const ImageMap& getAlpha() const { return alpha_; }
  // An alpha map of width 0 stands for no alpha channel.
  bool hasAlpha() const { return alpha_.getWidth() != 0; }

  // Sets the number of layers in use. Growing past the capacity makes a new array of the larger of the need and
  // capacity + capacity / 2 layers and copies the layers in use into it.
  void setNumLayers(uint64_t count);

 private:
  static void assertLayout();
  static ImageLayer* allocateLayers(uint64_t capacity);
  static void destroyLayers(ImageLayer* layers);

  ImageLayer* layers_ = nullptr;
  uint64_t numLayers_ = 0;
  uint64_t capacity_ = 0;
  ImageMap alpha_;
};

// destination += source, layer by layer and alpha float by alpha float. Throws Zorvan::Exception ("Num layers
// differs", "Dimensions not the same", "Alpha channel presence differs", "Alpha channel dimensions differ")
// before anything is added.
void accumulateLayers(LayeredImage& destination, const LayeredImage& source);

// The bytes of the pixels and alpha floats.
uint64_t getLayeredImageByteSize(const LayeredImage& image);

// Version 1, a "layers" chunk (tag 100), an "alpha" chunk when there is alpha, the end tag 101.
void writeLayeredImage(const LayeredImage& image, OutStream& stream);
// Reads chunks in any order until the end tag. Throws Zorvan::Exception for an unknown version, chunk or
// channel, more than 1000 layers, and any count or size the rest of the stream cannot hold; what was read before
// the failure stays read.
void readLayeredImage(InStream& stream, LayeredImage& image);
