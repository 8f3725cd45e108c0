// The non-modal "Zorvan Tonemapping" dialog: the tone mapping, white point and light-layer colours of the render
// running inside the host, changed while it runs. It keeps nothing of its own: it shows the active render's
// nodes, writes every change straight into them and marks them, and the render loop tonemaps anew. Without an
// active render it shows the defaults and its changes go nowhere.
#pragma once

#include "c4d.h"

class TonemappingDialog : public GeDialog {
 public:
  // The static gadgets from the dialog resource, then the light-layer rows.
  Bool CreateLayout() override;
  // Fills the gadgets from the active render's nodes, or the defaults.
  Bool InitValues() override;
  // Takes a white-point preset or drops the preset choice when x or y was typed, then applies every gadget.
  Bool Command(LONG id, const BaseContainer& msg) override;
  // The dialog may always close.
  Bool AskClose() override { return FALSE; }
  // Follows a new render: when one has started since, the gadgets and rows are rebuilt from its nodes.
  LONG Message(const BaseContainer& msg, BaseContainer& result) override;

  // Writes every gadget into the active render's tonemapping and render-settings nodes and marks them changed.
  void applyToActiveRender();
  // One row per light layer of the active render (a check box and a colour field), each on, white, brightness 1.
  void buildLayerGroup();
};
