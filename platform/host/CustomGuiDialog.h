// Base of the dialogs that a custom GUI makes for the description elements that ask for it, one dialog per use.
// The host lays the dialog out inside its attribute manager (no window of its own), hands the element's value
// in, asks for it back and asks for redraws, all through the library the custom GUI installed under its id
// (CustomGuiLibrary.h).
#pragma once

#include "platform/host/GeDialog.h"

class CustomGuiData;

// A value as a description element shows it: one value, or mixed when the selected nodes hold different ones.
struct TriStateData {
  GeData value;
  bool mixed = false;
};

class CustomGuiDialog : public GeDialog {
 public:
  // settings: what the description gives the element's GUI; plugin: the custom-GUI plug-in that made it.
  CustomGuiDialog(const BaseContainer& settings, CustomGuiData* plugin) : settings_(settings), plugin_(plugin) {}

  // The value the host hands in; FALSE when the dialog cannot show it.
  virtual Bool SetData(const TriStateData& /*value*/) { return FALSE; }
  // The value the dialog hands back.
  virtual TriStateData GetData() { return {}; }
  // The host asks the dialog to draw itself again.
  virtual void Redraw() {}

  const BaseContainer& GetSettings() const { return settings_; }
  CustomGuiData* GetPlugin() const { return plugin_; }

 private:
  BaseContainer settings_;
  CustomGuiData* plugin_;
};

// The registered custom-GUI plug-in with the id; null when there is none.
CustomGuiData* FindCustomGuiPlugin(LONG id);
