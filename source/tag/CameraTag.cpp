#include "source/tag/CameraTag.h"

#include "platform/host/CommandData.h"
#include "platform/host/Registration.h"
#include "source/PluginIds.h"

bool registerMenuSeparatorCommand() {
  return RegisterCommandPlugin(ID_MENU_SEPARATOR_COMMAND, "#$3 --", 0, String(), String(), new CommandData) != FALSE;
}
