// The polygon object of a light primitive: the primitive is made in a document of its own and turned into a
// polygon object by the host's make-editable command. The document, with the primitive's polygon object, lives
// as long as this object, so that the light's mesh and model can be built from it.
#pragma once

#include "source/export/LightPrimitives.h"

class BaseDocument;
class BaseObject;

class TemporaryLightGeometry {
 public:
  explicit TemporaryLightGeometry(const LightPrimitive& primitive);
  ~TemporaryLightGeometry();
  TemporaryLightGeometry(const TemporaryLightGeometry&) = delete;
  TemporaryLightGeometry& operator=(const TemporaryLightGeometry&) = delete;

  // The polygon object that replaced the primitive; null when an allocation or the command failed.
  BaseObject* polygonObject() const { return polygonObject_; }

 private:
  BaseDocument* document_ = nullptr;
  BaseObject* polygonObject_ = nullptr;
};
