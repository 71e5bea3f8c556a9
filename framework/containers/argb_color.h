// A packed 32-bit colour: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
#pragma once

#include <cstdint>

#include "engine/gfx/color.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class StreamOutput;
class InputStreamBase;

struct ArgbColor {
  uint32_t Value = 0;

  constexpr ArgbColor() = default;
  constexpr explicit ArgbColor(uint32_t value) : Value(value) {}
  constexpr explicit ArgbColor(int32_t value) : Value(static_cast<uint32_t>(value)) {}
  // Integer channels are clamped to 0..255; the three-channel form is opaque.
  ArgbColor(int32_t r, int32_t g, int32_t b) { Set(r, g, b); }
  ArgbColor(int32_t r, int32_t g, int32_t b, int32_t a) { Set(r, g, b, a); }
  // Float channels: truncation of x * 255 + 0.001, clamped (NaN gives 0).
  ArgbColor(float r, float g, float b, float a);
  explicit ArgbColor(const engine::Color& c) : ArgbColor(c.r, c.g, c.b, c.a) {}

  void Set(int32_t r, int32_t g, int32_t b) { Set(r, g, b, 255); }
  void Set(int32_t r, int32_t g, int32_t b, int32_t a);

  uint8_t A() const { return static_cast<uint8_t>(Value >> 24); }
  uint8_t R() const { return static_cast<uint8_t>(Value >> 16); }
  uint8_t G() const { return static_cast<uint8_t>(Value >> 8); }
  uint8_t B() const { return static_cast<uint8_t>(Value); }
  void SetA(uint8_t v) { SetByte(24, v); }
  void SetR(uint8_t v) { SetByte(16, v); }
  void SetG(uint8_t v) { SetByte(8, v); }
  void SetB(uint8_t v) { SetByte(0, v); }

  // Each byte / 255 as the engine's four-float colour.
  engine::Color ToColor() const;
  explicit operator engine::Color() const { return ToColor(); }
  explicit operator uint32_t() const { return Value; }
  explicit operator int32_t() const { return static_cast<int32_t>(Value); }

  rt::String ToString() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  // Value stays unchanged when the data ends early.
  void Read(const rt::Ref<InputStreamBase>& s);

  friend bool operator==(const ArgbColor& a, const ArgbColor& b) { return a.Value == b.Value; }
  friend bool operator!=(const ArgbColor& a, const ArgbColor& b) { return a.Value != b.Value; }

 private:
  void SetByte(int shift, uint8_t v) { Value = (Value & ~(0xFFu << shift)) | (uint32_t{v} << shift); }
};

}  // namespace vmf
