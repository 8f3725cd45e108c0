// The models an export places as copies of one object differ in little but their uid, their name and the
// positions of their keys. The repeat keeps the last model element a thread kept whole, with the places of those
// values in its text and the bytes of every other value the element is made of. A model whose other values are
// byte-equal to the kept ones gets the kept text, with its own uid, name and positions written in their places:
// the text writing it whole would give, since every other line of the element is made from those values alone.
//
// Only models with a matrix or axis rotation and without IES profiles or emission scales are kept; the others
// are always written whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "utils/OStream.h"

namespace Zorvan {

class GrowingTextStream;
class SceneNodeModel;

class ModelElementRepeat {
 public:
  ModelElementRepeat();
  ~ModelElementRepeat();
  ModelElementRepeat(const ModelElementRepeat&) = delete;
  ModelElementRepeat& operator=(const ModelElementRepeat&) = delete;

  // Writes the model's element at depth when it is the kept one but for uid, name and key positions, and returns
  // true; else writes nothing and returns false.
  bool append(OStream& stream, const SceneNodeModel& model, unsigned depth);

  // For a model append refused: whether its element is to be written through start, mark and finish, to be
  // kept. A model of a kind never kept is not; when models keep differing, one now and then is, in case they
  // settle.
  bool keepNext(const SceneNodeModel& model);
  // The emptied stream the element to keep is written to; nothing is kept until finish.
  OStream& start();
  // Where the text written to start's stream reached: called before and after the uid line, the name line and
  // each key's "pos" line, in that order.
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

  bool valid_ = false;
  unsigned misses_ = 0;
  unsigned passed_ = 0;
  // The values the kept element's text is made of, apart from the uid, name and positions.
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
