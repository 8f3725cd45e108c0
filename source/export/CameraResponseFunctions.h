// The response curves of films and cameras that the renderer ships, by position: the camera tag's choice
// stores a position in this list, and the camera tone mapping and the in-host tonemapping dialog turn it
// back into a file of the renderer's folder.
#pragma once

#include "c4d.h"

#include <string>

constexpr LONG CAMERA_RESPONSE_FUNCTION_COUNT = 58;
// The file names in their fixed order, followed by an empty entry.
extern const char* const CAMERA_RESPONSE_FUNCTIONS[CAMERA_RESPONSE_FUNCTION_COUNT + 1];

// The file name at the index; the first entry's for an index outside the list.
const char* cameraResponseFunctionName(LONG index);
// "data/camera_response_functions/" followed by that file name: relative to the renderer's folder.
std::string cameraResponseFunctionPath(LONG index);
// The index of the function a scene's response-function path names, whatever its case, its separators ('\\' or
// '/') and wherever "data/camera_response_functions/" stands in it; -1 when it names none of the list.
LONG findCameraResponseFunction(const std::string& path);
