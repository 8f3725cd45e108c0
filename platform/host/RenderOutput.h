// Where a render's pictures go: the output buffers of one render, found by id and sub id. The stand-in holds one,
// the RGBA output image (OUTPUT_BUFFER_RGBA, sub id 0), with 8-bit components and 4 (or, as a test sets it up,
// another number of) channels per pixel, black at the start.
#pragma once

#include "platform/host/HostTypes.h"

#include <cstddef>
#include <memory>
#include <vector>

constexpr LONG OUTPUT_BUFFER_RGBA = 1;

// What OutputBuffer::GetInfo answers.
constexpr LONG BUFFERINFO_XRESOLUTION = 0;
constexpr LONG BUFFERINFO_YRESOLUTION = 1;
constexpr LONG BUFFERINFO_CHANNELS = 3;

class OutputBuffer {
 public:
  OutputBuffer(LONG width, LONG height, LONG channels);

  // The resolution or the channels per pixel; 0 for anything else.
  LONG GetInfo(LONG what) const;
  // Writes count pixels of the row y from column x, channels bytes each (bitDepth 8 only). FALSE, writing
  // nothing, for a line that does not lie inside the image or another depth.
  Bool SetLine(LONG x, LONG y, LONG count, const void* data, LONG bitDepth, Bool dithering);

  // Host side: a copy of the pixels, row after row from the top, channels bytes per pixel; and how many lines
  // were written.
  std::vector<unsigned char> HostPixels() const;
  LONG HostLinesWritten() const { return linesWritten_; }

 private:
  // The pixels start on a cache line, as an image allocator gives them: a line copied to a row that starts
  // partway into a cache line is written at a fraction of the speed.
  struct AlignedFree {
    void operator()(unsigned char* pixels) const;
  };

  LONG width_;
  LONG height_;
  LONG channels_;
  std::size_t size_;
  std::unique_ptr<unsigned char[], AlignedFree> pixels_;
  LONG linesWritten_ = 0;
};

class RenderOutput {
 public:
  // No buffer at all when channels is 0.
  RenderOutput(LONG width, LONG height, LONG channels = 4);

  // Null when the render has no such buffer.
  OutputBuffer* GetBuffer(LONG id, LONG subId);

 private:
  std::vector<OutputBuffer> rgba_;
};
