// A written scene loaded back with the whole-scene loader and written again, to prove that the renderer reads
// what the export writes.
#pragma once

#include <string>

namespace testsupport {

// Loads the scene at path (settings from an inifile.xml that sets nothing, no settings text), writes it into a
// fresh folder under the same file name, and compares the two documents and their mesh files. Empty when they
// are the same but for what loading adds by design:
// - the render settings gain the default of every setting the document leaves out (the document's own settings
//   must all be there, unchanged);
// - a scene without background or render settings gets default ones, at the end of the document.
// Otherwise the first difference, or the loader's failure.
std::string sceneRoundTripDifference(const std::string& scenePath);

}  // namespace testsupport
