// Base of an object plug-in's data.
#pragma once

#include "platform/host/NodeData.h"
#include "platform/host/Vector.h"

class BaseDraw;
class BaseDrawHelp;
class BaseObject;
class HierarchyHelp;
class PluginObject;

// Draw passes: the object itself (others draw handles and highlights).
constexpr LONG DRAWPASS_OBJECT = 0;

class ObjectData : public NodeData {
 public:
  // Centre and half size of the object's bounding box.
  virtual void GetDimension(PluginObject* /*op*/, Vector* mp, Vector* rad) {
    if (mp) *mp = Vector();
    if (rad) *rad = Vector();
  }
  // Draws the object into the view; FALSE when it could not.
  virtual Bool Draw(PluginObject* /*op*/, LONG /*drawPass*/, BaseDraw* /*bd*/, BaseDrawHelp* /*bh*/) { return TRUE; }
  // The objects a generator makes (its cache); null for none.
  virtual BaseObject* GetVirtualObjects(PluginObject* /*op*/, HierarchyHelp* /*hh*/) { return nullptr; }
};
