#include "framework/text/text_box.h"

#include <cstdio>
#include <string>

#include "framework/draw/draw_context.h"
#include "framework/draw/text_style.h"

namespace vmf {

namespace {
std::string Hex(int32_t argb) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<uint32_t>(argb));
  return buf;
}
}  // namespace

void TextBox::Draw(const rt::Ref<DrawContext>& g, int32_t /*flag*/, int32_t x, int32_t y) {
  g->Note("textbox \"" + text_.Debug() + "\" " + std::to_string(x + g->GetTranslateX()) + "," +
          std::to_string(y + g->GetTranslateY()) + " box " + std::to_string(width_) + "x" + std::to_string(height_) +
          " spacing " + std::to_string(lineSpacing_) + " #" + Hex(colour_));
}

void TextBox::DrawText(const rt::Ref<DrawContext>& g, const rt::String& text, int32_t colour, int32_t lineSpacing,
                       int32_t anchor, int32_t /*flag*/, int32_t x, int32_t y, int32_t width, int32_t height) {
  g->Note("textbox \"" + text.Debug() + "\" " + std::to_string(x + g->GetTranslateX()) + "," +
          std::to_string(y + g->GetTranslateY()) + " box " + std::to_string(width) + "x" + std::to_string(height) +
          " spacing " + std::to_string(lineSpacing) + " anchor " + std::to_string(anchor) + " #" + Hex(colour));
}

void TextBox::DrawTextDefault(const rt::Ref<DrawContext>& g, const rt::String& text, int32_t colour, int32_t anchor,
                              int32_t x, int32_t y) {
  g->Note("text \"" + text.Debug() + "\" " + std::to_string(x + g->GetTranslateX()) + "," +
          std::to_string(y + g->GetTranslateY()) + " anchor " + std::to_string(anchor) + " #" + Hex(colour));
}

float TextBox::MeasureWidth(const rt::Ref<DrawAdjust>& adjust, const rt::Ref<TextStyle>& style, const rt::String& text) {
  if (text.IsNull() || !style) return 0;
  std::u16string plain;
  bool inTag = false;
  for (char16_t c : text.View()) {
    if (c == u'<') inTag = true;
    if (!inTag) plain.push_back(c);
    if (c == u'>') inTag = false;
  }
  const bool saved = TextStyle::NoTranslate;
  TextStyle::NoTranslate = true;
  const bool mode = DrawContext::GetDefault() && DrawContext::GetDefault()->GetTextMode();
  if (mode) DrawContext::PushTextMode(false);
  const float w = style->MeasureTextAdjusted(adjust, rt::String(plain));
  if (mode) DrawContext::PopTextMode();
  TextStyle::NoTranslate = saved;
  return w;
}

}  // namespace vmf
