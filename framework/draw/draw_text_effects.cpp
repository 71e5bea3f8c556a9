// Rich text and one-line text boxes, handed to the text layer, and the outlined and shadowed forms
// of every text draw: copies of the text in a second colour at ring offsets, then the text itself.
// A failing copy leaves the colour, the style size and the image-parts switch as the call found them.
#include "framework/draw/draw_context.h"
#include "framework/draw/text_prologue.h"
#include "framework/text/language.h"
#include "framework/text/text_box.h"

namespace vmf {

namespace {
const rt::String& OrEmpty(const rt::String& text) {
  static const rt::String empty(u"");
  return text.IsNull() ? empty : text;
}

// The text of a rich copy: without its colour, size, font, blink and alignment tags, so the copy
// draws wholly in the copy colour.
rt::String RingText(const rt::String& text) { return TextBox::StripPatternA(text); }

// Distance of ring i; both statics are read again for every ring.
float RingDistance(int32_t i) {
  return DrawContext::GetOutlineWidth() * static_cast<float>(i) / static_cast<float>(DrawContext::GetStaticMode() + 1);
}

constexpr float kOutline[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
constexpr float kShadow[3][2] = {{1, 0}, {0, 1}, {1, 1}};

// Undoes the colour and the prologue also when a draw fails.
struct EffectScope {
  DrawContext& g;
  SizePrologue prologue;
  int32_t mainColour;
  bool done = false;
  EffectScope(DrawContext& c, const rt::Ref<DrawAdjust>& adjust, int32_t& anchor, float& x, float& y)
      : g(c), prologue(*c.get_CurrentStyle(), adjust, anchor, x, y), mainColour(c.GetColor()) {}
  void Finish() {
    done = true;
    prologue.Restore();
  }
  ~EffectScope() {
    if (done) return;
    if (g.GetColor() != mainColour) g.SetColor(mainColour);
    prologue.Restore();
  }
};

// The copies of an effect at every ring's offsets in the copy colour, then the text in the colour
// the call found. An image font draws its outline in one pass of its own instead of rings.
// `copy(i)` is the text of ring i's copies, `draw` draws one text at a place.
template <size_t N, typename Copy, typename Draw>
void DrawRingsThenText(DrawContext& g, EffectScope& scope, int32_t argb, const float (&offsets)[N][2],
                       bool imageFontOutline, const rt::String& text, float x, float y, Copy copy, Draw draw) {
  g.SetColor(argb);
  if (imageFontOutline) {
    struct Pass {
      bool& flag;
      ~Pass() { flag = false; }
    } pass{g.OutlinePass};
    g.OutlinePass = true;
    draw(text, x, y);
  } else {
    for (int32_t i = 1; i <= DrawContext::GetStaticMode() + 1; ++i) {
      const float d = RingDistance(i);
      const rt::String ringText = copy(text);
      for (const auto& o : offsets) draw(ringText, x + o[0] * d, y + o[1] * d);
    }
  }
  g.SetColor(scope.mainColour);
  draw(text, x, y);
  scope.Finish();
}

struct ImagePartsScope {
  bool saved = TextBox::GetImageParts();
  ImagePartsScope() { TextBox::SetImageParts(false); }
  ~ImagePartsScope() { TextBox::SetImageParts(saved); }
};

int32_t BoxAnchor(int32_t anchor) { return (anchor & 0x70) == 0 ? anchor | 0x20 : anchor; }

// The box's top by the caller's own vertical bits.
float PlaceBox(int32_t anchor, float y, int32_t h) {
  if (anchor & 0x20) return y - static_cast<float>(h / 2);
  if (anchor & 0x40) return y - static_cast<float>(h);
  return y;
}
}  // namespace

void DrawContext::DrawValue(const rt::Ref<DrawAdjust>& adjust, const rt::String& given, int32_t anchor, float x,
                            float y) {
  const rt::String& text = OrEmpty(given);
  if (Logging())
    Record("text \"" + text.Debug() + "\" " + Num(x) + "," + Num(y) + " anchor " + std::to_string(anchor) + " #" +
           Hex(Color));
  TextBox::DrawTextFormatted(adjust, SelfRef(), text, Color, anchor, x, y);
}

void DrawContext::DrawTextBox(const rt::String& text, int32_t argb, int32_t anchor, float x, float y, float width,
                              float height) {
  if (Logging())
    Record("textbox \"" + text.Debug() + "\" " + Num(x) + "," + Num(y) + " box " + Num(width) + "x" + Num(height) +
           " spacing " + std::to_string(StaticInt) + " anchor " + std::to_string(anchor) + " #" + Hex(argb));
  TextBox::DrawText(SelfRef(), text, argb, StaticInt, anchor, x, y, width, height);
}

void DrawContext::DrawValue(const rt::Ref<DrawAdjust>& adjust, const rt::String& text, int32_t anchor, int32_t argb,
                            float x, float y) {
  const int32_t saved = Color;
  SetColor(argb);
  DrawValue(adjust, text, anchor, x, y);
  SetColor(saved);
}

void DrawContext::DrawStringInBox(const rt::Ref<DrawAdjust>& adjust, const rt::String& given, int32_t anchor, float x,
                                  float y, float width) {
  const rt::String& text = OrEmpty(given);
  int32_t box = BoxAnchor(anchor);
  EffectScope scope(*this, adjust, box, x, y);
  const int32_t h = CurrentStyle->GetSize();
  y = PlaceBox(anchor, y, h);
  DrawTextBox(text, Color, box, x, y, width, static_cast<float>(h));
  scope.Finish();
}

void DrawContext::DrawText(const rt::Ref<DrawAdjust>& adjust, const rt::String& given, int32_t argb, int32_t anchor,
                           float x, float y) {
  const rt::String text = Language::Translate(OrEmpty(given), 1);
  if (GetTextMode() && text.IndexOf(u'<') >= 0) {
    DrawOutlinedRichText(adjust, text, argb, anchor, x, y);
    return;
  }
  EffectScope scope(*this, adjust, anchor, x, y);
  DrawRingsThenText(*this, scope, argb, kOutline, CurrentStyle->ImageFont, text, x, y, [](const rt::String& t) { return t; },
                    [&](const rt::String& t, float px, float py) { DrawStringCore(nullptr, t, anchor, px, py); });
}

void DrawContext::DrawOutlinedRichText(const rt::Ref<DrawAdjust>& adjust, const rt::String& given, int32_t argb,
                                       int32_t anchor, float x, float y) {
  const rt::String& text = OrEmpty(given);
  EffectScope scope(*this, adjust, anchor, x, y);
  DrawRingsThenText(*this, scope, argb, kOutline, CurrentStyle->ImageFont, text, x, y, RingText,
                    [&](const rt::String& t, float px, float py) { DrawValue(nullptr, t, anchor, px, py); });
}

void DrawContext::DrawShadowedText(const rt::Ref<DrawAdjust>& adjust, const rt::String& given, int32_t argb,
                                   int32_t anchor, float x, float y) {
  const rt::String text = Language::Translate(OrEmpty(given), 1);
  if (GetTextMode() && text.IndexOf(u'<') >= 0) {
    DrawShadowedRichText(adjust, text, argb, anchor, x, y);
    return;
  }
  EffectScope scope(*this, adjust, anchor, x, y);
  DrawRingsThenText(*this, scope, argb, kShadow, false, text, x, y, [](const rt::String& t) { return t; },
                    [&](const rt::String& t, float px, float py) { DrawStringCore(nullptr, t, anchor, px, py); });
}

void DrawContext::DrawShadowedRichText(const rt::Ref<DrawAdjust>& adjust, const rt::String& given, int32_t argb,
                                       int32_t anchor, float x, float y) {
  const rt::String& text = OrEmpty(given);
  EffectScope scope(*this, adjust, anchor, x, y);
  DrawRingsThenText(*this, scope, argb, kShadow, false, text, x, y, RingText,
                    [&](const rt::String& t, float px, float py) { DrawValue(nullptr, t, anchor, px, py); });
}

void DrawContext::DrawOutlinedTextInBox(const rt::Ref<DrawAdjust>& adjust, const rt::String& given, int32_t argb,
                                        int32_t anchor, float x, float y, float width) {
  const rt::String& text = OrEmpty(given);
  int32_t box = BoxAnchor(anchor);
  EffectScope scope(*this, adjust, box, x, y);
  y = PlaceBox(anchor, y, CurrentStyle->GetSize());
  {
    ImagePartsScope parts;
    for (int32_t i = 1; i <= GetStaticMode() + 1; ++i) {
      const float d = RingDistance(i);
      for (const auto& o : kOutline)
        DrawTextBox(text, argb, box, x + o[0] * d, y + o[1] * d, width, static_cast<float>(CurrentStyle->GetSize()));
    }
  }
  DrawTextBox(text, scope.mainColour, box, x, y, width, static_cast<float>(CurrentStyle->GetSize()));
  scope.Finish();
}

void DrawContext::DrawShadowedTextInBox(const rt::Ref<DrawAdjust>& adjust, const rt::String& given, int32_t argb,
                                        int32_t anchor, float x, float y, float width) {
  const rt::String& text = OrEmpty(given);
  int32_t box = BoxAnchor(anchor);
  EffectScope scope(*this, adjust, box, x, y);
  y = PlaceBox(anchor, y, CurrentStyle->GetSize());
  {
    ImagePartsScope parts;
    for (int32_t i = 1; i <= GetStaticMode() + 1; ++i) {
      const float d = RingDistance(i);
      // Above, to the left, and at the text's own place (computed back from the left copy).
      const float copies[3][2] = {{x, y - d}, {x - d, y}, {(x - d) + d, (y - d) + d}};
      for (const auto& c : copies)
        DrawTextBox(text, argb, box, c[0], c[1], width, static_cast<float>(CurrentStyle->GetSize()));
    }
  }
  DrawTextBox(text, scope.mainColour, box, x, y, width, static_cast<float>(CurrentStyle->GetSize()));
  scope.Finish();
}

}  // namespace vmf
