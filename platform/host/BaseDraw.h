// A viewport of a host document: the scene camera it looks through, its frame and safe frame in pixels,
// its view settings, and a record of every drawing call made into it, which tests read back.
#pragma once

#include "platform/host/BaseList2D.h"
#include "platform/host/Matrix.h"

#include <vector>

class BaseDocument;
class BaseDrawHelp;
class BaseObject;

// Safe-frame orientations: the safe frame spans part of the view's width, or part of its height.
constexpr LONG SAFEFRAME_WIDTH = 1;
constexpr LONG SAFEFRAME_HEIGHT = 2;

// Flag the host adds when it draws a polygon object for a plug-in.
constexpr LONG DRAW_HOST_POLYGON_OBJECT = 0x40000000;

enum class DrawCall { Pen, Transparency, DrawParam, Line2D, Line3D, Polygon3D, PolygonObject };

// One drawing call. The pen is the one in force for the call (the new one for SetPen). Points are as given:
// 2-D calls in view pixels, 3-D calls in world coordinates.
struct DrawRecord {
  DrawCall call = DrawCall::Pen;
  Vector pen;
  // The matrix the host draws a polygon object with.
  Matrix matrix;
  std::vector<Vector> points;
  std::vector<Vector> colours;
  // Transparency value, view-setting id, or the flags of a polygon object drawn by the host.
  LONG value = 0;
  // The view setting's value.
  GeData data;
  BaseObject* object = nullptr;
};

class BaseDraw : public BaseList2D {
 public:
  static BaseDraw* Alloc();

  // The camera object the view looks through while it lies in the document; null for the editor camera.
  BaseObject* GetSceneCamera(const BaseDocument* doc) const;
  void SetSceneCamera(BaseObject* camera);
  // The view's frame in pixels (inclusive bounds), and the part of it the rendered image covers: from
  // and to along the width or height, as orientation says (SAFEFRAME_WIDTH or SAFEFRAME_HEIGHT).
  void GetFrame(LONG* left, LONG* top, LONG* right, LONG* bottom) const;
  void GetSafeFrame(LONG* from, LONG* to, LONG* orientation) const;

  void SetPen(const Vector& colour);
  void SetTransparency(LONG value);
  // Sets one of the view's settings; it is kept in the view's settings container.
  void SetDrawParam(LONG id, const GeData& value);
  void Line2D(const Vector& p1, const Vector& p2);
  // 3-D calls take world coordinates.
  void Line3D(const Vector& p1, const Vector& p2);
  // A filled triangle or quadrangle (quad) with a colour at each corner (f may be null).
  void Polygon3D(Vector* p, Vector* f, Bool quad);
  // The host draws a polygon object at the draw help's matrix; TRUE.
  Bool DrawPolygonObject(BaseDrawHelp* bh, BaseObject* op, LONG flags);

  // Host side: the view's geometry, the record of calls, and the start of a new draw (black pen), which the
  // host makes before it asks an object or tag to draw.
  void HostSetFrame(LONG left, LONG top, LONG right, LONG bottom);
  void HostSetSafeFrame(LONG from, LONG to, LONG orientation);
  const std::vector<DrawRecord>& HostDrawLog() const { return log_; }
  void HostClearDrawLog() { log_.clear(); }
  void HostBeginDraw();

 protected:
  BaseDraw();
  ~BaseDraw() override = default;
  C4DAtom* cloneAtom(LONG flags) const override;

 private:
  DrawRecord& record(DrawCall call);

  GeData camera_;
  LONG frame_[4] = {0, 0, 639, 479};
  LONG safeFrame_[3] = {0, 639, SAFEFRAME_WIDTH};
  Vector pen_;
  std::vector<DrawRecord> log_;
};

// What the host hands an object or tag that draws itself: the document, the view and the matrix the
// host draws the current object with.
class BaseDrawHelp {
 public:
  BaseDrawHelp(BaseDraw* bd, BaseDocument* doc) : bd_(bd), doc_(doc) {}

  BaseDocument* GetDocument() const { return doc_; }
  BaseDraw* GetBaseDraw() const { return bd_; }
  Matrix GetMg() const { return mg_; }
  void SetMg(const Matrix& mg) { mg_ = mg; }
  // The colour the host draws the object's wireframe in.
  Vector GetObjectColor(const BaseObject* op) const;

 private:
  BaseDraw* bd_;
  BaseDocument* doc_;
  Matrix mg_;
};
