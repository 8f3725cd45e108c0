// How the renderer maps rendered light to display values: linear, Reinhard or a camera response curve. Every
// kind's parameters are kept whatever the kind, and only the active kind's are written.
#pragma once

#include "sdk/scene/SceneNode.h"

namespace Zorvan {

enum TonemappingType : int32_t {
  TONEMAPPING_LINEAR = 1000,
  TONEMAPPING_REINHARD = 1001,
  TONEMAPPING_CAMERA = 1002,
};

class SceneNodeTonemapping : public SceneNode {
 public:
  // Linear with scale 1.
  SceneNodeTonemapping();
  // Linear.
  explicit SceneNodeTonemapping(double scale);
  // Reinhard.
  SceneNodeTonemapping(double pre_scale, double post_scale, double burn);
  // Camera response.
  SceneNodeTonemapping(const String& response_function_path, double film_iso, double ev_adjust);
  ~SceneNodeTonemapping() override;

  int32_t getType() const override { return NODE_TYPE_TONEMAPPING; }
  Reference<SceneNode> clone() const override;
  void remapReferences(const UIDNodeMap& map) override;
  void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;
  void doVisit(NodeVisitor& visitor) override;
  uint32_t getMaxLayerIndex() const override { return 0; }
  bool referencesNode(const SceneNode* node) const override;
  Vector<uint32_t> getDependencyUIDs() const override;
  bool doIsEqual(const SceneNode& other) const override;

  double scale = 1.0;
  double pre_scale = 4.0;
  double post_scale = 1.0;
  double burn = 6.0;
  // Relative to the renderer's folder; written as stored.
  String response_function_path{"data/camera_response_functions/dscs315.txt"};
  double film_iso = 200.0;
  double ev_adjust = 0.0;
  int32_t tonemapping_type = TONEMAPPING_LINEAR;
};

}  // namespace Zorvan
