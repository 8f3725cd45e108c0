// The host's material-preview library as a material plug-in sees it: the messages the material gets while the
// host makes its preview, their request records (laid out as the host hands them over, checked below), and the
// preview-state object that keeps how the user turned the preview object.
#pragma once

#include <cstddef>

#include "platform/host/Matrix.h"

class BaseBitmap;
class BaseDocument;
class BaseThread;
class BaseLink;

// Prepare the preview scene: copy the material into the preview document.
constexpr LONG MSG_MATPREVIEW_PREPARE = 1011142;
// What the material's preview needs from the host.
constexpr LONG MSG_MATPREVIEW_GET_INFO = 1011147;
// Render the preview image.
constexpr LONG MSG_MATPREVIEW_GENERATE_IMAGE = 1011148;
// The host cached a preview document; the material may adjust it once.
constexpr LONG MSG_MATPREVIEW_MODIFY_SCENE = 1011149;

// Results of a preview render: an image, or none (the host stops asking for this one).
constexpr LONG MATPREVIEW_RESULT_OK = 0;
constexpr LONG MATPREVIEW_RESULT_NO_IMAGE = 2;

// How the user turned the object of the preview scene.
class MaterialPreviewState {
 public:
  // FALSE while the user has not turned the object; otherwise TRUE with the turn in m.
  Bool GetUserMatrix(Matrix* m) const {
    if (!turned_) return FALSE;
    if (m) *m = matrix_;
    return TRUE;
  }
  // The turn the object starts with.
  void SetDefaultMatrix(const Matrix& m) { defaultMatrix_ = m; }

  // Host side: the user turns the object, and the starting turn a material gave.
  void HostTurn(const Matrix& m) {
    matrix_ = m;
    turned_ = true;
  }
  const Matrix& HostDefaultMatrix() const { return defaultMatrix_; }

 private:
  bool turned_ = false;
  Matrix matrix_;
  Matrix defaultMatrix_;
};

struct MatPreviewPrepareScene {
  // Written 1 once the scene holds the material.
  LONG scenePrepared;
  // To be pointed at the material inside the preview document.
  BaseLink* link;
  BaseDocument* doc;
  // The starting turn of the preview object.
  Matrix matrix;
  MaterialPreviewState* state;
  // The document the material comes from; null when unknown.
  BaseDocument* sourceDoc;
};
static_assert(offsetof(MatPreviewPrepareScene, link) == 8 && offsetof(MatPreviewPrepareScene, doc) == 16 &&
              offsetof(MatPreviewPrepareScene, matrix) == 24 && offsetof(MatPreviewPrepareScene, state) == 72 &&
              offsetof(MatPreviewPrepareScene, sourceDoc) == 80);

// Four answers the material writes.
struct MatPreviewGetInfo {
  LONG answers[4];
};
static_assert(sizeof(MatPreviewGetInfo) == 16);

struct MatPreviewGenerateImage {
  BaseDocument* doc;
  BaseBitmap* bitmap;
  BaseThread* thread;
  LONG reserved24;
  // Non-zero: the host wants no render now.
  LONG noRender;
  LONG reserved32;
  // Non-zero: render with the host's own engine.
  LONG hostEngine;
  // Written by the material: a MATPREVIEW_RESULT_ value.
  LONG result;
};
static_assert(offsetof(MatPreviewGenerateImage, bitmap) == 8 && offsetof(MatPreviewGenerateImage, thread) == 16 &&
              offsetof(MatPreviewGenerateImage, noRender) == 28 &&
              offsetof(MatPreviewGenerateImage, hostEngine) == 36 && offsetof(MatPreviewGenerateImage, result) == 40);

struct MatPreviewModifyScene {
  void* reserved[4];
  BaseDocument* cachedDoc;
};
static_assert(offsetof(MatPreviewModifyScene, cachedDoc) == 32);
