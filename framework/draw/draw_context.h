// Stand-in for the drawing context until the drawing layer lands. The colour packing helpers
// behave as specified; the drawing calls only keep the colour and style state and record each call
// in Calls, one line per call, so tests can check what a caller drew.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/gfx/color.h"
#include "framework/draw/text_style.h"
#include "runtime/intmath.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class DrawContext : public rt::Object {
  RT_CLASS("vmf.DrawContext")

 public:
  static int32_t PackRgb(int32_t r, int32_t g, int32_t b) { return static_cast<int32_t>(0xFF000000u) | Rgb(r, g, b); }
  static int32_t PackArgb(int32_t r, int32_t g, int32_t b, int32_t a) {
    return static_cast<int32_t>(static_cast<uint32_t>(Clamp(a)) << 24) | Rgb(r, g, b);
  }
  // Each channel: truncation of c * 255 + 0.001, clamped (NaN gives 0).
  static int32_t ColorToArgb(const engine::Color& c) {
    auto ch = [](float v) { return static_cast<uint32_t>(Clamp(rt::SatCast<int32_t>(v * 255.0f + 0.001f))); };
    return static_cast<int32_t>(ch(c.a) << 24 | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b));
  }
  static engine::Color ArgbToColor(int32_t argb) {
    uint32_t v = static_cast<uint32_t>(argb);
    return engine::Color(static_cast<float>((v >> 16) & 255) / 255.0f, static_cast<float>((v >> 8) & 255) / 255.0f,
                         static_cast<float>(v & 255) / 255.0f, static_cast<float>(v >> 24) / 255.0f);
  }

  DrawContext() : style_(rt::New<TextStyle>()) {}

  int32_t GetColor() const { return color_; }
  void SetColor(int32_t argb) {
    color_ = argb;
    Record("SetColor " + Hex(argb));
  }
  void SetColorArgb(int32_t r, int32_t g, int32_t b, int32_t a) {
    color_ = PackArgb(r, g, b, a);
    Record("SetColorArgb " + Hex(color_));
  }
  rt::Ref<TextStyle> GetStyle(const rt::Ref<TextStyle>& into) {
    if (into) {
      into->CopyFrom(style_);
      return into;
    }
    return rt::New<TextStyle>(style_);
  }
  void SetFontSize(int32_t size) {
    stack_.push_back(style_);
    style_ = rt::New<TextStyle>(style_);
    style_->Set(size, true);
    Record("SetFontSize " + std::to_string(size));
  }
  void PopStyle() {
    if (!stack_.empty()) {
      style_ = stack_.back();
      stack_.pop_back();
    }
    Record("PopStyle");
  }
  void DrawStringAnchored(const rt::String& text, int32_t anchor, float x, float y) {
    Record("DrawStringAnchored " + text.ToUtf8() + " " + std::to_string(anchor) + " " + Num(x) + " " + Num(y) + " " +
           Hex(color_));
  }
  void DrawTextAnchored(const rt::String& text, int32_t outlineColor, int32_t anchor, float x, float y) {
    Record("DrawTextAnchored " + text.ToUtf8() + " " + Hex(outlineColor) + " " + std::to_string(anchor) + " " + Num(x) +
           " " + Num(y) + " " + Hex(color_));
  }

  std::vector<std::string> Calls;

 private:
  static int32_t Clamp(int32_t v) { return std::clamp(v, 0, 255); }
  static int32_t Rgb(int32_t r, int32_t g, int32_t b) { return Clamp(r) << 16 | Clamp(g) << 8 | Clamp(b); }
  static std::string Hex(int32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", static_cast<uint32_t>(v));
    return buf;
  }
  static std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
  }
  void Record(std::string call) { Calls.push_back(std::move(call)); }

  int32_t color_ = 0;
  rt::Ref<TextStyle> style_;
  std::vector<rt::Ref<TextStyle>> stack_;
};

}  // namespace vmf
