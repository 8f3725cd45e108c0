#include "source/export/TemporaryLightGeometry.h"

#include "c4d.h"

namespace {

// The make-editable command's mode and flags as the export runs it.
constexpr LONG MAKE_EDITABLE_MODE = 0;
constexpr LONG MAKE_EDITABLE_FLAGS = 1;

}  // namespace

TemporaryLightGeometry::TemporaryLightGeometry(const LightPrimitive& primitive) {
  BaseObject* object = BaseObject::Alloc(primitive.type);
  document_ = BaseDocument::Alloc();
  if (!object || !document_) {
    BaseObject::Free(object);
    return;
  }
  document_->InsertObject(object, nullptr, nullptr);
  object->SetData(primitive.settings);

  // The command puts a polygon object in the primitive's place; the link follows it there.
  BaseLink* link = BaseLink::Alloc();
  if (!link) return;
  link->SetLink(object);
  ModelingCommandData command;
  command.doc = document_;
  command.op = object;
  command.bc = object->GetDataInstance();
  command.mode = MAKE_EDITABLE_MODE;
  command.flags = MAKE_EDITABLE_FLAGS;
  if (SendModelingCommand(MCOMMAND_MAKEEDITABLE, command)) {
    polygonObject_ = static_cast<BaseObject*>(link->GetLink(document_, Opolygon));
  }
  BaseLink::Free(link);
}

TemporaryLightGeometry::~TemporaryLightGeometry() { BaseDocument::Free(document_); }
