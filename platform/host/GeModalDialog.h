// A modal host dialog with a result: Open runs the dialog to its end like a modal GeDialog::Open (the next
// dialog script plays the user) and answers the result the dialog closed itself with.
#pragma once

#include "platform/host/GeDialog.h"

class GeModalDialog : public GeDialog {
 public:
  // The result of Close(result) while the dialog ran; FALSE when it could not open or closed any other way
  // (the window's close request).
  Bool Open(LONG x = -1, LONG y = -1, LONG w = 0, LONG h = 0);
  // Closes the dialog with the result Open answers.
  Bool Close(Bool result);
  Bool GetResult() const { return result_; }

 private:
  Bool result_ = FALSE;
};
