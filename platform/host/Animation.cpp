/*
 * Turns key-framed placements into local matrices and writes them into an object tree. Between two
 * keys, each matrix is split into offset, axis lengths and a unit quaternion; the parts are
 * blended separately and put together again, so a turning object is not squashed on the way.
 * MatrixToAxisAngle uses the same split but reads only the rotation. The quaternion arithmetic is
 * done in double, and values are narrowed to Real when the results are built.
 */
#include "platform/host/Animation.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseObject.h"

#include <algorithm>
#include <cmath>

namespace {

struct Quat {
  double w = 1.0, x = 0.0, y = 0.0, z = 0.0;
};

struct Axes {
  double m[3][3];  // m[i][j]: component i of axis j
};

// Divides each axis by its length and returns the lengths in scale: (0, 3, 4) gives length 5 and
// (0, 0.6, 0.8). An axis of length 0 is replaced by the matching unit axis, which avoids a
// division by zero, while its scale stays 0.
Axes normalisedAxes(const Matrix& mat, double scale[3]) {
  const Vector* v[3] = {&mat.v1, &mat.v2, &mat.v3};
  Axes a{};
  for (int j = 0; j < 3; ++j) {
    double c[3] = {v[j]->x, v[j]->y, v[j]->z};
    double len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    scale[j] = len;
    for (int i = 0; i < 3; ++i) a.m[i][j] = len > 0.0 ? c[i] / len : (i == j ? 1.0 : 0.0);
  }
  return a;
}

double determinant(const Axes& a) {
  const auto& m = a.m;
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Expects unit axes without a mirror, which decompose ensures by its flip. Each branch divides by
// four times one quaternion component, chosen large enough to keep the division stable. A half
// turn about X has the diagonal (1, -1, -1) and trace -1, so the second branch runs with s = 4 and
// gives x = 1, w = 0.
Quat toQuat(const Axes& a) {
  const auto& m = a.m;
  double trace = m[0][0] + m[1][1] + m[2][2];
  Quat q;
  if (trace > 0.0) {
    double s = std::sqrt(trace + 1.0) * 2.0;
    q = {s / 4.0, (m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s};
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    double s = std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2.0;
    q = {(m[2][1] - m[1][2]) / s, s / 4.0, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s};
  } else if (m[1][1] > m[2][2]) {
    double s = std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2.0;
    q = {(m[0][2] - m[2][0]) / s, (m[0][1] + m[1][0]) / s, s / 4.0, (m[1][2] + m[2][1]) / s};
  } else {
    double s = std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2.0;
    q = {(m[1][0] - m[0][1]) / s, (m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, s / 4.0};
  }
  double len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  return {q.w / len, q.x / len, q.y / len, q.z / len};
}

// The rotated unit axes of a unit quaternion.
void toAxes(const Quat& q, double out[3][3]) {
  double w = q.w, x = q.x, y = q.y, z = q.z;
  double v1[3] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)};
  double v2[3] = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
  double v3[3] = {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
  // Here the axis is the first index, the reverse of Axes::m; blend relies on this order.
  for (int i = 0; i < 3; ++i) {
    out[0][i] = v1[i];
    out[1][i] = v2[i];
    out[2][i] = v3[i];
  }
}

Quat slerp(const Quat& a, Quat b, double f) {
  double dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  // A quaternion and its negative are the same rotation, so flipping one of them picks the shorter
  // arc.
  if (dot < 0.0) {
    b = {-b.w, -b.x, -b.y, -b.z};
    dot = -dot;
  }
  double ka = 1.0 - f, kb = f;
  // For nearly equal rotations sin(theta) approaches 0, so the linear weights are kept and the
  // result is normalised below.
  if (dot < 0.9999995) {
    double theta = std::acos(std::min(dot, 1.0));
    ka = std::sin((1.0 - f) * theta) / std::sin(theta);
    kb = std::sin(f * theta) / std::sin(theta);
  }
  Quat q{ka * a.w + kb * b.w, ka * a.x + kb * b.x, ka * a.y + kb * b.y, ka * a.z + kb * b.z};
  double len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  return {q.w / len, q.x / len, q.y / len, q.z / len};
}

// A matrix as offset, signed axis lengths and a rotation; a mirroring matrix keeps its mirror in the
// third axis length.
struct Parts {
  double off[3];
  double scale[3];
  Quat rotation;
};

Parts decompose(const Matrix& m) {
  Parts p{{m.off.x, m.off.y, m.off.z}, {}, {}};
  Axes a = normalisedAxes(m, p.scale);
  // A quaternion cannot hold a mirror. Axes X, Y and -Z have determinant -1: the third length
  // becomes -1, the axis turns back to +Z, and the rotation is the identity.
  if (determinant(a) < 0.0) {
    p.scale[2] = -p.scale[2];
    for (auto& row : a.m) row[2] = -row[2];
  }
  p.rotation = toQuat(a);
  return p;
}

Matrix blend(const Parts& a, const Parts& b, double f) {
  double axes[3][3];
  toAxes(slerp(a.rotation, b.rotation, f), axes);
  auto lerp = [f](double u, double v) { return u + (v - u) * f; };
  Vector v[3];
  for (int j = 0; j < 3; ++j) {
    // Lengths 1 and 3 at f = 0.25 give 1.5. Between a mirrored and an unmirrored key the third
    // length passes through 0.
    double s = lerp(a.scale[j], b.scale[j]);
    v[j] = Vector(Real(axes[j][0] * s), Real(axes[j][1] * s), Real(axes[j][2] * s));
  }
  Vector off(Real(lerp(a.off[0], b.off[0])), Real(lerp(a.off[1], b.off[1])), Real(lerp(a.off[2], b.off[2])));
  return Matrix(off, v[0], v[1], v[2]);
}

// Objects without keys keep their matrix, but the walk still goes on into their children, caches
// and deform cache. Siblings of the starting object are not visited.
void animate(BaseDocument* doc, BaseObject* op, const BaseTime& time, LONG flags) {
  if (!op->HostKeys().empty()) op->SetMl(InterpolateKeys(op->HostKeys(), time));
  for (BaseObject* c = op->GetDown(); c; c = c->GetNext()) animate(doc, c, time, flags);
  for (BaseObject* c = op->GetCache(); c; c = c->GetNext()) animate(doc, c, time, flags);
  if (BaseObject* d = op->GetDeformCache()) animate(doc, d, time, flags);
}

}  // namespace

void MatrixToAxisAngle(const Matrix& m, Vector* axis, Real* angle) {
  Quat q = decompose(m).rotation;
  // With w at 0 or above, atan2 stays within a quarter turn, so the doubled angle never exceeds
  // pi.
  if (q.w < 0.0) q = {-q.w, -q.x, -q.y, -q.z};
  double s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  Vector ax(0.0f, 0.0f, 1.0f);
  double an = 0.0;
  if (s > 1e-12) {
    ax = Vector(Real(q.x / s), Real(q.y / s), Real(q.z / s));
    an = 2.0 * std::atan2(s, q.w);
  }
  if (axis) *axis = ax;
  if (angle) *angle = Real(an);
}

Matrix InterpolateKeys(const std::vector<std::pair<BaseTime, Matrix>>& keys, const BaseTime& time) {
  if (keys.empty()) return Matrix();
  if (time <= keys.front().first) return keys.front().second;
  if (time >= keys.back().first) return keys.back().second;
  // The early returns leave a time strictly between the first and last key, so next and the key
  // before it both exist.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](const BaseTime& t, const std::pair<BaseTime, Matrix>& k) { return t < k.first; });
  auto prev = std::prev(next);
  // Returns the stored matrix itself, free of the rounding that splitting and rebuilding would
  // add.
  if (prev->first == time) return prev->second;
  // Keys at 1 and 3 with a time of 1.5 give f = 0.25.
  double f = (time.Get() - prev->first.Get()) / (next->first.Get() - prev->first.Get());
  return blend(decompose(prev->second), decompose(next->second), f);
}

void BaseDocument::AnimateObject(BaseObject* op, const BaseTime& time, LONG flags) {
  if (op) animate(this, op, time, flags);
}
