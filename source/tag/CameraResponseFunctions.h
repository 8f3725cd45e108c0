// The camera response functions the renderer ships under "data/camera_response_functions/": the camera
// tag's choice CAMERATAG_CRF is an index into this list, and the tone mapping names the file at that index.
#pragma once

constexpr int kCameraResponseFunctionCount = 58;

// The file names in their fixed order, followed by an empty entry.
extern const char* const kCameraResponseFunctions[kCameraResponseFunctionCount + 1];
