// Rectangle and bounds value records.
#pragma once

#include "framework/containers/pair_records.h"
#include "framework/containers/record_arith.h"

namespace vmf {

// The shared body of IntRect and FloatRect; P is the pair record of component type C.
template <class D, class C, class P>
struct RectRecord : RecordOps<D> {
  C X = 0, Y = 0, Width = 0, Height = 0;
  // A default record is a real rectangle of zeros, so it differs from Empty, which has the same
  // components with the flag set.
  bool IsEmpty = false;

  constexpr RectRecord() = default;
  constexpr RectRecord(C x, C y, C w, C h, bool empty = false) : X(x), Y(y), Width(w), Height(h), IsEmpty(empty) {}
  // Leaves IsEmpty as it is: a copy of Empty stays empty after Set.
  void Set(C x, C y, C w, C h) {
    X = x;
    Y = y;
    Width = w;
    Height = h;
  }

  C Right() const { return record_arith::Add(X, Width); }
  // Keeps X and changes the width: with X = 10, SetRight(25) stores Width 15. A value left of X
  // stores a negative width.
  void SetRight(C v) { Width = record_arith::Sub(v, X); }
  C Bottom() const { return record_arith::Add(Y, Height); }
  void SetBottom(C v) { Height = record_arith::Sub(v, Y); }
  // Integer halves truncate toward zero: X = 3 and Width = 5 give 3 + 2 = 5. Halving the width,
  // rather than X + Right(), keeps the sum small.
  P Center() const { return P(record_arith::Add(X, Width / C(2)), record_arith::Add(Y, Height / C(2))); }
  // Right and bottom edges lie outside; an empty rectangle contains nothing.
  bool Contains(C px, C py) const { return !IsEmpty && X <= px && px < Right() && Y <= py && py < Bottom(); }

  // Scales position as well as size, so the rectangle also moves relative to the origin: (1, 2, 3,
  // 4) * 2 gives (2, 4, 6, 8). The result is built with the flag clear, whatever r's flag.
  friend D operator*(const D& r, C n) {
    using record_arith::Mul;
    return D(Mul(r.X, n), Mul(r.Y, n), Mul(r.Width, n), Mul(r.Height, n));
  }
  // Integer division by zero gives a rectangle of zeros that is not empty; float division gives
  // infinities or NaN.
  friend D operator/(const D& r, C n) {
    using record_arith::Quot;
    return D(Quot(r.X, n), Quot(r.Y, n), Quot(r.Width, n), Quot(r.Height, n));
  }

  // This order fixes both the comparison in Equals and the byte form, so changing it changes what
  // stored data means. The non-const form yields references that Read assigns through.
  auto Components() const { return std::tie(X, Y, Width, Height); }
  auto Components() { return std::tie(X, Y, Width, Height); }
};

// The shared body of IntBounds and FloatBounds; P is the pair record of component type C.
template <class D, class C, class P>
struct BoundsRecord : RecordOps<D> {
  C X = 0, Y = 0, W = 0, H = 0;
  bool IsEmpty = false;

  constexpr BoundsRecord() = default;
  constexpr BoundsRecord(C x, C y, C w, C h, bool empty = false) : X(x), Y(y), W(w), H(h), IsEmpty(empty) {}
  // Explicit, so that a bare number does not silently turn into bounds. BoundsRecord(5) has all
  // four components 5, and its End() is (10, 10).
  constexpr explicit BoundsRecord(C n) : X(n), Y(n), W(n), H(n) {}
  void Set(C x, C y, C w, C h) {
    X = x;
    Y = y;
    W = w;
    H = h;
  }
  void Set(C n) { Set(n, n, n, n); }
  P End() const { return P(record_arith::Add(X, W), record_arith::Add(Y, H)); }

  auto Components() const { return std::tie(X, Y, W, H); }
  auto Components() { return std::tie(X, Y, W, H); }
};

// Declared ahead because IntRect's conversion and float operators name it before its definition.
struct FloatRect;

struct IntRect : RectRecord<IntRect, int32_t, IntPair> {
  using RectRecord::RectRecord;
  // Only declared here, since the type is still incomplete inside its own body; the constexpr
  // definition follows the struct.
  static const IntRect Empty;

  constexpr IntRect() = default;
  explicit IntRect(const FloatRect& r);  // truncated, flag copied

  // A float factor gives a FloatRect, so fractions survive: (1, 2, 3, 4) * 0.5f is (0.5, 1, 1.5,
  // 2). An int factor takes the base operator and stays an IntRect.
  friend FloatRect operator*(const IntRect& r, float f);
  friend FloatRect operator/(const IntRect& r, float f);

  rt::String ValueText() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);
};
inline constexpr IntRect IntRect::Empty{0, 0, 0, 0, true};

struct FloatRect : RectRecord<FloatRect, float, FloatPair> {
  using RectRecord::RectRecord;
  static const FloatRect Empty;

  constexpr FloatRect() = default;
  explicit FloatRect(const IntRect& r)
      : RectRecord(static_cast<float>(r.X), static_cast<float>(r.Y), static_cast<float>(r.Width),
                   static_cast<float>(r.Height), r.IsEmpty) {}

  // The cast selects the base operator for float; with a plain n this function would call itself.
  friend FloatRect operator*(const FloatRect& r, int32_t n) { return r * static_cast<float>(n); }
  friend FloatRect operator/(const FloatRect& r, int32_t n) { return r / static_cast<float>(n); }

  rt::String ValueText() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);
};
inline constexpr FloatRect FloatRect::Empty{0, 0, 0, 0, true};

// Defined after FloatRect because the bodies need the complete type.
inline FloatRect operator*(const IntRect& r, float f) { return FloatRect(r) * f; }
inline FloatRect operator/(const IntRect& r, float f) { return FloatRect(r) / f; }

struct FloatBounds;

struct IntBounds : BoundsRecord<IntBounds, int32_t, IntPair> {
  using BoundsRecord::BoundsRecord;
  static const IntBounds Empty;

  constexpr IntBounds() = default;
  explicit IntBounds(const FloatBounds& b);  // truncated, flag copied

  rt::String ValueText() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);
};
inline constexpr IntBounds IntBounds::Empty{0, 0, 0, 0, true};

// Both conversions between the bounds types are explicit, so a change of component type shows at
// the call.
struct FloatBounds : BoundsRecord<FloatBounds, float, FloatPair> {
  using BoundsRecord::BoundsRecord;
  static const FloatBounds Empty;

  constexpr FloatBounds() = default;
  explicit FloatBounds(const IntBounds& b)
      : BoundsRecord(static_cast<float>(b.X), static_cast<float>(b.Y), static_cast<float>(b.W), static_cast<float>(b.H),
                     b.IsEmpty) {}

  rt::String ValueText() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);
};
inline constexpr FloatBounds FloatBounds::Empty{0, 0, 0, 0, true};

}  // namespace vmf

VMF_RECORD_NAME(vmf::IntRect, "vmf.IntRect")
VMF_RECORD_NAME(vmf::FloatRect, "vmf.FloatRect")
VMF_RECORD_NAME(vmf::IntBounds, "vmf.IntBounds")
VMF_RECORD_NAME(vmf::FloatBounds, "vmf.FloatBounds")
