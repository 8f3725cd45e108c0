// The models an export places as copies of one object differ in little but their uid, their name and the
// positions of their keys, and copies of several objects also in their geometry and materials. The repeat keeps
// the last model element a thread kept whole, with the places of those parts in its text and the bytes of every
// other value the element is made of. A model whose other values are byte-equal to the kept ones gets the kept
// text with its own uid and positions written in their places, and its name, geometry uid and materials too
// where they differ from the kept ones: the text writing it whole would give, since every other line of the
// element is made from those values alone.
//
// Only models with a matrix or axis rotation and without IES profiles or emission scales are kept; the others
// are always written whole. Each thread has a repeat of its own: the threads that format a run of models each keep
// one of their own models.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "utils/streams/OStream.h"

namespace Zorvan {

class GrowingTextStream;
class SceneNodeModel;

class ModelElementRepeat {
 public:
  // The calling thread's repeat.
  static ModelElementRepeat& ofThisThread();

  ModelElementRepeat();
  ~ModelElementRepeat();
  ModelElementRepeat(const ModelElementRepeat&) = delete;
  ModelElementRepeat& operator=(const ModelElementRepeat&) = delete;

  // Writes a model's "materials" element, its own depth being depth (the model's plus one).
  using MaterialsWriter = void (*)(OStream& stream, const SceneNodeModel& model, unsigned depth);

  // Writes the model's element at depth when it is the kept one but for uid, name, geometry uid, key positions
  // and materials (written by writeMaterials when they differ), and returns true; else writes nothing and returns
  // false.
  bool append(OStream& stream, const SceneNodeModel& model, unsigned depth, MaterialsWriter writeMaterials);

  // For a model append refused: whether its element is to be written through start, mark and finish, to be
  // kept. A model of a kind never kept is not; when models keep differing, one now and then is, in case they
  // settle.
  bool keepNext(const SceneNodeModel& model);
  // The emptied stream the element to keep is written to; nothing is kept until finish.
  OStream& start();
  // Where the text written to start's stream reached: called before and after the uid line, the name line, the
  // geometry uid line, each key's "pos" line and the materials element, in that order.
  void mark();
  // What start's stream holds is the model's element at depth: it is kept, and appended to stream.
  void finish(OStream& stream, const SceneNodeModel& model, unsigned depth);

  // Keeps nothing any more.
  void forget();

 private:
  enum class RotationKind { kMatrix, kAxis, kOther };
  // Misses in a row after which an element is kept only every kKeptEvery times append refuses one.
  static constexpr unsigned kMissesInARow = 2;
  static constexpr unsigned kKeptEvery = 16;

  static RotationKind rotationKindOf(const SceneNodeModel& model);
  bool sameValues(const SceneNodeModel& model, unsigned depth) const;
  bool sameMaterials(const SceneNodeModel& model) const;

  bool valid_ = false;
  unsigned misses_ = 0;
  unsigned passed_ = 0;
  // The values the kept element's text is made of, apart from the uid and positions.
  unsigned depth_ = 0;
  uint32_t geometry_ = 0;
  double scale_ = 0.0;
  bool invisible_ = false;
  RotationKind rotationKind_ = RotationKind::kOther;
  double rotation_[9] = {};
  // time, axis and angle of each key, as stored.
  std::vector<double> keys_;
  std::vector<uint32_t> materials_;
  // The kept name and text, and the places in it.
  std::string name_;
  std::vector<size_t> marks_;
  std::unique_ptr<GrowingTextStream> text_;
};

}  // namespace Zorvan
