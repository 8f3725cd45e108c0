#include "platform/host/BaseObject.h"

#include "platform/host/BaseTag.h"
#include "platform/host/PluginRecord.h"

namespace {

Matrix inverted(const Matrix& m) {
  // Inverse of the 3x3 part by cofactors, then of the offset.
  Vector c1 = Cross(m.v2, m.v3), c2 = Cross(m.v3, m.v1), c3 = Cross(m.v1, m.v2);
  Real det = Dot(m.v1, c1);
  if (det == 0.0f) return Matrix();
  Real inv = 1.0f / det;
  // Rows of the inverse are c1, c2, c3 scaled; the axes are its columns.
  Matrix r(Vector(), Vector(c1.x, c2.x, c3.x) * inv, Vector(c1.y, c2.y, c3.y) * inv, Vector(c1.z, c2.z, c3.z) * inv);
  r.off = -r.TransformDirection(m.off);
  return r;
}

}  // namespace

BaseObject* BaseObject::Alloc(LONG type) {
  auto* op = new BaseObject(type);
  if (!op->attachPluginData(LONG(PluginKind::Object))) {
    GeListNode::Destroy(op);
    return nullptr;
  }
  return op;
}

void BaseObject::Free(BaseObject*& op) {
  GeListNode::Destroy(op);
  op = nullptr;
}

BaseTag* BaseObject::GetFirstTag() const { return static_cast<BaseTag*>(tags_.first); }

BaseTag* BaseObject::GetTag(LONG type, LONG nr) const {
  for (BaseTag* t = GetFirstTag(); t; t = t->GetNext()) {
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
  if (!up) up = cacheParent_;
  return up ? up->GetMg() * ml_ : ml_;
}

void BaseObject::SetMg(const Matrix& m) {
  const BaseObject* up = GetUp();
  if (!up) up = cacheParent_;
  ml_ = up ? inverted(up->GetMg()) * m : m;
}

BaseObject* BaseObject::GetCache() const { return static_cast<BaseObject*>(cache_.first); }

void BaseObject::HostSetCache(BaseObject* first) {
  cache_.destroyAll();
  while (first) {
    BaseObject* next = first->GetNext();
    cache_.append(first);
    first->cacheParent_ = this;
    first = next;
  }
}

C4DAtom* BaseObject::cloneAtom(LONG flags) const {
  auto* op = new BaseObject(GetType());
  copyBaseTo(op, flags);
  op->ml_ = ml_;
  for (BaseTag* t = GetFirstTag(); t; t = t->GetNext()) {
    if (auto* copy = static_cast<BaseTag*>(t->GetClone(flags))) op->tags_.append(copy);
  }
  for (BaseObject* c = GetDown(); c; c = c->GetNext()) {
    if (auto* copy = static_cast<BaseObject*>(c->GetClone(flags))) copy->InsertUnderLast(op);
  }
  return op;
}
