/*
 * Holds an image as rows of RGB bytes with an optional separate alpha plane, fills it from a file
 * or as a black canvas, and saves it as JPEG. Loading picks a decoder by the file's first bytes
 * and replaces the members only once decoding has succeeded. The pixel methods share one layout,
 * row by row from y = 0, and treat an empty buffer as having no such pixel or channel. JPEG work
 * goes through libjpeg, whose fatal errors are turned into a false return.
 */
#include "platform/host/BaseBitmap.h"

#include "platform/host/BaseContainer.h"
#include "platform/host/FileOps.h"
#include "platform/host/HostPath.h"
#include "platform/host/ImageFile.h"
#include "platform/host/PngReading.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileIO.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>

#include <jpeglib.h>

namespace {

// The largest image the stand-in holds (64 Mi pixels); larger sizes fail as an allocation would.
constexpr long long maxPixels = 1LL << 26;
// The largest side a JPEG file can have.
constexpr LONG maxJpegSide = 65500;
constexpr LONG defaultJpegQuality = 80;

// The size a BMP file states in its header; 0 x 0 for other formats.
void imageSize(const Filename& file, LONG& w, LONG& h) {
  w = h = 0;
  std::ifstream in(HostPath(file), std::ios::binary);
  unsigned char head[26] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  // A file too short to hold both size fields keeps 0 x 0.
  if (in.gcount() < 26) return;
  if (head[0] == 'B' && head[1] == 'M') {
    // The sizes are stored lowest byte first: the bytes 0x80, 0x02, 0, 0 give 640.
    w = LONG(ULONG(head[18]) | ULONG(head[19]) << 8 | ULONG(head[20]) << 16 | ULONG(head[21]) << 24);
    h = LONG(ULONG(head[22]) | ULONG(head[23]) << 8 | ULONG(head[24]) << 16 | ULONG(head[25]) << 24);
  }
}

// The product is formed in long long, so two large 32-bit sides cannot overflow it. 8192 x 8192 is
// exactly the limit and passes; one more column fails.
bool holdable(long long w, long long h) { return w > 0 && h > 0 && w * h <= maxPixels; }

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to the call
// that set up the jump buffer. Only libjpeg's own C frames lie in between.
struct JpegError {
  // Must stay the first member: libjpeg hands back a pointer to the manager, and jumpOnJpegError
  // casts it to the whole struct.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void jumpOnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
// Replaces the library's default, which prints messages to stderr.
void ignoreJpegMessage(j_common_ptr /*info*/) {}

// The pixels of a JPEG file as RGB; false when libjpeg cannot read it or it is too large to hold.
bool decodeJpeg(std::FILE* file, LONG& width, LONG& height, std::vector<unsigned char>& pixels) {
  jpeg_decompress_struct info;
  JpegError error;
  // The error handler has to be in place before the decompressor is created, since creation can
  // already report an error through it.
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jumpOnJpegError;
  error.manager.output_message = ignoreJpegMessage;
  // setjmp returns 0 at first; a fatal error in a later library call lands here again with 1, and
  // the decoder is released.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  // Set after the header is read, which fills in a default, and before decompression starts. Grey
  // files come out as three bytes a pixel as well.
  info.out_color_space = JCS_RGB;
  // The size is checked from the header, before memory is taken for the pixels.
  if (!holdable(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  width = LONG(info.output_width);
  height = LONG(info.output_height);
  pixels.assign(size_t(width) * size_t(height) * 3, 0);
  while (info.output_scanline < info.output_height) {
    // The library advances output_scanline with each row it delivers, so the target address
    // follows it.
    JSAMPROW row = pixels.data() + size_t(info.output_scanline) * size_t(width) * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// Writes the RGB pixels as a JPEG file (grey: one channel, the mean of the three); false on any failure.
bool encodeJpeg(LONG width, LONG height, const std::vector<unsigned char>& pixels, bool grey, int quality,
                std::vector<unsigned char>& bytes) {
  std::vector<unsigned char> greyRow(grey ? size_t(width) : 0);
  // Made by the library as the image is compressed; freed here.
  unsigned char* compressed = nullptr;
  unsigned long size = 0;
  jpeg_compress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jumpOnJpegError;
  error.manager.output_message = ignoreJpegMessage;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    std::free(compressed);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &compressed, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = grey ? 1 : 3;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const unsigned char* source = pixels.data() + size_t(info.next_scanline) * size_t(width) * 3;
    JSAMPROW row = const_cast<unsigned char*>(source);
    // The mean is an integer division: 10, 20 and 40 give 23. The colour row itself is left
    // unchanged.
    if (grey) {
      for (LONG x = 0; x < width; ++x)
        greyRow[size_t(x)] = static_cast<unsigned char>((source[3 * x] + source[3 * x + 1] + source[3 * x + 2]) / 3);
      row = greyRow.data();
    }
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The compressed buffer does not belong to the compressor, so destroying that leaves it
  // allocated. It must be freed even when the copy throws.
  try {
    bytes.assign(compressed, compressed + size);
  } catch (...) {
    std::free(compressed);
    throw;
  }
  std::free(compressed);
  return true;
}

// The first bytes of the file equal the signature.
bool startsWith(const Filename& file, const unsigned char* signature, size_t size) {
  std::ifstream in(HostPath(file), std::ios::binary);
  std::vector<unsigned char> head(size, 0);
  in.read(reinterpret_cast<char*>(head.data()), std::streamsize(size));
  // A file shorter than the signature fails on the byte count, before the padded zeros are
  // compared.
  return size_t(in.gcount()) == size && std::equal(head.begin(), head.end(), signature);
}

bool isJpegFile(const Filename& file) {
  static const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF};
  return startsWith(file, jpeg, sizeof jpeg);
}

bool isPngFile(const Filename& file) {
  static const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return startsWith(file, png, sizeof png);
}

// Clamps to a byte: -5 becomes 0 and 300 becomes 255.
unsigned char component(LONG v) { return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

BaseBitmap* BaseBitmap::Alloc() { return new (std::nothrow) BaseBitmap(); }

void BaseBitmap::Free(BaseBitmap*& bitmap) {
  delete bitmap;
  bitmap = nullptr;
}

LONG BaseBitmap::Init(LONG w, LONG h, LONG /*depth*/, LONG /*flags*/) {
  // A refused size returns before any member changes, so the earlier image stays.
  if (!holdable(w, h)) return IMAGE_NOMEM;
  try {
    pixels_.assign(size_t(w) * size_t(h) * 3, 0);
  } catch (const std::bad_alloc&) {
    return IMAGE_NOMEM;
  }
  // The old alpha plane was sized for the previous image, so it cannot be kept.
  alpha_.clear();
  width_ = w;
  height_ = h;
  file_ = Filename();
  return IMAGE_OK;
}

LONG BaseBitmap::Init(const Filename& file, LONG /*frame*/) {
  if (!GeFExist(file)) return IMAGE_NOTEXISTING;
  if (!IsLoadableImageFile(file)) return IMAGE_WRONGTYPE;
  // Decoding fills these locals, so a failed load leaves the bitmap as it was.
  LONG w = 0;
  LONG h = 0;
  std::vector<unsigned char> pixels;
  std::vector<unsigned char> alpha;
  if (isPngFile(file)) {
    PngPixels png;
    if (!ReadPngFile(HostPath(file), maxPixels, png)) return IMAGE_WRONGTYPE;
    w = png.width;
    h = png.height;
    pixels = std::move(png.rgb);
    alpha = std::move(png.alpha);
  } else if (isJpegFile(file)) {
    std::FILE* in = std::fopen(HostPath(file).c_str(), "rb");
    if (!in) return IMAGE_NOTEXISTING;
    const bool decoded = decodeJpeg(in, w, h, pixels);
    std::fclose(in);
    if (!decoded) return IMAGE_WRONGTYPE;
  } else {
    // Only the size is read here, not the picture: a BMP gets black pixels of its stated size. If
    // that size cannot be held, the buffer stays empty, which the pixel methods check for.
    imageSize(file, w, h);
    if (holdable(w, h)) pixels.assign(size_t(w) * size_t(h) * 3, 0);
  }
  width_ = w;
  height_ = h;
  pixels_ = std::move(pixels);
  alpha_ = std::move(alpha);
  file_ = file;
  return IMAGE_OK;
}

void BaseBitmap::SetPixel(LONG x, LONG y, LONG r, LONG g, LONG b) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return;
  // In an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 3 = 27.
  unsigned char* p = pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * 3;
  p[0] = component(r);
  p[1] = component(g);
  p[2] = component(b);
}

// A position outside the image reads as black, and each output pointer may be null.
void BaseBitmap::GetPixel(LONG x, LONG y, LONG* r, LONG* g, LONG* b) const {
  LONG rgb[3] = {0, 0, 0};
  if (x >= 0 && y >= 0 && x < width_ && y < height_ && !pixels_.empty()) {
    const unsigned char* p = pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * 3;
    rgb[0] = p[0];
    rgb[1] = p[1];
    rgb[2] = p[2];
  }
  if (r) *r = rgb[0];
  if (g) *g = rgb[1];
  if (b) *b = rgb[2];
}

// Paints the colour only; an alpha channel keeps its values.
void BaseBitmap::Clear(LONG r, LONG g, LONG b) {
  for (size_t i = 0; i + 2 < pixels_.size(); i += 3) {
    pixels_[i] = component(r);
    pixels_[i + 1] = component(g);
    pixels_[i + 2] = component(b);
  }
}

Bool BaseBitmap::AddAlphaChannel() {
  if (pixels_.empty()) return FALSE;
  // An existing channel keeps its values. A new one starts at 255, the value GetAlphaPixel gives
  // without a channel, so adding it changes no reading.
  if (!alpha_.empty()) return TRUE;
  try {
    alpha_.assign(size_t(width_) * size_t(height_), 255);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return TRUE;
}

void BaseBitmap::SetAlphaPixel(LONG x, LONG y, LONG value) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha_.empty()) return;
  alpha_[size_t(y) * size_t(width_) + size_t(x)] = component(value);
}

LONG BaseBitmap::GetAlphaPixel(LONG x, LONG y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha_.empty()) return 255;
  return alpha_[size_t(y) * size_t(width_) + size_t(x)];
}

LONG BaseBitmap::Save(const Filename& file, LONG format, const BaseContainer* data, LONG saveBits) const {
  // JPEG is the one format written. The alpha channel is not passed to the encoder.
  if (format != FILTER_JPG || pixels_.empty() || width_ > maxJpegSide || height_ > maxJpegSide) return IMAGE_WRONGTYPE;
  // The default applies without a container or without an entry in it; the result is then held to
  // 0 to 100.
  LONG quality = data ? data->GetLong(JPG_QUALITY, defaultJpegQuality) : defaultJpegQuality;
  quality = quality < 0 ? 0 : quality > 100 ? 100 : quality;

  std::vector<unsigned char> bytes;
  // The image is compressed in memory first, so a failed encoding never touches the target file.
  if (!encodeJpeg(width_, height_, pixels_, (saveBits & SAVEBIT_GREY) != 0, int(quality), bytes))
    return IMAGE_DISKERROR;
  // Through the one write path: a file that stood there stays as it was unless the new one is written whole.
  try {
    FileIO::writeEntireFile(HostPath(file), bytes);
  } catch (const FileUtils::FileUtilsExcep&) {
    return IMAGE_DISKERROR;
  }
  return IMAGE_OK;
}
