/*
 * Implements placement, tags, caches, bounds, key frames and cloning of objects. World matrices
 * are not stored: GetMg multiplies local matrices up the parent chain and, at a top object of a
 * cache, goes on with the object that holds the cache. Tags, cache and deform cache are separate
 * lists anchored in the object, and setting a cache destroys the previous one. GetMp and GetRad
 * both compute the bounds anew on each call.
 */
#include "platform/host/BaseObject.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseTag.h"
#include "platform/host/HostIds.h"
#include "platform/host/HostNodeDefaults.h"
#include "platform/host/LayerObject.h"
#include "platform/host/ObjectData.h"
#include "platform/host/PluginRecord.h"
#include "platform/host/PolygonObject.h"
#include "platform/host/Primitives.h"
#include "platform/host/VariableTag.h"

#include <algorithm>

namespace {

Matrix inverted(const Matrix& m) {
  // Inverse of the 3x3 part by cofactors, then of the offset.
  Vector c1 = Cross(m.v2, m.v3), c2 = Cross(m.v3, m.v1), c3 = Cross(m.v1, m.v2);
  Real det = m.v1 * c1;
  // A singular matrix has no inverse; a default Matrix is returned instead of dividing by zero.
  if (det == 0.0f) return Matrix();
  Real inv = 1.0f / det;
  // Rows of the inverse are c1, c2, c3 scaled; the axes are its columns.
  Matrix r(Vector(), Vector(c1.x, c2.x, c3.x) * inv, Vector(c1.y, c2.y, c3.y) * inv, Vector(c1.z, c2.z, c3.z) * inv);
  // Uses the inverted axes set just above, so it must come after them. With an x axis of length 2
  // and an offset of 10 along x, the inverse has an x axis of 0.5 and an offset of -5.
  r.off = -r.TransformDirection(m.off);
  return r;
}

}  // namespace

BaseObject* BaseObject::Alloc(LONG type) {
  if (type == Opolygon) return PolygonObject::Alloc(0, 0);
  auto* op = new PluginObject(type);
  if (!op->attachPluginData(LONG(PluginKind::Object))) {
    GeListNode::Destroy(op);
    return nullptr;
  }
  // Runs after the plug-in's Init and merges, so entries Init wrote stay unless the defaults hold
  // the same id.
  op->SetData(HostObjectDefaults(type));
  if (String name = HostObjectName(type); name.Content()) op->SetName(name);
  return op;
}

void BaseObject::Free(BaseObject*& op) {
  GeListNode::Destroy(op);
  op = nullptr;
}

BaseTag* BaseObject::GetFirstTag() const { return static_cast<BaseTag*>(tags_.first); }

BaseTag* BaseObject::GetTag(LONG type, LONG nr) const {
  for (BaseTag* t = GetFirstTag(); t; t = t->GetNext()) {
    // nr counts down only on tags of the right type, so nr 1 skips one match and returns the
    // second.
    if (t->GetType() == type && nr-- == 0) return t;
  }
  return nullptr;
}

void BaseObject::InsertTag(BaseTag* tag, BaseTag* pred) {
  if (!tag) return;
  if (pred && pred->HostList() != &tags_) pred = nullptr;
  tags_.insertAfter(tag, pred);
}

BaseTag* BaseObject::MakeTag(LONG type, BaseTag* pred) {
  BaseTag* tag = BaseTag::Alloc(type);
  InsertTag(tag, pred);
  return tag;
}

Matrix BaseObject::GetMg() const {
  const BaseObject* up = GetUp();
  // Only the top objects of a cache carry a cache parent; their children reach it through GetUp.
  if (!up) up = cacheParent_;
  return up ? up->GetMg() * ml_ : ml_;
}

void BaseObject::SetMg(const Matrix& m) {
  const BaseObject* up = GetUp();
  if (!up) up = cacheParent_;
  // Chosen so that GetMg gives m back when the parent's matrix can be inverted: with an unrotated,
  // unscaled parent at x = 10 and m at x = 15, the local x becomes 5.
  ml_ = up ? inverted(up->GetMg()) * m : m;
  SetDirty(0);
}

BaseObject* BaseObject::GetCache() const { return static_cast<BaseObject*>(cache_.first); }

void BaseObject::HostSetCache(BaseObject* first) {
  // The old cache is destroyed before the new objects are taken over, so first must not lie in it.
  cache_.destroyAll();
  while (first) {
    // Read before append, which relinks the object into the cache list.
    BaseObject* next = first->GetNext();
    cache_.append(first);
    first->cacheParent_ = this;
    first = next;
  }
}

BaseObject* BaseObject::GetDeformCache() const { return static_cast<BaseObject*>(deformCache_.first); }

void BaseObject::HostSetDeformCache(BaseObject* deformed) {
  deformCache_.destroyAll();
  if (!deformed) return;
  // Takes this one object, unlike HostSetCache, which takes the following siblings too.
  deformCache_.append(deformed);
  deformed->cacheParent_ = this;
}

void* BaseObject::GetTagData(LONG type) {
  // The cast gives null both for a missing tag and for a tag that is not a variable tag.
  auto* tag = dynamic_cast<VariableTag*>(GetTag(type));
  return tag ? tag->GetWriteAddress() : nullptr;
}

const void* BaseObject::GetTagData(LONG type) const {
  auto* tag = dynamic_cast<const VariableTag*>(GetTag(type));
  return tag ? tag->GetDataAddressR() : nullptr;
}

LONG BaseObject::GetTagDataCount(LONG type) const {
  auto* tag = dynamic_cast<const VariableTag*>(GetTag(type));
  return tag ? tag->GetElementCount() : 0;
}

namespace {

// Bounding box of points as centre and half size.
void pointBounds(const Vector* points, LONG count, Vector& mp, Vector& rad) {
  mp = rad = Vector();
  if (!points || count <= 0) return;
  Vector lo = points[0], hi = points[0];
  for (LONG i = 1; i < count; ++i) {
    const Vector& p = points[i];
    lo = Vector(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi = Vector(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
  }
  // For x values from -2 to 6 this gives centre 2 and half size 4.
  mp = (lo + hi) * 0.5f;
  rad = (hi - lo) * 0.5f;
}

// The first source that applies decides. An object with a point tag is measured by its points even
// if there are none, which gives zero, and the cache is consulted last.
void objectBounds(const BaseObject* op, Vector& mp, Vector& rad) {
  mp = rad = Vector();
  if (op->GetTag(Tpoint)) {
    pointBounds(static_cast<const Vector*>(op->GetTagData(Tpoint)), op->GetTagDataCount(Tpoint), mp, rad);
  } else if (auto* data = dynamic_cast<ObjectData*>(op->GetNodeData())) {
    data->GetDimension(static_cast<PluginObject*>(const_cast<BaseObject*>(op)), &mp, &rad);
  } else if (IsHostPrimitive(op->GetType())) {
    // A host primitive has no points of its own here, so temporary geometry is generated from its
    // settings, measured and freed again.
    BaseObject* poly = GeneratePrimitive(nullptr, op->GetType(), op->GetData(), 1.0f);
    if (poly) objectBounds(poly, mp, rad);
    BaseObject::Free(poly);
  } else if (BaseObject* cache = op->GetCache()) {
    objectBounds(cache, mp, rad);
  }
}

}  // namespace

Vector BaseObject::GetMp() const {
  Vector mp, rad;
  objectBounds(this, mp, rad);
  return mp;
}

Vector BaseObject::GetRad() const {
  Vector mp, rad;
  objectBounds(this, mp, rad);
  return rad;
}

void BaseObject::HostSetKey(const BaseTime& time, const Matrix& ml) {
  // Finds the first key not earlier than time. An equal time has its matrix replaced; otherwise
  // inserting there keeps the keys ascending and free of duplicate times.
  auto it = std::lower_bound(keys_.begin(), keys_.end(), time,
                             [](const std::pair<BaseTime, Matrix>& k, const BaseTime& t) { return k.first < t; });
  if (it != keys_.end() && it->first == time)
    it->second = ml;
  else
    keys_.insert(it, {time, ml});
}

C4DAtom* BaseObject::cloneAtom(LONG flags) const {
  // Virtual, so that a subclass supplies an object of its own class. The caches are not copied,
  // and the clone starts without a cache parent.
  BaseObject* op = newSameKind();
  copyBaseTo(op, flags);
  op->ml_ = ml_;
  op->renderMode_ = renderMode_;
  op->editorMode_ = editorMode_;
  op->enabled_ = enabled_;
  op->keys_ = keys_;
  for (BaseTag* t = GetFirstTag(); t; t = t->GetNext()) {
    if (auto* copy = static_cast<BaseTag*>(t->GetClone(flags, nullptr))) op->tags_.append(copy);
  }
  for (BaseObject* c = GetDown(); c; c = c->GetNext()) {
    // GetClone recurses through the whole subtree; appending as the last child keeps the order of
    // the siblings.
    if (auto* copy = static_cast<BaseObject*>(c->GetClone(flags, nullptr))) copy->InsertUnderLast(op);
  }
  return op;
}

void BaseObject::hostRestoreState(const BaseList2D& snapshot) {
  BaseList2D::hostRestoreState(snapshot);
  // A snapshot that is not an object restores just the base node state.
  if (const auto* o = dynamic_cast<const BaseObject*>(&snapshot)) {
    ml_ = o->ml_;
    renderMode_ = o->renderMode_;
    editorMode_ = o->editorMode_;
    enabled_ = o->enabled_;
  }
}

BaseObject* BaseObject::newSameKind() const { return new PluginObject(GetType()); }
