// Figures from the digit sheet: digits with their leading, sign and trailing glyphs, money in the
// four formats, and the money plate of the heads-up display.
#include <algorithm>
#include <climits>
#include <utility>

#include "framework/draw/draw_context.h"
#include "game/render/draw_cell.h"
#include "framework/text/text_box.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/intmath.h"
#include "runtime/number.h"

namespace game {

namespace {

using G = GameMain;


// Builds figures from sheet cells, 8 pixels to a digit, and money from those figures. The three
// public digit methods differ only in the variant they pass to DrawFigures, which reports the
// bounds FigureSpan computes. DrawMoney chooses a format and calls one of the three, and
// DrawMoneyPlate draws the plate first and then DrawMoney on top. FigureSpan repeats the layout
// arithmetic of DrawFigures, and MoneyBoxSpan that of DrawMoney, so a change of widths or offsets
// has to be made on both sides.
enum class Variant { Digits, Number, NumberB };

// The left and right edges of the figure DrawFigures draws.
std::pair<int32_t, int32_t> FigureSpan(int32_t x, int32_t value, int32_t style, int32_t align, Variant variant) {
  // INT_MIN has no positive counterpart, so negating it would overflow. DrawFigures draws nothing
  // for it, and the span is empty to match.
  if (value == INT_MIN) return {x, x};
  const int32_t n = rt::ToText(value < 0 ? -value : value).Length();
  const bool lead = style == 1 || style == 3, sign = style == 2 || style == 3;
  int32_t total = (lead ? 10 : 0) + (sign ? 9 : 0) + 8 * n;
  if (variant == Variant::NumberB) total += 8;
  // -1 centres the figure and moves it 2 further left, 1 shifts it left by its whole width, and
  // other values start it at x. For 1234 in style 3, plain digits, centred: total is 10 + 9 + 32 =
  // 51, o is -27, and the span runs from x - 27 to x + 23. The lead glyph counts 10 in the total
  // but advances only 9, hence the 1 taken off the right edge.
  const int32_t o = align == -1 ? -(total / 2) - 2 : align == 1 ? -total : 0;
  return {x + o, x + o + total - (lead ? 1 : 0)};
}

int32_t DrawFigures(vmf::DrawContext& g, int32_t x, int32_t y, int32_t value, int32_t style, int32_t align,
                    int32_t colourRow, Variant variant) {
  if (value == INT_MIN) return -1;
  const rt::String text = rt::ToText(value < 0 ? -value : value);
  const int32_t n = text.Length();
  // Colour rows are 10 apart on the sheet, and a colour outside 0 to 3 falls back to row 0. A
  // negative value then overrides the choice with row 20.
  int32_t row = colourRow >= 0 && colourRow <= 3 ? 10 * colourRow : 0;
  if (value < 0) row = 20;
  const bool lead = style == 1 || style == 3, sign = style == 2 || style == 3;
  const int32_t glyphWidth = lead ? 10 : 0, signWidth = sign ? 9 : 0;
  int32_t total = glyphWidth + signWidth + 8 * n;
  if (variant == Variant::NumberB) total += 8;
  int32_t o = align == -1 ? -(total / 2) - 2 : align == 1 ? -total : 0;
  if (lead) DrawSheetCell(g, G::DigitSheet, variant == Variant::Number ? 142 : 0, row, 9, 10, x + o + signWidth, y);
  // The sign stands left of the lead glyph. Styles 0 and 1 have no sign, so there a negative value
  // differs from a positive one only by its row.
  if (sign) DrawSheetCell(g, G::DigitSheet, value >= 0 ? 92 : 100, row, 8, 10, x + o, y);
  // Must follow the two draws above, which still need o as the figure's left edge; from here on it
  // leads to the first digit.
  if (lead) o += 9;
  const int32_t left = x + o + signWidth;
  for (int32_t k = n - 1; k >= 0; --k) {
    const int32_t d = rt::ParseInt32(text.Substring(k, 1));
    DrawSheetCell(g, G::DigitSheet, 9 + 8 * d, row, 8, 10, left + 8 * k, y);
    const int32_t j = n - 1 - k;
    // Groups of three are counted from the right: in 1234567 the marks fall at j = 3 and j = 6,
    // after the 4 and the 1. A mark overlaps the edge between two digit cells, so it adds nothing
    // to the width.
    if (j > 0 && j % 3 == 0) DrawSheetCell(g, G::DigitSheet, 89, row + 6, 3, 4, left + 8 * n - 8 * j - 2, y + 5);
  }
  if (variant == Variant::NumberB) DrawSheetCell(g, G::DigitSheet, 152, row, 8, 10, left + 8 * n, y);
  const auto span = FigureSpan(x, value, style, align, variant);
  g.LogBounds("figure", static_cast<float>(span.first), static_cast<float>(y), static_cast<float>(span.second - span.first),
              10, value < 0 ? rt::String("-") + text : text);
  // The lead and trailing glyphs are left out of this width. DrawMoney places its unit cell by it
  // only in formats that have neither.
  return signWidth + 8 * n;
}

}  // namespace

int32_t GameMain::DrawDigits(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t value, int32_t style,
                             int32_t align, int32_t colourRow) {
  return DrawFigures(*g, x, y, value, style, align, colourRow, Variant::Digits);
}

int32_t GameMain::DrawNumber(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t value, int32_t style,
                             int32_t align, int32_t colourRow) {
  return DrawFigures(*g, x, y, value, style, align, colourRow, Variant::Number);
}

int32_t GameMain::DrawNumberB(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t value, int32_t style,
                              int32_t align, int32_t colourRow) {
  return DrawFigures(*g, x, y, value, style, align, colourRow, Variant::NumberB);
}

int32_t GameMain::DrawMoney(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t value,
                            int32_t placement, int32_t colourRow, int32_t hundredsFlag, int32_t wideUnit,
                            int32_t shift) {
  const bool left = placement == MoneyAlignLeft, centre = !left && placement == MoneyAlignCentre;
  const int32_t style = left ? 2 : 0;
  const int32_t align = left ? 0 : centre ? -1 : 1;
  // The unit follows the figure: after its full width on the left, and at x itself on the right,
  // where the figure ends. Centred, 1234 spans x - 18 to x + 14 and the unit starts at x + 16.
  auto unitAt = [&](int32_t width) { return left ? width : centre ? width / 2 : 0; };
  if (AppManager::UsesAltNumberFormat()) {
    const int32_t width = DrawDigits(g, x, y, value, style, align, colourRow);
    DrawSheetCell(*g, MoneyUnitImage, 37, 54, 9, 10, x + unitAt(width), y);
    return width;
  }
  // The flag is tested before the language, so it wins over the times-ten format. Setting bit 1
  // turns style 0 into 1 and 2 into 3, which adds the lead glyph. Above 21474836 the product no
  // longer fits and wraps.
  if (hundredsFlag != 0)
    return DrawNumber(g, x + shift + 10, y, rt::MulWrap(value, 100), style | 1, align, colourRow);
  if (!GameScreenBase::IsBaseLanguage())
    return DrawNumberB(g, x + shift + 10, y, rt::MulWrap(value, 10), style | 1, align, colourRow);
  const int32_t width = DrawDigits(g, x, y, value, style, align, colourRow);
  DrawSheetCell(*g, DigitSheet, 127, rt::MulWrap(10, colourRow), wideUnit != 0 ? 14 : 7, 10, x + unitAt(width), y);
  return width;
}

std::pair<int32_t, int32_t> GameMain::MoneyBoxSpan(int32_t x, int32_t value, int32_t placement, int32_t hundredsFlag) {
  // DrawMoney's layout without its drawing: the figure's span, with the unit cell where one follows.
  const bool left = placement == MoneyAlignLeft, centre = !left && placement == MoneyAlignCentre;
  const int32_t style = left ? 2 : 0;
  const int32_t align = left ? 0 : centre ? -1 : 1;
  // Widens the span to take in the unit cell. Right-aligned 1234 spans x - 32 to x, and a 7 wide
  // unit at x makes it x - 32 to x + 7.
  const auto withUnit = [&](std::pair<int32_t, int32_t> span, int32_t unitWidth) {
    const int32_t width = span.second - span.first, at = x + (left ? width : centre ? width / 2 : 0);
    return std::make_pair(std::min(span.first, at), std::max(span.second, at + unitWidth));
  };
  if (AppManager::UsesAltNumberFormat()) return withUnit(FigureSpan(x, value, style, align, Variant::Digits), 9);
  // The 10 is DrawMoney's own offset; the span corresponds to a call with a shift of 0.
  if (hundredsFlag != 0) return FigureSpan(x + 10, rt::MulWrap(value, 100), style | 1, align, Variant::Number);
  if (!GameScreenBase::IsBaseLanguage())
    return FigureSpan(x + 10, rt::MulWrap(value, 10), style | 1, align, Variant::NumberB);
  return withUnit(FigureSpan(x, value, style, align, Variant::Digits), 7);
}

void GameMain::DrawMoneyPlate(const rt::Ref<vmf::DrawContext>& gRef, int32_t kind, int32_t x, int32_t y,
                              int32_t value, int32_t hundredsFlag) {
  // kind is the first index of the two-row tables below, so other values must leave here.
  if (kind != 0 && kind != 1) return;
  vmf::DrawContext& g = *gRef;
  DrawSheetCell(g, PanelSheet, 47, 49, kind == 0 ? 57 : 53, 18, x, y);
  // Layouts A to D: the end piece's x, the extension's x (-1 none) and the value's offset.
  int32_t layout = 3;
  // Outside the base language the flag does not affect the layout; within it, 0 gives C and
  // anything else D.
  if (AppManager::UsesAltNumberFormat())
    layout = 0;
  else if (!GameScreenBase::IsBaseLanguage())
    layout = 1;
  else if (hundredsFlag == 0)
    layout = 2;
  static constexpr int32_t kEnd[2][4] = {{87, 95, 57, 87}, {59, 65, 39, 59}};
  static constexpr int32_t kExtension[2][4] = {{27, 35, -1, 27}, {6, 12, -1, 6}};
  static constexpr int32_t kOffset[2][4] = {{28, 8, 0, 0}, {20, 8, 0, 0}};
  if (kind == 0)
    DrawSheetCell(g, PanelSheet, 112, 49, 7, 18, x + kEnd[0][layout], y);
  else
    DrawSheetCell(g, PanelSheet, 79, 49, 40, 18, x + kEnd[1][layout], y);
  if (kExtension[kind][layout] >= 0) DrawSheetCell(g, PanelSheet, 53, 49, 60, 18, x + kExtension[kind][layout], y);
  if (AppManager::IsWideTextLanguage())
    vmf::TextBox::DrawText(gRef, Text(kind == 0 ? texts::MoneyPlateCaption0 : texts::MoneyPlateCaption1),
                           vmf::DrawContext::PackRgb(12, 69, 251), 9, 0x22, static_cast<float>(x + 3),
                           static_cast<float>(y + 4), kind == 0 ? 45.0f : 50.0f, 9.0f);
  else
    DrawSheetCell(g, BadgeSheet, 58, kind == 0 ? 24 : 36, 40, 12, x + 7, y + 3);
  const int32_t tail = kind == 1 && !GameScreenBase::IsBaseLanguage() ? 5 : 0;
  DrawSheetCell(g, PanelSheet, 119, 49, 5, 5, x + 8 + tail, y + 16);
  // The last argument is a shift that DrawMoney applies only in its two formats with a lead glyph.
  // For kind 0, layout C puts the figure's right end at x + 50 and the 7 wide unit up to x + 57,
  // where the end piece begins; layout D aligns at x + 50 + 28 + 10 = x + 88.
  DrawMoney(gRef, (kind == 0 ? x + 50 : x + 63) + kOffset[kind][layout], y + 4, value, MoneyAlignRight, 0,
            hundredsFlag, 0, kind == 0 ? 28 : 18);
}

}  // namespace game
