// The two passes over the document's objects: the first gathers the polygon objects that are the shapes of
// area lights, the second exports every object. Both walk the tree alike: each object's global matrix from
// its parent's, its render visibility (render mode and layer), its invisible-to-camera flag, generator and
// deform caches, native spheres and instances; each exportable object goes to its converter.
#pragma once

#include "c4d.h"

#include <vector>

class BaseDocument;
class BaseObject;
class SceneExporter;
struct ObjectTags;

// Pass 0: fills the exporter's area-light shape list.
void runAreaLightShapePass(SceneExporter& exporter);
// Pass 1: exports every object, then empties the context's material node cache; with verbose, prints the
// export time and the number of reused meshes.
void runMainPass(SceneExporter& exporter);

// A walk over objects in one of the exporter's passes.
class DocumentWalk {
 public:
  explicit DocumentWalk(SceneExporter& exporter) : exporter_(exporter) {}

  // Walks first and its following siblings (only first with single set, which then stands at the parent's
  // matrix in place of its own placement) with their caches and children. inheritedVisibility is the
  // parent's render visibility; invisible points to the invisible-to-camera flag handed down. Returns true.
  bool walkHierarchy(BaseObject* first, const Matrix& parent, LONG single, LONG inheritedVisibility,
                     const LONG* invisible);
  // Hands one object to its converter for the exporter's pass; nothing when it is not exportable or carries
  // the host's bit 0x200. tags: the object's tags when the walk found them already. Returns true.
  bool exportObjectByType(BaseObject* object, const Matrix& globalMatrix, LONG exportable, LONG hostBit, LONG invisible,
                          const ObjectTags* tags = nullptr);

 private:
  // Walks the object an instance links in the instance's place.
  void followInstance(BaseObject* instance, const Matrix& globalMatrix, LONG invisible);

  SceneExporter& exporter_;
  // The objects being walked, outermost first, across the instances followed on the way. An instance that
  // links one of them would repeat the walk without end.
  std::vector<BaseObject*> walkPath_;
};

// Walks the document from the object (from its first object when object is null) with inherited visibility
// on; false without a document. Not used by the export itself.
bool walkDocument(SceneExporter& exporter, BaseDocument* document, BaseObject* object, const Matrix& parent,
                  LONG single, LONG invisible);
