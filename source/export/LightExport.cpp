#include "source/export/LightExport.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/export/EmitterMaterials.h"
#include "source/export/ExportContext.h"
#include "source/export/GeometryNodes.h"
#include "source/export/LightPrimitives.h"
#include "source/export/MaterialGroups.h"
#include "source/export/ModelPlacement.h"
#include "source/export/SceneExporter.h"
#include "source/export/TemporaryLightGeometry.h"

#include <cstdint>
#include <memory>

namespace {

// Light geometry is shared apart from ordinary objects of the same shape, and every slot of its mesh takes the
// light material.
constexpr LONG LIGHT_MODE = 1;
// The omni light's sphere is 0.01 renderer units in radius.
constexpr Real OMNI_RADIUS = 0.01f;

struct FreeObject {
  void operator()(BaseObject* object) const { BaseObject::Free(object); }
};

LONG readLong(BaseObject* light, LONG id) {
  GeData value;
  light->GetParameter(DescID(id), value);
  return value.GetLong();
}

// The polygon object the light links as its shape, when it lies in the document.
BaseObject* linkedShapeObject(BaseObject* light, BaseDocument* document) {
  if (!document) return nullptr;
  return static_cast<BaseObject*>(light->GetDataInstance()->GetLink(HOST_LIGHT_AREA_OBJECT, document, Opolygon));
}

// The light's emitter material, the mesh of the polygon object and the model that places it.
bool exportLightGeometry(SceneExporter& exporter, BaseObject* object, LONG kind, BaseObject* light,
                         const Matrix& placement, const LONG* invisible) {
  makeLightEmitterMaterial(exporter, light);
  ExportContext& context = *exporter.context;
  MaterialSlots slots;
  slots.materialNodes = &context.materialNodes;
  slots.defaultMaterialUid = context.defaultMaterialUid;
  slots.lightMaterialUid = context.lightMaterialUid;
  const std::uint32_t meshUid = exportSharedMesh(exporter, object, LIGHT_MODE, slots);
  return exportModelNode(exporter, object, meshUid, kind, light, slots.uids, placement, invisible ? *invisible : 0);
}

// Makes the primitive editable in a document of its own and exports the resulting polygon object.
bool exportLightPrimitive(SceneExporter& exporter, const LightPrimitive& primitive, LONG kind, BaseObject* light,
                          const Matrix& globalMatrix, const LONG* invisible) {
  TemporaryLightGeometry geometry(primitive);
  if (!geometry.polygonObject()) return false;
  return exportLightGeometry(exporter, geometry.polygonObject(), kind, light, globalMatrix, invisible);
}

}  // namespace

bool exportLight(SceneExporter& exporter, BaseObject* light, const Matrix& globalMatrix, const LONG* invisible) {
  if (!light || !exporter.context) return false;
  switch (readLong(light, HOST_LIGHT_TYPE)) {
    case HOST_LIGHT_TYPE_SPOT:
      return exportSpotLight(exporter, light, globalMatrix, invisible);
    case HOST_LIGHT_TYPE_AREA:
      if (readLong(light, HOST_LIGHT_AREA_SHAPE) == AREA_LIGHT_SHAPE_OBJECT)
        return exportAreaLightObjectShape(exporter, light, globalMatrix, invisible);
      return exportAreaLightPrimitive(exporter, light, globalMatrix, invisible);
    case HOST_LIGHT_TYPE_OMNI:
      exportOmniLight(exporter, light, globalMatrix);
      return true;
    default:
      return false;
  }
}

void exportOmniLight(SceneExporter& exporter, BaseObject* light, const Matrix& globalMatrix) {
  // The temporary sphere lies in no document; it goes when its node is made, also when that fails.
  std::unique_ptr<BaseObject, FreeObject> sphere(BaseObject::Alloc(Osphere));
  if (!sphere) return;
  // The sphere export multiplies the radius by the unit scale again.
  sphere->GetDataInstance()->SetReal(HOST_SPHERE_RADIUS, OMNI_RADIUS / exporter.context->unitScale);
  makeLightEmitterMaterial(exporter, light);
  exportNativeSphere(exporter, sphere.get(), globalMatrix, TRUE);
}

bool exportSpotLight(SceneExporter& exporter, BaseObject* light, const Matrix& globalMatrix, const LONG* invisible) {
  return exportLightPrimitive(exporter, spotLightPrimitive(exporter.context->unitScale), MODEL_KIND_SPOT_LIGHT, light,
                              globalMatrix, invisible);
}

bool exportAreaLightPrimitive(SceneExporter& exporter, BaseObject* light, const Matrix& globalMatrix,
                              const LONG* invisible) {
  const BaseContainer& settings = *light->GetDataInstance();
  LightPrimitive primitive;
  if (!areaLightPrimitive(readLong(light, HOST_LIGHT_AREA_SHAPE), settings.GetReal(HOST_LIGHT_AREA_SIZE_X),
                          settings.GetReal(HOST_LIGHT_AREA_SIZE_Y), settings.GetReal(HOST_LIGHT_AREA_SIZE_Z),
                          primitive))
    return false;
  return exportLightPrimitive(exporter, primitive, MODEL_KIND_AREA_LIGHT, light, globalMatrix, invisible);
}

bool exportAreaLightObjectShape(SceneExporter& exporter, BaseObject* light, const Matrix& /*globalMatrix*/,
                                const LONG* invisible) {
  BaseDocument* document = exporter.context->document;
  BaseObject* shape = linkedShapeObject(light, document);
  if (!shape) return false;
  return exportLightGeometry(exporter, shape, MODEL_KIND_AREA_LIGHT, light, shape->GetMg(), invisible);
}
