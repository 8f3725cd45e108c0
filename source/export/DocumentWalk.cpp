/*
 * Walks the host's object tree recursively and hands objects to the converter that suits the
 * current pass. The shape pass has to run before the main pass, because it fills the list by which
 * the main pass leaves out polygon objects that serve as area-light shapes. For each object the
 * walk works out matrix, visibility and camera flag, goes into a cache or exports the object, and
 * then descends to its children. Instances lead back into the same walk with the linked object,
 * and walkPath_ spans that recursion so that loops can be cut.
 */
#include "source/export/DocumentWalk.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/ObjectWalks.h"
#include "source/PluginIds.h"
#include "source/export/ElapsedTime.h"
#include "source/export/ExportContext.h"
#include "source/export/GeometryNodes.h"
#include "source/export/LightExport.h"
#include "source/export/ObjectTags.h"
#include "source/export/SceneExporter.h"
#include "source/object/ZorvanInstanceObject.h"
#include "source/tag/ZorvanCompositingTag.h"

#include <algorithm>
#include <optional>

namespace {

constexpr LONG areaLightShapePass = 0;
constexpr LONG mainPass = 1;
// The area-light shape that is a polygon object of the document.
constexpr LONG areaShapeObject = 6;

LONG longParameter(BaseObject* object, LONG id) {
  GeData data;
  object->GetParameter(DescID(id), data);
  return data.GetLong();
}

// The bit holds back only the object's own export; its caches and children are still walked and
// judged by their own bits.
bool carriesHostBit(const BaseObject* object) { return (object->GetAllBits() & HOST_BIT_0X200) != 0; }

bool layerPermitsRendering(BaseObject* object) {
  const LayerObject* layer = object->GetLayerObject(object->GetDocument());
  return !layer || layer->GetRender();
}

void walkWholeDocument(SceneExporter& exporter) {
  BaseDocument* document = exporter.context ? exporter.context->document : nullptr;
  if (!document) return;
  const LONG visibleToCamera = 0;
  // Top-level objects start from the identity matrix and visibility 1, so an object with an
  // undefined render mode is exported unless an ancestor is switched off.
  DocumentWalk(exporter).walkHierarchy(document->GetFirstObject(), Matrix(), 0, 1, &visibleToCamera);
}

}  // namespace

void runAreaLightShapePass(SceneExporter& exporter) {
  exporter.pass = areaLightShapePass;
  walkWholeDocument(exporter);
}

void runMainPass(SceneExporter& exporter) {
  const LONG start = GeGetTimer();
  const bool verbose = exporter.context && exporter.context->verbose;
  if (verbose) GePrint(String("Exporting materials, objects and lights..."));
  exporter.pass = mainPass;
  walkWholeDocument(exporter);
  if (exporter.context) exporter.context->materialNodes.clear();
  if (verbose) {
    GePrint(String("Object export time: ") + formatElapsedTime(start, TRUE));
    GePrint(String("Instances exported: ") + LongToString(exporter.instancesExported));
    GePrint(String(" "));
  }
}

bool DocumentWalk::walkHierarchy(BaseObject* first, const Matrix& parent, LONG single, LONG inheritedVisibility,
                                 const LONG* invisible) {
  for (BaseObject* object = first; object; object = object->GetNext()) {
    // Below an unrotated, unscaled parent at x = 100, a child at local x = 20 lands at 120. With
    // single set, the caller's matrix is already the final placement.
    const Matrix global = single ? parent : parent * object->GetMl();

    // Only the main pass exports what the flag concerns. Finding the compositing tag walks all the object's tags,
    // so that walk finds the other tags its export reads as well.
    LONG flag = invisible ? *invisible : 0;
    std::optional<ObjectTags> tags;
    if (exporter_.pass == mainPass) {
      tags = ObjectTags::of(object);
      // A tag overrides the inherited flag in both directions: below a parent with flag 1, a tag
      // with the option off sets it back to 0 for this object and its children.
      if (tags->compositing)
        flag = tags->compositing->GetDataInstance()->GetBool(COMPOSITINGTAG_INVISIBLE_TO_CAMERA, FALSE) ? 1 : 0;
    }

    const LONG mode = object->GetRenderMode();
    // Only an undefined mode inherits. An object set to on is visible even below a parent that is
    // off.
    const LONG visible = mode == MODE_UNDEF ? inheritedVisibility : (mode == MODE_ON ? 1 : 0);
    // The children receive visible, not exportable, so a layer with rendering off stops this
    // object alone and each child is judged by its own layer.
    const LONG exportable = visible && layerPermitsRendering(object) ? 1 : 0;

    // Pushed before any descent and popped after it, so the path holds exactly the walks under
    // way. An object whose walk has finished can be linked again by a later instance.
    walkPath_.push_back(object);
    BaseObject* cache = object->GetCache();
    const LONG type = object->GetType();
    if (type == HOST_OBJECT_TYPE_1011146) {
      // A group: only its children are exported.
    } else if (type == Osphere && cache && !cache->GetDeformCache()) {
      // A sphere that cannot stay native is exported as its cached mesh at the sphere's own
      // matrix, held back by the host bit only if both carry it. The tags found above belong to
      // the sphere, not the cache, so they are not passed on. Spheres with a deformed cache take
      // the general branches below.
      if (canExportNativeSphere(exporter_, object, global))
        exportObjectByType(object, global, exportable, carriesHostBit(object) ? 1 : 0, flag);
      else
        exportObjectByType(cache, global, exportable, carriesHostBit(object) && carriesHostBit(cache) ? 1 : 0, flag);
    } else if (type == Oinstance && object->GetDataInstance()->GetBool(HOST_INSTANCE_RENDER_INSTANCE, FALSE)) {
      // Tested before the caches, so a render instance is resolved through its link and not
      // through generated geometry.
      exportObjectByType(object, global, exportable, carriesHostBit(object) ? 1 : 0, flag);
    } else if (BaseObject* deformed = object->GetDeformCache()) {
      // The deform cache holds the shape after the deformers, so it has to win over the plain
      // cache. Cached objects are placed relative to this one, hence its global matrix as their
      // parent.
      walkHierarchy(deformed, global, 0, visible, &flag);
    } else if (cache) {
      walkHierarchy(cache, global, 0, visible, &flag);
    } else {
      exportObjectByType(object, global, exportable, carriesHostBit(object) ? 1 : 0, flag, tags ? &*tags : nullptr);
    }

    // Reached for every object, hidden ones and groups included, because a child may be switched
    // on by itself. single is not handed down: all children of a linked object are walked.
    if (BaseObject* child = object->GetDown()) walkHierarchy(child, global, 0, visible, &flag);
    walkPath_.pop_back();
    if (single) break;
  }
  return true;
}

bool DocumentWalk::exportObjectByType(BaseObject* object, const Matrix& globalMatrix, LONG exportable, LONG hostBit,
                                      LONG invisible, const ObjectTags* tags) {
  // Being skipped is not an error, so the result is true here as well.
  if (!object || hostBit || !exportable || !exporter_.context) return true;
  ExportContext& context = *exporter_.context;
  const LONG type = object->GetType();

  if (exporter_.pass == areaLightShapePass) {
    if (type != Olight || !exporter_.areaLightShapes) return true;
    if (longParameter(object, HOST_LIGHT_TYPE) != HOST_LIGHT_TYPE_AREA) return true;
    if (longParameter(object, HOST_LIGHT_AREA_SHAPE) != areaShapeObject) return true;
    GeData link;
    object->GetParameter(DescID(HOST_LIGHT_AREA_OBJECT), link);
    // The link is resolved only to a polygon object; anything else yields null and stays off the
    // list.
    if (BaseList2D* shape = link.GetLink(context.document, Opolygon)) exporter_.areaLightShapes->Append(shape);
    return true;
  }
  if (exporter_.pass != mainPass) return true;

  switch (type) {
    case Opolygon:
      // NOTOK means the shape pass did not list the object. Listed ones belong to a light and are
      // not exported as meshes; without a list, none is left out.
      if (!exporter_.areaLightShapes || exporter_.areaLightShapes->Find(object) == NOTOK)
        exportPolygonObject(exporter_, object, globalMatrix, &invisible, tags);
      break;
    case Olight:
      if (object->GetEnabled()) exportLight(exporter_, object, globalMatrix, &invisible);
      break;
    case Oinstance:
    case ID_ZORVAN_INSTANCE_OBJECT:
      followInstance(object, globalMatrix, invisible);
      break;
    case Osphere:
      // A sphere without any cache ends up here too, since the walk has no mesh to send in its
      // place.
      exportNativeSphere(exporter_, object, globalMatrix, 0);
      break;
    case ID_ZORVAN_SECTION_PLANE:
      exportSectionPlane(exporter_, object, globalMatrix);
      break;
    default:
      break;
  }
  return true;
}

void DocumentWalk::followInstance(BaseObject* instance, const Matrix& globalMatrix, LONG invisible) {
  const LONG linkId = instance->GetType() == Oinstance ? HOST_INSTANCE_LINK : ZORVAN_INSTANCE_LINK;
  BaseObject* linked = instance->GetDataInstance()->GetObjectLink(linkId, instance->GetDocument());
  if (!linked || isInHierarchy(instance, linked) || !instance->GetEnabled()) return;
  if (!exporter_.context || !exporter_.context->document) return;
  // Instances that link each other's hierarchies would export them again and again: a link back to an object
  // whose walk is under way is not followed.
  if (std::find(walkPath_.begin(), walkPath_.end(), linked) != walkPath_.end()) {
    // Example: A contains an instance of B, and B contains an instance of A. The path grows to A,
    // instance, B, instance; the second link finds A on it, prints this message and stops.
    GePrint(String("Instance '") + instance->GetName() + String("' links '") + linked->GetName() +
            String("', which contains it through another instance: the instance loop is cut here."));
    return;
  }
  // single keeps the linked object's siblings out. Visibility restarts at 1 because the instance
  // has already passed its own check, so hidden parents of the original do not count, though its
  // own render mode and layer still do.
  walkHierarchy(linked, globalMatrix, 1, 1, &invisible);
}

// Works in whatever pass the exporter is set to, so the caller has to choose the pass first. With
// single set and no object given, only the document's first object and what lies below it are
// walked.
bool walkDocument(SceneExporter& exporter, BaseDocument* document, BaseObject* object, const Matrix& parent,
                  LONG single, LONG invisible) {
  if (!document) return false;
  if (!object) object = document->GetFirstObject();
  return DocumentWalk(exporter).walkHierarchy(object, parent, single, 1, &invisible);
}
