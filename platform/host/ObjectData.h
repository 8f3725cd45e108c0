// Base of an object plug-in's data.
#pragma once

#include "platform/host/NodeData.h"
#include "platform/host/Vector.h"

class BaseDraw;
class BaseDrawHelp;
class BaseObject;
class HierarchyHelp;

// Draw passes: the object itself (others draw handles and highlights).
constexpr LONG DRAWPASS_OBJECT = 0;

// Results of ObjectData::Draw.
constexpr LONG DRAW_ERROR = 0;
constexpr LONG DRAW_OK = 1;
constexpr LONG DRAW_SKIP = 2;

class ObjectData : public NodeData {
 public:
  // Centre and half size of the object's bounding box.
  virtual void GetDimension(BaseObject* /*op*/, Vector* mp, Vector* rad) {
    if (mp) *mp = Vector();
    if (rad) *rad = Vector();
  }
  virtual LONG Draw(BaseObject* /*op*/, LONG /*drawPass*/, BaseDraw* /*bd*/, BaseDrawHelp* /*bh*/) { return DRAW_OK; }
  // The objects a generator makes (its cache); null for none.
  virtual BaseObject* GetVirtualObjects(BaseObject* /*op*/, HierarchyHelp* /*hh*/) { return nullptr; }
};
