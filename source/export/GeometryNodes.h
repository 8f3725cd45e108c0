// The scene nodes of the document's geometry objects: polygon objects as mesh nodes (one per distinct
// geometry, shared between objects) with one model each (or an exit-portal model), host spheres as native
// sphere nodes, and section-plane objects as section-plane nodes.
#pragma once

#include "c4d.h"
#include "sdk/scene/Mesh.h"
#include "utils/refcounting/Reference.h"
#include "utils/containers/ZorvanVector.h"

#include <cstdint>

class BaseObject;
class MaterialGroups;
class SceneExporter;
struct MaterialSlots;
struct ObjectTags;

// Exports one polygon object placed at the global matrix: its materials, its mesh node (unless an object of
// equal geometry made one in this export) and its model; nothing for an object without polygons. invisible
// points to the walk's invisible-to-camera flag; tags are the object's tags when the walk found them already.
// Returns true.
bool exportPolygonObject(SceneExporter& exporter, BaseObject* object, const Matrix& globalMatrix, const LONG* invisible,
                         const ObjectTags* tags = nullptr);

// The uid of the mesh node of the object's geometry: the node made earlier in this export for an object of
// equal geometry key (counted in the exporter's instancesExported), else a new node of the converted mesh.
// light set converts light geometry, every slot taking the light material. Appends one material uid per
// material group to slots. groups: the object's material groups when the caller has worked them out already.
std::uint32_t exportSharedMesh(SceneExporter& exporter, BaseObject* object, LONG light, MaterialSlots& slots,
                               const MaterialGroups* groups = nullptr);

// Adds a mesh node for the object's mesh, smoothed when the object has a Phong tag and subdivided as its
// subdivision tag says, and returns its uid. tags: the object's tags when they have been found already.
std::uint32_t makeMeshNode(SceneExporter& exporter, BaseObject* object, const Reference<Zorvan::Mesh>& mesh,
                           const ObjectTags* tags = nullptr);

// Whether a host sphere placed at the matrix is exported as a native sphere: uniformly scaled, rendered as a
// perfect sphere, not a hemisphere, and not for the GPU.
bool canExportNativeSphere(SceneExporter& exporter, BaseObject* sphere, const Matrix& globalMatrix);
// The first axis's length goes to length; true when the three axes have one length.
bool hasUniformScale(SceneExporter& exporter, const Matrix& globalMatrix, Real& length);
// Adds a sphere node at the matrix's offset (or along its motion-blur keyframes) with the scaled radius, and
// the light material (light set), the material of the sphere's texture tag or the default material.
bool exportNativeSphere(SceneExporter& exporter, BaseObject* sphere, const Matrix& globalMatrix, LONG light);

// Adds a section-plane node through the matrix's offset, cutting across the object's z axis.
bool exportSectionPlane(SceneExporter& exporter, BaseObject* sectionPlane, const Matrix& globalMatrix);

// Adds the export's one "Exit Portal" material node, the first time it is needed.
void makeExitPortalMaterial(SceneExporter& exporter);
// Adds the model of an exit portal: every material slot takes the exit-portal material; placed statically.
bool exportExitPortalModel(SceneExporter& exporter, BaseObject* object, std::uint32_t meshUid,
                           const Matrix& globalMatrix, const Zorvan::Vector<std::uint32_t>& materialUids);
