// The host's bitmap: an image of a given size, or one loaded from an image file. The stand-in keeps the size
// and, for a loaded image, the file it came from; it does not decode pixels.
#pragma once

#include "platform/host/Filename.h"

// Results of BaseBitmap::Init.
constexpr LONG IMAGE_OK = 1;
constexpr LONG IMAGE_NOTEXISTING = -1;
constexpr LONG IMAGE_WRONGTYPE = 2;
constexpr LONG IMAGE_NOMEM = 3;

class BaseBitmap {
 public:
  static BaseBitmap* Alloc();
  static void Free(BaseBitmap*& bitmap);

  // An image of w x h pixels at the given bit depth; IMAGE_NOMEM for a size that is not positive.
  LONG Init(LONG w, LONG h, LONG depth = 24, LONG flags = 0);
  // Loads an image file (frame -1: the file's only or first frame); IMAGE_NOTEXISTING when there is no
  // such file, IMAGE_WRONGTYPE when it is not an image the host can load.
  LONG Init(const Filename& file, LONG frame = -1);

  LONG GetBw() const { return width_; }
  LONG GetBh() const { return height_; }

  // Host side: the file the image was loaded from (empty for an image made by size).
  const Filename& HostLoadedFile() const { return file_; }

 private:
  BaseBitmap() = default;

  LONG width_ = 0;
  LONG height_ = 0;
  Filename file_;
};
