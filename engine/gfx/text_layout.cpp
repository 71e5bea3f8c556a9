/*
 * Breaks UTF-16 text into lines and places its visible glyphs. Text is decoded to code points,
 * their advances are collected, lines are wrapped by summing those advances, and a second pass
 * aligns the lines and records glyph positions. A cache kept by each font sits in front of this
 * and shares finished, constant layouts between calls with the same text and parameters.
 */
#include "engine/gfx/text_layout.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <unordered_map>

namespace engine {

std::u32string CodePoints(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Each half of a pair carries 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      out.push_back(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      // A surrogate without its partner becomes the replacement character, so broken input still
      // yields one code point per stray unit.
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
  // One turn per newline-separated stretch. The exit test comes last, so empty text still gives
  // one line and a trailing newline adds an empty one.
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
        // The i > b test leaves at least one character on every line, so a box narrower than a
        // glyph cannot stall the loop. Spaces do not trigger a break and may hang past the edge. A
        // wrapWidth of 0 or less turns wrapping off.
        if (wrapWidth > 0 && i > b && static_cast<float>(w + adv[i]) > wrapWidth && cps[i] != U' ') break;
        if (cps[i] == U' ') lastSpace = i;
        w += adv[i];
      }
      if (i >= stop) {
        lines.push_back({b, stop, w});
        break;
      }
      // With advances of 10 and a wrapWidth of 35, "aa bb" overflows at the first b and breaks at
      // the space, giving two lines of width 20. The width is summed again because w also counts
      // the space and whatever followed it. A space at b itself is no break point, as it would
      // leave the line empty.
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

  // Remainder 0 keeps lines at x = 0, 1 centres them and 2 aligns them right. Nothing else of the
  // anchor is used: the first line starts at y = 0.
  int column = static_cast<int>(anchor) % 3;
  int32_t y = 0;
  for (const Line& l : lines) {
    out.width = std::max(out.width, static_cast<float>(l.width));
    // A line of 60 in a width of 100 has slack 40, so it starts at 20 when centred and at 40 when
    // right-aligned. A line wider than alignWidth gets a negative start.
    float slack = alignWidth - static_cast<float>(l.width);
    int32_t x = 0;
    if (column == 1) x = static_cast<int32_t>(slack * 0.5f);
    if (column == 2) x = static_cast<int32_t>(slack);
    for (size_t i = l.begin; i < l.end; ++i) {
      if (!Invisible(cps[i])) {
        const Glyph& g = font.GetGlyph(cps[i], size, style);
        // Glyphs without pixels are left out, but their advance still moves x. The entry stores
        // the glyph's address, so a layout relies on the font keeping that glyph in place.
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
  // This is a full layout, so the glyph list is filled as well.
  return LayoutText(font, size, style, text);
}

namespace {

// The box's floats by their bits: the same bits lay out the same, NaN included.
struct LayoutArgs {
  int32_t size, style, anchor;
  uint32_t alignWidth, wrapWidth;
  bool operator==(const LayoutArgs&) const = default;
};

// The stored key owns its text, since the caller's view may not outlive the call.
struct LayoutKey {
  std::u16string text;
  LayoutArgs args;
};

// Borrows the text, so a lookup that hits copies no string.
struct LayoutProbe {
  std::u16string_view text;
  LayoutArgs args;
};

struct KeyHash {
  using is_transparent = void;
  // Key and probe both hash through here; if their hashes differed, lookups would miss stored
  // entries.
  static size_t Of(std::u16string_view text, const LayoutArgs& a) {
    size_t h = std::hash<std::u16string_view>()(text);
    for (uint32_t v : {uint32_t(a.size), uint32_t(a.style), uint32_t(a.anchor), a.alignWidth, a.wrapWidth})
      h = (h ^ v) * 0x100000001B3ull;
    return h;
  }
  size_t operator()(const LayoutKey& k) const { return Of(k.text, k.args); }
  size_t operator()(const LayoutProbe& k) const { return Of(k.text, k.args); }
};

// The map accepts a probe in find only because both this and the hash declare is_transparent.
struct KeyEqual {
  using is_transparent = void;
  static bool Same(std::u16string_view a, const LayoutArgs& x, std::u16string_view b, const LayoutArgs& y) {
    return x == y && a == b;
  }
  bool operator()(const LayoutKey& a, const LayoutKey& b) const { return Same(a.text, a.args, b.text, b.args); }
  bool operator()(const LayoutProbe& a, const LayoutKey& b) const { return Same(a.text, a.args, b.text, b.args); }
  bool operator()(const LayoutKey& a, const LayoutProbe& b) const { return Same(a.text, a.args, b.text, b.args); }
};

// Texts that change every frame (counters, money) would grow the cache without end: it starts
// again past this many.
constexpr size_t kMaxLayouts = 2048;

}  // namespace

struct Font::LayoutCache {
  std::unordered_map<LayoutKey, std::shared_ptr<const TextLayout>, KeyHash, KeyEqual> map;
};

Font::LayoutCache& Font::Layouts() {
  // Made at first use, so a font that is never asked for a cached layout carries no map.
  if (!layouts_) layouts_ = std::make_shared<LayoutCache>();
  return *layouts_;
}

std::shared_ptr<const TextLayout> CachedLayout(Font& font, int32_t size, FontStyle style, std::u16string_view text,
                                               TextAnchor anchor, float alignWidth, float wrapWidth) {
  const LayoutArgs args{size, static_cast<int32_t>(style), static_cast<int32_t>(anchor),
                        std::bit_cast<uint32_t>(alignWidth), std::bit_cast<uint32_t>(wrapWidth)};
  // The key needs no font, because each font has its own map.
  auto& map = font.Layouts().map;
  if (auto it = map.find(LayoutProbe{text, args}); it != map.end()) return it->second;
  auto layout = std::make_shared<const TextLayout>(LayoutText(font, size, style, text, anchor, alignWidth, wrapWidth));
  // Clearing before the insert keeps the new entry. Layouts that callers still hold survive
  // through their shared pointers.
  if (map.size() >= kMaxLayouts) map.clear();
  map.emplace(LayoutKey{std::u16string(text), args}, layout);
  return layout;
}

}  // namespace engine
