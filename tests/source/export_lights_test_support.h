// What the light-export suites share: an export context and exporter over the harness's document with an empty
// scene root (as the driver makes it), host lights and light tags, and the written text of scene nodes.
#pragma once

#include "olight.h"
#include "platform/host/BaseContainer.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/HostIds.h"
#include "platform/host/harness/HostHarness.h"
#include "sdk/scene/Mesh.h"
#include "sdk/scene/SceneNode.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/WriteOptions.h"
#include "source/PluginIds.h"
#include "source/export/ExportContext.h"
#include "source/export/LightPrimitives.h"
#include "source/export/SceneExporter.h"
#include "source/tag/LightTagIds.h"
#include "tests/source/PluginTestSupport.h"
#include "tests/support/NodeXml.h"
#include "utils/streams/BufferOStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lighttest {

// The settings a new light tag writes.
inline BaseContainer lightTagInitValues() {
  BaseContainer bc;
  bc.SetLong(LIGHTTAG_SPECTRUM, LIGHTTAG_SPECTRUM_RGB);
  bc.SetVector(LIGHTTAG_RGB_COLOUR, Vector(1.0f));
  bc.SetReal(LIGHTTAG_RGB_GAMMA, 2.2f);
  bc.SetReal(LIGHTTAG_UNIFORM_VALUE, 1.0f);
  bc.SetReal(LIGHTTAG_BLACKBODY_TEMPERATURE, 6500.0f);
  bc.SetReal(LIGHTTAG_BLACKBODY_GAIN, 1.0f);
  bc.SetReal(LIGHTTAG_PEAK_MIN, 300.0f);
  bc.SetReal(LIGHTTAG_PEAK_WIDTH, 550.0f);
  bc.SetReal(LIGHTTAG_PEAK_VALUE, 200.0f);
  bc.SetReal(LIGHTTAG_BASE_VALUE, 0.0f);
  bc.SetLong(LIGHTTAG_EMISSION_SCALE_MEASURE, LIGHTTAG_MEASURE_LUMINANCE);
  bc.SetReal(LIGHTTAG_EMISSION_SCALE_VALUE, 100.0f);
  bc.SetBool(LIGHTTAG_IES_PROFILE, FALSE);
  bc.SetBool(LIGHTTAG_USE_EMISSION_SCALE, FALSE);
  bc.SetLong(LIGHTTAG_LIGHT_LAYER, 0);
  return bc;
}

// A host light of the type (with the host's defaults otherwise), placed at mg under parent (top level: null).
inline BaseObject* addLight(BaseDocument* doc, LONG type, const Matrix& mg = Matrix(), BaseObject* parent = nullptr) {
  BaseObject* light = BaseObject::Alloc(Olight);
  light->GetDataInstance()->SetLong(LIGHT_TYPE, type);
  light->SetMl(mg);
  doc->InsertObject(light, parent, nullptr);
  return light;
}

inline BaseObject* addAreaLight(BaseDocument* doc, LONG shape, const Vector& size, const Matrix& mg = Matrix()) {
  BaseObject* light = addLight(doc, LIGHT_TYPE_AREA, mg);
  BaseContainer* bc = light->GetDataInstance();
  bc->SetLong(LIGHT_AREADETAILS_SHAPE, shape);
  bc->SetReal(LIGHT_AREADETAILS_SIZEX, size.x);
  bc->SetReal(LIGHT_AREADETAILS_SIZEY, size.y);
  bc->SetReal(LIGHT_AREADETAILS_SIZEZ, size.z);
  return light;
}

// A light tag on the light holding these settings (a bare node of the tag's id reads as the tag's own does).
inline BaseTag* addLightTag(BaseObject* light, const BaseContainer& settings) {
  BaseTag* tag = light->MakeTag(ID_LIGHT_TAG);
  tag->SetData(settings, FALSE);
  return tag;
}

// The elements of an SDK vector, for the matchers.
template <class T>
std::vector<T> items(const Zorvan::Vector<T>& v) {
  return std::vector<T>(v.begin(), v.end());
}

// What the mesh of an area light of a primitive shape is, for the sizes 2 x 1 x 0.6 in renderer units: the
// model's name (the host's primitive's), its triangles and quads (the host's primitives with 50 segments
// around), and where every vertex lies in renderer axes. Discs and cylinders have the radius (2 + 1) / 4,
// spheres (2 + 1 + 0.6) / 6; flat and round shapes face the light's +Z axis, which is the renderer's +Y.
struct AreaCase {
  const char* name;
  LONG shape;
  const char* model;
  size_t triangles;
  size_t quads;
  std::function<bool(const Vec3f&)> onShape;
};

inline bool near(double a, double b) { return std::fabs(a - b) < 1e-5; }
inline double radial(const Vec3f& v) { return std::sqrt(double(v.x) * v.x + double(v.z) * v.z); }
inline double length(const Vec3f& v) { return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z); }

inline const std::vector<AreaCase>& areaShapeCases() {
  static const std::vector<AreaCase> cases{
      {"Disc", AREA_LIGHT_SHAPE_DISC, "Disc", 50, 0,
       [](const Vec3f& v) { return v.y == 0.0f && (radial(v) < 1e-9 || near(radial(v), 0.75)); }},
      {"Rectangle", AREA_LIGHT_SHAPE_RECTANGLE, "Plane", 0, 1,
       [](const Vec3f& v) { return near(std::fabs(v.x), 1.0) && v.y == 0.0f && near(std::fabs(v.z), 0.5); }},
      {"Sphere", AREA_LIGHT_SHAPE_SPHERE, "Sphere", 100, 1150, [](const Vec3f& v) { return near(length(v), 0.6); }},
      {"Cylinder", AREA_LIGHT_SHAPE_CYLINDER, "Cylinder", 100, 50,
       [](const Vec3f& v) { return near(std::fabs(v.y), 0.3) && (radial(v) < 1e-9 || near(radial(v), 0.75)); }},
      {"Cube", AREA_LIGHT_SHAPE_CUBE, "Cube", 0, 6,
       [](const Vec3f& v) {
         return near(std::fabs(v.x), 1.0) && near(std::fabs(v.y), 0.3) && near(std::fabs(v.z), 0.5);
       }},
      {"Hemisphere", AREA_LIGHT_SHAPE_HEMISPHERE, "Sphere", 50, 550,
       [](const Vec3f& v) { return near(length(v), 0.6) && v.z >= -1e-7f; }},
  };
  return cases;
}

// Whether the mesh is the one of the case: polygon counts, corner vertices (corners are not merged) on the
// shape, one material slot.
inline ::testing::AssertionResult isAreaShapeMesh(const Zorvan::Mesh& mesh, const AreaCase& c) {
  if (mesh.triangles.size() != c.triangles || mesh.quads.size() != c.quads)
    return ::testing::AssertionFailure() << mesh.triangles.size() << " triangles and " << mesh.quads.size() << " quads";
  if (mesh.verts.size() != 3 * c.triangles + 4 * c.quads)
    return ::testing::AssertionFailure() << mesh.verts.size() << " vertices";
  for (const Vec3f& v : mesh.verts)
    if (!c.onShape(v)) return ::testing::AssertionFailure() << "vertex " << v.x << " " << v.y << " " << v.z;
  if (mesh.used_materials.size() != 1 || mesh.used_materials[0] != Zorvan::String("default0"))
    return ::testing::AssertionFailure() << "material names";
  return ::testing::AssertionSuccess();
}

// An export context and exporter over the harness's document, with the scene root that the driver would have
// made; the converters can be called on it directly.
class LightExportTest : public testing::Test {
 protected:
  LightExportTest() { start(); }

  BaseDocument* doc() { return host_.document(); }
  ExportContext& context() { return *context_; }
  SceneExporter& exporter() { return *exporter_; }
  Zorvan::SceneNodeRoot& root() { return *exporter_->root; }
  const Zorvan::Vector<Reference<Zorvan::SceneNode>>& nodes() { return root().getChildren(); }

  // A new context and exporter (after the document has changed, say its unit).
  void start() {
    exporter_.reset();
    context_ = std::make_unique<ExportContext>(doc(), Filename((dir_ / "scene.zvs").c_str()), nullptr, 0, 800, 600, 0,
                                               0, 0, 0);
    exporter_ = std::make_unique<SceneExporter>();
    exporter_->setContext(context_.get());
    exporter_->root = new Zorvan::SceneNodeRoot();
  }

  // The root's children of one node type, in order.
  std::vector<Zorvan::SceneNode*> nodesOfType(int32_t type) {
    std::vector<Zorvan::SceneNode*> found;
    for (const Reference<Zorvan::SceneNode>& node : nodes())
      if (node->getType() == type) found.push_back(node.get());
    return found;
  }

  HostHarness host_;
  testsupport::TemporaryFolder dir_{"zv_export_lights"};
  std::unique_ptr<ExportContext> context_;
  std::unique_ptr<SceneExporter> exporter_;
};

}  // namespace lighttest
