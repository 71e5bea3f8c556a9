// Stand-in of the drawing layer's 3x3 transform with its shared scale, rotation and translation
// matrices (one static object each, overwritten by the next call).
#pragma once

#include <array>
#include <string>

#include "runtime/object.h"

namespace vmf {

class Matrix3 : public rt::Object {
  RT_CLASS("vmf.Matrix3")

 public:
  enum class Kind { Identity, Scale, Rotation, Translation };

  // Row-major; the third row is 0 0 1.
  std::array<float, 9> M{1, 0, 0, 0, 1, 0, 0, 0, 1};
  Kind kind = Kind::Identity;
  float a = 0, b = 0;  // the arguments, for recorded drawing

  // A NaN argument raises the argument failure.
  static const Matrix3& SharedScale(float sx, float sy, float px = 0, float py = 0);
  static const Matrix3& SharedRotation(float degrees, float px = 0, float py = 0);
  static const Matrix3& SharedTranslation(float tx, float ty);

  std::string Describe() const;
};

}  // namespace vmf
