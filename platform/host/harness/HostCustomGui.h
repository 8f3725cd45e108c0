// One use of a custom GUI in a description element, made as the host's attribute manager makes it: the registered
// custom-GUI plug-in whose resource symbol the element asks for, and which shows the element's data type, allocates
// the dialog; the host reaches the dialog only through the library the plug-in installed under the GUI's id, lays it
// out inside the manager and sizes its user areas. Destroying the use frees the dialog through the plug-in.
#pragma once

#include "platform/host/CustomGuiDialog.h"
#include "platform/host/CustomGuiLibrary.h"

#include <string>

class CustomGuiData;
class GeUserArea;

class HostCustomGui {
 public:
  HostCustomGui(const std::string& symbol, LONG dataType, const BaseContainer& settings);
  ~HostCustomGui();
  HostCustomGui(const HostCustomGui&) = delete;
  HostCustomGui& operator=(const HostCustomGui&) = delete;

  // Why the GUI could not be made; empty when it was.
  const std::string& error() const { return error_; }
  CustomGuiDialog* dialog() const { return dialog_; }

  // Through the library.
  Bool setData(const TriStateData& value);
  TriStateData getData();
  void redraw();

  // The user area of the dialog's gadget with the id; null when there is none.
  GeUserArea* userArea(LONG id) const { return dialog_ ? dialog_->HostUserArea(id) : nullptr; }

 private:
  CustomGuiData* plugin_ = nullptr;
  const CustomGuiLibrary* library_ = nullptr;
  void* handle_ = nullptr;
  CustomGuiDialog* dialog_ = nullptr;
  std::string error_;
};
