/*
 * Drives one export from the dialog: InitValues locates the renderer and starts the thread, Timer
 * polls until it ends, and succeeded_ keeps the outcome for the caller once the thread object is
 * gone.
 */
#include "source/command/QuickRenderDialog.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/RendererLocation.h"
#include "source/command/QuickRenderThread.h"

namespace {

constexpr LONG IDC_QUICKRENDER_TEXT = 10001;
constexpr LONG kPollMilliseconds = 250;

}  // namespace

Bool QuickRenderDialog::CreateLayout() {
  SetTitle("ZVS Exporting...");
  AddStaticText(IDC_QUICKRENDER_TEXT, 0, 400, 100, "Exporting...", 0);
  return TRUE;
}

Bool QuickRenderDialog::InitValues() {
  if (!document) return FALSE;
  // A repeated call must not start a second export over the first.
  if (exportThread) return TRUE;
  Filename application;
  if (!findRendererDirectory(application, true, false)) {
    askRendererDirectory();
    if (!findRendererDirectory(application, true, false)) {
      Close();
      return FALSE;
    }
  }
  exportThread = new QuickRenderThread(document);
  exportThread->Start(TRUE, 0, 0);
  SetTimer(kPollMilliseconds);
  return TRUE;
}

// TRUE means refuse to close; without a thread, before the start or after Timer deleted it,
// closing is allowed.
Bool QuickRenderDialog::AskClose() { return exportThread && exportThread->IsRunning() ? TRUE : FALSE; }

void QuickRenderDialog::Timer(const BaseContainer& /*message*/) {
  if (!exportThread || exportThread->IsRunning()) return;
  // The thread has ended, so its fields no longer change; they must be read before the delete
  // below.
  succeeded_ = exportThread->failed == 0;
  if (exportThread->failed == 1) MessageDialog("Export failed:\n" + exportThread->failureMessage);
  delete exportThread;
  exportThread = nullptr;
  SetTimer(0);
  Close();
}

LONG QuickRenderDialog::Message(const BaseContainer& message, BaseContainer& result) {
  if (message.GetId() == HOST_MSG_INPUT && message.GetLong(HOST_INPUT_DEVICE) == HOST_INPUT_DEVICE_KEYBOARD) {
    const String key = message.GetString(HOST_INPUT_CHARACTERS);
    if ((key == String("x") || key == String("q")) && !AskClose()) Close();
  }
  return GeDialog::Message(message, result);
}
