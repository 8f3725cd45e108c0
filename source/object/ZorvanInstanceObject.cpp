/*
 * Answers the host's questions about size, viewport drawing and generated geometry from the object
 * that an instance's container links to. Drawing walks the linked hierarchy recursively and
 * carries a matrix down with it, so the linked objects keep their own matrices. Two lists of
 * instances, one per thread for measuring and one per Draw call for drawing, keep instances that
 * link to each other from recursing for ever. GetVirtualObjects takes a separate path: it hands
 * the host a clone of the link and draws nothing.
 */
#include "source/object/ZorvanInstanceObject.h"

#include "c4d.h"
#include "source/GuardedPluginData.h"
#include "source/HostConstants.h"
#include "source/ObjectWalks.h"
#include "source/PluginIds.h"

#include <new>
#include <algorithm>

namespace {

// The host's clone flags for the generated copy.
constexpr LONG kCloneFlags = 272;

// Instances whose size is being asked for on this thread: an instance whose linked object leads back to it
// through other instances has no size of its own.
thread_local std::vector<const BaseObject*> tInstancesMeasured;

// The link is looked up again on each call, in the instance's own document. Callers must expect
// null when nothing is linked.
BaseObject* linkedObject(const BaseObject* instance) {
  return instance->GetDataInstance()->GetObjectLink(ZORVAN_INSTANCE_LINK, instance->GetDocument());
}

bool contains(const std::vector<const BaseObject*>& list, const BaseObject* op) {
  return std::find(list.begin(), list.end(), op) != list.end();
}

void drawBox(BaseDraw* bd, const Vector& c, const Vector& r, const Matrix& m) {
  Vector corners[8];
  // Bits 0, 1 and 2 of i choose the side on x, y and z: corner 5 (binary 101) lies at +x, -y, +z.
  // Corners joined by an edge therefore differ in one bit, and starting only from the corner whose
  // bit is clear draws each edge once.
  for (int i = 0; i < 8; ++i)
    corners[i] = m * Vector(c.x + (i & 1 ? r.x : -r.x), c.y + (i & 2 ? r.y : -r.y), c.z + (i & 4 ? r.z : -r.z));
  // The twelve edges join the corners that differ along one axis.
  for (int i = 0; i < 8; ++i)
    for (int axis = 1; axis < 8; axis <<= 1)
      if (!(i & axis)) bd->Line3D(corners[i], corners[i | axis]);
}

void drawEdges(BaseDraw* bd, const BaseObject* op, const Matrix& m) {
  const auto* points = static_cast<const Vector*>(op->GetTagData(Tpoint));
  const auto* polygons = static_cast<const CPolygon*>(op->GetTagData(Tpolygon));
  const LONG pointCount = op->GetTagDataCount(Tpoint);
  const LONG polygonCount = op->GetTagDataCount(Tpolygon);
  if (!points || !polygons) return;
  auto valid = [pointCount](LONG index) { return index >= 0 && index < pointCount; };
  for (LONG i = 0; i < polygonCount; ++i) {
    const CPolygon& p = polygons[i];
    // A polygon naming a point the object does not have is skipped rather than read past the points.
    if (!valid(p.a) || !valid(p.b) || !valid(p.c) || !valid(p.d)) continue;
    const Vector a = m * points[p.a], b = m * points[p.b], c = m * points[p.c], d = m * points[p.d];
    bd->Line3D(a, b);
    bd->Line3D(b, c);
    // A triangle stores its third point twice (c equal to d), so it is closed from c straight back
    // to a.
    if (p.c != p.d) {
      bd->Line3D(c, d);
      bd->Line3D(d, a);
    } else {
      bd->Line3D(c, a);
    }
  }
}

}  // namespace

NodeData* ZorvanInstanceObject::Alloc() {
  return new (std::nothrow) GuardedObjectData<ZorvanInstanceObject>("the instance object");
}

Bool ZorvanInstanceObject::Init(GeListNode* node) {
  static_cast<BaseList2D*>(node)->GetDataInstance()->SetLong(ZORVAN_INSTANCE_DISPLAY, ZORVAN_INSTANCE_DISPLAY_OBJECT);
  return TRUE;
}

Bool ZorvanInstanceObject::Message(GeListNode* /*node*/, LONG /*type*/, void* /*data*/) { return TRUE; }

Bool ZorvanInstanceObject::GetDDescription(GeListNode* node, Description* description, LONG& flags) {
  if (!node || !description || !description->LoadDescription(node->GetType())) return FALSE;
  flags |= DESCFLAGS_DESC_LOADED;
  return TRUE;
}

void ZorvanInstanceObject::GetDimension(PluginObject* op, Vector* mp, Vector* rad) {
  Vector centre, size;
  BaseObject* link = op ? linkedObject(op) : nullptr;
  // Asking the link for its centre and radius can lead back here when the link is an instance too.
  // With A linked to B and B to A, the second request for A finds A in the list and answers with a
  // zero box, which ends the recursion.
  if (link && !isInHierarchy(op, link) && !contains(tInstancesMeasured, op)) {
    tInstancesMeasured.push_back(op);
    centre = link->GetMp();
    size = link->GetRad();
    tInstancesMeasured.pop_back();
  } else if (!link) {
    // The size is a radius, so 50 on each axis makes a box 100 units wide. A link that was refused
    // above keeps the zero size instead.
    size = Vector(50.0f);
  }
  if (mp) *mp = centre;
  if (rad) *rad = size;
}

Bool ZorvanInstanceObject::Draw(PluginObject* op, LONG drawPass, BaseDraw* bd, BaseDrawHelp* bh) {
  if (drawPass == DRAWPASS_OBJECT && op && bd && bh) {
    BaseObject* link = linkedObject(op);
    if (link && op->GetEnabled() && !(op->GetAllBits() & HOST_BIT_0X200)) {
      LONG display = op->GetDataInstance()->GetLong(ZORVAN_INSTANCE_DISPLAY);
      // Any stored value other than wire or object falls back to boxes.
      DisplayMode mode = display == ZORVAN_INSTANCE_DISPLAY_WIRE     ? DisplayMode::Edges
                         : display == ZORVAN_INSTANCE_DISPLAY_OBJECT ? DisplayMode::Host
                                                                     : DisplayMode::Boxes;
      // The instance itself opens the list, so a chain of links that leads back to it stops there.
      std::vector<const BaseObject*> followed = {op};
      drawInstanceHierarchy(link, bd, bh, true, mode, op->GetMg(), 0, true, followed);
    }
  }
  return ObjectData::Draw(op, drawPass, bd, bh);
}

void ZorvanInstanceObject::drawInstanceHierarchy(BaseObject* op, BaseDraw* bd, BaseDrawHelp* bh, bool root,
                                                 DisplayMode mode, const Matrix& m, LONG drawFlags,
                                                 bool inheritedVisible,
                                                 std::vector<const BaseObject*>& instancesFollowed) {
  // A root is drawn alone: the siblings of a linked object belong to the document, not to the
  // instance.
  for (BaseObject* o = op; o; o = root ? nullptr : o->GetNext()) {
    const Vector c = o->GetMp();
    const Vector r = o->GetRad();
    const Matrix placed = root ? m : m * o->GetMl();
    const LONG editorMode = o->GetEditorMode();
    // An object's own editor mode wins over its parent's: a child set to on is drawn beneath a
    // parent set to off. With neither mode set, the parent's result passes down.
    const bool visible = editorMode == MODE_ON ? true : editorMode == MODE_OFF ? false : inheritedVisible;

    if (o->GetType() == ID_ZORVAN_INSTANCE_OBJECT) {
      BaseObject* link = linkedObject(o);
      if (visible && link && !isInHierarchy(o, link) && !contains(instancesFollowed, o)) {
        // Removed again after the visit, so the list holds the current path and not everything
        // seen. An instance reached by two separate routes is drawn on both.
        instancesFollowed.push_back(o);
        drawInstanceHierarchy(link, bd, bh, true, mode, placed, drawFlags, true, instancesFollowed);
        instancesFollowed.pop_back();
      }
    } else if (BaseObject* deformed = o->GetDeformCache()) {
      drawInstanceHierarchy(deformed, bd, bh, true, mode, placed, drawFlags, visible, instancesFollowed);
    } else if (BaseObject* cache = o->GetCache()) {
      drawInstanceHierarchy(cache, bd, bh, false, mode, placed, drawFlags, visible, instancesFollowed);
    } else if (o->GetType() == Opolygon) {
      bd->SetPen(bh->GetObjectColor(o));
      if (visible && !(o->GetAllBits() & HOST_BIT_0X200)) {
        switch (mode) {
          case DisplayMode::Edges:
            drawEdges(bd, o, placed);
            break;
          case DisplayMode::Host:
            // The helper supplies the matrix for the host's drawing, so it has to be set before
            // each polygon object.
            bh->SetMg(placed);
            bd->DrawPolygonObject(bh, o, drawFlags | DRAW_HOST_POLYGON_OBJECT);
            break;
          case DisplayMode::Boxes:
            drawBox(bd, c, r, placed);
            break;
        }
      }
    }

    // Children are walked even when their parent is hidden, since their own editor mode may turn
    // them on.
    if (BaseObject* child = o->GetDown())
      drawInstanceHierarchy(child, bd, bh, false, mode, placed, drawFlags, visible, instancesFollowed);
  }
}

BaseObject* ZorvanInstanceObject::GetVirtualObjects(PluginObject* op, HierarchyHelp* hh) {
  if (!op || !hh) return nullptr;
  const LONG flags = hh->GetFlags();
  // The render flag is tested first, so a request carrying both flags gets no copy either.
  if ((flags & HIERARCHY_RENDER) || !(flags & HIERARCHY_EDITOR)) return nullptr;
  if (!op->GetEnabled()) return nullptr;
  BaseObject* link = linkedObject(op);
  if (!link) return nullptr;
  auto* copy = static_cast<BaseObject*>(link->GetClone(kCloneFlags, nullptr));
  if (!copy) return nullptr;
  // The clone brings the link's local matrix along. Resetting it puts the copy at the instance's
  // origin; otherwise the link's own offset would be added to the instance's position.
  copy->SetMl(Matrix());
  return copy;
}

bool registerZorvanInstanceObject() {
  String name = GeLoadString(IDS_ZORVAN_INSTANCE);
  if (!name.Content()) return true;
  return RegisterObjectPlugin(ID_ZORVAN_INSTANCE_OBJECT, name, 0x20000004, ZorvanInstanceObject::Alloc,
                              "Ozorvaninstance", "instance.tif", 0) != FALSE;
}
