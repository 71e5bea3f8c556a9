// Stand-in of the text layer's text box until it lands: a laid-out box of text with a colour and
// line spacing, and the cached one-call text drawing. Drawing is recorded on the context.
#pragma once

#include <cstdint>

#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class DrawAdjust;
class DrawContext;
class TextStyle;

class TextBox : public rt::Object {
  RT_CLASS("vmf.TextBox")

 public:
  TextBox(bool wrap, bool scroll) : wrap_(wrap), scroll_(scroll) {}

  void SetBoxSize(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
  }
  void SetLineSpacing(int32_t pixels) { lineSpacing_ = pixels; }
  void SetColor(int32_t argb) { colour_ = argb; }
  void SetText(const rt::String& text) { text_ = text; }
  void StartScroll() { scrolling_ = true; }
  void Draw(const rt::Ref<DrawContext>& g, int32_t flag, int32_t x, int32_t y);

  const rt::String& get_Text() const { return text_; }
  bool get_Scrolling() const { return scrolling_; }

  static void DrawText(const rt::Ref<DrawContext>& g, const rt::String& text, int32_t colour, int32_t lineSpacing,
                       int32_t anchor, int32_t flag, int32_t x, int32_t y, int32_t width, int32_t height);
  // Width of a text with inline tags in the style; until rich text lands the tags are left out
  // and the rest is measured as plain text.
  static float MeasureWidth(const rt::Ref<DrawAdjust>& adjust, const rt::Ref<TextStyle>& style, const rt::String& text);
  // Drops cached layouts (the shared font changed).
  static void PurgeCache() { ++PurgeCount; }
  static inline int32_t PurgeCount = 0;
  static bool GetImageParts() { return imageParts_; }
  static void SetImageParts(bool on) { imageParts_ = on; }
  // The text prepared for display (inline image tags resolved); until rich text lands, the text.
  static rt::String LoadTagImages(const rt::String& text) { return text; }
  static void DrawTextDefault(const rt::Ref<DrawContext>& g, const rt::String& text, int32_t colour, int32_t anchor,
                              int32_t x, int32_t y);

 private:
  bool wrap_, scroll_;
  int32_t width_ = 0, height_ = 0, lineSpacing_ = 0, colour_ = static_cast<int32_t>(0xFF000000u);
  rt::String text_;
  bool scrolling_ = false;
  static inline bool imageParts_ = true;
};

}  // namespace vmf
