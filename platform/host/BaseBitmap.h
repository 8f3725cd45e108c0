// The host's bitmap: an image of a given size, or one loaded from an image file, with 8-bit RGB pixels and an
// optional alpha channel. Like the host, the stand-in tells a file's format by its contents, not by its name. It
// decodes the pixels of JPEG files and of PNG files (with their transparency as the alpha channel; other formats
// give their size where the header tells it, and black pixels) and saves JPEG files.
#pragma once

#include "platform/host/Filename.h"

#include <vector>

class BaseContainer;

// Results of BaseBitmap::Init and BaseBitmap::Save.
constexpr LONG IMAGE_OK = 1;
constexpr LONG IMAGE_NOTEXISTING = -1;
constexpr LONG IMAGE_WRONGTYPE = 2;
constexpr LONG IMAGE_NOMEM = 3;
// The file could not be written completely.
constexpr LONG IMAGE_DISKERROR = 4;

// Save formats.
constexpr LONG FILTER_JPG = 1104;
// Save settings: the JPEG quality, 0 to 100.
constexpr LONG JPG_QUALITY = 10021;
// Save flags: one grey channel (the mean of red, green and blue) instead of colour.
constexpr LONG SAVEBIT_GREY = 16;

class BaseBitmap {
 public:
  static BaseBitmap* Alloc();
  static void Free(BaseBitmap*& bitmap);

  // An image of w x h black pixels at the given bit depth; IMAGE_NOMEM for a size that is not positive or
  // that the host cannot hold.
  LONG Init(LONG w, LONG h, LONG depth = 24, LONG flags = 0);
  // Loads an image file (frame -1: the file's only or first frame); IMAGE_NOTEXISTING when there is no
  // such file, IMAGE_WRONGTYPE when it is not an image the host can load.
  LONG Init(const Filename& file, LONG frame = -1);

  LONG GetBw() const { return width_; }
  LONG GetBh() const { return height_; }

  // Pixel components 0 to 255; a position outside the image is ignored (set) or reads black (get).
  void SetPixel(LONG x, LONG y, LONG r, LONG g, LONG b);
  void GetPixel(LONG x, LONG y, LONG* r, LONG* g, LONG* b) const;
  // Every pixel the same colour.
  void Clear(LONG r, LONG g, LONG b);

  // The alpha channel: one value from 0 (transparent) to 255 per pixel. An image has none until one is added or
  // it is loaded from a file with transparency; Init drops it otherwise. AddAlphaChannel gives FALSE for an empty image or when the host cannot hold the channel
  // (a channel already there is kept). Outside the image, or without a channel, values are ignored or read 255.
  Bool HasAlphaChannel() const { return !alpha_.empty(); }
  Bool AddAlphaChannel();
  void SetAlphaPixel(LONG x, LONG y, LONG value);
  LONG GetAlphaPixel(LONG x, LONG y) const;

  // Writes the image to the file in the format (FILTER_JPG only), with the format's settings from
  // data (may be null) and the HOST_SAVEBIT_ flags. IMAGE_OK on success; IMAGE_WRONGTYPE for another format
  // or an empty image, IMAGE_DISKERROR when the file cannot be written (no partial file is left).
  LONG Save(const Filename& file, LONG format, const BaseContainer* data, LONG saveBits) const;

  // Host side: the file the image was loaded from (empty for an image made by size).
  const Filename& HostLoadedFile() const { return file_; }

 private:
  BaseBitmap() = default;

  LONG width_ = 0;
  LONG height_ = 0;
  Filename file_;
  // Row after row from the top, three bytes (red, green, blue) per pixel.
  std::vector<unsigned char> pixels_;
  // Row after row from the top, one byte per pixel; empty while the image has no alpha channel.
  std::vector<unsigned char> alpha_;
};
