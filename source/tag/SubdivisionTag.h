// The subdivision tag: the renderer's mesh subdivision settings for its polygon object. The exporter reads its
// settings container.
#pragma once

#include "c4d.h"
#include "res/description/tSubdivision.h"

class SubdivisionTag : public TagData {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  Bool GetDDescription(GeListNode* node, Description* description, LONG& flags) override;
  // The pixel threshold can be edited only while view-dependent subdivision is on.
  Bool GetDEnabling(GeListNode* node, const DescID& id, const GeData& data, LONG flags,
                    const BaseContainer* itemDescription) override;
  LONG Execute(PluginTag* tag, BaseDocument* doc, BaseObject* op, BaseThread* /*bt*/, LONG priority,
               LONG flags) override;

 protected:
  // Made through Alloc only, as the guarded class the host holds.
  SubdivisionTag() = default;
};

// Registers the tag under its name from the string table; true, registering nothing, when that name is empty.
bool registerSubdivisionTag();
