// Registration of the plug-in's classes with the host, in their fixed order.
#pragma once

// Runs every registration in order and stops at the first that fails (false). Registrations whose name
// comes from the string table register nothing, and succeed, when that name is empty.
bool registerPluginClasses();
