// The render-queue file (.zvq) of an animated quick render: the list of frame scenes the renderer application
// renders one after the other, each with its image output path, halt values and seed.
#pragma once

#include "c4d.h"

#include <tinyxml.h>

#include <string>

class RenderQueue {
 public:
  // An empty queue document with its declaration and the root element.
  RenderQueue();

  // One item; outputPath empty leaves its "output_path" out.
  void addItem(const std::string& scenePath, const std::string& outputPath, Real haltTime, Real haltSpp, LONG seed);

  // Writes the queue (replacing an older file only once the new one is whole); false, with why when whyNot is
  // given, when it could not be written.
  bool save(const std::string& path, std::string* whyNot = nullptr) const;

  const TiXmlDocument& document() const { return document_; }

 private:
  TiXmlDocument document_;
  TiXmlElement* root_ = nullptr;
};

// The seed of a queue item: floor(timer x random) in single precision, as an integer.
LONG renderQueueSeed(LONG timer, Real random);
