/*
 * Lays out the preview window and turns its button into start and stop calls on the picture area,
 * whose own running state decides which. The dialog keeps no state beside that.
 */
#include "source/command/RtDialog.h"

#include "source/command/RealtimePreviewIds.h"

namespace {

// How the picture is attached to its gadget.
constexpr LONG kAttachFlags = 4;

}  // namespace

Bool RtDialog::CreateLayout() {
  const Bool laidOut = GeDialog::CreateLayout() && LoadDialogResource(IDD_REALTIME_PREVIEW_DIALOG, nullptr, 0);
  AttachUserArea(userArea, IDC_RT_USER_AREA, kAttachFlags);
  return laidOut;
}

Bool RtDialog::Command(LONG id, const BaseContainer& /*msg*/) {
  if (id == IDC_RT_START_STOP) {
    if (userArea.isRunning())
      userArea.stopRendering();
    else
      userArea.startRendering();
  }
  return TRUE;
}
