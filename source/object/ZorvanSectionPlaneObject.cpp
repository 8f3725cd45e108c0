/*
 * Gives the host a marker object that is seen only as a square in the viewport. It generates no
 * objects and reports no size, so what it holds is its placement and one switch of its own, for
 * culling geometry, which starts on. Draw paints the square in the object pass and hands every
 * pass on to the base class.
 */
#include "source/object/ZorvanSectionPlaneObject.h"

#include "c4d.h"
#include "source/PluginIds.h"
#include "source/GuardedPluginData.h"

#include <new>

namespace {

// Half the side: the corners run from -1000 to 1000 on x and y.
constexpr Real kHalfSize = 1000.0f;
constexpr LONG kTransparency = -200;

}  // namespace

NodeData* ZorvanSectionPlaneObject::Alloc() {
  return new (std::nothrow) GuardedObjectData<ZorvanSectionPlaneObject>("the section plane");
}

Bool ZorvanSectionPlaneObject::Init(GeListNode* node) {
  static_cast<BaseList2D*>(node)->GetDataInstance()->SetBool(ZORVAN_SECTIONPLANE_CULL_GEOMETRY, TRUE);
  return TRUE;
}

Bool ZorvanSectionPlaneObject::Message(GeListNode* /*node*/, LONG /*type*/, void* /*data*/) { return TRUE; }

Bool ZorvanSectionPlaneObject::GetDDescription(GeListNode* node, Description* description, LONG& flags) {
  if (!node || !description || !description->LoadDescription(node->GetType())) return FALSE;
  flags |= DESCFLAGS_DESC_LOADED;
  return TRUE;
}

// Both outputs are left untouched, so the caller keeps whatever values it passed in.
void ZorvanSectionPlaneObject::GetDimension(PluginObject* /*op*/, Vector* /*mp*/, Vector* /*rad*/) {}

Bool ZorvanSectionPlaneObject::Draw(PluginObject* op, LONG drawPass, BaseDraw* bd, BaseDrawHelp* bh) {
  if (drawPass == DRAWPASS_OBJECT && op && bd) {
    // The square in the object's own plane, placed in the world as the view draws in world coordinates.
    const Matrix mg = op->GetMg();
    // The corners go round the square in order; swapping two neighbours would make the outline
    // cross itself.
    Vector corners[4] = {mg * Vector(-kHalfSize, -kHalfSize, 0.0f), mg * Vector(-kHalfSize, kHalfSize, 0.0f),
                         mg * Vector(kHalfSize, kHalfSize, 0.0f), mg * Vector(kHalfSize, -kHalfSize, 0.0f)};
    Vector white[4] = {Vector(1.0f), Vector(1.0f), Vector(1.0f), Vector(1.0f)};
    // Set before the polygon, since it applies to what is drawn afterwards.
    bd->SetTransparency(kTransparency);
    bd->Polygon3D(corners, white, TRUE);
  }
  return ObjectData::Draw(op, drawPass, bd, bh);
}

BaseObject* ZorvanSectionPlaneObject::GetVirtualObjects(PluginObject* /*op*/, HierarchyHelp* /*hh*/) { return nullptr; }

bool registerZorvanSectionPlaneObject() {
  String name = GeLoadString(IDS_ZORVAN_SECTION_PLANE);
  if (!name.Content()) return true;
  return RegisterObjectPlugin(ID_ZORVAN_SECTION_PLANE, name, 0, ZorvanSectionPlaneObject::Alloc, "Ozorvansectionplane",
                              "instance.tif", 0) != FALSE;
}
