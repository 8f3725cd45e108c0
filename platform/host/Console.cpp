/*
 * Forwards console, dialog and status line calls to the one shared HostState.
 */
#include "platform/host/Console.h"

#include "platform/host/HostState.h"

void GePrint(const String& text) { HostState::get().print(text); }

void MessageDialog(const String& text) { HostState::get().messageDialog(text); }

Bool QuestionDialog(const String& text) { return HostState::get().questionDialog(text); }

void StatusSetText(const String& text) { HostState::get().statusText(text); }

// Clearing sends an empty text and leaves the progress bar alone.
void StatusClear() { HostState::get().statusText(String()); }

void StatusSetBar(LONG percent) { HostState::get().statusBar(percent); }
