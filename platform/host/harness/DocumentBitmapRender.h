// The stand-in's render behind the host's RenderDocument: the host's render driver runs the document's video
// posts at the size the render settings name, and the first three channels of its RGBA image become the bitmap's
// pixels. The harness installs it for as long as it lives.
#pragma once

#include "platform/host/HostTypes.h"

class BaseBitmap;
class BaseContainer;
class BaseDocument;

// The render's result (0 when every video post answered 0, else the first other answer).
LONG renderDocumentIntoBitmap(BaseDocument* doc, const BaseContainer& renderSettings, BaseBitmap* bitmap,
                              LONG renderFlags);
