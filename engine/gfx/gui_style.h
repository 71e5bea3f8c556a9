// Styles of the immediate GUI: font, size, font style, alignment, padding, and a text colour and
// background per control state; the skin holds the styles controls use when given none.
#pragma once

#include <cstdint>

#include "engine/gfx/color.h"
#include "engine/gfx/font.h"
#include "engine/gfx/text_layout.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/vector.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace engine {

struct GuiContent {
  rt::String text;
  GuiContent() = default;
  GuiContent(rt::String t) : text(std::move(t)) {}
};

struct RectOffset {
  int32_t left = 0, right = 0, top = 0, bottom = 0;
  int32_t horizontal() const { return left + right; }
  int32_t vertical() const { return top + bottom; }
};

struct GuiStyleState {
  Color textColor = Color::Black();
  // Stretched over the control and tinted by the GUI background colour; none when null.
  rt::Ref<Texture2D> background;
};

class GuiStyle : public rt::Object {
  RT_CLASS("GUIStyle")

 public:
  GuiStyle() = default;
  GuiStyle(const GuiStyle& other) = default;  // a copy shares the fonts and background textures
  GuiStyle& operator=(const GuiStyle&) = default;

  rt::Ref<Font> font;    // null: the skin's font, else the engine's default font
  int32_t fontSize = 0;  // 0: kDefaultFontSize
  FontStyle fontStyle = FontStyle::kNormal;
  TextAnchor alignment = TextAnchor::kUpperLeft;
  bool wordWrap = false;
  bool clipToRect = false;  // text outside the control is cut off (it overflows by default)
  RectOffset padding;
  RectOffset margin;                                 // space kept around the control by the layout forms
  float fixedWidth = 0, fixedHeight = 0;             // 0: sized by the content
  bool stretchWidth = false, stretchHeight = false;  // the layout forms give spare room to it
  GuiStyleState normal, hover, active, focused;

  // Width and height the content takes in this style, padding included, without wrapping.
  Vector2 CalcSize(const GuiContent& content) const;
  // Height the content takes when drawn `width` wide, wrapping when the style wraps; at least one
  // line.
  float CalcHeight(const GuiContent& content, float width) const;
  // The font this style draws with.
  rt::Ref<Font> ResolvedFont() const;
};

class GuiSkin : public rt::Object {
  RT_CLASS("GUISkin")

 public:
  // The engine's built-in look: light text on dark flat panels.
  static rt::Ref<GuiSkin> CreateDefault();

  rt::Ref<Font> font;  // used by every style that names no font; null: the default font
  rt::Ref<GuiStyle> label, box, button, textField, scrollView;
  // Scroll bars: the track's fixed width (vertical) or height (horizontal) is the bar's thickness.
  rt::Ref<GuiStyle> verticalScrollbar, verticalScrollbarThumb, horizontalScrollbar, horizontalScrollbarThumb;
};

}  // namespace engine
