// The plug-in's version and title, shown in the start-up banner, the about dialog and the scene metadata.
// Each unit that includes this builds its own copy at load.
#pragma once

#include <string>

const std::string PLUGIN_VERSION = "3.6.12";
const std::string PLUGIN_TITLE = "Zorvan for Cinema 4D " + PLUGIN_VERSION + " SDK";
