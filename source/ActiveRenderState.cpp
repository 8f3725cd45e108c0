#include "source/ActiveRenderState.h"

ActiveRenderState::ActiveRenderState() { reset(); }

void ActiveRenderState::reset() {
  renderer.reset();
  sceneRoot.reset();
  paused = 0;
  updateRequested = 0;
  dialogRefreshPending = 0;
}
