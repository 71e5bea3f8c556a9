/*
 * Measures text for a style and builds the built-in skin. Both measuring methods resolve a font,
 * get the laid-out text from CachedLayout and add the style's padding; margins and fixed sizes
 * play no part in the result. The font is looked up on each call, so a style that names none can
 * change size when the current skin changes. CreateDefault assembles its styles from two helpers,
 * one for flat backgrounds and one for spacing and text colour.
 */
#include "engine/gfx/gui_style.h"

#include <algorithm>

#include "engine/gfx/gui.h"

namespace engine {

rt::Ref<Font> GuiStyle::ResolvedFont() const {
  if (font) return font;
  rt::Ref<GuiSkin> skin = Gui::skin();
  if (skin && skin->font) return skin->font;
  return Font::Default();
}

Vector2 GuiStyle::CalcSize(const GuiContent& content) const {
  const rt::String& t = content.text;
  // A null string is measured as empty text.
  std::u16string_view units = t.IsNull() ? std::u16string_view() : std::u16string_view(t.Data(), t.Length());
  const auto layout = CachedLayout(*ResolvedFont(), fontSize, fontStyle, units);
  return Vector2{layout->width + static_cast<float>(padding.horizontal()),
                 layout->height + static_cast<float>(padding.vertical())};
}

float GuiStyle::CalcHeight(const GuiContent& content, float width) const {
  const rt::String& t = content.text;
  std::u16string_view units = t.IsNull() ? std::u16string_view() : std::u16string_view(t.Data(), t.Length());
  // The text gets only the room between the paddings: a width of 100 with 4 on each side leaves
  // 92.
  float inner = width - static_cast<float>(padding.horizontal());
  // A wrap width of 0 stands for no wrapping, so a wrapping style passes at least 1 even when the
  // control is narrower than its padding.
  const auto layout =
      CachedLayout(*ResolvedFont(), fontSize, fontStyle, units, alignment, inner, wordWrap ? std::max(inner, 1.0f) : 0);
  float lines = std::max(layout->height, static_cast<float>(layout->metrics.lineHeight));
  return lines + static_cast<float>(padding.vertical());
}

namespace {

rt::Ref<Texture2D> Flat(float r, float g, float b, float a) {
  auto t = rt::New<Texture2D>(1, 1, TextureFormat::RGBA32, false);
  t->SetPixel(0, 0, Color(r, g, b, a));
  t->Apply();
  return t;
}

// Each call makes a new style, so a later change to one control's style leaves the others alone.
// The margin is 4 at the sides and 2 above and below; styles that must sit flush clear it
// afterwards.
rt::Ref<GuiStyle> MakeStyle(TextAnchor align, int32_t pad, Color text) {
  auto s = rt::New<GuiStyle>();
  s->alignment = align;
  s->padding = {pad, pad, pad, pad};
  s->margin = {4, 4, 2, 2};
  s->normal.textColor = s->hover.textColor = s->active.textColor = s->focused.textColor = text;
  return s;
}

}  // namespace

rt::Ref<GuiSkin> GuiSkin::CreateDefault() {
  auto skin = rt::New<GuiSkin>();
  const Color light(0.9f, 0.9f, 0.9f, 1.0f);
  skin->label = MakeStyle(TextAnchor::kUpperLeft, 2, light);
  skin->label->wordWrap = true;
  skin->label->stretchWidth = true;

  skin->box = MakeStyle(TextAnchor::kUpperCenter, 4, light);
  skin->box->normal.background = Flat(0.16f, 0.16f, 0.18f, 0.85f);
  skin->box->stretchWidth = true;

  skin->button = MakeStyle(TextAnchor::kMiddleCenter, 4, light);
  skin->button->normal.background = Flat(0.33f, 0.33f, 0.36f, 1.0f);
  skin->button->hover.background = Flat(0.42f, 0.42f, 0.46f, 1.0f);
  skin->button->active.background = Flat(0.22f, 0.22f, 0.25f, 1.0f);
  skin->button->focused.background = Flat(0.38f, 0.38f, 0.52f, 1.0f);
  skin->button->clipToRect = true;
  skin->button->stretchWidth = true;

  skin->textField = MakeStyle(TextAnchor::kMiddleLeft, 3, light);
  skin->textField->normal.background = Flat(0.06f, 0.06f, 0.07f, 1.0f);
  skin->textField->hover.background = Flat(0.1f, 0.1f, 0.11f, 1.0f);
  skin->textField->focused.background = Flat(0.12f, 0.12f, 0.2f, 1.0f);
  skin->textField->clipToRect = true;
  skin->textField->stretchWidth = true;

  skin->scrollView = MakeStyle(TextAnchor::kUpperLeft, 0, light);
  skin->scrollView->margin = {};
  skin->scrollView->stretchWidth = skin->scrollView->stretchHeight = true;

  // Track and thumb differ only in their backgrounds. The thickness alone is fixed, at 10; the
  // other fixed size stays 0, so the bar's length is left open.
  auto bar = [&](bool vertical, bool thumb) {
    auto s = MakeStyle(TextAnchor::kUpperLeft, 0, light);
    s->margin = {};
    (vertical ? s->fixedWidth : s->fixedHeight) = 10;
    if (thumb) {
      s->normal.background = Flat(0.45f, 0.45f, 0.5f, 1.0f);
      s->hover.background = Flat(0.55f, 0.55f, 0.6f, 1.0f);
      s->active.background = Flat(0.65f, 0.65f, 0.7f, 1.0f);
    } else {
      s->normal.background = Flat(0.1f, 0.1f, 0.12f, 0.9f);
    }
    return s;
  };
  skin->verticalScrollbar = bar(true, false);
  skin->verticalScrollbarThumb = bar(true, true);
  skin->horizontalScrollbar = bar(false, false);
  skin->horizontalScrollbarThumb = bar(false, true);
  return skin;
}

}  // namespace engine
