/*
 * Stands in for drawing by logging: each drawing call appends a DrawRecord through record(), which
 * stamps it with the current pen, and the caller then fills in its own fields. Pen and view
 * settings are also kept as state, while lines and polygons leave nothing but their record. The
 * camera is held as a link and resolved against a document on each read.
 */
#include "platform/host/BaseDraw.h"

#include "platform/host/BaseObject.h"
#include "platform/host/HostIds.h"
#include "platform/host/ObjectData.h"

BaseDraw::BaseDraw() : BaseList2D(ID_HOST_BASEDRAW) {}

BaseDraw* BaseDraw::Alloc() { return new BaseDraw(); }

BaseObject* BaseDraw::GetSceneCamera(const BaseDocument* doc) const {
  // Null when the link does not resolve in doc or leads to something other than an object.
  return dynamic_cast<BaseObject*>(camera_.GetLink(doc));
}

void BaseDraw::SetSceneCamera(BaseObject* camera) { camera_.SetBaseList2D(camera); }

void BaseDraw::GetFrame(LONG* left, LONG* top, LONG* right, LONG* bottom) const {
  if (left) *left = frame_[0];
  if (top) *top = frame_[1];
  if (right) *right = frame_[2];
  if (bottom) *bottom = frame_[3];
}

void BaseDraw::GetSafeFrame(LONG* from, LONG* to, LONG* orientation) const {
  if (from) *from = safeFrame_[0];
  if (to) *to = safeFrame_[1];
  if (orientation) *orientation = safeFrame_[2];
}

// The reference points into the log's vector, so it must be filled in before the next record is
// added, which may move the storage.
DrawRecord& BaseDraw::record(DrawCall call) {
  DrawRecord& r = log_.emplace_back();
  r.call = call;
  r.pen = pen_;
  return r;
}

void BaseDraw::SetPen(const Vector& colour) {
  // The pen changes before the record is made, so that the record carries the new colour.
  pen_ = colour;
  record(DrawCall::Pen);
}

void BaseDraw::SetTransparency(LONG value) { record(DrawCall::Transparency).value = value; }

void BaseDraw::SetDrawParam(LONG id, const GeData& value) {
  GetDataInstance()->SetData(id, value);
  DrawRecord& r = record(DrawCall::DrawParam);
  r.value = id;
  r.data = value;
}

void BaseDraw::Line2D(const Vector& p1, const Vector& p2) { record(DrawCall::Line2D).points = {p1, p2}; }

void BaseDraw::Line3D(const Vector& p1, const Vector& p2) { record(DrawCall::Line3D).points = {p1, p2}; }

void BaseDraw::Polygon3D(Vector* p, Vector* f, Bool quad) {
  DrawRecord& r = record(DrawCall::Polygon3D);
  // The arrays carry no length: p and f, where given, must hold four vectors for a quadrangle and
  // three for a triangle.
  const size_t n = quad ? 4 : 3;
  if (p) r.points.assign(p, p + n);
  if (f) r.colours.assign(f, f + n);
}

Bool BaseDraw::DrawPolygonObject(BaseDrawHelp* bh, BaseObject* op, LONG flags) {
  DrawRecord& r = record(DrawCall::PolygonObject);
  if (bh) r.matrix = bh->GetMg();
  // The log keeps a plain pointer, which does not keep the object alive.
  r.object = op;
  r.value = flags;
  return TRUE;
}

void BaseDraw::HostSetFrame(LONG left, LONG top, LONG right, LONG bottom) {
  frame_[0] = left;
  frame_[1] = top;
  frame_[2] = right;
  frame_[3] = bottom;
}

void BaseDraw::HostSetSafeFrame(LONG from, LONG to, LONG orientation) {
  safeFrame_[0] = from;
  safeFrame_[1] = to;
  safeFrame_[2] = orientation;
}

// The pen is reset directly, not through SetPen, so no Pen record appears and earlier records
// stay.
void BaseDraw::HostBeginDraw() { pen_ = Vector(); }

// Carries over the camera link and both frames; the copy starts with a default pen and an empty
// log.
C4DAtom* BaseDraw::cloneAtom(LONG flags) const {
  auto* bd = new BaseDraw();
  copyBaseTo(bd, flags);
  bd->camera_ = camera_;
  for (int i = 0; i < 4; ++i) bd->frame_[i] = frame_[i];
  for (int i = 0; i < 3; ++i) bd->safeFrame_[i] = safeFrame_[i];
  return bd;
}

// The same mid grey for any object; op is ignored.
Vector BaseDrawHelp::GetObjectColor(const BaseObject* /*op*/) const { return Vector(0.5f, 0.5f, 0.5f); }
