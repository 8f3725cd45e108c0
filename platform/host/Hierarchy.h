// The host's walk over a document's objects: a plug-in derives from Hierarchy and the host calls Do for
// each object in its global placement, with per-object data the plug-in allocates, copies from the parent's
// and frees. The host sets the document and the caller's start value when a walk starts.
#pragma once

#include "platform/host/Matrix.h"

class BaseDocument;
class BaseObject;

class Hierarchy {
 public:
  // Per-object data of the plug-in (null when it keeps none), its release, and the copy of a parent's
  // data into a child's.
  virtual void* Alloc() = 0;
  virtual void Free(void* data) = 0;
  virtual void CopyTo(void* source, void* destination) = 0;
  // One object: TRUE goes on with the walk, FALSE ends it at once (no further object is offered). The walk
  // offers the document's own objects, none of them a generator's input (controlObject is FALSE).
  virtual Bool Do(void* data, BaseObject* op, const Matrix& mg, Bool controlObject) = 0;

  // Walks the document's objects depth first (each object, then its children, then its next sibling). The
  // walking flags, level of detail and reserved value are accepted as the host takes them and change
  // nothing here. FALSE for a null document; TRUE once the walk is over.
  Bool Run(BaseDocument* doc, Bool visibleOnly, Real levelOfDetail, LONG walkFlags, void* startData, LONG reserved);

 protected:
  Hierarchy() = default;
  // Plug-ins own their walkers; the host never deletes one.
  ~Hierarchy() = default;
  Hierarchy(const Hierarchy&) = default;
  Hierarchy& operator=(const Hierarchy&) = default;

  // Filled by the host when a walk starts.
  BaseDocument* document_ = nullptr;
  void* startData_ = nullptr;

 private:
  // FALSE when Do ended the walk.
  Bool walk(BaseObject* op, const Matrix& parent, void* parentData);
};
