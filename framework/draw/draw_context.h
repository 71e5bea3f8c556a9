// Stand-in of the drawing layer's context until it lands: it keeps the state the callers rely on
// (translation, clip, colour, style, blend and transform stacks) and records every drawing call
// as a text line for tests and the headless harnesses. Nothing is rasterised.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/draw/matrix3.h"
#include "framework/draw/text_style.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class DrawContext : public rt::Object {
  RT_CLASS("vmf.DrawContext")

 public:
  DrawContext(int32_t width, int32_t height);

  // Receives one line per drawing call; null records nothing.
  std::function<void(const std::string&)> Recorder;

  int32_t get_Width() const { return width_; }
  int32_t get_Height() const { return height_; }

  void Translate(float x, float y);
  int32_t GetTranslateX() const { return static_cast<int32_t>(tx_); }
  int32_t GetTranslateY() const { return static_cast<int32_t>(ty_); }
  void PushTranslate(float x, float y);
  void PopTranslate();
  // With a transform active, folds (x, y) into the translation and sets both to 0.
  void FlushOffset(int32_t& x, int32_t& y);
  void ClipRect(int32_t x, int32_t y, int32_t w, int32_t h);
  void ResetClip();
  rt::Array<float> CopyClipRect();

  void SetColor(int32_t argb) { colour_ = argb; }
  void SetColorRgb(int32_t r, int32_t g, int32_t b);
  void SetColorArgb(int32_t r, int32_t g, int32_t b, int32_t a);
  int32_t GetColor() const { return colour_; }
  void PushColor(int32_t argb);
  void PopColor();
  static uint32_t PackRgb(int32_t r, int32_t g, int32_t b);
  static uint32_t PackArgb(int32_t r, int32_t g, int32_t b, int32_t a);

  void PushBlend(int32_t mode, int32_t a, int32_t b);
  void PopBlend();
  void PushMatrix(const Matrix3& m);
  void PopMatrix();
  int32_t get_MatrixDepth() const { return static_cast<int32_t>(matrices_.size()); }
  int32_t get_BlendDepth() const { return static_cast<int32_t>(blends_.size()); }
  int32_t get_TranslateDepth() const { return static_cast<int32_t>(translates_.size()); }

  // Text style: SetFontSize pushes the current style and makes a resized copy current.
  void SetFontSize(int32_t size);
  void PopStyle();
  int32_t get_StyleDepth() const { return static_cast<int32_t>(styles_.size()); }
  // Copies the current style into `into` (a new style when null) and returns it.
  rt::Ref<TextStyle> GetStyle(const rt::Ref<TextStyle>& into) const;
  void SetStyle(const rt::Ref<TextStyle>& style);
  const rt::Ref<TextStyle>& get_CurrentStyle() const { return style_; }
  int32_t StringWidth(const rt::String& text) const { return style_->StringWidth(text); }

  void FillRect(int32_t x, int32_t y, int32_t w, int32_t h);
  void DrawRect(int32_t x, int32_t y, int32_t w, int32_t h);
  void DrawString(const rt::String& text, int32_t x, int32_t y);
  void DrawStringAnchored(const rt::String& text, int32_t anchor, int32_t x, int32_t y);
  void FillTarget(bool a, bool b, bool c, int32_t argb);
  void Flush(bool all);
  void EndFrame(bool force);
  // A free-form line in the record (drawing done by stand-ins of images and sprites).
  void Note(const std::string& line);

 private:
  std::string Prefix() const;
  struct Translation {
    float x, y;
  };
  int32_t width_, height_;
  float tx_ = 0, ty_ = 0;
  std::vector<Translation> translates_;
  int32_t clip_[4];
  int32_t colour_ = static_cast<int32_t>(0xFF000000u);
  std::vector<int32_t> colours_;
  std::vector<int32_t> blends_;  // modes
  std::vector<Matrix3> matrices_;
  rt::Ref<TextStyle> style_;
  std::vector<rt::Ref<TextStyle>> styles_;
};

}  // namespace vmf
