/*
 * Makes a custom GUI in a chain where each step needs the one before: plug-in, installed function
 * table, handle, dialog, layout. The first step to fail leaves its reason in error_. A handle
 * exists only once a checked table was found, so the later calls test handle_ alone before they
 * use library_.
 */
#include "platform/host/harness/HostCustomGui.h"

#include "platform/host/CustomGuiData.h"
#include "platform/host/HostState.h"

#include <algorithm>
#include <cstring>

namespace {

CustomGuiData* pluginFor(const std::string& symbol, LONG dataType) {
  for (const PluginRecord& r : HostState::get().registrations()) {
    if (r.kind != PluginKind::CustomGui || !r.customGui) continue;
    const CHAR* sym = r.customGui->GetResourceSym();
    if (!sym || symbol != sym) continue;
    LONG* types = nullptr;
    const LONG count = r.customGui->GetResourceDataType(types);
    // A negative count is taken as 0; the range is then empty and the plug-in does not match.
    if (types && std::find(types, types + std::max(count, LONG(0)), dataType) != types + std::max(count, LONG(0)))
      return r.customGui;
  }
  return nullptr;
}

const CustomGuiLibrary* libraryFor(LONG id) {
  for (const InstalledLibrary& lib : HostState::get().libraries()) {
    if (lib.id != id) continue;
    // The first entry with the id decides, even if a later one would fit. Version and size are
    // checked before the table is read, because a shorter table would not hold all the functions
    // tested below.
    if (lib.version < CUSTOMGUI_LIBRARY_VERSION || lib.size < LONG(sizeof(CustomGuiLibrary))) return nullptr;
    const auto* table = static_cast<const CustomGuiLibrary*>(lib.table);
    return table->dialog && table->setData && table->getData && table->redraw ? table : nullptr;
  }
  return nullptr;
}

}  // namespace

HostCustomGui::HostCustomGui(const std::string& symbol, LONG dataType, const BaseContainer& settings) {
  plugin_ = pluginFor(symbol, dataType);
  if (!plugin_) {
    error_ = "no custom GUI " + symbol + " for data type " + std::to_string(dataType);
    return;
  }
  library_ = libraryFor(plugin_->GetId());
  if (!library_) {
    error_ = "custom GUI " + symbol + " has no library installed";
    return;
  }
  handle_ = plugin_->Alloc(settings);
  if (!handle_) {
    error_ = "custom GUI " + symbol + " made no dialog";
    return;
  }
  dialog_ = library_->dialog(handle_);
  // A failed layout sets only the error; the handle stays, and the destructor still frees it.
  if (!dialog_ || !dialog_->HostEmbed()) error_ = "the dialog of custom GUI " + symbol + " could not be laid out";
}

HostCustomGui::~HostCustomGui() {
  if (!handle_) return;
  // Closing comes before Free, while the dialog still exists.
  if (dialog_ && dialog_->IsOpen()) dialog_->Close();
  plugin_->Free(handle_, dialog_);
}

Bool HostCustomGui::setData(const TriStateData& value) { return handle_ ? library_->setData(handle_, value) : FALSE; }

TriStateData HostCustomGui::getData() { return handle_ ? library_->getData(handle_) : TriStateData{}; }

void HostCustomGui::redraw() {
  if (handle_) library_->redraw(handle_);
}
