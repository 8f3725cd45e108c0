// What the stand-in library renders, so that a test knows every byte: each pass adds, to component c of pixel
// (x, y) of layer l of the master buffer, sampleValue(x, y, l, c), and adds 1 to the buffer's weight (one sample
// per pixel per pass). Tone mapping writes pixel (i, j) of the 8-bit picture from the master buffer pixel
// ((i + 4) x s, (j + 4) x s), s being the super-sampling factor (master width / (image width + 8)): each of the
// first three bytes is toneByte(the sum over the layers of that component / the weight), a fourth byte is 255.
//
// In picture mode (ZORVAN_STANDIN_PICTURE=scene) a pass instead adds to layer 0 the preview of the scene
// (platform/preview), kPictureSamplesPerPass samples per pixel averaged, as display colours (0 to 1, gamma
// 2.2), so that the tone mapping below shows the preview as it is: master buffer pixel (x, y) shows the point
// ((x + dx) / s - 4, (y + dy) / s - 4) of the scene's picture, (dx, dy) the pass's sample positions. The other
// layers get nothing; the alpha and the weight grow as in the formula picture.
#pragma once

#include <cstdint>

#include "StandinRecords.h"

namespace Preview {
class PreviewRenderer;
}

namespace ZorvanStandin {

inline constexpr uint32_t kPictureSamplesPerPass = 4;

// 0, 0.25, 0.5, 0.75 or 1.
inline float sampleValue(uint64_t x, uint64_t y, uint64_t layer, int component) {
  return static_cast<float>((x + 2 * y + 3 * layer + static_cast<uint64_t>(component)) % 5) * 0.25f;
}

inline unsigned char toneByte(float value) {
  const float scaled = value * 255.0f;
  if (!(scaled > 0.0f)) return 0;
  return scaled >= 255.0f ? 255 : static_cast<unsigned char>(scaled);
}

// One pass under the master buffer's mutex.
void addPass(MasterBufferRecord& buffer);
// One picture-mode pass, its samples firstSample onwards; drawn outside the master buffer's mutex, added under it.
void addPicturePass(MasterBufferRecord& buffer, const Preview::PreviewRenderer& preview, uint32_t firstSample);
// Empties the layers, the alpha and the weight, under the master buffer's mutex.
void clearBuffer(MasterBufferRecord& buffer);
// Under the master buffer's mutex, then the picture's.
void tonemap(MasterBufferRecord& buffer, UInt8BufferRecord& image);

}  // namespace ZorvanStandin
