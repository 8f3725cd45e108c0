// The light tag: how a host light is exported (emission spectrum, emission scale, IES profile, light layer),
// kept in the tag's settings container, and a preview of the IES profile rendered by the renderer and shown
// in the tag.
#pragma once

#include "c4d.h"

class MyLightTag : public TagData {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  // Renders the IES preview on its button and hands the host the preview image for its bitmap button; false
  // only when the renderer cannot be found.
  Bool Message(GeListNode* node, LONG type, void* data) override;
  // Shows the settings of the chosen spectrum, the IES file and the emission scale only while they are used,
  // and the light layers (named after the render settings' layers) except in the RT edition.
  Bool GetDDescription(GeListNode* node, Description* description, LONG& flags) override;
  // The preview display is a bitmap button whose value the tag makes itself; nothing is stored for it.
  Bool GetDParameter(GeListNode* node, const DescID& id, GeData& data, LONG& flags) override;
  Bool SetDParameter(GeListNode* node, const DescID& id, const GeData& data, LONG& flags) override;
  LONG Execute(PluginTag* tag, BaseDocument* doc, BaseObject* op, BaseThread* /*bt*/, LONG priority,
               LONG flags) override;

 protected:
  // Made through Alloc only, as the guarded class the host holds.
  MyLightTag() = default;
};

// Registers the light tag under its name from the string table; true, registering nothing, when that name is
// empty.
bool registerMyLightTag();
