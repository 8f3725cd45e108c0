// The host's modelling commands on objects of a document.
#pragma once

#include "platform/host/HostTypes.h"

class AtomArray;
class BaseContainer;
class BaseDocument;
class BaseObject;

// Turns a primitive into a polygon object.
constexpr LONG MODELING_MAKE_EDITABLE = 230;

// The arguments of a modelling command and its result.
struct ModelingCommand {
  BaseDocument* doc = nullptr;
  BaseObject* op = nullptr;
  BaseContainer* bc = nullptr;
  LONG mode = 0;
  LONG flags = 0;
  // Set by a successful command: the objects it made. The caller frees the array (not the objects).
  AtomArray* result = nullptr;
};

// Runs a modelling command; FALSE when the command is unknown or cannot work on the object.
//
// MODELING_MAKE_EDITABLE: a primitive (cube, sphere, disc, plane, cylinder) becomes a polygon object with
// its geometry, which takes the primitive's name, placement, modes, layer, key frames, tags and children.
// When the primitive lies in a list, the polygon object takes its place there and every link to the
// primitive now leads to it; the primitive is freed. Otherwise the primitive stays as it is and the caller
// owns the new object. A polygon object is already editable: the result holds it unchanged. Any other
// object fails.
Bool RunModelingCommand(LONG command, ModelingCommand& cmd);
