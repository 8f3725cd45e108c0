#include "platform/host/GeData.h"

#include "platform/host/BaseContainer.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseList2D.h"
#include "platform/host/NodeRegistry.h"

#include <utility>

GeData::ContainerValue::ContainerValue(const BaseContainer& c) : p_(new BaseContainer(c)) {}

GeData::ContainerValue::ContainerValue(const ContainerValue& o) : p_(o.p_ ? new BaseContainer(*o.p_) : nullptr) {}

GeData::ContainerValue& GeData::ContainerValue::operator=(const ContainerValue& o) {
  // Copy before releasing: o may live inside the container this value holds.
  auto* copy = o.p_ ? new BaseContainer(*o.p_) : nullptr;
  delete p_;
  p_ = copy;
  return *this;
}

GeData::ContainerValue& GeData::ContainerValue::operator=(ContainerValue&& o) noexcept {
  if (this != &o) {
    delete p_;
    p_ = o.p_;
    o.p_ = nullptr;
  }
  return *this;
}

GeData::ContainerValue::~ContainerValue() { delete p_; }

bool GeData::ContainerValue::operator==(const ContainerValue& o) const {
  if (!p_ || !o.p_) return p_ == o.p_;
  return *p_ == *o.p_;
}

GeData::GeData(const BaseContainer& v) : value_(ContainerValue(v)) {}

LONG GeData::GetType() const {
  switch (value_.index()) {
    case 1:
      return DA_LONG;
    case 2:
      return DA_REAL;
    case 3:
      return DA_LREAL;
    case 4:
      return DA_VECTOR;
    case 5:
      return DA_MATRIX;
    case 6:
      return DA_STRING;
    case 7:
      return DA_FILENAME;
    case 8:
      return DA_TIME;
    case 9:
      return DA_CONTAINER;
    case 10:
      return DA_BASELISTLINK;
    case 11:
      return DA_VOID;
    default:
      return DA_NONE;
  }
}

LONG GeData::GetLong() const {
  if (const auto* v = std::get_if<LONG>(&value_)) return *v;
  if (const auto* v = std::get_if<Real>(&value_)) return LONG(*v);
  if (const auto* v = std::get_if<LReal>(&value_)) return LONG(*v);
  return 0;
}

Real GeData::GetReal() const {
  if (const auto* v = std::get_if<Real>(&value_)) return *v;
  if (const auto* v = std::get_if<LReal>(&value_)) return Real(*v);
  if (const auto* v = std::get_if<LONG>(&value_)) return Real(*v);
  return 0.0f;
}

LReal GeData::GetLReal() const {
  if (const auto* v = std::get_if<LReal>(&value_)) return *v;
  if (const auto* v = std::get_if<Real>(&value_)) return LReal(*v);
  if (const auto* v = std::get_if<LONG>(&value_)) return LReal(*v);
  return 0.0;
}

Vector GeData::GetVector() const {
  const auto* v = std::get_if<Vector>(&value_);
  return v ? *v : Vector();
}

Matrix GeData::GetMatrix() const {
  const auto* v = std::get_if<Matrix>(&value_);
  return v ? *v : Matrix();
}

String GeData::GetString() const {
  const auto* v = std::get_if<String>(&value_);
  return v ? *v : String();
}

Filename GeData::GetFilename() const {
  if (const auto* v = std::get_if<Filename>(&value_)) return *v;
  // A text stored where a file name is read is taken as a path.
  if (const auto* v = std::get_if<String>(&value_)) return Filename(*v);
  return Filename();
}

BaseTime GeData::GetTime() const {
  const auto* v = std::get_if<BaseTime>(&value_);
  return v ? *v : BaseTime();
}

BaseContainer* GeData::GetContainer() const {
  const auto* v = std::get_if<ContainerValue>(&value_);
  return v ? v->get() : nullptr;
}

void GeData::SetContainer(const BaseContainer& v) {
  // Copy before assigning: v may live inside the container this value holds.
  ContainerValue copy(v);
  value_ = std::move(copy);
}

void GeData::SetBaseList2D(const BaseList2D* link) { value_ = LinkValue{link ? link->HostSerial() : 0}; }

BaseList2D* GeData::GetLink(const BaseDocument* doc, LONG instanceOf) const {
  const auto* v = std::get_if<LinkValue>(&value_);
  if (!v || v->serial == 0) return nullptr;
  BaseList2D* node = NodeRegistry::find(v->serial);
  if (!node) return nullptr;
  if (doc && node->GetDocument() != doc) return nullptr;
  if (instanceOf != 0 && !node->IsInstanceOf(instanceOf)) return nullptr;
  return node;
}

void* GeData::GetVoid() const {
  const auto* v = std::get_if<VoidValue>(&value_);
  return v ? v->pointer : nullptr;
}

bool GeData::operator==(const GeData& o) const { return value_ == o.value_; }
