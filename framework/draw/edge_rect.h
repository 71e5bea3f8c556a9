// Mutable rectangles given by their four edges (y grows downwards). Nothing reorders the edges:
// width and height may be negative. Equal only to a rectangle of the same type with equal edges;
// the hash is the identity hash, so equal rectangles may hash differently.
#pragma once

#include <cstdint>

#include "engine/gfx/rect.h"
#include "runtime/object.h"

namespace vmf {

// Edges are public and unchecked, and both the sizes and the engine rectangle are worked out from
// them on demand, so an edge can be changed directly without updating anything else.
class EdgeRect : public rt::Object {
  RT_CLASS("vmf.EdgeRect")

 public:
  int32_t bottom = 0, left = 0, right = 0, top = 0;

  EdgeRect() = default;
  // Arguments come as left, top, right, bottom, but the fields are declared bottom, left, right,
  // top. The initialisers follow the declaration, since that is the order C++ runs them in.
  EdgeRect(int32_t l, int32_t t, int32_t r, int32_t b) : bottom(b), left(l), right(r), top(t) {}
  explicit EdgeRect(const rt::Ref<EdgeRect>& other) { CopyFrom(other); }

  void Set(int32_t l, int32_t t, int32_t r, int32_t b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  // Reads through the reference at once, so it must refer to a rectangle.
  void CopyFrom(const rt::Ref<EdgeRect>& o) { Set(o->left, o->top, o->right, o->bottom); }
  // No 1 is added, so the right edge is exclusive: left 10 and right 110 give 100.
  int32_t GetWidth() const { return right - left; }
  int32_t GetHeight() const { return bottom - top; }
  bool SameEdges(const EdgeRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool Equals(const rt::Ref<rt::Object>& other) const override {
    auto* r = dynamic_cast<const EdgeRect*>(other.Get());
    // A null or a rectangle of another type fails the cast and ends in the identity test, which is
    // false for it.
    return r ? SameEdges(*r) : other.Get() == this;
  }
  // Goes from edges to origin and size: 10, 20, 110, 60 become x 10, y 20, width 100, height 40.
  // The subtraction is done in integers, before the conversion can round an edge.
  engine::Rect ToRect() const {
    return engine::Rect(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
                        static_cast<float>(bottom - top));
  }
};

class EdgeRectF : public rt::Object {
  RT_CLASS("vmf.EdgeRectF")

 public:
  float bottom = 0, left = 0, right = 0, top = 0;

  EdgeRectF() = default;
  EdgeRectF(float l, float t, float r, float b) : bottom(b), left(l), right(r), top(t) {}
  explicit EdgeRectF(const rt::Ref<EdgeRectF>& other) { CopyFrom(other); }
  explicit EdgeRectF(const rt::Ref<EdgeRect>& other) { CopyFrom(other); }

  void Set(float l, float t, float r, float b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void CopyFrom(const rt::Ref<EdgeRectF>& o) { Set(o->left, o->top, o->right, o->bottom); }
  // Integers beyond 16777216 in magnitude may be rounded here, as a float holds 24 significant
  // bits.
  void CopyFrom(const rt::Ref<EdgeRect>& o) {
    Set(static_cast<float>(o->left), static_cast<float>(o->top), static_cast<float>(o->right),
        static_cast<float>(o->bottom));
  }
  float GetWidth() const { return right - left; }
  float GetHeight() const { return bottom - top; }
  bool Equals(const rt::Ref<rt::Object>& other) const override {
    auto* r = dynamic_cast<const EdgeRectF*>(other.Get());
    if (!r) return other.Get() == this;
    // Exact comparison without tolerance. A NaN edge makes a rectangle unequal even to itself,
    // because identity is not tested first.
    return left == r->left && top == r->top && right == r->right && bottom == r->bottom;
  }
  engine::Rect ToRect() const { return engine::Rect(left, top, right - left, bottom - top); }
};

}  // namespace vmf
