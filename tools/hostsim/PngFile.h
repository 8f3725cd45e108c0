// Pictures saved as PNG files (libpng): 8-bit RGB, written beside the target and renamed into place only when
// complete, so a failed save leaves no truncated file and keeps an existing one.
#pragma once

#include <cstdint>
#include <string>

// Saves width x height pixels of channels bytes each (3 or more; the first three are red, green and blue, any
// others are left out), row after row from the top. False when the picture is empty, has fewer than 3 channels,
// or the file cannot be written completely; why, when whyNot is given (a sentence naming the file).
bool savePngRgb(const std::string& path, uint32_t width, uint32_t height, uint32_t channels,
                const unsigned char* pixels, std::string* whyNot = nullptr);
