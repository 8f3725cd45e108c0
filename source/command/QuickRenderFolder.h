// The folder a host's quick renders go to: "quickrender" in the plug-in's settings folder. Hosts of one user
// share that settings folder, and each run empties its quick-render folder, so a host holds its folder (a lock
// on "<folder name>.lock" beside it) from its first quick render until the plug-in ends; a second host that
// runs at the same time works apart, in the first free one of "quickrender-2" to "quickrender-8".
#pragma once

#include "c4d.h"

#include <string>

// How many hosts of one user can quick render at the same time.
inline constexpr int kQuickRenderFolderCount = 8;

// The folder this host holds under the settings folder, taking the first free one when it holds none there
// yet. Empty when every one is held by another host, or when a lock file cannot be opened (whyNot then names
// it and gives the system's reason). The folder itself is neither made nor emptied here.
Filename holdQuickRenderFolder(const Filename& settingsDirectory, std::string& whyNot);

// Lets go of the folder held, for the next host to take; the plug-in's end does it.
void releaseQuickRenderFolder();
