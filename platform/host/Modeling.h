// The host's modelling commands on objects of a document.
#pragma once

#include "platform/host/HostTypes.h"

class AtomArray;
class BaseContainer;
class BaseDocument;
class BaseObject;

// Turns a primitive into a polygon object.
constexpr LONG MCOMMAND_MAKEEDITABLE = 230;

// The arguments of a modelling command and its result.
struct ModelingCommandData {
  ModelingCommandData() = default;
  ModelingCommandData(const ModelingCommandData&) = delete;
  ModelingCommandData& operator=(const ModelingCommandData&) = delete;
  // The result array goes with the command's data; the objects in it do not.
  ~ModelingCommandData();

  BaseDocument* doc = nullptr;
  BaseObject* op = nullptr;
  BaseContainer* bc = nullptr;
  LONG mode = 0;
  LONG flags = 0;
  // Set by a successful command: the objects it made.
  AtomArray* result = nullptr;
};

// Runs a modelling command; FALSE when the command is unknown or cannot work on the object.
//
// MCOMMAND_MAKEEDITABLE: a primitive (cube, sphere, disc, plane, cylinder) becomes a polygon object with
// its geometry, which takes the primitive's name, placement, modes, layer, key frames, tags and children.
// When the primitive lies in a list, the polygon object takes its place there and every link to the
// primitive now leads to it; the primitive is freed. Otherwise the primitive stays as it is and the caller
// owns the new object. A polygon object is already editable: the result holds it unchanged. Any other
// object fails.
Bool SendModelingCommand(LONG command, ModelingCommandData& cmd);
