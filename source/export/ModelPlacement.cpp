#include "source/export/ModelPlacement.h"

#include "platform/host/Animation.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "sdk/material/Rotation.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "source/export/ConversionHelpers.h"
#include "source/export/ExportContext.h"
#include "source/export/MaterialGroups.h"
#include "source/export/ModelEmission.h"
#include "source/export/MotionBlurTagLookup.h"
#include "source/export/SceneExporter.h"
#include "source/tag/LightTagIds.h"

#include <cmath>
#include <vector>

namespace {

// The host's animation flags for evaluating the document at another time.
constexpr LONG animateFlags = 8;
// The longest shutter interval, in frames, that the sampling can count.
constexpr Real maxSampledFrames = 2147483520.0f;

Zorvan::KeyFrame sampledKeyframe(const Matrix& mg, Real unitScale, const Vector& positionOffset, double time) {
  Zorvan::KeyFrame key;
  key.pos = toZorvanVector(mg.off * unitScale - positionOffset, true);
  key.time = time;
  Vector axis;
  Real angle = 0.0f;
  MatrixToAxisAngle(mg, &axis, &angle);
  key.axis = toZorvanVector(axis, true);
  key.angle = double(angle);
  return key;
}

}  // namespace

bool exportModelNode(SceneExporter& exporter, BaseObject* object, std::uint32_t meshUid, LONG kind, BaseObject* light,
                     const Zorvan::Vector<std::uint32_t>& materialUids, Matrix globalMatrix, LONG invisible) {
  if (kind != MODEL_KIND_OBJECT && !light) return false;
  if (!object || !exporter.context || !exporter.root) return false;
  ExportContext& context = *exporter.context;

  Reference<Zorvan::SceneNodeModel> model(new Zorvan::SceneNodeModel());
  model->setName(toZorvanString(object->GetName()));
  model->invisible_to_camera = invisible != 0;
  model->setGeometryUID(meshUid);

  if (kind == MODEL_KIND_OBJECT) {
    model->setMaterialUIDs(materialUids);
  } else {
    Zorvan::Vector<std::uint32_t> lightUids;
    for (std::uint64_t i = 0; i < materialUids.size(); ++i) lightUids.push_back(context.lightMaterialUid);
    model->setMaterialUIDs(lightUids);
  }

  if (sampleMotionBlurTransforms(model->keyframes, object, globalMatrix, context, Vector()))
    setMotionBlurModelScale(exporter, *model, globalMatrix);
  else
    setModelTransform(exporter, *model, globalMatrix);

  BaseTag* lightTag = light ? light->GetTag(ID_LIGHT_TAG) : nullptr;
  if (kind == MODEL_KIND_AREA_LIGHT) {
    addLightTagEmission(exporter, *model, lightTag);
  } else if (kind == MODEL_KIND_SPOT_LIGHT) {
    const bool ownProfile = lightTag && lightTag->GetDataInstance()->GetBool(LIGHTTAG_IES_PROFILE, FALSE);
    addLightTagEmission(exporter, *model, lightTag);
    if (!ownProfile)
      makeIESProfile(exporter, *model, context.lightMaterialUid, toZorvanString(defaultIesProfilePath().GetString()));
  } else {
    std::vector<BaseMaterial*> materials;
    gatherObjectMaterials(exporter, materials, object);
    addMaterialEmission(exporter, *model, materials);
  }

  exporter.root->addChild(model);
  return true;
}

void setModelTransform(SceneExporter& exporter, Zorvan::SceneNodeModel& model, const Matrix& m) {
  const Real s = exporter.context ? exporter.context->unitScale : 1.0f;
  Zorvan::KeyFrame key;
  key.pos = Vec3d{double(s * m.off.x), double(s * m.off.z), double(s * m.off.y)};
  key.time = 0.0;
  key.axis = Vec3d{0.0, 0.0, 1.0};
  key.angle = 0.0;
  model.keyframes.push_back(key);
  // The host's 3x3 part with its second and third rows and columns exchanged.
  model.rotation = new Zorvan::MatrixRotation(m.v1.x, m.v3.x, m.v2.x,  //
                                              m.v1.z, m.v3.z, m.v2.z,  //
                                              m.v1.y, m.v3.y, m.v2.y);
}

void setMotionBlurModelScale(SceneExporter& /*exporter*/, Zorvan::SceneNodeModel& model, const Matrix& m) {
  model.rotation = new Zorvan::MatrixRotation(m.v1.Len(), 0.0, 0.0,  //
                                              0.0, m.v3.Len(), 0.0,  //
                                              0.0, 0.0, m.v2.Len());
}

bool sampleMotionBlurTransforms(Zorvan::Vector<Zorvan::KeyFrame>& keyframes, BaseObject* object,
                                const Matrix& /*globalMatrix*/, ExportContext& context, const Vector& positionOffset) {
  if (!object) return false;
  Real factor = 1.0f;
  if (!findAncestorTagParam(object, factor)) return false;
  BaseDocument* document = context.document;
  if (!document) return false;

  const LONG fps = document->GetFps();
  const Real span = Real(fps) * context.shutterTime * factor;
  // Without a positive interval there is nothing to sample: the object is placed statically. (A span
  // beyond the frame numbers, infinite or not a number, gives no count of samples either.)
  if (!(span > 0.0f) || !(span < maxSampledFrames)) return false;
  const LONG n = LONG(std::floor(span + 0.5f));

  const Real s = context.unitScale;
  keyframes.push_back(sampledKeyframe(object->GetMg(), s, positionOffset, 0.0));
  for (LONG i = 1; i < n; ++i) {
    animateTopLevelObjects(document, BaseTime(context.frame + i, fps));
    keyframes.push_back(sampledKeyframe(object->GetMg(), s, positionOffset, double(i) / double(n)));
  }
  animateTopLevelObjects(document, BaseTime(context.frame + n, fps));
  keyframes.push_back(sampledKeyframe(object->GetMg(), s, positionOffset, 1.0));
  animateTopLevelObjects(document, BaseTime(context.frame, fps));
  return true;
}

void animateTopLevelObjects(BaseDocument* document, const BaseTime& time) {
  if (!document) return;
  for (BaseObject* op = document->GetFirstObject(); op; op = op->GetNext())
    document->AnimateObject(op, time, animateFlags);
}
