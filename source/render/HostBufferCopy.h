// Puts a tonemapped picture into the host's RGBA output buffer: its rows go, top to bottom, to the crop's rows of
// the host image, starting at the crop's left column.
#pragma once

#include "source/render/RenderFrame.h"

class OutputBuffer;

namespace Zorvan {
class UInt8Buffer;
}

// Copies with the picture's lock held. Without a picture there is nothing to copy (true). False, copying
// nothing, when there is no host buffer, the picture is not the crop's size, the host buffer is not the image's
// size, the picture has no pixels, either side has fewer than 3 bytes per pixel, or the line memory cannot be
// had. With 4 bytes per pixel on both sides every byte goes across; otherwise red, green and blue do, and a
// fourth channel of the host buffer stays 0.
bool copyToHostBuffer(OutputBuffer* target, const RenderFrame& frame, Zorvan::UInt8Buffer* picture);
