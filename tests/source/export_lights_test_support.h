// What the light-export suites share: an export context and exporter over the harness's document with an empty
// scene root (as the driver makes it), host lights and light tags, and the written text of scene nodes.
#pragma once

#include "platform/host/BaseContainer.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/HostIds.h"
#include "platform/host/harness/HostHarness.h"
#include "sdk/scene/SceneNode.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/WriteOptions.h"
#include "source/PluginIds.h"
#include "source/export/ExportContext.h"
#include "source/export/SceneExporter.h"
#include "source/tag/LightTagIds.h"
#include "tests/source/PluginTestSupport.h"
#include "utils/BufferOStream.h"

#include <gtest/gtest.h>

#include <cstdint>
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
  light->GetDataInstance()->SetLong(HOST_LIGHT_TYPE, type);
  light->SetMl(mg);
  doc->InsertObject(light, parent, nullptr);
  return light;
}

inline BaseObject* addAreaLight(BaseDocument* doc, LONG shape, const Vector& size, const Matrix& mg = Matrix()) {
  BaseObject* light = addLight(doc, HOST_LIGHT_TYPE_AREA, mg);
  BaseContainer* bc = light->GetDataInstance();
  bc->SetLong(HOST_LIGHT_AREA_SHAPE, shape);
  bc->SetReal(HOST_LIGHT_AREA_SIZE_X, size.x);
  bc->SetReal(HOST_LIGHT_AREA_SIZE_Y, size.y);
  bc->SetReal(HOST_LIGHT_AREA_SIZE_Z, size.z);
  return light;
}

// A light tag on the light holding these settings (a bare node of the tag's id reads as the tag's own does).
inline BaseTag* addLightTag(BaseObject* light, const BaseContainer& settings) {
  BaseTag* tag = light->MakeTag(ID_LIGHT_TAG);
  tag->SetData(settings, FALSE);
  return tag;
}

// The element a scene node writes, references by uid.
inline std::string written(const Zorvan::SceneNode& node, unsigned depth = 0) {
  Zorvan::BufferOStream stream;
  Zorvan::WriteOptions options;
  options.referencesByUID = true;
  node.writeXML(stream, depth, options);
  return stream.buffer().toStdString();
}

// The elements of an SDK vector, for the matchers.
template <class T>
std::vector<T> items(const Zorvan::Vector<T>& v) {
  return std::vector<T>(v.begin(), v.end());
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
  plugintest::TempDir dir_{"zv_export_lights"};
  std::unique_ptr<ExportContext> context_;
  std::unique_ptr<SceneExporter> exporter_;
};

}  // namespace lighttest
