/*
 * Places an object at a time by running a point through a fixed base matrix, then a rotation, then
 * a translation, and can undo that or do the same for normals. build must come first: it checks
 * the keys, inverts the base and settles the kind, which the queries branch on. A static path
 * answers from two ready-made matrices; a moving one finds the two keys around the time, blends
 * them and applies the three steps afresh. Queries change no member, so the state stays as build
 * left it.
 */
#include "sdk/scene/TransformPath.h"

#include <cmath>

namespace {

// Column 0 times x, plus column 1 times y, plus column 2 times z, plus column 3 times w.
Vec4f mulVec(const Matrix4f& m, const Vec4f& v) {
  // Elements are stored column by column, so e[12] to e[14] hold the translation. It is multiplied
  // by w, which is why a direction with w = 0 isn't moved.
  Vec4f r;
  r.x = m.e[0] * v.x + m.e[4] * v.y + m.e[8] * v.z + m.e[12] * v.w;
  r.y = m.e[1] * v.x + m.e[5] * v.y + m.e[9] * v.z + m.e[13] * v.w;
  r.z = m.e[2] * v.x + m.e[6] * v.y + m.e[10] * v.z + m.e[14] * v.w;
  r.w = m.e[3] * v.x + m.e[7] * v.y + m.e[11] * v.z + m.e[15] * v.w;
  return r;
}

// The transpose of m times v: each column of m dotted with v.
Vec4f transposeMulVec(const Matrix4f& m, const Vec4f& v) {
  // Saves building a transposed matrix: for a rotation this is the inverse, and for an inverse
  // matrix it is the step that normals need.
  Vec4f r;
  r.x = m.e[0] * v.x + m.e[1] * v.y + m.e[2] * v.z + m.e[3] * v.w;
  r.y = m.e[4] * v.x + m.e[5] * v.y + m.e[6] * v.z + m.e[7] * v.w;
  r.z = m.e[8] * v.x + m.e[9] * v.y + m.e[10] * v.z + m.e[11] * v.w;
  r.w = m.e[12] * v.x + m.e[13] * v.y + m.e[14] * v.z + m.e[15] * v.w;
  return r;
}

Matrix4f transposed(const Matrix4f& m) {
  Matrix4f t;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) t.elem(row, col) = m.elem(col, row);
  return t;
}

// R(q): the rotation matrix of a quaternion of any length (zero length gives the identity's diagonal only).
Matrix4f rotationMatrix(const Quatf& q) {
  const float n = q.w * q.w + ((q.x * q.x + q.y * q.y) + q.z * q.z);
  // Dividing by the squared length makes normalising needless and avoids a square root. For (0, 0,
  // 2, 0), n is 4 and s is 0.5, so the first diagonal entry is 1 - 0.5 * 4 = -1: a half turn about
  // z, as for (0, 0, 1, 0).
  const float s = n > 0.0f ? 2.0f / n : 0.0f;
  Matrix3f r(1.0f - s * (q.y * q.y + q.z * q.z), s * (q.x * q.y - q.w * q.z), s * (q.x * q.z + q.w * q.y),
             s * (q.x * q.y + q.w * q.z), 1.0f - s * (q.x * q.x + q.z * q.z), s * (q.y * q.z - q.w * q.x),
             s * (q.x * q.z - q.w * q.y), s * (q.y * q.z + q.w * q.x), 1.0f - s * (q.x * q.x + q.y * q.y));
  return Matrix4f(r, Vec3f{});
}

Matrix4f translationMatrix(float x, float y, float z) {
  Matrix3f unit;
  unit.identity();
  return Matrix4f(unit, Vec3f{x, y, z});
}

Matrix4f product(const Matrix4f& a, const Matrix4f& b) {
  Matrix4f out;
  a.mul(b, out);
  return out;
}

Matrix4f product(const Matrix4f& a, const Matrix4f& b, const Matrix4f& c) { return product(product(a, b), c); }

float squaredLength(const Vec4f& v) { return v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w; }

// Keeps the stored value only when it is less (min) or greater (max) than the new one, on all four components.
void growMin(Vec4f& stored, const Vec4f& v) {
  stored.x = stored.x < v.x ? stored.x : v.x;
  stored.y = stored.y < v.y ? stored.y : v.y;
  stored.z = stored.z < v.z ? stored.z : v.z;
  stored.w = stored.w < v.w ? stored.w : v.w;
}

void growMax(Vec4f& stored, const Vec4f& v) {
  stored.x = stored.x > v.x ? stored.x : v.x;
  stored.y = stored.y > v.y ? stored.y : v.y;
  stored.z = stored.z > v.z ? stored.z : v.z;
  stored.w = stored.w > v.w ? stored.w : v.w;
}

// With w = 0 the translation drops out, so the lengths of the transformed axes measure scale
// alone.
const Vec4f unitAxes[3] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};

}  // namespace

bool TransformPathFrame::isIdentity() const {
  // Exact comparison, with the time left out. The rotation (0, 0, 0, -1) turns nothing either but
  // isn't counted as identity.
  return translation.x == 0.0f && translation.y == 0.0f && translation.z == 0.0f && translation.w == 1.0f &&
         rotation.x == 0.0f && rotation.y == 0.0f && rotation.z == 0.0f && rotation.w == 1.0f;
}

TransformPath::TransformPath() = default;

TransformPath::~TransformPath() = default;

void TransformPath::build(const Matrix3f& base, const AlignedVector<TransformPathFrame>& new_frames) {
  if (new_frames.empty()) throw TransformPathExcep("Must be at least one frame.");

  const Matrix4f b(base, Vec3f{});
  const float a00 = base.elem(0, 0), a01 = base.elem(0, 1), a02 = base.elem(0, 2);
  const float a10 = base.elem(1, 0), a11 = base.elem(1, 1), a12 = base.elem(1, 2);
  const float a20 = base.elem(2, 0), a21 = base.elem(2, 1), a22 = base.elem(2, 2);
  // The six signed products of the 3x3 determinant, three added and three subtracted.
  float det = a00 * a11 * a22;
  det += a01 * a12 * a20;
  det += a02 * a10 * a21;
  det -= a02 * a11 * a20;
  det -= a01 * a10 * a22;
  det -= a00 * a12 * a21;
  // A NaN determinant passes, as the comparison is false.
  if (std::fabs(det) == 0.0f) throw TransformPathExcep("transformation matrix is not invertible");

  // inverse(i, j) = cofactor(j, i) / det.
  const float r = 1.0f / det;
  Matrix3f inv;
  inv.elem(0, 0) = (a11 * a22 - a12 * a21) * r;
  inv.elem(0, 1) = -(a01 * a22 - a02 * a21) * r;
  inv.elem(0, 2) = (a01 * a12 - a02 * a11) * r;
  inv.elem(1, 0) = -(a10 * a22 - a12 * a20) * r;
  inv.elem(1, 1) = (a00 * a22 - a02 * a20) * r;
  inv.elem(1, 2) = -(a00 * a12 - a02 * a10) * r;
  inv.elem(2, 0) = (a10 * a21 - a11 * a20) * r;
  inv.elem(2, 1) = -(a00 * a21 - a01 * a20) * r;
  inv.elem(2, 2) = (a00 * a11 - a01 * a10) * r;
  const Matrix4f b_inv(inv, Vec3f{});

  // Stored only after the empty and singular checks, so those two failures leave the path as it
  // was. The code below reads the member, not the argument.
  frames = new_frames;

  if (frames.size() == 1) {
    const Vec4f& p = frames[0].translation;
    const Quatf& q = frames[0].rotation;
    const Matrix4f rot = rotationMatrix(q);
    // Same order as the moving case in transformPoint: base first, then the transposed rotation,
    // then the translation. The frame's time is not checked, as a static path ignores it.
    forward = product(translationMatrix(p.x, p.y, p.z), transposed(rot), b);
    // Built from the inverse of each part in reverse order, so no 4x4 inversion is needed: the
    // plain rotation undoes the transposed one.
    inverse = product(b_inv, rot, translationMatrix(-p.x, -p.y, -p.z));
    // Must be set, along with forward, before the loop below: transformPoint looks at kind, and a
    // leftover moving kind would send it to findSegment, which needs two frames.
    kind = KIND_STATIC;
    float max_squared = 0.0f;
    for (const Vec4f& axis : unitAxes) {
      const float squared = squaredLength(transformPoint(axis, 0.0));
      if (squared > max_squared) max_squared = squared;
    }
    static_max_scale = std::sqrt(max_squared);
    return;
  }

  inverse = b_inv;
  forward = b;
  // Together these checks let findSegment bracket the whole interval from 0 to 1, and strictly
  // increasing times keep its division away from zero.
  if (frames[0].time > 0.0) throw TransformPathExcep("First frame must have time <= 0.0");
  if (frames[frames.size() - 1].time < 1.0) throw TransformPathExcep("Last frame must have time >= 1.0");
  for (size_t i = 0; i + 1 < frames.size(); ++i)
    if (frames[i].time >= frames[i + 1].time) throw TransformPathExcep("Frame times must be strictly increasing.");

  kind = KIND_MOVING;
  for (size_t i = 0; i < frames.size(); ++i) {
    const Quatf& q = frames[i].rotation;
    // One turned key is enough, even if every key has the same turn, because the bounding box then
    // has to switch to the cube.
    if (!(q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f)) kind = KIND_MOVING_ROTATING;
  }
  // A marker that is not a scale: getMaxScale reads this field for static paths only and measures
  // moving ones on each call.
  static_max_scale = -666.0f;
}

TransformPath::Segment TransformPath::findSegment(double time) const {
  // The first frame whose time is greater than time.
  size_t low = 0;
  size_t high = frames.size();
  while (low < high) {
    const size_t mid = low + (high - low) / 2;
    if (time < frames[mid].time)
      high = mid;
    else
      low = mid + 1;
  }
  // With keys at 0, 0.5 and 1, time 0.75 gives n = 2 and a fraction of (0.75 - 0.5) / 0.5 = 0.5.
  // Time 0.5 also gives n = 2, with fraction 0, so a key's own time starts the segment after it.
  const size_t n = low;
  const size_t count = frames.size();
  if (n > 0 && n < count) {
    const double t0 = frames[n - 1].time;
    const double t1 = frames[n].time;
    // Subtracted and divided in double, and narrowed only once the result is a fraction.
    return Segment{&frames[n - 1], &frames[n], static_cast<float>((time - t0) / (t1 - t0))};
  }
  // At the last key's time or later no key is greater, so the last two frames with fraction 1 give
  // exactly the last one. Needs at least two frames, which is why the queries deal with static
  // paths first.
  return Segment{&frames[count - 2], &frames[count - 1], 1.0f};
}

void TransformPath::interpolate(double time, Quatf& rotation_out, Vec4f& translation_out) const {
  if (kind == KIND_STATIC) {
    rotation_out = Quatf{};
    translation_out = frames[0].translation;
    return;
  }
  const Segment s = findSegment(time);
  const float a = s.fraction;
  const float b = 1.0f - a;
  const Quatf& q0 = s.f0->rotation;
  const Quatf& q1 = s.f1->rotation;
  // A straight blend of the components, scaled back to unit length below. Halfway between no turn
  // and 90 degrees about z the blend is (0, 0, 0.354, 0.854) with length 0.924, which scales to
  // (0, 0, 0.383, 0.924), a turn of 45 degrees.
  Quatf q{a * q1.x + b * q0.x, a * q1.y + b * q0.y, a * q1.z + b * q0.z, a * q1.w + b * q0.w};
  const float scale = 1.0f / std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  rotation_out = Quatf{q.x * scale, q.y * scale, q.z * scale, q.w * scale};
  const Vec4f& p0 = s.f0->translation;
  const Vec4f& p1 = s.f1->translation;
  translation_out = Vec4f{b * p0.x + a * p1.x, b * p0.y + a * p1.y, b * p0.z + a * p1.z, b * p0.w + a * p1.w};
}

Vec4f TransformPath::transformPoint(const Vec4f& v, double time) const {
  if (kind == KIND_STATIC) return mulVec(forward, v);
  Quatf q;
  Vec4f p;
  interpolate(time, q, p);
  // Read from the inside out: base, transposed rotation, translation. inverseTransformPoint,
  // getTransform and the static matrices in build follow the same convention, so a change here has
  // to be made in all of them.
  return mulVec(translationMatrix(p.x, p.y, p.z), transposeMulVec(rotationMatrix(q), mulVec(forward, v)));
}

Vec4f TransformPath::inverseTransformPoint(const Vec4f& v, double time) const {
  if (kind == KIND_STATIC) return mulVec(inverse, v);
  Quatf q;
  Vec4f p;
  interpolate(time, q, p);
  // Undoes transformPoint from its last step back: translation off, then the plain rotation, then
  // the base's inverse.
  return mulVec(inverse, mulVec(rotationMatrix(q), mulVec(translationMatrix(-p.x, -p.y, -p.z), v)));
}

Vec4f TransformPath::transformNormal(const Vec4f& n, double time) const {
  // Normals go through the transposed inverse to stay perpendicular under uneven scale. The whole
  // static inverse holds a translation, which the transpose turns into a stray w, so w is cleared;
  // the moving case uses the base alone, which has none.
  if (kind == KIND_STATIC) return clearW(transposeMulVec(inverse, n));
  Quatf q;
  Vec4f p;
  interpolate(time, q, p);
  return transposeMulVec(rotationMatrix(q), transposeMulVec(inverse, n));
}

Vec4f TransformPath::inverseTransformNormal(const Vec4f& n, double time) const {
  if (kind == KIND_STATIC) return clearW(transposeMulVec(forward, n));
  Quatf q;
  Vec4f p;
  interpolate(time, q, p);
  // The transpose of the forward transform, taken in steps: the rotation first, then the
  // transposed base.
  return transposeMulVec(forward, mulVec(rotationMatrix(q), n));
}

void TransformPath::getTransform(double time, Matrix4f& out) const {
  if (kind == KIND_STATIC) {
    out = forward;
    return;
  }
  Quatf q;
  Vec4f p;
  interpolate(time, q, p);
  // The matrix form of the three steps in transformPoint, worth having when many points share one
  // time.
  out = product(translationMatrix(p.x, p.y, p.z), transposed(rotationMatrix(q)), forward);
}

void TransformPath::getInverseTransform(double time, Matrix4f& out) const {
  if (kind == KIND_STATIC) {
    out = inverse;
    return;
  }
  Quatf q;
  Vec4f p;
  interpolate(time, q, p);
  out = product(inverse, rotationMatrix(q), translationMatrix(-p.x, -p.y, -p.z));
}

float TransformPath::getMaxScale(double time) const {
  if (kind == KIND_STATIC) return static_max_scale;
  float max_squared = 0.0f;
  for (const Vec4f& axis : unitAxes) {
    const float squared = squaredLength(transformPoint(axis, time));
    if (squared > max_squared) max_squared = squared;
  }
  return std::sqrt(max_squared);
}

AABB4f TransformPath::getWorldBoundingBox(const AABB4f& local, float radius) const {
  // Replaced by the cube below if any key is turned, so local then plays no part in the result.
  AABB4f corners = local;
  if (kind == KIND_MOVING_ROTATING)
    corners = AABB4f{Vec4f{-radius, -radius, -radius, 1.0f}, Vec4f{radius, radius, radius, 1.0f}};

  // Starts from real points of the path, not from zero, which would pull the origin into the box.
  AABB4f result{transformPoint(corners.min, 0.0), transformPoint(corners.max, 0.0)};
  const Vec4f& lo = corners.min;
  const Vec4f& hi = corners.max;
  // All eight corners are needed, as the base may turn or shear the box and make any of them the
  // extreme one.
  const Vec4f points[8] = {
      {lo.x, lo.y, lo.z, 1.0f}, {lo.x, lo.y, hi.z, 1.0f}, {lo.x, hi.y, lo.z, 1.0f}, {lo.x, hi.y, hi.z, 1.0f},
      {hi.x, lo.y, lo.z, 1.0f}, {hi.x, lo.y, hi.z, 1.0f}, {hi.x, hi.y, lo.z, 1.0f}, {hi.x, hi.y, hi.z, 1.0f},
  };
  // Without rotation each corner moves in a straight line between keys, so its extremes lie at the
  // keys and no time in between needs sampling. Keys outside 0 to 1 widen the box too.
  for (size_t i = 0; i < frames.size(); ++i) {
    const double time = frames[i].time;
    for (const Vec4f& point : points) {
      const Vec4f moved = transformPoint(point, time);
      growMin(result.min, moved);
      growMax(result.max, moved);
    }
  }
  return result;
}

Vec4f TransformPath::clearW(const Vec4f& v) { return Vec4f{v.x, v.y, v.z, 0.0f}; }
