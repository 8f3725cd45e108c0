// The render-settings video post: a document's settings for the renderer (render mode, halt conditions, output,
// environment, scene unit, light layers, network and GPU rendering, the quick render's options) as parameters of
// the host node, with their description, their enabling and the reactions to a few of them. Everything that needs
// these settings reads the node's container through findRenderSettings. The same video post renders inside the
// host (InHostRender).
#pragma once

#include "c4d.h"
#include "source/render/InHostRender.h"

class BaseDocument;

class ZorvanRenderSettings : public VideoPostData {
 public:
  static NodeData* Alloc();

  // Writes every parameter's default into the node's container.
  Bool Init(GeListNode* node) override;
  // Marks the background material for the host's MSG_MARK_MATERIALS; other messages go to the base.
  Bool Message(GeListNode* node, LONG type, void* data) override;
  // The resource description with the GPU device choice, showing only what the current choices use.
  Bool GetDDescription(GeListNode* node, Description* description, LONG& flags) override;
  Bool GetDEnabling(GeListNode* node, const DescID& id, const GeData& data, LONG flags,
                    const BaseContainer* itemDescription) override;
  // Warns about a background material without emission; switching the GPU on selects path tracing.
  Bool SetDParameter(GeListNode* node, const DescID& id, const GeData& data, LONG& flags) override;

  // The host's render stages: export, render into the host's image, clean up.
  LONG Execute(PluginVideoPost* node, VideoPostStruct* vps) override;

  const InHostRender& inHostRender() const { return render_; }

  // Replaces the GPU device element by a choice of the machine's GPU devices and puts a stored index that
  // names no device back to the first.
  static void addGpuDeviceCycle(Description* description, BaseContainer* data, BaseDocument* document);

 protected:
  ZorvanRenderSettings() = default;

 private:
  InHostRender render_;
};

// Registers the video post under its name from the string table; true, registering nothing, when that name is
// empty.
bool registerZorvanRenderSettings();
