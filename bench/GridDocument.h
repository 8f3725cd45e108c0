// Host documents for the export benchmarks: one gently waved grid of side x side quads (a polygon object with its
// UVW tag, a Phong tag and a custom material), followed by host instances of it (rendered as instances), and
// the render settings every export reads. The plug-in must have started.
#pragma once

#include <cstdint>

class BaseDocument;

// A new document (free it with BaseDocument::Free).
BaseDocument* makeGridDocument(int32_t side, int32_t instances);
