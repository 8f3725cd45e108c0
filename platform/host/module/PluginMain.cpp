// The module's exported entry: the host's plug-in protocol turned into PluginStart, PluginMessage and
// PluginEnd.
#include "platform/host/PluginEntry.h"

#include <cstdint>

extern "C" __attribute__((visibility("default"))) LONG c4d_main(LONG action, void* p1, void* p2, void* /*p3*/) {
  switch (action) {
    case HOST_ACTION_INIT: {
      if (++gMainInitCount != 1) return 1;
      const auto* table = static_cast<const HostTable*>(p1);
      const auto* path = static_cast<const CHAR*>(p2);
      if (!table || table->version < HOST_API_VERSION || !path || !*path) {
        // Not usable: a later first call may still succeed.
        --gMainInitCount;
        return -3;
      }
      gHostTable = table;
      gPluginPath = Filename(String(path));
      return 1;
    }
    case HOST_ACTION_START:
      return PluginStart() ? 1 : 0;
    case HOST_ACTION_END:
      if (gMainInitCount > 0 && --gMainInitCount == 0) {
        PluginEnd();
        resource.Free();
        gPluginPath = Filename();
        gHostTable = nullptr;
      }
      return 1;
    case HOST_ACTION_VERSION:
      return 3;
    case HOST_ACTION_MESSAGE:
      return PluginMessage(LONG(reinterpret_cast<std::intptr_t>(p1)), p2) ? 1 : -1;
    default:
      return -1;
  }
}
