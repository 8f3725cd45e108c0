/*
 * Rescales a map into a new image whose longer side has the requested length, reading the map
 * through its size getters and sampleColour.
 */
#include "sdk/image/Map2D.h"

#include "sdk/image/Image.h"

Reference<Image> resizeMapToImage(const Map2D& map, int32_t size, bool& resized) {
  resized = true;
  const float width = static_cast<float>(map.getMapWidth());
  const float height = static_cast<float>(map.getMapHeight());
  const float target = static_cast<float>(size);
  size_t newWidth;
  size_t newHeight;
  if (height > width) {
    // The fraction is dropped: a 300 x 400 map at size 100 gives 75 x 100.
    newWidth = static_cast<size_t>(target * width / height);
    newHeight = static_cast<size_t>(size);
  } else {
    newWidth = static_cast<size_t>(size);
    newHeight = static_cast<size_t>(target * height / width);
  }
  Reference<Image> result(new Image(newWidth, newHeight));
  const float stepU = 1.0f / static_cast<float>(newWidth);
  const float stepV = 1.0f / static_cast<float>(newHeight);
  // Rows are flipped because v grows towards row 0: with 4 rows, row 0 samples v = 0.75 and row 3
  // samples v = 0.
  for (size_t i = 0; i < newHeight; ++i)
    for (size_t j = 0; j < newWidth; ++j)
      result->setPixel(j, i,
                       map.sampleColour(static_cast<float>(j) * stepU, static_cast<float>(newHeight - 1 - i) * stepV));
  return result;
}
