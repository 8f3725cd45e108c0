// The camera tag's unit: its registration with the host, and the menu-separator command registered beside it.
#pragma once

// A command without behaviour named "#$3 --", which the host shows as a separator line in the plug-in menu
// between the plug-in's commands.
bool registerMenuSeparatorCommand();
