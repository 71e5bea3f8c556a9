// Laying out a text in one font, size and style: lines split at line feeds, optional word wrap,
// horizontal alignment inside a box. Positions are whole pixels from the box's top-left corner.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/font.h"

namespace engine {

// Numbered as the framework stores them: rows of three from the upper left.
enum class TextAnchor : int32_t {
  kUpperLeft = 0,
  kUpperCenter,
  kUpperRight,
  kMiddleLeft,
  kMiddleCenter,
  kMiddleRight,
  kLowerLeft,
  kLowerCenter,
  kLowerRight
};

struct PlacedGlyph {
  const Glyph* glyph;
  int32_t x;  // mask's top-left corner
  int32_t y;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  float width = 0;   // widest line
  float height = 0;  // lines x line height
  int32_t lines = 0;
  FontMetrics metrics;
};

// Code points of UTF-16 units; an unpaired surrogate becomes U+FFFD.
std::u32string CodePoints(std::u16string_view text);

// wrapWidth <= 0 never wraps. Lines are aligned inside alignWidth by the anchor's column.
TextLayout LayoutText(Font& font, int32_t size, FontStyle style, std::u16string_view text,
                      TextAnchor anchor = TextAnchor::kUpperLeft, float alignWidth = 0, float wrapWidth = 0);

// Width and height the text takes without wrapping.
TextLayout MeasureText(Font& font, int32_t size, FontStyle style, std::u16string_view text);

// LayoutText's answer kept with the font: the same text, size, style and box give the same
// layout, so a text measured and drawn every frame is laid out once. A failing layout is not kept
// (the next call fails again). Shared, since the font drops its oldest layouts as it takes more.
std::shared_ptr<const TextLayout> CachedLayout(Font& font, int32_t size, FontStyle style, std::u16string_view text,
                                               TextAnchor anchor = TextAnchor::kUpperLeft, float alignWidth = 0,
                                               float wrapWidth = 0);

}  // namespace engine
