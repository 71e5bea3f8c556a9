// A 4x4 float matrix held by reference, row-major (element (r, c) is M[4r + c]); points are column
// vectors multiplied on the right. Combining operations post-multiply: M = M x T.
#pragma once

#include "framework/containers/float3.h"
#include "runtime/array.h"
#include "runtime/object.h"

namespace vmf {

class TransformMatrix : public rt::Object {
  RT_CLASS("vmf.TransformMatrix")

 public:
  rt::Array<float> M;

  TransformMatrix();
  explicit TransformMatrix(const rt::Ref<TransformMatrix>& other);

  static const rt::Array<float>& IdentityTemplate();

  void Reset();
  void CopyFrom(const rt::Ref<TransformMatrix>& other);
  void CopyTo(const rt::Array<float>& dst) const;  // dst holds at most 16
  void Set(const rt::Array<float>& src);           // src holds at most 16
  float Get(int32_t index) const { return M[index]; }
  TransformMatrix& SetAt(int32_t index, float value) {
    M[index] = value;
    return *this;
  }

  void Multiply(const rt::Ref<TransformMatrix>& t);
  void Translate(float x, float y, float z);
  void Translate(const rt::Ref<Float3>& v) { Translate(v->X, v->Y, v->Z); }
  void Scale(float x, float y, float z);
  void Scale(const rt::Ref<Float3>& v) { Scale(v->X, v->Y, v->Z); }
  // Right-handed rotation by angle degrees about the axis (normalised first).
  void Rotate(float x, float y, float z, float angle);
  void Rotate(const rt::Ref<Float3>& axis, float angle) { Rotate(axis->X, axis->Y, axis->Z, angle); }
  // Viewing matrix looking along +z with +y opposite to up. Normalises the caller's up in place.
  void LookAt(const rt::Ref<Float3>& eye, const rt::Ref<Float3>& target, const rt::Ref<Float3>& up);

  rt::Array<float> GetTransposed() const;
  void TransformPoint(const rt::Ref<Float3>& src, const rt::Ref<Float3>& dst) const;
  void TransformInPlace(float& x, float& y, float& z) const;
  void TransformXY(float& x, float& y) const;
  void TransformXZ(float& x, float& z) const;

  static bool AnyInfinite(float x, float y, float z);
  static bool IsInfinite(float x);

 private:
  void MultiplyBy(const float* t);
};

}  // namespace vmf
