/*
 * Turns a model into XML by copying the text of an earlier element and rewriting the parts that
 * can differ. The caller tries append first; when it refuses, keepNext decides whether the element
 * is worth keeping, and if so its text goes through start, mark and finish. The pairs of offsets
 * in marks_ tie the two paths together: finish accepts a text only with the expected number of
 * marks, and append then indexes them without checking.
 */
#include "sdk/scene/ModelElementRepeat.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <typeinfo>

#include "sdk/material/Rotation.h"
#include "sdk/scene/GrowingTextStream.h"
#include "sdk/scene/KeyframeElementParts.h"
#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/XMLElementWriters.h"
#include "utils/math/SameBits.h"

namespace Zorvan {

namespace {

// A key's time, axis and angle lie one after the other, after its position: they are compared as one run.
constexpr size_t kKeyValues = 5;
static_assert(offsetof(KeyFrame, axis) == offsetof(KeyFrame, time) + sizeof(double) &&
                  offsetof(KeyFrame, angle) == offsetof(KeyFrame, axis) + 3 * sizeof(double) &&
                  sizeof(Vec3d) == 3 * sizeof(double),
              "a key's time, axis and angle are read as five doubles in a row");

// Points at time, but callers read kKeyValues doubles from it, which relies on the layout asserted
// above.
const double* keyValues(const KeyFrame& key) { return &key.time; }

uint32_t geometryOf(const SceneNodeModel& model) {
  return model.geometry ? model.geometry->getUID() : model.geometry_uid;
}

// The parts between the marks: the uid, name and geometry uid lines, one position a key, and the materials.
constexpr size_t kMarksBeforeKeys = 6;
// Each part has a mark before and one after it: with two keys, 6 + 4 + 2 = 12 marks, the keys'
// pairs starting at 6 and 8 and the materials' at 10.
constexpr size_t marksFor(size_t keys) { return kMarksBeforeKeys + 2 * keys + 2; }

}  // namespace

ModelElementRepeat& ModelElementRepeat::ofThisThread() {
  thread_local ModelElementRepeat repeat;
  return repeat;
}

ModelElementRepeat::ModelElementRepeat() : text_(std::make_unique<GrowingTextStream>()) {}

// Defined here because unique_ptr needs the complete GrowingTextStream to destroy it, and the
// header only declares that class.
ModelElementRepeat::~ModelElementRepeat() = default;

void ModelElementRepeat::forget() {
  valid_ = false;
  misses_ = 0;
  passed_ = 0;
}

ModelElementRepeat::RotationKind ModelElementRepeat::rotationKindOf(const SceneNodeModel& model) {
  const Rotation* rotation = model.rotation.get();
  if (!rotation) return RotationKind::kOther;
  // Only these very classes: a class derived from them may write text of its own.
  if (typeid(*rotation) == typeid(MatrixRotation)) return RotationKind::kMatrix;
  if (typeid(*rotation) == typeid(AxisRotation)) return RotationKind::kAxis;
  return RotationKind::kOther;
}

// The memcmp comparisons go by bits, so 0.0 and -0.0 count as different. Call it only while valid_
// is set: the kept rotation is then a matrix or an axis one, which the casts below depend on.
bool ModelElementRepeat::sameValues(const SceneNodeModel& model, unsigned depth) const {
  if (depth != depth_ || !model.ies_profiles.empty() || !model.emission_scales.empty()) return false;
  if (rotationKindOf(model) != rotationKind_) return false;
  if (rotationKind_ == RotationKind::kMatrix) {
    if (std::memcmp(static_cast<const MatrixRotation&>(*model.rotation).matrix, rotation_, 9 * sizeof(double)) != 0)
      return false;
  } else {
    const auto& axis = static_cast<const AxisRotation&>(*model.rotation);
    const double values[4] = {axis.axis.x, axis.axis.y, axis.axis.z, axis.angle};
    if (std::memcmp(values, rotation_, sizeof values) != 0) return false;
  }
  if (!sameBits(model.scale, scale_) || model.invisible_to_camera != invisible_) return false;
  // The key count must match too, since it fixes which marks belong to which part.
  if (model.keyframes.size() * kKeyValues != keys_.size()) return false;
  for (uint64_t k = 0; k < model.keyframes.size(); ++k)
    if (std::memcmp(keyValues(model.keyframes[k]), &keys_[k * kKeyValues], kKeyValues * sizeof(double)) != 0)
      return false;
  return true;
}

bool ModelElementRepeat::sameMaterials(const SceneNodeModel& model) const {
  if (model.materials.size() != materials_.size()) return false;
  for (uint64_t i = 0; i < materials_.size(); ++i)
    if (model.writtenMaterialUID(i) != materials_[i]) return false;
  return true;
}

bool ModelElementRepeat::append(OStream& stream, const SceneNodeModel& model, unsigned depth,
                                MaterialsWriter writeMaterials) {
  // Refusal comes before anything reaches the stream, so the caller can still write the element
  // whole.
  if (!valid_ || !sameValues(model, depth)) return false;
  misses_ = 0;
  // The kept text from `from` on is copied up to each part written anew.
  const char* text = text_->data();
  stream.append(text, marks_[0]);
  writeUIntElement(stream, depth + 1, "uid", model.getUID());
  size_t from = marks_[1];
  // Copies the kept text up to mark part, writes the replacement and skips the old text up to the
  // next mark. Calls must come in ascending order of part, or the unsigned length would wrap.
  auto writeAnew = [&](size_t part, auto&& write) {
    stream.append(text + from, marks_[part] - from);
    write();
    from = marks_[part + 1];
  };
  const String& name = model.getName();
  if (name.view() != name_) writeAnew(2, [&] { writeStringElement(stream, depth + 1, "name", name); });
  const uint32_t geometry = geometryOf(model);
  if (geometry != geometry_) writeAnew(4, [&] { writeUIntElement(stream, depth + 1, "geometry_uid", geometry); });
  for (uint64_t k = 0; k < model.keyframes.size(); ++k)
    writeAnew(kMarksBeforeKeys + 2 * k, [&] { writeKeyframePos(stream, depth + 1, model.keyframes[k].pos); });
  if (!sameMaterials(model))
    writeAnew(kMarksBeforeKeys + 2 * model.keyframes.size(), [&] { writeMaterials(stream, model, depth + 1); });
  stream.append(text + from, text_->size() - from);
  return true;
}

bool ModelElementRepeat::keepNext(const SceneNodeModel& model) {
  if (!model.ies_profiles.empty() || !model.emission_scales.empty() || rotationKindOf(model) == RotationKind::kOther)
    return false;
  // The first two refusals in a row are kept without touching passed_. After that, starting from
  // passed_ at 0, fifteen are turned down and the sixteenth is kept.
  if (misses_ < kMissesInARow || ++passed_ % kKeptEvery == 0) {
    misses_ = std::min(misses_ + 1, kMissesInARow);
    return true;
  }
  return false;
}

OStream& ModelElementRepeat::start() {
  // Cleared first, so an element abandoned halfway is never used by append.
  valid_ = false;
  marks_.clear();
  text_->restart();
  return *text_;
}

// An offset, not a pointer, so it stays right if the text moves as it grows.
void ModelElementRepeat::mark() { marks_.push_back(text_->size()); }

void ModelElementRepeat::finish(OStream& stream, const SceneNodeModel& model, unsigned depth) {
  const size_t keys = model.keyframes.size();
  // With any other number of marks the element is not kept, but its text still goes to the stream
  // below.
  if (marks_.size() == marksFor(keys)) {
    depth_ = depth;
    geometry_ = geometryOf(model);
    scale_ = model.scale;
    invisible_ = model.invisible_to_camera;
    rotationKind_ = rotationKindOf(model);
    if (rotationKind_ == RotationKind::kMatrix) {
      std::memcpy(rotation_, static_cast<const MatrixRotation&>(*model.rotation).matrix, 9 * sizeof(double));
    } else if (rotationKind_ == RotationKind::kAxis) {
      const auto& axis = static_cast<const AxisRotation&>(*model.rotation);
      const double values[4] = {axis.axis.x, axis.axis.y, axis.axis.z, axis.angle};
      std::memcpy(rotation_, values, sizeof values);
    }
    keys_.resize(keys * kKeyValues);
    for (size_t k = 0; k < keys; ++k)
      std::memcpy(&keys_[k * kKeyValues], keyValues(model.keyframes[k]), kKeyValues * sizeof(double));
    materials_.resize(model.materials.size());
    for (uint64_t i = 0; i < materials_.size(); ++i) materials_[i] = model.writtenMaterialUID(i);
    name_.assign(model.getName().view());
    // Set last: if an allocation above throws, valid_ is still false from start.
    valid_ = rotationKind_ != RotationKind::kOther && model.ies_profiles.empty() && model.emission_scales.empty();
  }
  stream.append(text_->data(), text_->size());
}

}  // namespace Zorvan
