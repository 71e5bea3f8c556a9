#include "engine/gfx/text_layout.h"

#include <algorithm>

namespace engine {

std::u32string CodePoints(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      out.push_back(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      out.push_back(0xFFFD);
    } else {
      out.push_back(u);
    }
  }
  return out;
}

namespace {

// Control characters take no room and draw nothing.
bool Invisible(char32_t c) { return c < 0x20 || c == 0x7F; }

struct Line {
  size_t begin, end;  // code point range, end exclusive
  int32_t width;
};

}  // namespace

TextLayout LayoutText(Font& font, int32_t size, FontStyle style, std::u16string_view text, TextAnchor anchor,
                      float alignWidth, float wrapWidth) {
  TextLayout out;
  out.metrics = font.Metrics(size);
  std::u32string cps = CodePoints(text);
  std::vector<int32_t> adv(cps.size());
  for (size_t i = 0; i < cps.size(); ++i) adv[i] = Invisible(cps[i]) ? 0 : font.GetGlyph(cps[i], size, style).advance;

  std::vector<Line> lines;
  size_t start = 0;
  while (true) {
    size_t stop = start;
    while (stop < cps.size() && cps[stop] != U'\n') ++stop;
    // Greedy wrap inside [start, stop): break after the last space that fits, else before the
    // character that overflows (texts without spaces, such as Japanese, break anywhere).
    size_t b = start;
    while (true) {
      int32_t w = 0;
      size_t i = b, lastSpace = SIZE_MAX;
      for (; i < stop; ++i) {
        if (wrapWidth > 0 && i > b && static_cast<float>(w + adv[i]) > wrapWidth && cps[i] != U' ') break;
        if (cps[i] == U' ') lastSpace = i;
        w += adv[i];
      }
      if (i >= stop) {
        lines.push_back({b, stop, w});
        break;
      }
      size_t e = lastSpace != SIZE_MAX && lastSpace > b ? lastSpace : i;
      int32_t lw = 0;
      for (size_t k = b; k < e; ++k) lw += adv[k];
      lines.push_back({b, e, lw});
      b = e;
      while (b < stop && cps[b] == U' ') ++b;  // spaces at a wrap are dropped
      if (b >= stop) break;
    }
    if (stop >= cps.size()) break;
    start = stop + 1;
  }

  int column = static_cast<int>(anchor) % 3;
  int32_t y = 0;
  for (const Line& l : lines) {
    out.width = std::max(out.width, static_cast<float>(l.width));
    float slack = alignWidth - static_cast<float>(l.width);
    int32_t x = 0;
    if (column == 1) x = static_cast<int32_t>(slack * 0.5f);
    if (column == 2) x = static_cast<int32_t>(slack);
    for (size_t i = l.begin; i < l.end; ++i) {
      if (!Invisible(cps[i])) {
        const Glyph& g = font.GetGlyph(cps[i], size, style);
        if (g.width > 0 && g.height > 0) out.glyphs.push_back({&g, x + g.left, y + out.metrics.ascent - g.top});
      }
      x += adv[i];
    }
    y += out.metrics.lineHeight;
  }
  out.lines = static_cast<int32_t>(lines.size());
  out.height = static_cast<float>(out.lines * out.metrics.lineHeight);
  return out;
}

TextLayout MeasureText(Font& font, int32_t size, FontStyle style, std::u16string_view text) {
  return LayoutText(font, size, style, text);
}

}  // namespace engine
