/*
 * Does the transform arithmetic in place on nine row-major floats. Full products are built in the
 * scratch product_ and then copied over values, while translations and scales touch just the
 * entries that change. The in-place operations finish by tagging the matrix Other, so the Set
 * forms start from the identity, run such an operation and tag last to keep a description for
 * Describe. Rotations and scales about a pivot are put together from the translate calls.
 */
#include "framework/draw/matrix3.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/containers/float_math.h"
#include "runtime/throw.h"

namespace vmf {

namespace {
constexpr std::array<float, 9> kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

void CheckNumber(float v) {
  if (std::isnan(v)) rt::ThrowArgument("Value does not fall within the expected range.");
}
}  // namespace

Matrix3::Matrix3(const rt::Ref<Matrix3>& other) {
  if (!other) rt::ThrowNullReference();
  CopyFrom(*other);
}

Matrix3& Matrix3::SetIdentity() {
  values = kIdentity;
  return Tag(Kind::Identity, 0, 0);
}

Matrix3& Matrix3::CopyFrom(const Matrix3& other) {
  values = other.values;
  kind = other.kind;
  a = other.a;
  b = other.b;
  return *this;
}

Matrix3& Matrix3::CopyFrom(const rt::Ref<Matrix3>& other) {
  if (!other) rt::ThrowNullReference();
  return CopyFrom(*other);
}

// A shorter array replaces just the leading entries: six floats set m0 to m5 and leave m6 to m8 as
// they were. The length is tested first, so an array that is too long changes nothing.
Matrix3& Matrix3::SetValues(const rt::Array<float>& v) {
  if (v.Length() > 9) rt::ThrowArgument("Destination array was not long enough.");
  for (int32_t i = 0; i < v.Length(); ++i) values[static_cast<size_t>(i)] = v[i];
  return Tag(Kind::Other, 0, 0);
}

void Matrix3::GetValues(const rt::Array<float>& into) const {
  if (into.Length() > 9) rt::ThrowArgument("Source array was not long enough.");
  for (int32_t i = 0; i < into.Length(); ++i) into[i] = values[static_cast<size_t>(i)];
}

// Looks at the numbers, not at kind: a matrix translated by 0,0 is tagged Other and still answers
// true.
bool Matrix3::IsIdentity() const { return values == kIdentity; }

Matrix3& Matrix3::PostConcatValues(const float* o, int32_t length) {
  if (!o) rt::ThrowNullReference();
  // Every entry of the product reads all nine operand values: a shorter operand fails before
  // anything changes.
  if (length < 9) rt::ThrowIndexOutOfRange();
  // Sums start from zero, as an accumulation would (0 + -0 is +0); o may be this matrix's values.
  const std::array<float, 9>& v = values;
  // Row j of this matrix times column k of o. A translation by (5, 7) followed by a scale of 2
  // gives m6 = 5*2 + 7*0 + 1*0 = 10. The sums go to product_ because o may point at values, which
  // must stay unread-over until the last entry is done.
  for (size_t j = 0; j < 3; ++j)
    for (size_t k = 0; k < 3; ++k)
      product_[3 * j + k] = ((0.0f + v[3 * j] * o[k]) + v[3 * j + 1] * o[3 + k]) + v[3 * j + 2] * o[6 + k];
  values = product_;
  return Tag(Kind::Other, 0, 0);
}

Matrix3& Matrix3::PreConcatValues(const float* o, int32_t length) {
  if (!o) rt::ThrowNullReference();
  if (length < 9) rt::ThrowIndexOutOfRange();
  const std::array<float, 9>& v = values;
  // The same product with the operands swapped, so o acts on a point before the current transform.
  // Scaling by 2 in front of a translation by (5, 7) leaves m6 at 5, where the Post form makes it
  // 10.
  for (size_t j = 0; j < 3; ++j)
    for (size_t k = 0; k < 3; ++k)
      product_[3 * j + k] = ((0.0f + o[3 * j] * v[k]) + o[3 * j + 1] * v[3 + k]) + o[3 * j + 2] * v[6 + k];
  values = product_;
  return Tag(Kind::Other, 0, 0);
}

Matrix3& Matrix3::PostConcatValues(const rt::Array<float>& o) {
  if (o.IsNull()) rt::ThrowNullReference();
  // An empty array has no first element to point at, so it travels as a null pointer and fails as
  // a null reference; lengths 1 to 8 fail as an index.
  return PostConcatValues(o.Length() ? &o[0] : nullptr, o.Length());
}

Matrix3& Matrix3::PreConcatValues(const rt::Array<float>& o) {
  if (o.IsNull()) rt::ThrowNullReference();
  return PreConcatValues(o.Length() ? &o[0] : nullptr, o.Length());
}

Matrix3& Matrix3::SetConcatValues(const rt::Array<float>& x, const rt::Array<float>& y) {
  // x is stored before y is looked at, so a y that is null or too short fails with x already in
  // place.
  SetValues(x);
  return PostConcatValues(y);
}

Matrix3& Matrix3::Multiply(const Matrix3& x, const Matrix3& y) {
  // x or y may be this matrix: work from copies.
  const std::array<float, 9> xv = x.values, yv = y.values;
  values = xv;
  return PostConcatValues(yv.data(), 9);
}

Matrix3& Matrix3::Translate(float tx, float ty) {
  CheckNumber(tx);
  CheckNumber(ty);
  auto& m = values;
  // Equals a product with a translation matrix on the right. Column 2 is read and never written,
  // so the rows can be updated in any order. With an affine matrix m2 and m5 are 0 and m8 is 1,
  // which leaves m6 + tx and m7 + ty.
  m[0] = m[0] + m[2] * tx, m[1] = m[1] + m[2] * ty;
  m[3] = m[3] + m[5] * tx, m[4] = m[4] + m[5] * ty;
  m[6] = m[6] + m[8] * tx, m[7] = m[7] + m[8] * ty;
  return Tag(Kind::Other, 0, 0);
}

Matrix3& Matrix3::PreTranslate(float tx, float ty) {
  CheckNumber(tx);
  CheckNumber(ty);
  auto& m = values;
  // The offset passes through the existing transform first: on a scale of 2, a pre-translation by
  // (5, 0) adds 10 to m6.
  m[6] = m[6] + (m[0] * tx + m[3] * ty);
  m[7] = m[7] + (m[1] * tx + m[4] * ty);
  m[8] = m[8] + (m[2] * tx + m[5] * ty);
  return Tag(Kind::Other, 0, 0);
}

Matrix3& Matrix3::Rotate(float degrees, float px, float py) {
  CheckNumber(degrees);
  const bool pivot = px != 0 || py != 0;
  // Moves the pivot to the origin, turns, and moves it back. Translate checks both pivot numbers
  // before it writes, so a NaN pivot also fails with the matrix unchanged.
  if (pivot) Translate(-px, -py);
  const float c = FloatMath::CosDeg(degrees), s = FloatMath::SinDeg(degrees);
  // Row-vector layout: a point (1, 0) maps to (c, s). The operand needs a buffer of its own
  // because the product is being written to product_ while this is read.
  operand_ = {c, s, 0, -s, c, 0, 0, 0, 1};
  PostConcatValues(operand_.data(), 9);
  if (pivot) Translate(px, py);
  return Tag(Kind::Other, 0, 0);
}

Matrix3& Matrix3::PreRotate(float degrees, float px, float py) {
  CheckNumber(degrees);
  const bool pivot = px != 0 || py != 0;
  // The last Pre operation acts first on a point, so the two pivot moves appear in the opposite
  // order and with opposite signs to Rotate.
  if (pivot) PreTranslate(px, py);
  const float c = FloatMath::CosDeg(degrees), s = FloatMath::SinDeg(degrees);
  operand_ = {c, s, 0, -s, c, 0, 0, 0, 1};
  PreConcatValues(operand_.data(), 9);
  if (pivot) PreTranslate(-px, -py);
  return Tag(Kind::Other, 0, 0);
}

Matrix3& Matrix3::ScaleAbout(float sx, float sy, float px, float py) {
  CheckNumber(sx);
  CheckNumber(sy);
  const bool pivot = px != 0 || py != 0;
  if (pivot) Translate(-px, -py);
  auto& m = values;
  // Scaling after the transform multiplies whole columns, the offsets included. A scale of 2 about
  // x = 10 on the identity gives m6 = -10*2 + 10 = -10, and x = 10 maps to 20 - 10 = 10, so the
  // pivot stays put.
  m[0] *= sx, m[3] *= sx, m[6] *= sx;
  m[1] *= sy, m[4] *= sy, m[7] *= sy;
  if (pivot) Translate(px, py);
  return Tag(Kind::Other, 0, 0);
}

Matrix3& Matrix3::PreScale(float sx, float sy, float px, float py) {
  CheckNumber(sx);
  CheckNumber(sy);
  const bool pivot = px != 0 || py != 0;
  if (pivot) PreTranslate(px, py);
  auto& m = values;
  // Scaling before the transform multiplies rows 0 and 1; the offsets in row 2 keep their values.
  m[0] *= sx, m[1] *= sx, m[2] *= sx;
  m[3] *= sy, m[4] *= sy, m[5] *= sy;
  if (pivot) PreTranslate(-px, -py);
  return Tag(Kind::Other, 0, 0);
}

namespace {
// The last inputs and result of SetOffsetScaleOffset on this thread: a drawing context rebuilds
// its base transform from the same few values many times a frame. A pure function of the five
// floats (compared bit for bit, so -0 and +0 differ); inputs that fail are never kept.
struct OffsetScaleMemo {
  std::array<float, 5> in{};
  std::array<float, 9> out{};
  // Guards the first call: without it, five +0 inputs would match the zeroed in and be answered
  // with the zeroed out.
  bool made = false;
};
thread_local OffsetScaleMemo t_offsetScale;
}  // namespace

Matrix3& Matrix3::SetOffsetScaleOffset(float ox, float oy, float s, float tx, float ty) {
  const std::array<float, 5> in{ox, oy, s, tx, ty};
  OffsetScaleMemo& memo = t_offsetScale;
  if (memo.made && std::memcmp(in.data(), memo.in.data(), sizeof(in)) == 0) {
    values = memo.out;
    return Tag(Kind::Other, 0, 0);
  }
  SetIdentity();
  auto& m = values;
  CheckNumber(ox);
  CheckNumber(oy);
  // The identity's zeros and ones stay in the sums: 0 * x and 0 + x are not always x.
  m[6] = 0.0f + (1.0f * ox + 0.0f * oy);
  m[7] = 0.0f + (0.0f * ox + 1.0f * oy);
  m[8] = 1.0f + (0.0f * ox + 0.0f * oy);
  // Tagged here because a NaN scale fails on the next line, and the matrix must then look as it
  // would after a completed PreTranslate. SetIdentity has already zeroed a and b.
  kind = Kind::Other;
  CheckNumber(s);
  m[0] = 1.0f * s, m[1] = 0.0f * s, m[2] = 0.0f * s;
  m[3] = 0.0f * s, m[4] = 1.0f * s, m[5] = 0.0f * s;
  CheckNumber(tx);
  CheckNumber(ty);
  // With ox = 10, s = 2 and tx = 3, m6 becomes 10 + 2*3 = 16, so x = 1 maps to 18, which is (1 +
  // 3)*2 + 10.
  m[6] = m[6] + (m[0] * tx + m[3] * ty);
  m[7] = m[7] + (m[1] * tx + m[4] * ty);
  m[8] = m[8] + (m[2] * tx + m[5] * ty);
  memo.in = in;
  memo.out = values;
  memo.made = true;
  return Tag(Kind::Other, 0, 0);
}

Matrix3& Matrix3::SetTranslate(float tx, float ty) {
  // Checked before the reset, since Translate's own checks would come after the old values were
  // gone.
  CheckNumber(tx);
  CheckNumber(ty);
  SetIdentity();
  return Translate(tx, ty).Tag(Kind::Translation, tx, ty);
}

Matrix3& Matrix3::SetRotate(float degrees, float px, float py) {
  CheckNumber(degrees);
  CheckNumber(px);
  CheckNumber(py);
  SetIdentity();
  // The tag keeps the angle but not the pivot, so Describe reports the same text for any pivot.
  // SetScale does likewise with its two factors.
  return Rotate(degrees, px, py).Tag(Kind::Rotation, degrees, 0);
}

Matrix3& Matrix3::SetScale(float sx, float sy, float px, float py) {
  CheckNumber(sx);
  CheckNumber(sy);
  CheckNumber(px);
  CheckNumber(py);
  SetIdentity();
  return ScaleAbout(sx, sy, px, py).Tag(Kind::Scale, sx, sy);
}

rt::Ref<Matrix3> Matrix3::NewTranslation(float tx, float ty) {
  auto m = rt::New<Matrix3>();
  m->SetTranslate(tx, ty);
  return m;
}
rt::Ref<Matrix3> Matrix3::NewRotation(float degrees, float px, float py) {
  auto m = rt::New<Matrix3>();
  m->SetRotate(degrees, px, py);
  return m;
}
rt::Ref<Matrix3> Matrix3::NewScale(float sx, float sy, float px, float py) {
  auto m = rt::New<Matrix3>();
  m->SetScale(sx, sy, px, py);
  return m;
}

// The static belongs to one kind: a scale result outlives a call to SharedRotation, but not the
// next call to SharedScale.
Matrix3& Matrix3::SharedTranslation(float tx, float ty) {
  static Matrix3 m;
  return m.SetTranslate(tx, ty);
}
Matrix3& Matrix3::SharedRotation(float degrees, float px, float py) {
  static Matrix3 m;
  return m.SetRotate(degrees, px, py);
}
Matrix3& Matrix3::SharedScale(float sx, float sy, float px, float py) {
  static Matrix3 m;
  return m.SetScale(sx, sy, px, py);
}

void Matrix3::MapPoints(const rt::Array<float>& src, const rt::Array<float>& dst) const {
  if (src.IsNull() || dst.IsNull()) rt::ThrowNullReference();
  const auto& m = values;
  for (int32_t i = 0; i < src.Length(); i += 2) {
    // Both coordinates are read before either is written, which lets src and dst be the same
    // array.
    const float x = src[i], y = src[i + 1];  // index-checked: an odd length fails here
    dst[i] = x * m[0] + y * m[3] + m[6];
    dst[i + 1] = x * m[1] + y * m[4] + m[7];
  }
}

bool Matrix3::Equals(const rt::Ref<rt::Object>& other) const {
  auto* o = dynamic_cast<const Matrix3*>(other.Get());
  // Compares the nine floats and ignores kind, so a scale by 1,1 equals an identity. A matrix
  // holding a NaN does not equal itself.
  return o ? o->values == values : other.Get() == this;
}

std::string Matrix3::Describe() const {
  char buf[160];
  switch (kind) {
    case Kind::Scale:
      std::snprintf(buf, sizeof buf, "scale %g,%g", static_cast<double>(a), static_cast<double>(b));
      break;
    case Kind::Rotation:
      std::snprintf(buf, sizeof buf, "rotate %g", static_cast<double>(a));
      break;
    case Kind::Translation:
      std::snprintf(buf, sizeof buf, "translate %g,%g", static_cast<double>(a), static_cast<double>(b));
      break;
    case Kind::Identity:
      std::snprintf(buf, sizeof buf, "identity");
      break;
    default:
      // Leaves out the third column, which an affine matrix keeps at 0, 0, 1.
      std::snprintf(buf, sizeof buf, "matrix %g,%g,%g,%g,%g,%g", static_cast<double>(values[0]),
                    static_cast<double>(values[1]), static_cast<double>(values[3]), static_cast<double>(values[4]),
                    static_cast<double>(values[6]), static_cast<double>(values[7]));
  }
  return buf;
}

}  // namespace vmf
