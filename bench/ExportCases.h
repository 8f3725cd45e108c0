// The plug-in's export of whole documents, as the quick render runs it (tools/hostsim's exportFrame): growing
// polygon counts, instances of one object, and a scene of 100,000 model nodes.
#pragma once

#include <string>

// Rows: "export 1e4", "export 1e5", "export 1e6" (items: polygons); "instances 0", "instances 100",
// "instances 1000" (one object of 10^4 polygons and that many instances); "100k models" with
// "100k models build", "100k models finalise", "100k models write" and "100k models plain write" (the scene
// document's bytes written plainly). Each export row also has "<row> build" and "<row> write" parts.
void registerExportCases(const std::string& workFolder);
