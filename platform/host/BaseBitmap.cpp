#include "platform/host/BaseBitmap.h"

#include "platform/host/FileOps.h"
#include "platform/host/HostPath.h"
#include "platform/host/ImageFile.h"

#include <fstream>

namespace {

// The size a PNG or BMP file states in its header; 0 x 0 for other formats.
void imageSize(const Filename& file, LONG& w, LONG& h) {
  w = h = 0;
  std::ifstream in(HostPath(file), std::ios::binary);
  unsigned char head[26] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  if (in.gcount() < 26) return;
  if (head[0] == 0x89 && head[1] == 'P') {
    w = LONG(ULONG(head[16]) << 24 | ULONG(head[17]) << 16 | ULONG(head[18]) << 8 | ULONG(head[19]));
    h = LONG(ULONG(head[20]) << 24 | ULONG(head[21]) << 16 | ULONG(head[22]) << 8 | ULONG(head[23]));
  } else if (head[0] == 'B' && head[1] == 'M') {
    w = LONG(ULONG(head[18]) | ULONG(head[19]) << 8 | ULONG(head[20]) << 16 | ULONG(head[21]) << 24);
    h = LONG(ULONG(head[22]) | ULONG(head[23]) << 8 | ULONG(head[24]) << 16 | ULONG(head[25]) << 24);
  }
}

}  // namespace

BaseBitmap* BaseBitmap::Alloc() { return new BaseBitmap(); }

void BaseBitmap::Free(BaseBitmap*& bitmap) {
  delete bitmap;
  bitmap = nullptr;
}

LONG BaseBitmap::Init(LONG w, LONG h, LONG /*depth*/, LONG /*flags*/) {
  if (w <= 0 || h <= 0) return IMAGE_NOMEM;
  width_ = w;
  height_ = h;
  file_ = Filename();
  return IMAGE_OK;
}

LONG BaseBitmap::Init(const Filename& file, LONG /*frame*/) {
  if (!GeFExist(file)) return IMAGE_NOTEXISTING;
  if (!IsLoadableImageFile(file)) return IMAGE_WRONGTYPE;
  imageSize(file, width_, height_);
  file_ = file;
  return IMAGE_OK;
}
