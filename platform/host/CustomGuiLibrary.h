// The function table through which the host reaches the dialogs of a custom GUI. A plug-in keeps one table for as
// long as it is loaded, fills it with FillCustomGuiLibrary and installs it with InstallLibrary under the custom
// GUI's id, version CUSTOMGUI_LIBRARY_VERSION and size sizeof(CustomGuiLibrary); without it the host cannot use
// the GUI's dialogs. A handle is what CustomGuiData::Alloc answers for a new dialog (CustomGuiHandle).
#pragma once

#include "platform/host/CustomGuiDialog.h"
#include "platform/host/Libraries.h"

constexpr LONG CUSTOMGUI_LIBRARY_VERSION = 1000;

struct CustomGuiLibrary : public C4DLibrary {
  CustomGuiDialog* (*dialog)(void* handle);
  Bool (*setData)(void* handle, const TriStateData& value);
  TriStateData (*getData)(void* handle);
  void (*redraw)(void* handle);
  // Room for entries of later host versions.
  char reserved[520 - 4 * sizeof(void*)];
};
static_assert(sizeof(CustomGuiLibrary) == 520, "the host expects custom-GUI libraries of 520 bytes");

// Fills every entry; the plug-in clears the table before.
void FillCustomGuiLibrary(CustomGuiLibrary& library);
// The handle the host knows the dialog by.
void* CustomGuiHandle(CustomGuiDialog* dialog);
