// The end of every command that changed the active document.
#pragma once

class BaseDocument;

// Tells the document and the host that a command changed the document, and marks it changed when asked.
void announceDocumentChange(BaseDocument* document, bool markChanged);
