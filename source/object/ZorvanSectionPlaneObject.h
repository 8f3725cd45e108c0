// The section-plane object: marks the renderer's section plane, placed by the object's global matrix. The
// exporter turns it into a section-plane node; in the viewport it is a white square.
#pragma once

#include "c4d.h"
#include "res/description/Ozorvansectionplane.h"

class ZorvanSectionPlaneObject : public ObjectData {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  Bool Message(GeListNode* node, LONG type, void* data) override;
  Bool GetDDescription(GeListNode* node, Description* description, LONG& flags) override;
  // The plane has no extent of its own.
  void GetDimension(PluginObject* op, Vector* mp, Vector* rad) override;
  // A 2000-unit square in the object's XY plane, see-through.
  Bool Draw(PluginObject* op, LONG drawPass, BaseDraw* bd, BaseDrawHelp* bh) override;
  BaseObject* GetVirtualObjects(PluginObject* op, HierarchyHelp* hh) override;

 protected:
  // Made through Alloc only, as the guarded class the host holds.
  ZorvanSectionPlaneObject() = default;
};

// Registers the section-plane object under its name from the string table; true, registering nothing, when
// that name is empty.
bool registerZorvanSectionPlaneObject();
