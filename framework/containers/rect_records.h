// Rectangle and bounds value records.
#pragma once

#include "framework/containers/pair_records.h"
#include "runtime/intmath.h"

namespace vmf {

struct FloatRect;

struct IntRect : RecordOps<IntRect> {
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  bool IsEmpty = false;

  static const IntRect Empty;

  constexpr IntRect() = default;
  constexpr IntRect(int32_t x, int32_t y, int32_t w, int32_t h, bool empty = false)
      : X(x), Y(y), Width(w), Height(h), IsEmpty(empty) {}
  explicit IntRect(const FloatRect& r);  // truncated, flag copied
  void Set(int32_t x, int32_t y, int32_t w, int32_t h) {
    X = x;
    Y = y;
    Width = w;
    Height = h;
  }

  int32_t Right() const { return rt::AddWrap(X, Width); }
  void SetRight(int32_t v) { Width = rt::SubWrap(v, X); }
  int32_t Bottom() const { return rt::AddWrap(Y, Height); }
  void SetBottom(int32_t v) { Height = rt::SubWrap(v, Y); }
  IntPair Center() const { return IntPair(rt::AddWrap(X, Width / 2), rt::AddWrap(Y, Height / 2)); }
  // Right and bottom edges lie outside; an empty rectangle contains nothing.
  bool Contains(int32_t px, int32_t py) const {
    return !IsEmpty && X <= px && px < Right() && Y <= py && py < Bottom();
  }

  friend IntRect operator*(const IntRect& r, int32_t n) {
    return IntRect(rt::MulWrap(r.X, n), rt::MulWrap(r.Y, n), rt::MulWrap(r.Width, n), rt::MulWrap(r.Height, n));
  }
  friend IntRect operator/(const IntRect& r, int32_t n) {
    return IntRect(rt::DivOrZero(r.X, n), rt::DivOrZero(r.Y, n), rt::DivOrZero(r.Width, n), rt::DivOrZero(r.Height, n));
  }
  friend FloatRect operator*(const IntRect& r, float f);
  friend FloatRect operator/(const IntRect& r, float f);

  auto Components() const { return std::tie(X, Y, Width, Height); }
  auto Components() { return std::tie(X, Y, Width, Height); }
  rt::String ValueText() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);
};
inline constexpr IntRect IntRect::Empty{0, 0, 0, 0, true};

struct FloatRect : RecordOps<FloatRect> {
  float X = 0, Y = 0, Width = 0, Height = 0;
  bool IsEmpty = false;

  static const FloatRect Empty;

  constexpr FloatRect() = default;
  constexpr FloatRect(float x, float y, float w, float h, bool empty = false)
      : X(x), Y(y), Width(w), Height(h), IsEmpty(empty) {}
  explicit FloatRect(const IntRect& r)
      : X(static_cast<float>(r.X)),
        Y(static_cast<float>(r.Y)),
        Width(static_cast<float>(r.Width)),
        Height(static_cast<float>(r.Height)),
        IsEmpty(r.IsEmpty) {}
  void Set(float x, float y, float w, float h) {
    X = x;
    Y = y;
    Width = w;
    Height = h;
  }

  float Right() const { return X + Width; }
  void SetRight(float v) { Width = v - X; }
  float Bottom() const { return Y + Height; }
  void SetBottom(float v) { Height = v - Y; }
  FloatPair Center() const { return FloatPair(X + Width * 0.5f, Y + Height * 0.5f); }
  bool Contains(float px, float py) const { return !IsEmpty && X <= px && px < Right() && Y <= py && py < Bottom(); }

  friend FloatRect operator*(const FloatRect& r, float f) {
    return FloatRect(r.X * f, r.Y * f, r.Width * f, r.Height * f);
  }
  friend FloatRect operator/(const FloatRect& r, float f) {
    return FloatRect(r.X / f, r.Y / f, r.Width / f, r.Height / f);
  }
  friend FloatRect operator*(const FloatRect& r, int32_t n) { return r * static_cast<float>(n); }
  friend FloatRect operator/(const FloatRect& r, int32_t n) { return r / static_cast<float>(n); }

  auto Components() const { return std::tie(X, Y, Width, Height); }
  auto Components() { return std::tie(X, Y, Width, Height); }
  rt::String ValueText() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);
};
inline constexpr FloatRect FloatRect::Empty{0, 0, 0, 0, true};

inline FloatRect operator*(const IntRect& r, float f) { return FloatRect(r) * f; }
inline FloatRect operator/(const IntRect& r, float f) { return FloatRect(r) / f; }

struct FloatBounds;

struct IntBounds : RecordOps<IntBounds> {
  int32_t X = 0, Y = 0, W = 0, H = 0;
  bool IsEmpty = false;

  static const IntBounds Empty;

  constexpr IntBounds() = default;
  constexpr IntBounds(int32_t x, int32_t y, int32_t w, int32_t h, bool empty = false)
      : X(x), Y(y), W(w), H(h), IsEmpty(empty) {}
  constexpr explicit IntBounds(int32_t n) : X(n), Y(n), W(n), H(n) {}
  explicit IntBounds(const FloatBounds& b);  // truncated, flag copied
  void Set(int32_t x, int32_t y, int32_t w, int32_t h) {
    X = x;
    Y = y;
    W = w;
    H = h;
  }
  void Set(int32_t n) { Set(n, n, n, n); }
  IntPair End() const { return IntPair(rt::AddWrap(X, W), rt::AddWrap(Y, H)); }

  auto Components() const { return std::tie(X, Y, W, H); }
  auto Components() { return std::tie(X, Y, W, H); }
  rt::String ValueText() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);
};
inline constexpr IntBounds IntBounds::Empty{0, 0, 0, 0, true};

struct FloatBounds : RecordOps<FloatBounds> {
  float X = 0, Y = 0, W = 0, H = 0;
  bool IsEmpty = false;

  static const FloatBounds Empty;

  constexpr FloatBounds() = default;
  constexpr FloatBounds(float x, float y, float w, float h, bool empty = false)
      : X(x), Y(y), W(w), H(h), IsEmpty(empty) {}
  constexpr explicit FloatBounds(float n) : X(n), Y(n), W(n), H(n) {}
  explicit FloatBounds(const IntBounds& b)
      : X(static_cast<float>(b.X)),
        Y(static_cast<float>(b.Y)),
        W(static_cast<float>(b.W)),
        H(static_cast<float>(b.H)),
        IsEmpty(b.IsEmpty) {}
  void Set(float x, float y, float w, float h) {
    X = x;
    Y = y;
    W = w;
    H = h;
  }
  void Set(float n) { Set(n, n, n, n); }
  FloatPair End() const { return FloatPair(X + W, Y + H); }

  auto Components() const { return std::tie(X, Y, W, H); }
  auto Components() { return std::tie(X, Y, W, H); }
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
