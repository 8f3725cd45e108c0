/*
 * Adds render passes to the float master buffer and turns the accumulated sums into 8-bit pixels.
 * addPass and addPicturePass add colour and raise the weight by one, tonemap divides by that
 * weight, and clearBuffer sets sums and weight back to zero together. The functions lock the
 * buffer's own mutex, so they may run on different threads.
 */
#include "StandinPicture.h"

#include <algorithm>
#include <vector>

#include "platform/preview/PreviewRenderer.h"

namespace ZorvanStandin {

namespace {

// Holds a mutex that lives inside a shared record for the length of a scope; the record must
// outlive the lock.
class RecordLock {
 public:
  explicit RecordLock(pthread_mutex_t* mutex) : mutex_(mutex) { pthread_mutex_lock(mutex_); }
  ~RecordLock() { pthread_mutex_unlock(mutex_); }
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;

 private:
  pthread_mutex_t* mutex_;
};

}  // namespace

void addPass(MasterBufferRecord& buffer) {
  RecordLock lock(&buffer.mutex);
  LayeredImageRecord& layers = buffer.layeredImage;
  for (uint64_t l = 0; l < layers.numLayers; ++l) {
    ImageRecord& image = layers.layers[l].image;
    for (uint64_t y = 0; y < image.height; ++y)
      for (uint64_t x = 0; x < image.width; ++x) {
        float* pixel = image.pixels + (x + y * image.width) * 3;
        for (int c = 0; c < 3; ++c) pixel[c] += sampleValue(x, y, l, c);
      }
  }
  ImageMapRecord& alpha = layers.alpha;
  for (uint64_t i = 0; i < alpha.dataSize; ++i) alpha.data[i] += 1.0f;
  // Raised once per pass, not per layer, so tonemap averages over passes but sums over layers.
  buffer.weight += 1.0;
}

void addPicturePass(MasterBufferRecord& buffer, const Preview::PreviewRenderer& preview, uint32_t firstSample) {
  uint64_t width = 0, height = 0;
  {
    // Only the size is read under this first lock; it is dropped before the slow drawing so that
    // others can use the buffer meanwhile.
    RecordLock lock(&buffer.mutex);
    if (buffer.layeredImage.numLayers == 0) return;
    width = buffer.layeredImage.layers[0].image.width;
    height = buffer.layeredImage.layers[0].image.height;
  }
  const int64_t border = int64_t{buffer.imageWidth} + 8;
  // With imageWidth 100 the border width is 108, so a master width of 216 gives 2. A master
  // narrower than the border would give 0 and is raised to 1, since 1 / factor is taken below.
  const uint64_t factor = border > 0 ? std::max<uint64_t>(1, width / static_cast<uint64_t>(border)) : 1;
  std::vector<float> rgb;
  preview.render({static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1.0f / static_cast<float>(factor), 4.0f},
                 firstSample, kPictureSamplesPerPass, rgb);

  RecordLock lock(&buffer.mutex);
  LayeredImageRecord& layers = buffer.layeredImage;
  if (layers.numLayers == 0) return;
  ImageRecord& image = layers.layers[0].image;
  // The buffer was unlocked while drawing. If its size changed, rgb no longer matches the pixels,
  // so the pass is dropped and the weight stays as it was.
  if (image.width != width || image.height != height) return;
  for (uint64_t i = 0; i < width * height * 3; ++i) image.pixels[i] += rgb[i];
  ImageMapRecord& alpha = layers.alpha;
  for (uint64_t i = 0; i < alpha.dataSize; ++i) alpha.data[i] += 1.0f;
  buffer.weight += 1.0;
}

void clearBuffer(MasterBufferRecord& buffer) {
  RecordLock lock(&buffer.mutex);
  LayeredImageRecord& layers = buffer.layeredImage;
  for (uint64_t l = 0; l < layers.numLayers; ++l) {
    ImageRecord& image = layers.layers[l].image;
    std::fill(image.pixels, image.pixels + image.width * image.height * 3, 0.0f);
  }
  std::fill(layers.alpha.data, layers.alpha.data + layers.alpha.dataSize, 0.0f);
  buffer.weight = 0.0;
}

void tonemap(MasterBufferRecord& buffer, UInt8BufferRecord& image) {
  RecordLock bufferLock(&buffer.mutex);
  RecordLock imageLock(image.mutex);
  ByteBitmapRecord& bitmap = *image.bitmap;
  const LayeredImageRecord& layers = buffer.layeredImage;
  if (layers.numLayers == 0 || bitmap.bytesPerPixel < 3) return;
  const ImageRecord& first = layers.layers[0].image;
  const int64_t border = int64_t{buffer.imageWidth} + 8;
  const uint64_t factor = border > 0 ? std::max<uint64_t>(1, first.width / static_cast<uint64_t>(border)) : 1;
  for (uint64_t j = 0; j < bitmap.height; ++j)
    for (uint64_t i = 0; i < bitmap.width; ++i) {
      // Takes one master pixel per output pixel, without averaging its neighbours: with factor 2,
      // column 0 reads master column 8. The clamp holds positions past the edge to the last
      // column.
      const uint64_t x = std::min((i + 4) * factor, first.width ? first.width - 1 : 0);
      const uint64_t y = std::min((j + 4) * factor, first.height ? first.height - 1 : 0);
      unsigned char* out = bitmap.data + (i + j * bitmap.width) * bitmap.bytesPerPixel;
      for (int c = 0; c < 3; ++c) {
        float sum = 0.0f;
        for (uint64_t l = 0; l < layers.numLayers; ++l) {
          const ImageRecord& layer = layers.layers[l].image;
          if (x < layer.width && y < layer.height) sum += layer.pixels[(x + y * layer.width) * 3 + c];
        }
        // Example for pixel (0, 0), factor 1, one layer, component 0: master pixel (4, 4) gains
        // 0.5 per pass, so four passes give 2.0 / 4 = 0.5 and byte 127. Before the first pass the
        // weight is 0 and the picture is black.
        out[c] = buffer.weight > 0.0 ? toneByte(static_cast<float>(sum / buffer.weight)) : 0;
      }
      if (bitmap.bytesPerPixel >= 4) out[3] = 255;
    }
}

}  // namespace ZorvanStandin
