// The export road against its floor: a document of one grid of 10^6 quads exported as the quick render exports it
// (tools/hostsim's exportFrame), beside a plain write (temporary name, then rename) of the same bytes, the scene and
// its mesh files, taken in turns, each side in a process of its own after one untimed run of the same work there
// (FreshProcessRun.h). Each side is measured by the CPU time of all the process's threads, its wall time and the
// rise of resident memory; the plain write's spread over the rounds is printed beside the ratios. A first export in a fresh process is measured in a child forked before any
// benchmark runs, beside the later exports of the same child.
#pragma once

#include <string>

// Subject "export floor 1e6": sides "ours" and "plain" (CPU seconds), "ours wall" and "plain wall" (wall seconds);
// ours' peak_bytes is the largest rise of resident memory.
void registerExportFloorCases(const std::string& workFolder);

// Forks a child that builds the document, exports it once (the first export of its process) and then three more
// times; records subject "first export 1e6" with sides "first" and "later" (CPU seconds, peak_bytes the rise of
// resident memory) and "first wall" and "later wall". Call it before anything else of the program has exported.
void measureFirstExport(const std::string& workFolder);

// Forks a child that exports grids of changing sizes one after another (after a first export, not counted), as a
// user exporting one scene and then another would: the memory kept from an export serves the next only cut, joined
// or gathered to other sizes. Records subject "exports of changing sizes" with side "later" (CPU seconds of all the
// exports, items their polygons, peak_bytes the largest rise a polygon times 10^6). Call it before anything else of
// the program has exported.
void measureChangingSizes(const std::string& workFolder);

// The rows of all three, and their ratios for the run's summary.
void printExportFloorRows();
