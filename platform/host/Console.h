// The host's console, message boxes and status line.
#pragma once

#include "platform/host/String.h"

// One line on the console.
void GePrint(const String& text);
// A message box with an OK button.
void MessageDialog(const String& text);
// A yes/no question; TRUE for yes.
Bool QuestionDialog(const String& text);
// The status line's text and progress bar (0 to 100).
void StatusSetText(const String& text);
void StatusClear();
void StatusSetBar(LONG percent);
