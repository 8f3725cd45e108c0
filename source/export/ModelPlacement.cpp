#include "source/export/ModelPlacement.h"

#include "c4d.h"
#include "sdk/material/Rotation.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "source/export/ExportContext.h"
#include "source/export/MaterialGroups.h"
#include "source/export/ModelEmission.h"
#include "source/export/MotionBlurTagLookup.h"
#include "source/export/SceneExporter.h"
#include "source/export/VectorConversion.h"
#include "source/tag/LightTagIds.h"
#include "utils/math/SameBits.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// The host's animation flags for evaluating the document at another time.
constexpr LONG animateFlags = 8;
// The longest shutter interval, in frames, that the sampling can count.
constexpr Real maxSampledFrames = 2147483520.0f;

// A model's rotation of the nine entries row by row: the one placed last when its entries are the same bit for bit
// (it writes the same text), else a new one, which the next model may share.
Reference<Zorvan::Rotation> placedRotation(SceneExporter& exporter, const double (&entries)[9]) {
  const Zorvan::MatrixRotation* last = exporter.lastPlacedRotation.get();
  if (!last || !sameBits(last->matrix, entries)) {
    exporter.lastPlacedRotation = new Zorvan::MatrixRotation(entries[0], entries[1], entries[2], entries[3], entries[4],
                                                             entries[5], entries[6], entries[7], entries[8]);
  }
  return exporter.lastPlacedRotation;
}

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

// The walk multiplies the matrices of the hierarchy itself, so the matrix it hands in for the object in its own
// place may differ from the host's in the last bits.
bool sameWithinRounding(const Matrix& a, const Matrix& b) {
  auto close = [](const Vector& p, const Vector& q) {
    auto near = [](Real x, Real y) { return std::fabs(x - y) <= 1e-5f * std::max({1.0f, std::fabs(x), std::fabs(y)}); };
    return near(p.x, q.x) && near(p.y, q.y) && near(p.z, q.z);
  };
  return close(a.off, b.off) && close(a.v1, b.v1) && close(a.v2, b.v2) && close(a.v3, b.v3);
}

// The inverse of a host matrix, worked out in double precision; nothing when its 3x3 part is singular.
std::optional<Matrix> inverseOf(const Matrix& m) {
  const double a = m.v1.x, b = m.v2.x, c = m.v3.x;
  const double d = m.v1.y, e = m.v2.y, f = m.v3.y;
  const double g = m.v1.z, h = m.v2.z, i = m.v3.z;
  const double cofactorA = e * i - f * h, cofactorB = f * g - d * i, cofactorC = d * h - e * g;
  const double determinant = a * cofactorA + b * cofactorB + c * cofactorC;
  if (!std::isfinite(determinant) || determinant == 0.0) return std::nullopt;
  const double k = 1.0 / determinant;
  // Rows of the inverse of [a b c; d e f; g h i]; the host's axes are its columns.
  const double r[3][3] = {{cofactorA * k, (c * h - b * i) * k, (b * f - c * e) * k},
                          {cofactorB * k, (a * i - c * g) * k, (c * d - a * f) * k},
                          {cofactorC * k, (b * g - a * h) * k, (a * e - b * d) * k}};
  Matrix inverse{Vector(), Vector(Real(r[0][0]), Real(r[1][0]), Real(r[2][0])),
                 Vector(Real(r[0][1]), Real(r[1][1]), Real(r[2][1])),
                 Vector(Real(r[0][2]), Real(r[1][2]), Real(r[2][2]))};
  inverse.off = -inverse.TransformDirection(m.off);
  return inverse;
}

}  // namespace

bool exportModelNode(SceneExporter& exporter, BaseObject* object, std::uint32_t meshUid, LONG kind, BaseObject* light,
                     const Zorvan::Vector<std::uint32_t>& materialUids, Matrix globalMatrix, LONG invisible,
                     const MaterialGroups* groups) {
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

  if (sampleMotionBlurTransforms(model->keyframes, object, globalMatrix, context, Vector(),
                                 groups ? &groups->tags() : nullptr))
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
    if (groups)
      gatherObjectMaterials(*groups, materials);
    else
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
  const double entries[9] = {m.v1.x, m.v3.x, m.v2.x,  //
                             m.v1.z, m.v3.z, m.v2.z,  //
                             m.v1.y, m.v3.y, m.v2.y};
  model.rotation = placedRotation(exporter, entries);
}

void setMotionBlurModelScale(SceneExporter& exporter, Zorvan::SceneNodeModel& model, const Matrix& m) {
  const double entries[9] = {m.v1.Len(), 0.0,        0.0,  //
                             0.0,        m.v3.Len(), 0.0,  //
                             0.0,        0.0,        m.v2.Len()};
  model.rotation = placedRotation(exporter, entries);
}

bool sampleMotionBlurTransforms(Zorvan::Vector<Zorvan::KeyFrame>& keyframes, BaseObject* object,
                                const Matrix& globalMatrix, ExportContext& context, const Vector& positionOffset,
                                const ObjectTags* objectTags) {
  if (!object) return false;
  Real factor = 1.0f;
  if (!findAncestorTagParam(object, factor, objectTags)) return false;
  BaseDocument* document = context.document;
  if (!document) return false;

  const LONG fps = document->GetFps();
  const Real span = Real(fps) * context.shutterTime * factor;
  // Without a positive interval there is nothing to sample: the object is placed statically. (A span
  // beyond the frame numbers, infinite or not a number, gives no count of samples either.)
  if (!(span > 0.0f) || !(span < maxSampledFrames)) return false;
  const LONG n = LONG(std::floor(span + 0.5f));

  // The matrix handed in places this copy of the object: an instance puts it elsewhere than the object itself
  // stands. Each sample keeps that placement relative to the object's own movement.
  const Matrix own = object->GetMg();
  std::optional<Matrix> toPlacement;
  if (!sameWithinRounding(globalMatrix, own)) {
    const std::optional<Matrix> inverse = inverseOf(own);
    if (!inverse) return false;
    toPlacement = globalMatrix * *inverse;
  }
  auto placement = [&]() { return toPlacement ? *toPlacement * object->GetMg() : object->GetMg(); };

  const Real s = context.unitScale;
  keyframes.push_back(sampledKeyframe(placement(), s, positionOffset, 0.0));
  for (LONG i = 1; i < n; ++i) {
    animateTopLevelObjects(document, BaseTime(context.frame + i, fps));
    keyframes.push_back(sampledKeyframe(placement(), s, positionOffset, double(i) / double(n)));
  }
  animateTopLevelObjects(document, BaseTime(context.frame + n, fps));
  keyframes.push_back(sampledKeyframe(placement(), s, positionOffset, 1.0));
  animateTopLevelObjects(document, BaseTime(context.frame, fps));
  return true;
}

void animateTopLevelObjects(BaseDocument* document, const BaseTime& time) {
  if (!document) return;
  for (BaseObject* op = document->GetFirstObject(); op; op = op->GetNext())
    document->AnimateObject(op, time, animateFlags);
}
