// Stand-in for the drawing context until the drawing layer lands. The colour packing helpers
// behave as specified; the drawing calls keep the state callers rely on (colour, style,
// translation, clip, blend and transform stacks) and record each call in Calls, one line per
// call, so tests can check what a caller drew. Recorder, when set, also receives every line.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/gfx/color.h"
#include "framework/draw/matrix3.h"
#include "framework/draw/text_style.h"
#include "runtime/array.h"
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

  DrawContext() : DrawContext(0, 0) {}
  DrawContext(int32_t width, int32_t height)
      : width_(width), height_(height), clip_{0, 0, width, height}, style_(rt::New<TextStyle>()) {}

  int32_t get_Width() const { return width_; }
  int32_t get_Height() const { return height_; }

  int32_t GetColor() const { return color_; }
  void SetColor(int32_t argb) {
    color_ = argb;
    Record("SetColor " + Hex(argb));
  }
  void SetColorRgb(int32_t r, int32_t g, int32_t b) {
    color_ = PackRgb(r, g, b);
    Record("SetColorRgb " + Hex(color_));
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
  // Makes a copy of the style current.
  void SetStyle(const rt::Ref<TextStyle>& style) {
    if (style) style_ = rt::New<TextStyle>(style);
  }
  const rt::Ref<TextStyle>& get_CurrentStyle() const { return style_; }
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
  int32_t get_StyleDepth() const { return static_cast<int32_t>(stack_.size()); }
  int32_t StringWidth(const rt::String& text) const { return style_->StringWidth(text); }
  void DrawString(const rt::String& text, float x, float y) {
    Record("DrawString " + text.ToUtf8() + " " + Num(x) + " " + Num(y) + " " + Hex(color_));
  }
  void DrawStringAnchored(const rt::String& text, int32_t anchor, float x, float y) {
    Record("DrawStringAnchored " + text.ToUtf8() + " " + std::to_string(anchor) + " " + Num(x) + " " + Num(y) + " " +
           Hex(color_));
  }
  void DrawTextAnchored(const rt::String& text, int32_t outlineColor, int32_t anchor, float x, float y) {
    Record("DrawTextAnchored " + text.ToUtf8() + " " + Hex(outlineColor) + " " + std::to_string(anchor) + " " + Num(x) +
           " " + Num(y) + " " + Hex(color_));
  }
  // The process-wide outline width of outlined text.
  static void SetOutlineWidth(float width) { outlineWidth_ = width; }
  static float GetOutlineWidth() { return outlineWidth_; }
  void DrawImage(const rt::Ref<rt::Object>& image, float x, float y) {
    Record("DrawImage " + std::string(image ? "image" : "null") + " " + Num(x) + " " + Num(y));
  }
  void DrawRegion(const rt::Ref<rt::Object>& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh, float x, float y) {
    Record("DrawRegion " + std::string(image ? "image" : "null") + " " + std::to_string(sx) + " " + std::to_string(sy) +
           " " + std::to_string(sw) + " " + std::to_string(sh) + " " + Num(x) + " " + Num(y));
  }
  void FillRect(float x, float y, float w, float h) {
    Record("FillRect " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h) + " " + Hex(color_));
  }
  void DrawRect(float x, float y, float w, float h) {
    Record("DrawRect " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h) + " " + Hex(color_));
  }
  // Fills the whole target (-1: opaque black); the flags choose the material.
  void FillTarget(bool, bool, bool, int32_t argb) { Record("FillTarget " + Hex(argb)); }

  // Translation origin and scopes.
  void Translate(float x, float y) {
    tx_ = x;
    ty_ = y;
    Record("Translate " + Num(x) + " " + Num(y));
  }
  int32_t GetTranslateX() const { return static_cast<int32_t>(tx_); }
  int32_t GetTranslateY() const { return static_cast<int32_t>(ty_); }
  void PushTranslate(float x, float y) {
    translates_.push_back({tx_, ty_});
    tx_ += x;
    ty_ += y;
    Record("PushTranslate " + Num(x) + " " + Num(y));
  }
  void PopTranslate() {
    if (!translates_.empty()) {
      tx_ = translates_.back()[0];
      ty_ = translates_.back()[1];
      translates_.pop_back();
    }
    Record("PopTranslate");
  }
  int32_t get_TranslateDepth() const { return static_cast<int32_t>(translates_.size()); }
  // With a transform active, folds (x, y) into the translation and sets both to 0.
  void FlushOffset(int32_t& x, int32_t& y) {
    if (matrices_.empty() && translates_.empty()) return;
    tx_ += static_cast<float>(x);
    ty_ += static_cast<float>(y);
    x = 0;
    y = 0;
  }
  void ClipRect(int32_t x, int32_t y, int32_t w, int32_t h);
  void ResetClip() {
    clip_[0] = clip_[1] = 0;
    clip_[2] = width_;
    clip_[3] = height_;
  }
  // The clip as {x, y, width, height} in a work array that the next call reuses.
  rt::Array<float> CopyClipRect() {
    for (int i = 0; i < 4; ++i) clipWork_[i] = static_cast<float>(clip_[i]);
    return clipWork_;
  }

  void PushColor(int32_t argb) {
    colours_.push_back(color_);
    color_ = argb;
  }
  void PopColor() {
    if (colours_.empty()) return;
    color_ = colours_.back();
    colours_.pop_back();
  }
  void PushBlend(int32_t mode, int32_t a, int32_t b) {
    blends_.push_back(mode);
    Record("PushBlend " + std::to_string(mode) + " " + std::to_string(a) + " " + std::to_string(b));
  }
  void PopBlend() {
    if (!blends_.empty()) blends_.pop_back();
    Record("PopBlend");
  }
  int32_t get_BlendDepth() const { return static_cast<int32_t>(blends_.size()); }
  void PushMatrix(const Matrix3& m) {
    matrices_.push_back(m);
    Record("PushMatrix " + m.Describe());
  }
  void PopMatrix() {
    if (!matrices_.empty()) matrices_.pop_back();
    Record("PopMatrix");
  }
  int32_t get_MatrixDepth() const { return static_cast<int32_t>(matrices_.size()); }
  void Flush(bool) { Record("Flush"); }
  void EndFrame(bool) { Record("EndFrame"); }
  // A free-form line (drawing done by stand-ins of images and sprites, or by tests).
  void Note(const std::string& line) { Record(line); }

  std::vector<std::string> Calls;
  std::function<void(const std::string&)> Recorder;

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
  void Record(std::string call) {
    if (Recorder) Recorder(call);
    Calls.push_back(std::move(call));
  }

  int32_t width_, height_;
  int32_t clip_[4];
  rt::Array<float> clipWork_ = rt::Array<float>(4);
  float tx_ = 0, ty_ = 0;
  std::vector<std::array<float, 2>> translates_;
  int32_t color_ = 0;
  std::vector<int32_t> colours_;
  std::vector<int32_t> blends_;
  std::vector<Matrix3> matrices_;
  rt::Ref<TextStyle> style_;
  std::vector<rt::Ref<TextStyle>> stack_;
  static inline float outlineWidth_ = 0;
};

}  // namespace vmf
