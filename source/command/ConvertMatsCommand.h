// The command that turns the document's materials (the selected ones, or all) into custom materials: each
// old material moves to the layer "Old Materials" and every texture tag that used it uses its new copy.
#pragma once

#include "c4d.h"

class AtomArray;
class BaseMaterial;

class ConvertMatsCommand : public CommandData {
 public:
  Bool Execute(BaseDocument* doc) override;
};

// Appends every texture tag of the object, of the objects after it in its list and of all their children:
// per object its tags in order, then the subtree below it, then the next object.
void gatherTextureTags(BaseObject* first, AtomArray* tags);
// Points every tag of the array that uses the old material to the new one, each with an undo entry.
void relinkTextureTags(BaseDocument* doc, AtomArray* tags, BaseMaterial* oldMaterial, BaseMaterial* newMaterial);

bool registerConvertMatsCommand();
