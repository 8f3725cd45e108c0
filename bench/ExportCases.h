// The plug-in's export of whole documents, as the quick render runs it (tools/hostsim's exportFrame): growing
// polygon counts, instances of one object, and a scene of 100,000 model nodes.
#pragma once

#include <string>

class BaseDocument;

// Subjects "export 1e4", "export 1e5", "export 1e6" (items: polygons), "instances 0", "instances 100",
// "instances 1000" (one object of 10^4 polygons and that many instances) and "100k models", each with the sides
// ours (the whole export), "build", "finalise", "write" and "release" (freeing the scene once written), and
// "write cpu" and "release cpu" (the CPU time of all threads in those steps); "100k models" also has the sides
// plain and "plain cpu": the scene document's bytes written plainly, in turns with the export, each side in a
// process of its own, and "plain spread" and "plain cpu spread", the plain write's spread over the rounds (in
// their seconds; the rounds in items).
void registerExportCases(const std::string& workFolder);

// Empties the folder, making it when it is missing.
void emptyFolder(const std::string& folder);
// Exports the document's frame to scene in the emptied folder, in a process of its own, so that nothing this
// process keeps is changed by it; throws std::runtime_error when the export fails.
void exportInItsOwnProcess(BaseDocument* document, const std::string& folder, const std::string& scene);
