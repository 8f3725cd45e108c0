// Model nodes: the node that places one exported mesh in the scene with its materials, its static transform
// or the keyframes sampled over the shutter interval, its visibility to the camera, and the emission scales
// and IES profiles of its light tag or of its custom materials.
#pragma once

#include "c4d.h"
#include "sdk/scene/KeyFrame.h"
#include "sdk/scene/SceneNodeModel.h"
#include "utils/refcounting/Reference.h"
#include "utils/containers/ZorvanVector.h"

#include <cstdint>

class BaseDocument;
class BaseObject;
class MaterialGroups;
class ExportContext;
class SceneExporter;
struct ObjectTags;

// What a model places: the geometry of a spot light or an area light, or an ordinary polygon object.
constexpr LONG MODEL_KIND_SPOT_LIGHT = 1;
constexpr LONG MODEL_KIND_AREA_LIGHT = 2;
constexpr LONG MODEL_KIND_OBJECT = 3;

// Adds the model of the mesh node meshUid made from object to the root and returns true. Light geometry
// (kinds 1 and 2) needs the light (false at once without one) and takes the light material in every slot;
// an ordinary object takes materialUids as they are. invisible is the invisible-to-camera flag of the walk.
// groups, when given, are the object's material groups already worked out.
bool exportModelNode(SceneExporter& exporter, BaseObject* object, std::uint32_t meshUid, LONG kind, BaseObject* light,
                     const Zorvan::Vector<std::uint32_t>& materialUids, Matrix globalMatrix, LONG invisible,
                     const MaterialGroups* groups = nullptr);

// Static placement: one keyframe at the matrix's offset and the whole 3x3 part (scale, rotation and shear) as
// the model's rotation.
void setModelTransform(SceneExporter& exporter, Zorvan::SceneNodeModel& model, const Matrix& globalMatrix);
// For sampled keyframes, which carry position and rotation: the model's rotation is only the axis lengths.
void setMotionBlurModelScale(SceneExporter& exporter, Zorvan::SceneNodeModel& model, const Matrix& globalMatrix);

// Samples the object's global transform over the shutter interval into keyframes (times 0 .. 1) when the
// object or one above it carries the host's motion-blur tag, and returns true; otherwise, or when the
// shutter gives no positive finite interval, returns false and appends nothing. Every sample takes the
// object's global matrix from the host at the sample's time; when globalMatrix (the placement at the exported
// frame) differs from the object's own, as for an instance, each sample is carried over to that placement.
// positionOffset, in host axes and renderer units, is subtracted from every position. The document is animated to
// the sample times and brought back to the exported frame before it returns. objectTags: the object's own tags
// when they have been found already.
bool sampleMotionBlurTransforms(Zorvan::Vector<Zorvan::KeyFrame>& keyframes, BaseObject* object,
                                const Matrix& globalMatrix, ExportContext& context, const Vector& positionOffset,
                                const ObjectTags* objectTags = nullptr);

// Lets the host animate every top-level object of the document (and what lies below them) to the time.
void animateTopLevelObjects(BaseDocument* document, const BaseTime& time);
