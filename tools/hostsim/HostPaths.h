// Paths as hostsim hands them to the host: absolute, taken from the current folder, and text. The host names files
// with text (UTF-8), and the scenes the plug-in writes name their files so; a path whose bytes are no UTF-8 can be
// neither handed on nor written into a scene that loads again.
#pragma once

#include <string>

// The path made absolute from the current folder, without "." components; ".." components stay, for the system to
// resolve as it resolves them when the path is opened. As it is when the current folder cannot be found.
std::string absoluteFromCurrentFolder(const std::string& path);

// Why a scene written at scenePath could not name the files written beside it so that a reader opens them, in words
// that follow the path; empty when it can. Its path goes to ".." from a folder that is not there (the system finds
// the parent only of a folder that is there, and the scene would name its files through it), or the paths of its
// mesh files would be longer than a path the system opens.
std::string whySceneCannotNameItsFiles(const std::string& scenePath);

// Empty when the host can take the path (taken from the current folder when relative); else a sentence naming it
// (what: "the model file", ...) and saying why not.
std::string pathTheHostCannotTake(const std::string& what, const std::string& path);
