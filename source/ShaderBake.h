// A shader rendered into a bitmap through the host's texture bake, away from the user's document.
#pragma once

#include "c4d.h"

class BaseBitmap;
class BaseDocument;
class BaseShader;

// Renders the shader (a copy of it, its bitmap files made absolute against the document's folder) into the
// whole bitmap at the document's current time, through the host's texture bake. False when there is no
// bitmap or shader or the host cannot bake; the bitmap may then be partly written.
bool bakeShaderToBitmap(BaseBitmap* bitmap, BaseShader* shader, BaseDocument* document);
