// One picture of the renderer application stand-in: a scene loaded as the renderer loads it, drawn by the
// preview ray caster at the size its render settings ask for, written as a PNG file.
#pragma once

#include <cstdint>
#include <string>

namespace RendererApp {

// Samples per pixel without a halt option, and the most the preview draws whatever the halt asks.
inline constexpr uint32_t kDefaultSamples = 4;
inline constexpr uint32_t kMaxSamples = 16;

// The samples a halt after haltSpp samples per pixel (-1: none) gives the preview.
uint32_t previewSamples(int64_t haltSpp);

// Where the picture goes: outputPath with ".png" added unless it ends so; with no outputPath, beside the scene
// under the scene's name with its extension replaced by ".png".
std::string picturePath(const std::string& scenePath, const std::string& outputPath);

// Loads the scene (settingsDirectory holds the renderer's "inifile.xml", if any), draws it and writes the
// picture. Throws std::runtime_error with the loader's message when the scene does not load, and with the
// writer's when the picture cannot be written.
void drawScene(const std::string& scenePath, const std::string& settingsDirectory, const std::string& pngPath,
               uint32_t samples);

}  // namespace RendererApp
