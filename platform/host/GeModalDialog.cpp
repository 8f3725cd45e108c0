/*
 * Open returns what Close stored while the dialog ran.
 */
#include "platform/host/GeModalDialog.h"

Bool GeModalDialog::Open(LONG x, LONG y, LONG w, LONG h) {
  // Clears an earlier run's result.
  result_ = FALSE;
  if (!GeDialog::Open(FALSE, 0, x, y, w, h)) return FALSE;
  return result_;
}

Bool GeModalDialog::Close(Bool result) {
  result_ = result ? TRUE : FALSE;
  return GeDialog::Close();
}
