// The host's render of a whole document into a bitmap, as a material preview asks for it: the document with a
// copy of its render settings (engine, output size), the render flags and the thread the caller runs on. The
// result is the render's: RENDERRESULT_OK, or the first failure a step of the render reported (2 when the step
// had already told the user). The stand-in's render is installed by the harness; without one every render
// fails with RENDERRESULT_FAILED.
#pragma once

#include <functional>

#include "platform/host/HostTypes.h"

class BaseBitmap;
class BaseContainer;
class BaseDocument;
class BaseThread;

constexpr LONG RENDERRESULT_OK = 0;
constexpr LONG RENDERRESULT_FAILED = 2;

// A progress hook of the host's render; the plug-in passes none.
using RenderProgressHook = void (*)(Real progress, void* context);

LONG RenderDocument(BaseDocument* doc, const BaseContainer& renderSettings, RenderProgressHook progress,
                    void* progressContext, BaseBitmap* bitmap, LONG renderFlags, BaseThread* thread);

// Host side: the render behind RenderDocument.
using DocumentRenderer =
    std::function<LONG(BaseDocument* doc, const BaseContainer& renderSettings, BaseBitmap* bitmap, LONG renderFlags)>;
void HostSetDocumentRenderer(DocumentRenderer renderer);
