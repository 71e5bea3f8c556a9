// A mutable three-component float vector held by reference. The ground-plane geometry uses X and Z.
#pragma once

#include "runtime/object.h"

namespace vmf {

class StreamOutput;
class InputStreamBase;

class Float3 : public rt::Object {
  RT_CLASS("vmf.Float3")

 public:
  float X = 0, Y = 0, Z = 0;

  Float3() = default;
  Float3(float x, float y, float z) : X(x), Y(y), Z(z) {}
  explicit Float3(const rt::Ref<Float3>& other) : X(other->X), Y(other->Y), Z(other->Z) {}

  float GetX() const { return X; }
  float GetY() const { return Y; }
  float GetZ() const { return Z; }
  void SetX(float v) { X = v; }
  void SetY(float v) { Y = v; }
  void SetZ(float v) { Z = v; }
  void Set(float x, float y, float z) {
    X = x;
    Y = y;
    Z = z;
  }
  void CopyFrom(const rt::Ref<Float3>& other);
  void Offset(float dx, float dy, float dz);
  void AddTo(const rt::Ref<Float3>& other);
  // Arithmetic failure for the zero vector, which has no direction.
  void Normalize();
  // this = a x b; a or b may be this.
  void Cross(const rt::Ref<Float3>& a, const rt::Ref<Float3>& b);
  void CrossWith(const rt::Ref<Float3>& other);
  float Dot(const rt::Ref<Float3>& other) const;
  static float Dot(const rt::Ref<Float3>& a, const rt::Ref<Float3>& b) { return a->Dot(b); }

  static rt::Ref<Float3> Add(const rt::Ref<Float3>& a, const rt::Ref<Float3>& b);
  static rt::Ref<Float3> Sub(const rt::Ref<Float3>& a, const rt::Ref<Float3>& b);
  static rt::Ref<Float3> Mul(const rt::Ref<Float3>& v, float s);
  // X, Y, Z as big-endian float32.
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);

  static rt::Ref<Float3> Div(const rt::Ref<Float3>& v, float s);
};

}  // namespace vmf
