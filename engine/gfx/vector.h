// Engine vectors: plain float records with the arithmetic the drawing code uses.
#pragma once

#include <cmath>

namespace engine {

// Groups two, three or four floats into records that start at zero and compare component by
// component, exactly and with no tolerance. Results of separate calculations that differ in the
// last bit are therefore unequal, and a record holding a NaN does not equal itself. Vector2 alone
// can measure and normalise itself, and its in-place form goes through the one that returns a
// copy.
struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  friend constexpr bool operator==(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }
  // Lengths at or below this count as zero: normalising them gives (0, 0).
  static constexpr float kSmallLength = 0.00001f;
  float magnitude() const { return std::sqrt(x * x + y * y); }
  Vector2 normalized() const {
    const float m = magnitude();
    // (3, 4) has m = 5 and gives (0.6, 0.8). A NaN length fails the comparison too, so it gives
    // (0, 0).
    return m > kSmallLength ? Vector2(x / m, y / m) : Vector2();
  }
  void Normalize() { *this = normalized(); }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  friend constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr bool operator==(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  }
};

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  friend constexpr bool operator==(const Vector4& a, const Vector4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  }
};

}  // namespace engine
