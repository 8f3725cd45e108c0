// The module's side of custom GUIs: the entries of the library table, which reach the dialog behind a handle.
#include "platform/host/CustomGuiLibrary.h"

namespace {

CustomGuiDialog* dialogOf(void* handle) { return static_cast<CustomGuiDialog*>(handle); }

Bool setData(void* handle, const TriStateData& value) { return dialogOf(handle)->SetData(value); }

TriStateData getData(void* handle) { return dialogOf(handle)->GetData(); }

void redraw(void* handle) { dialogOf(handle)->Redraw(); }

}  // namespace

void FillCustomGuiLibrary(CustomGuiLibrary& library) {
  library.dialog = dialogOf;
  library.setData = setData;
  library.getData = getData;
  library.redraw = redraw;
}

void* CustomGuiHandle(CustomGuiDialog* dialog) { return dialog; }
