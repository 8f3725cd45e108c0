// The render-queue file (".zvq", root "render_queue"): one "item" per picture, with "scene_path" and optionally
// "output_path", "halt_time", "halt_spp" and "seed".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace RendererApp {

struct QueueItem {
  // Relative paths are taken from the queue file's folder.
  std::string scenePath;
  // Empty when the item names none.
  std::string outputPath;
  // -1 when not given or not a positive number.
  int64_t haltSpp = -1;
};

// Reads a regular file (opened without blocking). Throws std::runtime_error with a sentence naming the file and
// why when it cannot be read, is not a render queue, or has an item without a scene path.
std::vector<QueueItem> readRenderQueue(const std::string& path);

struct CommandLine;
// The pictures a command line asks for, an item each: every item of the render queue it names (a scene path
// ending in ".zvq"), else its one scene. Throws as readRenderQueue does.
std::vector<QueueItem> requestedItems(const CommandLine& line);

}  // namespace RendererApp
