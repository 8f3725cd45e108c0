// Paths as hostsim hands them to the host: absolute, taken from the current folder, and text. The host names files
// with text (UTF-8), and the scenes the plug-in writes name their files so; a path whose bytes are no UTF-8 can be
// neither handed on nor written into a scene that loads again.
#pragma once

#include <string>

// The path made absolute from the current folder, without "." components; ".." components stay, for the system to
// resolve as it resolves them when the path is opened. As it is when the current folder cannot be found.
std::string absoluteFromCurrentFolder(const std::string& path);

// Empty when the host can take the path (taken from the current folder when relative); else a sentence naming it
// (what: "the model file", ...) and saying why not.
std::string pathTheHostCannotTake(const std::string& what, const std::string& path);
