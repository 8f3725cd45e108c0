#include "tools/hostsim/PluginSession.h"

#include "platform/host/PluginEntry.h"
#include "tools/hostsim/HostPaths.h"

#include <cstdint>
#include <filesystem>

namespace {

// The host's table lives as long as the process: the module keeps a pointer to it.
const HostTable kHostTable{HOST_API_VERSION};

LONG sendMessage(LONG id) {
  return c4d_main(HOST_ACTION_MESSAGE, reinterpret_cast<void*>(std::intptr_t(id)), nullptr, nullptr);
}

}  // namespace

PluginSession::PluginSession(const std::string& pluginFolder) {
  // Its ".." components stay for the system to resolve: "link/.." is the parent of the link's target.
  folder_ = absoluteFromCurrentFolder(pluginFolder);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder_, ec)) {
    error_ = "No plug-in folder at '" + pluginFolder + "'.";
    return;
  }

  LONG rc = c4d_main(HOST_ACTION_INIT, const_cast<HostTable*>(&kHostTable), folder_.data(), nullptr);
  if (rc != 1) {
    error_ = "The plug-in refused the host (action 1 returned " + std::to_string(rc) + ").";
    return;
  }
  initialised_ = true;
  // The resource comes first: registrations load their names from the string table.
  sendMessage(C4DPL_INIT_SYS);
  rc = c4d_main(HOST_ACTION_START, nullptr, nullptr, nullptr);
  if (rc != 1) {
    error_ = "The plug-in failed to start (action 2 returned " + std::to_string(rc) + ").";
    return;
  }
  sendMessage(PLUGIN_MESSAGE_BUILD_MENU);
  started_ = true;
}

PluginSession::~PluginSession() {
  if (initialised_) c4d_main(HOST_ACTION_END, nullptr, nullptr, nullptr);
}
