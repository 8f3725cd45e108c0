/*
 * Keeps the parameters of three tone mapping kinds side by side, with tonemapping_type choosing
 * the active one. The constructors pick the kind by their arguments, and writing emits the active
 * kind's parameters alone. Copying and comparing take in all parameters, so switching the kind on
 * a copy finds the same values as on the original. The node refers to no others, and of the
 * visitor passes it handles just the uid offset.
 */
#include "sdk/scene/SceneNodeTonemapping.h"

#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

SceneNodeTonemapping::SceneNodeTonemapping() { setName(String("Tone Mapping")); }

// Like the two constructors below, delegates to the default one for the name and then sets its own
// kind. The parameters of the other kinds keep their defaults. this-> is needed because the
// arguments hide the fields of the same name.
SceneNodeTonemapping::SceneNodeTonemapping(double scale) : SceneNodeTonemapping() {
  tonemapping_type = TONEMAPPING_LINEAR;
  this->scale = scale;
}

// Three plain numbers select Reinhard, in the order pre_scale, post_scale, burn; all are doubles,
// so a swapped pair compiles without complaint.
SceneNodeTonemapping::SceneNodeTonemapping(double pre_scale, double post_scale, double burn) : SceneNodeTonemapping() {
  tonemapping_type = TONEMAPPING_REINHARD;
  this->pre_scale = pre_scale;
  this->post_scale = post_scale;
  this->burn = burn;
}

SceneNodeTonemapping::SceneNodeTonemapping(const String& response_function_path, double film_iso, double ev_adjust)
    : SceneNodeTonemapping() {
  tonemapping_type = TONEMAPPING_CAMERA;
  this->response_function_path = response_function_path;
  this->film_iso = film_iso;
  this->ev_adjust = ev_adjust;
}

SceneNodeTonemapping::~SceneNodeTonemapping() = default;

// Starts from a default linear node, so the kind has to be copied along with the values; without
// it a camera node's copy would be written as linear.
Reference<SceneNode> SceneNodeTonemapping::clone() const {
  Reference<SceneNodeTonemapping> copy(new SceneNodeTonemapping());
  copyBaseFieldsTo(*copy);
  copy->scale = scale;
  copy->pre_scale = pre_scale;
  copy->post_scale = post_scale;
  copy->burn = burn;
  copy->response_function_path = response_function_path;
  copy->film_iso = film_iso;
  copy->ev_adjust = ev_adjust;
  copy->tonemapping_type = tonemapping_type;
  return copy;
}

void SceneNodeTonemapping::remapReferences(const UIDNodeMap&) {}

void SceneNodeTonemapping::writeXML(OStream& stream, unsigned depth, const WriteOptions&) const {
  writeOpenTag(stream, depth, "tonemapping");
  writeUIDAndName(stream, depth + 1);
  switch (tonemapping_type) {
    case TONEMAPPING_LINEAR:
      writeOpenTag(stream, depth + 1, "linear");
      writeDoubleElement(stream, depth + 2, "scale", scale);
      writeCloseTag(stream, depth + 1, "linear");
      break;
    case TONEMAPPING_REINHARD:
      writeOpenTag(stream, depth + 1, "reinhard");
      writeDoubleElement(stream, depth + 2, "pre_scale", pre_scale);
      writeDoubleElement(stream, depth + 2, "post_scale", post_scale);
      writeDoubleElement(stream, depth + 2, "burn", burn);
      writeCloseTag(stream, depth + 1, "reinhard");
      break;
    case TONEMAPPING_CAMERA:
      writeOpenTag(stream, depth + 1, "camera");
      writeStringElement(stream, depth + 2, "response_function_path", response_function_path);
      writeDoubleElement(stream, depth + 2, "film_iso", film_iso);
      writeDoubleElement(stream, depth + 2, "ev_adjust", ev_adjust);
      writeCloseTag(stream, depth + 1, "camera");
      break;
    // The type is a plain integer field and can hold a value outside the enum. Such a node is
    // written with its uid and name but no element for a kind.
    default:
      break;
  }
  writeCloseTag(stream, depth, "tonemapping");
}

void SceneNodeTonemapping::doVisit(NodeVisitor& visitor) {
  if (visitor.kind == VISIT_OFFSET_UIDS) setUID(offsetUID(getUID(), visitor.uidOffset));
}

bool SceneNodeTonemapping::referencesNode(const SceneNode*) const { return false; }

Vector<uint32_t> SceneNodeTonemapping::getDependencyUIDs() const { return Vector<uint32_t>(); }

bool SceneNodeTonemapping::doIsEqual(const SceneNode& other) const {
  // Guards the cast below: a node of another type must not be read as tone mapping.
  if (!SceneNode::doIsEqual(other) || other.getType() != NODE_TYPE_TONEMAPPING) return false;
  const auto& that = static_cast<const SceneNodeTonemapping&>(other);
  // Inactive parameters count as well. Two linear nodes with scale 1 but burn 6 and burn 5 are
  // unequal, although writeXML gives them the same parameter elements. Numbers are compared
  // exactly, with no tolerance.
  return scale == that.scale && pre_scale == that.pre_scale && post_scale == that.post_scale && burn == that.burn &&
         response_function_path == that.response_function_path && film_iso == that.film_iso &&
         ev_adjust == that.ev_adjust && tonemapping_type == that.tonemapping_type;
}

}  // namespace Zorvan
