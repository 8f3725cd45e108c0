/*
 * Builds the queue as an XML tree in memory: the constructor lays down the declaration and root,
 * addItem appends items in call order, and nothing reaches the disk until save.
 */
#include "source/command/RenderQueue.h"

#include "source/XmlDocumentFiles.h"
#include "source/XmlElements.h"

#include <cmath>

RenderQueue::RenderQueue() {
  document_.LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", "no"));
  root_ = new TiXmlElement("render_queue");
  // The document owns the root from here on, so root_ must not be deleted.
  document_.LinkEndChild(root_);
}

void RenderQueue::addItem(const std::string& scenePath, const std::string& outputPath, Real haltTime, Real haltSpp,
                          LONG seed) {
  auto* item = new TiXmlElement("item");
  root_->LinkEndChild(item);
  addXmlTextElement("scene_path", scenePath, item);
  if (!outputPath.empty()) addXmlTextElement("output_path", outputPath, item);
  addXmlFloatElement("halt_time", item, haltTime);
  addXmlFloatElement("halt_spp", item, haltSpp);
  addXmlIntElement("seed", seed, item);
}

bool RenderQueue::save(const std::string& path, std::string* whyNot) const {
  return saveXmlDocument(document_, path, whyNot);
}

LONG renderQueueSeed(LONG timer, Real random) {
  const Real product = std::floor(Real(timer) * random);
  // Out-of-range products cannot come from a timer and a value in [0, 1); keep the conversion defined anyway.
  if (!(product > 0.0f)) return 0;
  // 2147483520 is the largest single-precision value below 2^31; the next one up would overflow
  // LONG.
  return product >= 2147483520.0f ? LONG(2147483520) : LONG(product);
}
