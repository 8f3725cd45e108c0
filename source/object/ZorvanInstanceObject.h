// The instance object: places another object of the document once more at the instance's position. The
// exporter exports the linked object again in the instance's place; in the viewport the instance shows the
// linked hierarchy as bounding boxes, as polygon edges or drawn by the host, and for the host's editor it
// generates a copy of the linked object.
#pragma once

#include "c4d.h"
#include "res/description/Ozorvaninstance.h"

#include <vector>

class BaseDocument;

class ZorvanInstanceObject : public ObjectData {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  Bool Message(GeListNode* node, LONG type, void* data) override;
  Bool GetDDescription(GeListNode* node, Description* description, LONG& flags) override;
  // The linked object's bounding box; none for an instance that would contain itself; a 100-unit cube
  // without a link.
  void GetDimension(PluginObject* op, Vector* mp, Vector* rad) override;
  Bool Draw(PluginObject* op, LONG drawPass, BaseDraw* bd, BaseDrawHelp* bh) override;
  // A copy of the linked object at the instance's origin, for the editor view only.
  BaseObject* GetVirtualObjects(PluginObject* op, HierarchyHelp* hh) override;

 protected:
  // Made through Alloc only, as the guarded class the host holds.
  ZorvanInstanceObject() = default;

 private:
  // How the viewport shows the linked objects.
  enum class DisplayMode { Boxes, Edges, Host };

  // Draws the object (a root, whose placement is replaced by m) or the object and its following siblings
  // (placed by m times their own matrices), with their children and the objects they generate. Instances met
  // on the way draw their linked objects; instancesFollowed holds the instances being followed, so that
  // instances linking each other are drawn once rather than forever.
  static void drawInstanceHierarchy(BaseObject* op, BaseDraw* bd, BaseDrawHelp* bh, bool root, DisplayMode mode,
                                    const Matrix& m, LONG drawFlags, bool inheritedVisible,
                                    std::vector<const BaseObject*>& instancesFollowed);
};

// Registers the instance object under its name from the string table; true, registering nothing, when that
// name is empty.
bool registerZorvanInstanceObject();
