// A bitmap saved as a JPEG file.
#pragma once

#include "c4d.h"

class BaseBitmap;

// Saves the bitmap as a JPEG of that quality with the host's save flags. False when saving fails, and, before
// anything is written, when something other than a regular file stands at file (the host would write into a
// FIFO or a device as well).
bool saveJpeg(BaseBitmap& bitmap, const Filename& file, LONG quality, LONG saveFlags);
