// The camera tag: the renderer's camera, image and tone-mapping settings that the host camera lacks, kept in
// the tag's settings container for the exporter; in the viewport it frames the render region. The same unit
// registers the menu-separator command.
#pragma once

#include "c4d.h"

class CameraTag : public TagData {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  void Free(GeListNode* node) override;
  Bool Message(GeListNode* node, LONG type, void* data) override;
  // Shows the parameters the current choices use and lists the camera response functions.
  Bool GetDDescription(GeListNode* node, Description* description, LONG& flags) override;
  Bool GetDParameter(GeListNode* node, const DescID& id, GeData& data, LONG& flags) override;
  // The obstacle map's file can be edited only while the obstacle map is on.
  Bool GetDEnabling(GeListNode* node, const DescID& id, const GeData& data, LONG flags,
                    const BaseContainer* itemDescription) override;
  Bool SetDParameter(GeListNode* node, const DescID& id, const GeData& data, LONG& flags) override;
  // The render region as a red frame, when the region is on and the tag's camera is the view's camera.
  Bool Draw(PluginTag* tag, BaseObject* op, BaseDraw* bd, BaseDrawHelp* bh) override;
  LONG Execute(PluginTag* tag, BaseDocument* doc, BaseObject* op, BaseThread* /*bt*/, LONG priority,
               LONG flags) override;

  // Draws the plane in focus, distance units in front of the camera, as wide as the field of view (radians)
  // shows it and as high as the aspect ratio gives. Kept for a focus display; nothing calls it.
  static void drawFocusPlane(BaseDraw* bd, Real distance, Real fov, Real aspect, const Matrix& camera);

 protected:
  // Made through Alloc only, as the guarded class the host holds.
  CameraTag() = default;

 private:
  // The last shutter speed and f-number the host read; nothing reads them back.
  Real shutterSpeed_ = 0.0f;
  Real fNumber_ = 0.0f;
};

// Registers the camera tag under its name from the string table; true, registering nothing, when that name
// is empty.
bool registerCameraTag();

// A command without behaviour named "#$3 --", which the host shows as a separator line in the plug-in menu
// between the plug-in's commands.
bool registerMenuSeparatorCommand();
