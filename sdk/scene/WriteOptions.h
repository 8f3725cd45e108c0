// What every writeXML of a node or material is told about the document being written.
#pragma once

#include "utils/text/ZorvanString.h"

namespace Zorvan {

struct WriteOptions {
  String scenePath;
  String sceneDirectory;
  // Relative file paths are joined to sceneDirectory before they are written.
  bool absolutePaths = false;
  // References to other nodes are written by uid ("..._uid" elements); when false, by name ("..._name").
  bool referencesByUID = true;
};

}  // namespace Zorvan
