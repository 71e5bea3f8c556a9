#include "framework/draw/draw_context.h"

#include <algorithm>
#include <cstdio>

namespace vmf {

namespace {
int32_t Clamp255(int32_t v) { return std::clamp(v, 0, 255); }
std::string Hex(int32_t argb) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<uint32_t>(argb));
  return buf;
}
}  // namespace

DrawContext::DrawContext(int32_t width, int32_t height)
    : width_(width), height_(height), clip_{0, 0, width, height}, style_(rt::New<TextStyle>()) {}

std::string DrawContext::Prefix() const {
  std::string p;
  if (!blends_.empty()) p += "[blend] ";
  if (!matrices_.empty()) {
    p += "[";
    for (size_t i = 0; i < matrices_.size(); ++i) p += (i ? " " : "") + matrices_[i].Describe();
    p += "] ";
  }
  return p;
}

void DrawContext::Note(const std::string& line) {
  if (Recorder) Recorder(Prefix() + line);
}

void DrawContext::Translate(float x, float y) {
  tx_ = x;
  ty_ = y;
}

void DrawContext::PushTranslate(float x, float y) {
  translates_.push_back({tx_, ty_});
  tx_ += x;
  ty_ += y;
}

void DrawContext::PopTranslate() {
  if (translates_.empty()) return;
  tx_ = translates_.back().x;
  ty_ = translates_.back().y;
  translates_.pop_back();
}

void DrawContext::FlushOffset(int32_t& x, int32_t& y) {
  if (matrices_.empty() && translates_.empty()) return;
  tx_ += static_cast<float>(x);
  ty_ += static_cast<float>(y);
  x = 0;
  y = 0;
}

void DrawContext::ClipRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  const int32_t x0 = std::max(clip_[0], x + GetTranslateX()), y0 = std::max(clip_[1], y + GetTranslateY());
  const int32_t x1 = std::min(clip_[0] + clip_[2], x + GetTranslateX() + w);
  const int32_t y1 = std::min(clip_[1] + clip_[3], y + GetTranslateY() + h);
  clip_[0] = x0;
  clip_[1] = y0;
  clip_[2] = std::max(0, x1 - x0);
  clip_[3] = std::max(0, y1 - y0);
}

void DrawContext::ResetClip() {
  clip_[0] = 0;
  clip_[1] = 0;
  clip_[2] = width_;
  clip_[3] = height_;
}

rt::Array<float> DrawContext::CopyClipRect() {
  static thread_local rt::Array<float> work(4);
  for (int i = 0; i < 4; ++i) work[i] = static_cast<float>(clip_[i]);
  return work;
}

void DrawContext::SetColorRgb(int32_t r, int32_t g, int32_t b) { colour_ = static_cast<int32_t>(PackRgb(r, g, b)); }

void DrawContext::SetColorArgb(int32_t r, int32_t g, int32_t b, int32_t a) {
  colour_ = static_cast<int32_t>(PackArgb(r, g, b, a));
}

void DrawContext::PushColor(int32_t argb) {
  colours_.push_back(colour_);
  colour_ = argb;
}

void DrawContext::PopColor() {
  if (colours_.empty()) return;
  colour_ = colours_.back();
  colours_.pop_back();
}

uint32_t DrawContext::PackRgb(int32_t r, int32_t g, int32_t b) {
  return 0xFF000000u | static_cast<uint32_t>(Clamp255(r)) << 16 | static_cast<uint32_t>(Clamp255(g)) << 8 |
         static_cast<uint32_t>(Clamp255(b));
}

uint32_t DrawContext::PackArgb(int32_t r, int32_t g, int32_t b, int32_t a) {
  return static_cast<uint32_t>(Clamp255(a)) << 24 | static_cast<uint32_t>(Clamp255(r)) << 16 |
         static_cast<uint32_t>(Clamp255(g)) << 8 | static_cast<uint32_t>(Clamp255(b));
}

void DrawContext::PushBlend(int32_t mode, int32_t a, int32_t b) {
  blends_.push_back(mode);
  Note("blend " + std::to_string(mode) + " " + std::to_string(a) + " " + std::to_string(b));
}

void DrawContext::PopBlend() {
  if (!blends_.empty()) blends_.pop_back();
}

void DrawContext::PushMatrix(const Matrix3& m) { matrices_.push_back(m); }

void DrawContext::PopMatrix() {
  if (!matrices_.empty()) matrices_.pop_back();
}

void DrawContext::SetFontSize(int32_t size) {
  styles_.push_back(style_);
  auto copy = rt::New<TextStyle>();
  copy->CopyFrom(*style_);
  copy->Set(size, 1);
  style_ = copy;
}

void DrawContext::PopStyle() {
  if (styles_.empty()) return;
  style_ = styles_.back();
  styles_.pop_back();
}

rt::Ref<TextStyle> DrawContext::GetStyle(const rt::Ref<TextStyle>& into) const {
  rt::Ref<TextStyle> out = into ? into : rt::New<TextStyle>();
  out->CopyFrom(*style_);
  return out;
}

void DrawContext::SetStyle(const rt::Ref<TextStyle>& style) {
  if (!style) return;
  auto copy = rt::New<TextStyle>();
  copy->CopyFrom(*style);
  style_ = copy;
}

void DrawContext::FillRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  Note("fill " + std::to_string(x + GetTranslateX()) + "," + std::to_string(y + GetTranslateY()) + " " +
       std::to_string(w) + "x" + std::to_string(h) + " #" + Hex(colour_));
}

void DrawContext::DrawRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  Note("rect " + std::to_string(x + GetTranslateX()) + "," + std::to_string(y + GetTranslateY()) + " " +
       std::to_string(w) + "x" + std::to_string(h) + " #" + Hex(colour_));
}

void DrawContext::DrawString(const rt::String& text, int32_t x, int32_t y) { DrawStringAnchored(text, 17, x, y); }

void DrawContext::DrawStringAnchored(const rt::String& text, int32_t anchor, int32_t x, int32_t y) {
  Note("text \"" + text.Debug() + "\" " + std::to_string(x + GetTranslateX()) + "," +
       std::to_string(y + GetTranslateY()) + " anchor " + std::to_string(anchor) + " size " +
       std::to_string(style_->GetStyle()) + " #" + Hex(colour_));
}

void DrawContext::FillTarget(bool, bool, bool, int32_t argb) {
  Note("fill-target #" + Hex(argb == -1 ? static_cast<int32_t>(0xFF000000u) : argb));
}

void DrawContext::Flush(bool) { Note("flush"); }

void DrawContext::EndFrame(bool) { Note("end-frame"); }

}  // namespace vmf
