// Recognises the image files the host can load (TIFF, PNG, JPEG, BMP) by their contents.
#pragma once

#include "platform/host/Filename.h"

// TRUE when the file exists and starts like a well-formed image of a known format.
Bool IsLoadableImageFile(const Filename& file);
