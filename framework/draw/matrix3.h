// The drawing layer's 3x3 affine transform. Points are row vectors: x' = x·m0 + y·m3 + m6,
// y' = x·m1 + y·m4 + m7, so Multiply(A, B) applies A first, then B. The plain forms apply their
// operation after the current transform, the Pre forms before it. No operation allocates after
// construction. NaN arguments raise the argument failure before anything changes.
#pragma once

#include <array>
#include <string>

#include "runtime/array.h"
#include "runtime/object.h"

namespace vmf {

class Matrix3 : public rt::Object {
  RT_CLASS("vmf.Matrix3")

 public:
  // How the matrix was last made, for the drawing call log only (a plain operation clears it).
  enum class Kind { Identity, Scale, Rotation, Translation, Other };

  Matrix3() { SetIdentity(); }
  Matrix3(const Matrix3& other) : rt::Object() { CopyFrom(other); }
  explicit Matrix3(const rt::Ref<Matrix3>& other);
  Matrix3& operator=(const Matrix3& other) {
    CopyFrom(other);
    return *this;
  }

  Matrix3& SetIdentity();
  Matrix3& CopyFrom(const Matrix3& other);
  Matrix3& CopyFrom(const rt::Ref<Matrix3>& other);
  Matrix3& SetValues(const rt::Array<float>& v);
  void GetValues(const rt::Array<float>& into) const;
  bool IsIdentity() const;

  Matrix3& PostConcatValues(const float* o, int32_t length);
  Matrix3& PostConcatValues(const rt::Array<float>& o);
  Matrix3& PreConcatValues(const float* o, int32_t length);
  Matrix3& PreConcatValues(const rt::Array<float>& o);
  Matrix3& SetConcatValues(const rt::Array<float>& a, const rt::Array<float>& b);
  Matrix3& PostConcat(const Matrix3& other) { return PostConcatValues(other.values.data(), 9); }
  Matrix3& PreConcat(const Matrix3& other) { return PreConcatValues(other.values.data(), 9); }
  // values = a × b (a applied first).
  Matrix3& Multiply(const Matrix3& a, const Matrix3& b);

  Matrix3& Translate(float tx, float ty);
  Matrix3& PreTranslate(float tx, float ty);
  Matrix3& Rotate(float degrees, float px = 0, float py = 0);
  Matrix3& PreRotate(float degrees, float px = 0, float py = 0);
  Matrix3& ScaleAbout(float sx, float sy, float px = 0, float py = 0);
  Matrix3& PreScale(float sx, float sy, float px = 0, float py = 0);
  Matrix3& SetTranslate(float tx, float ty);
  Matrix3& SetRotate(float degrees, float px = 0, float py = 0);
  Matrix3& SetScale(float sx, float sy, float px = 0, float py = 0);
  // SetIdentity, PreTranslate(ox, oy), PreScale(s, s) and PreTranslate(tx, ty) in one pass, with
  // the same float operations (and the same state on a NaN failure).
  Matrix3& SetOffsetScaleOffset(float ox, float oy, float s, float tx, float ty);

  static rt::Ref<Matrix3> NewTranslation(float tx, float ty);
  static rt::Ref<Matrix3> NewRotation(float degrees, float px = 0, float py = 0);
  static rt::Ref<Matrix3> NewScale(float sx, float sy, float px = 0, float py = 0);
  // One shared matrix per kind, reset and returned by every call; callers copy it at once.
  static Matrix3& SharedTranslation(float tx, float ty);
  static Matrix3& SharedRotation(float degrees, float px = 0, float py = 0);
  static Matrix3& SharedScale(float sx, float sy, float px = 0, float py = 0);

  void MapPoint(float& x, float& y) const {
    const auto& m = values;
    const float nx = x * m[0] + y * m[3] + m[6];
    const float ny = x * m[1] + y * m[4] + m[7];
    x = nx;
    y = ny;
  }
  // Maps the (x, y) pairs of src into dst; an odd length raises the index failure after the
  // complete pairs.
  void MapPoints(const rt::Array<float>& src, const rt::Array<float>& dst) const;
  void MapPointsInPlace(const rt::Array<float>& a) const { MapPoints(a, a); }

  bool Equals(const rt::Ref<rt::Object>& other) const override;
  // The call-log form: "scale sx,sy", "rotate d", "translate x,y" or "identity".
  std::string Describe() const;

  const float* Values() const { return values.data(); }
  float operator[](int i) const { return values[static_cast<size_t>(i)]; }

  std::array<float, 9> values{};
  Kind kind = Kind::Identity;
  float a = 0, b = 0;

 private:
  Matrix3& Tag(Kind k, float x, float y) {
    kind = k;
    a = x;
    b = y;
    return *this;
  }
  std::array<float, 9> product_{};
  std::array<float, 9> operand_{};
};

}  // namespace vmf
