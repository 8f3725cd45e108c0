/*
 * Turns a command line into the list of pictures to draw. A scene path ending in ".zvq" is read as
 * an XML queue, with an entry for each item in file order; another path becomes a single entry.
 * One item without a scene fails the whole queue, so no partial list is returned.
 */
#include "platform/renderer-app/RenderQueueFile.h"

#include <stdexcept>

#include "platform/renderer-app/CommandLine.h"
#include "utils/files/FileUtils.h"
#include "utils/text/StringUtils.h"
#include "utils/xml/ZorvanXMLDoc.h"

namespace RendererApp {

namespace {

std::string childText(const TiXmlElement& item, const char* name) {
  // A missing element and one without text both give "", which parseHaltSpp turns into -1.
  const TiXmlElement* child = item.FirstChildElement(name);
  const char* text = child ? child->GetText() : nullptr;
  return text ? text : "";
}

}  // namespace

std::vector<QueueItem> readRenderQueue(const std::string& path) {
  std::vector<QueueItem> items;
  try {
    ZorvanXMLDoc document(path);
    const TiXmlElement* root = document.getRootElementNamed("render_queue");
    const std::string folder = FileUtils::getDirectory(path);
    for (const TiXmlElement* item = root->FirstChildElement("item"); item; item = item->NextSiblingElement("item")) {
      QueueItem entry;
      entry.scenePath = childText(*item, "scene_path");
      if (entry.scenePath.empty())
        throw std::runtime_error("An item of the render queue '" + path + "' names no scene.");
      // "a/b.zvs" in "/q/list.zvq" becomes a path under "/q".
      if (entry.scenePath[0] != '/') entry.scenePath = FileUtils::join(folder, entry.scenePath);
      entry.outputPath = childText(*item, "output_path");
      entry.haltSpp = parseHaltSpp(childText(*item, "halt_spp"));
      items.push_back(entry);
    }
  } catch (const ZorvanXMLDocExcep& e) {
    throw std::runtime_error(e.what());
  }
  return items;
}

std::vector<QueueItem> requestedItems(const CommandLine& line) {
  // Items bring their own output and halt; those on the command line are not used here.
  if (StringUtils::hasSuffix(line.scenePath, ".zvq")) return readRenderQueue(line.scenePath);
  return {QueueItem{line.scenePath, line.outputPath, line.haltSpp}};
}

}  // namespace RendererApp
