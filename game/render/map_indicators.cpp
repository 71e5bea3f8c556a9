// The indicator pass over the map sprites: labels, value changes and the item and money pop-ups
// above walkers and buildings. Every picture is a function of the slot's timer alone.
#include <algorithm>

#include "framework/draw/draw_context.h"
#include "game/app/app_manager.h"
#include "game/app/game_screen_base.h"
#include "game/render/draw_cell.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"

namespace game {

namespace {

using G = GameMain;

// The lift and bounce tables are read through a signed byte, as the animation data is stored.
int32_t Signed(int32_t v) { return static_cast<int8_t>(static_cast<uint8_t>(v & 0xFF)); }

// The index is clamped at both ends, so a timer that runs past a table holds its last entry and an
// empty table gives 0.
int32_t At(const rt::Array<int32_t>& table, int32_t i) {
  const int32_t n = table.Length();
  if (n == 0) return 0;
  return table[std::clamp(i, 0, n - 1)];
}

void Tab(vmf::DrawContext& g, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x, int32_t y) {
  DrawSheetCell(g, G::TabSheet, sx, sy, w, h, x, y);
}

// Slot s with its kind and its anchors in view pixels: cx is the middle, cy the top and cb the
// bottom. Both cy and cb already include the sprite's lift.
struct Sprite {
  int32_t s, kind, cx, cy, cb;
};

// Works on channel 0 of the slot. A true result tells RenderIndicators to leave out the parameter
// change and the items for this sprite, so the drawings do not overlap.
bool KindLabel(const rt::Ref<vmf::DrawContext>& g, const Sprite& p) {
  const int32_t t = G::MapSpritesField17[p.s][0], type = G::MapSpritesField16[p.s][0];
  if (G::SimMode == 3 || G::SimMode == 4 || t < 1 || type < 1) return false;
  G::SimTraceMarker = 10001;
  int32_t x = p.cx;
  if (p.kind == 1) {
    const int32_t shape = G::BuildingKindFootprint[G::BuildingKind[G::MapSpritesField06[p.s]]];
    if (shape == 1 || shape == 2) x += 16;
  }
  // The bob follows the global frame counter rather than the slot timer, so labels on different
  // sprites move in step: six frames at 0, then six frames one pixel higher.
  const int32_t bob = -((G::FrameCounter / 6) % 2);
  const int32_t y = p.kind == 0 || p.kind == 2 ? p.cy - 21 : p.kind == 1 ? p.cy - 8 + bob : p.cy + 6 + bob;
  G::SimTraceMarker = 10002;
  G::DrawKindLabel(g, x, y, type);
  G::SimTraceMarker = 10003;
  return true;
}

// Works on channel 1. Up to t = 20 the change itself is shown with an arrow; from 21 the
// parameter's total runs from its old value to its new one. True means the channel is active,
// which keeps ItemsPopping from drawing.
bool ParameterChange(const rt::Ref<vmf::DrawContext>& gr, const Sprite& p) {
  const int32_t t = G::MapSpritesField17[p.s][1];
  if (t < 1) return false;
  vmf::DrawContext& g = *gr;
  const int32_t param = G::MapSpritesField16[p.s][1] % 10, d = G::MapSpritesField20[p.s][1];
  const int32_t cx = p.cx, cy = p.cy;
  Tab(g, 28, d >= 0 ? 124 : 106, 53, 17, cx - 26, cy - 24);
  if (AppManager::IsWideTextLanguage())
    G::DrawTextItem(gr, G::GetTabCaption(param), vmf::DrawContext::PackRgb(12, 69, 251), 34, cx - 23, cy - 22, 28, 12);
  else
    G::DrawTab(gr, cx - 22, cy - 20, param, 0, 0);
  if (t > 20) {
    if (d >= 0) {
      // The burst over a gain grows through three cells of three ticks each, from t = 23 to 31. A
      // loss has none.
      if (t >= 23 && t <= 25) Tab(g, 81, 114, 21, 21, cx + 3, cy - 26);
      else if (t >= 26 && t <= 28) Tab(g, 103, 107, 35, 35, cx - 4, cy - 33);
      else if (t >= 29 && t <= 31) Tab(g, 139, 107, 39, 36, cx - 5, cy - 34);
    }
    // The stored parameter already contains the change, so d is taken off and given back in
    // tenths. With a value of 50 and d = 20, t = 25 gives f = 5 and shows 50 - 20 + 10 = 40; from
    // t = 30 it shows 50.
    const int32_t f = t < 31 ? t - 20 : 10;
    const int32_t value = G::GetCharacterParam(G::ActorCharacter[G::MapSpritesField03[p.s]], param);
    G::DrawDigits(gr, cx + 22, cy - 20, value - d + d * f / 10, 0, 1, d >= 0 ? 1 : 2);
    return true;
  }
  // The arrow takes cell 0 below t = 5, cell 1 below 10 and cell 2 after that.
  const int32_t e = t < 15 ? t / 5 : 2;
  // Arrow and number are nudged by one pixel for three ticks, the number two ticks after the
  // arrow. The nudge goes up for a gain and down for a loss; a zero change shows neither.
  const int32_t arrowShift = t >= 13 && t <= 15 ? 1 : 0, numberShift = t >= 15 && t <= 17 ? 1 : 0;
  if (d > 0) {
    Tab(g, 9 * e, 124, 9, 12, cx, cy - 22 - arrowShift);
    G::DrawDigits(gr, cx + 22, cy - 20 - numberShift, d, 0, 1, 0);
  } else if (d < 0) {
    Tab(g, 9 * e, 106, 9, 12, cx, cy - 21 + arrowShift);
    G::DrawDigits(gr, cx + 22, cy - 20 + numberShift, d, 0, 1, 0);
  }
  return true;
}

// Works on channel 2: n items leave one after another, and the number beside them counts those
// that have landed.
bool ItemsPopping(const rt::Ref<vmf::DrawContext>& gr, const Sprite& p) {
  const int32_t t = G::MapSpritesField17[p.s][2];
  if (t < 1) return false;
  vmf::DrawContext& g = *gr;
  const int32_t n = G::MapSpritesField20[p.s][2], icon = G::MapSpritesField16[p.s][2];
  int32_t bx, by;
  if (p.kind == 0) {
    bx = p.cx - 3;
    by = p.cy - 21;
  } else {
    bx = p.cx - 1;
    by = p.cb - 49;
    if (t <= 20) G::DrawPhaseIcon(gr, p.cx - 2, p.cb - 47, t, 3);
  }
  // Larger batches start their items closer together, which keeps the whole run short: 3 items
  // start over 14 ticks, 8 over 28 and 9 over 16.
  const int32_t delay = n <= 3 ? 7 : n <= 8 ? 4 : 2;
  int32_t landed = 0;
  for (int32_t j = 0; j < n; ++j) {
    // Item j starts at t = delay * j and rests at step 14. With n = 3 and t = 12 the steps are 12,
    // 5 and -2: two items have landed and the third has not appeared yet.
    const int32_t step = std::min(t - delay * j, 14);
    if (step < 0) continue;
    if (step >= 5) ++landed;
    Tab(g, 16 * icon, 16, 16, 16, bx - 9, by + 14 - Signed(At(G::ItemPopHeights, step)));
  }
  // No number is drawn before the first landing, so a count of 0 never shows.
  if (landed == 0) return true;
  G::DrawDigits(gr, bx + 9, by, landed, 0, 0, 0);
  if (t >= 30) {
    if (AppManager::IsWideTextLanguage())
      G::DrawStyledTextItem(gr, Text(texts::ItemPopCaption), bx - 13, by + 16, 34,
                            vmf::DrawContext::PackRgb(255, 233, 57), vmf::DrawContext::PackRgb(0, 0, 160), 11, 34, 1,
                            0.8f);
    else
      G::DrawBadge(gr, bx, by + 12, 1);
  }
  return true;
}

// Both stars share one blink, switching between two cells every six ticks.
void Stars(vmf::DrawContext& g, int32_t t, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t sy = 45 + 11 * ((t / 6) % 2);
  Tab(g, 114, sy, 11, 11, x1, y1);
  Tab(g, 114, sy, 11, 11, x2, y2);
}

// Channel 3 for kind 0. Values 2 and 3 show a bouncing badge with stars, value 4 a meter that
// fills towards 100; other values draw nothing.
void WalkerSlot3(const rt::Ref<vmf::DrawContext>& gr, const Sprite& p, int32_t t, int32_t v, int32_t m) {
  vmf::DrawContext& g = *gr;
  const int32_t cx = p.cx, cy = p.cy;
  if (v == 2 || v == 3) {
    const int32_t x = cx, y = cy - 1;
    if (t <= 41) G::DrawPhaseIcon(gr, x - 1, y, t, 3);
    // The icon climbs two pixels a tick and stays at 20 from t = 10.
    const int32_t lift = t < 11 ? 2 * t : 20;
    Tab(g, 65, 0, 22, 17, x - 9, y - lift - 6);
    // The 6 is added before the value is narrowed to a signed byte. An entry stored as 250 stands
    // for -6, and 250 + 6 wraps to the wanted 0.
    const int32_t h = Signed(At(G::BadgeBounceHeights, t) + 6);
    G::DrawTypeBadge(gr, v == 2 ? 0 : 1, x - 23, y - h + 4);
    Stars(g, t, x - 30, y - h - 2, x + 22, y - h + 10);
    return;
  }
  if (v != 4) return;
  // Here base is the value before the change, so the meter can be replayed from the timer without
  // keeping any running total.
  const int32_t base = G::MapSpritesField19[p.s][3], delta = m;
  Tab(g, 28, 124, 44, 17, cx - 23, cy - 31);
  Tab(g, 79, 124, 2, 17, cx + 21, cy - 31);
  Tab(g, 54, 88, 15, 15, cx - 20, cy - 30);
  const int32_t u = t > 9 ? t - 10 : 0;
  const int32_t rise = std::min(u, 8);
  if (rise >= 1) G::DrawDigits(gr, cx + 19, cy - rise - 31, delta, 2, 1, 0);
  // The meter waits until t = 10 and then moves in tenths up to t = 20. With base 60 and delta 30,
  // t = 15 gives u = 5 and the value 75.
  const int32_t value = base + delta * std::min(u, 10) / 10;
  // From 100 on a badge takes the place of the bar, so the fill width below stays under the 43
  // pixels of the frame.
  if (value >= 100) {
    G::DrawDigits(gr, cx + 19, cy - 27, value, 0, 1, 3);
    G::DrawTypeBadge(gr, 2, cx - 24, cy - 14);
    return;
  }
  G::DrawDigits(gr, cx + 19, cy - 27, value, 0, 1, 1);
  DrawSheetCell(g, G::PanelSheet, 149, 77, 43, 7, cx - 21, cy - 13);
  DrawSheetCell(g, G::PanelSheet, 230, 77, 1, 7, cx + 21, cy - 13);
  // A value of 50 gives 50 * 43 / 100 = 21 pixels. The one-pixel end cap then lies on the last
  // column of the fill.
  const int32_t w = value * 43 / 100;
  DrawSheetCell(g, G::PanelSheet, 149, 84, w, 7, cx - 21, cy - 13);
  DrawSheetCell(g, G::PanelSheet, 230, 84, 1, 7, cx + w - 22, cy - 13);
}

// Five cells of four ticks each. The range check also keeps f within 0 to 4, the size of the
// tables. At t = 13, f is 2, so the cell starts at row 57, is 41 high and is raised by 13.
void Glow(vmf::DrawContext& g, int32_t t, int32_t tx, int32_t ty) {
  if (t < 4 || t > 23) return;
  static constexpr int32_t kY[5] = {0, 28, 57, 98, 145}, kH[5] = {28, 29, 41, 47, 37}, kDy[5] = {0, -1, -13, -19, -9};
  const int32_t f = (t - 4) / 4;
  DrawSheetCell(g, G::PhaseIconSheet[1], 0, kY[f], 60, kH[f], tx, ty + kDy[f]);
}

// Channel 3 for kinds 1 and 2. Value 0 is a money plate, on which a zero amount takes the expense
// look, and value 1 is a badge for kind 1 alone.
void BuildingSlot3(const rt::Ref<vmf::DrawContext>& gr, const Sprite& p, int32_t t, int32_t v, int32_t m,
                   int32_t moneyMode) {
  vmf::DrawContext& g = *gr;
  const int32_t b = G::MapSpritesField06[p.s];
  const int32_t r = G::BuildingRow[b], c = G::BuildingCol[b];
  // The anchor comes from the building's grid cell, not from the sprite. Row 5, column 2 and
  // height 40 give tx = 90 and ty = 105 - 30 = 75 before scrolling; the height counts in whole
  // steps of 20.
  const int32_t tx = 30 * (r - c) - G::ScrollX, ty = 15 * (r + c) - G::ScrollY - 15 * (G::HeightGrid[r][c] / 20);
  const int32_t bx = tx + 30, by = ty - 26;
  const bool base = GameScreenBase::IsBaseLanguage();
  if (v == 0) {
    if (m > 9) Glow(g, t, tx, ty);
    // The cell number runs from 1 at t = 1 to 4 at t = 15.
    if (m >= 1 && m <= 9 && t >= 1 && t <= 15) DrawSheetCell(g, G::PhaseIconSheet[2], 30 * ((t + 4) / 4), 0, 30, 37, tx + 13, ty - 10);
    int32_t h, pw, py;
    const bool income = m >= 1;
    if (income) {
      // The income plate waits until t = 4, leaving the first ticks to the effect on the building;
      // an expense starts its bounce at once.
      const int32_t step = t - 4;
      if (step < 0) return;
      h = Signed(At(G::IncomeBounceHeights, std::min(step, 6)) - 10);
      pw = (m < 10 ? 39 : 47) + (moneyMode == 1 ? (base ? 20 : 18) : (base ? 0 : 18));
      py = by + 12 - h;
    } else {
      h = Signed(At(G::ExpenseBounceHeights, std::min(t, 9)) + 2);
      pw = (m > -10 ? 44 : 52) + (moneyMode == 1 ? (base ? 14 : 12) : (base ? 0 : 12));
      py = by + 11 - h;
    }
    // The nominal plate is centred on bx before any widening, so a long amount grows to the right
    // and leaves the left edge in place.
    const int32_t left = bx - (pw + 16) / 2, q = (pw + 14) / 2;
    const bool wide = AppManager::IsWideTextLanguage();
    const int32_t o = wide ? (income ? 12 : 9) : 0;
    const int32_t ax = left + o + (income ? 25 : 29), ay = by - h + 15, hundreds = moneyMode == 1 ? 1 : 0;
    // The plate reaches past its amount: a long amount in the other number formats widens it to the
    // right, over repeats of the plate's plain middle, so its digits stay on it.
    const int32_t width = std::max(pw + 14, G::MoneyBoxSpan(ax, m, G::MoneyAlignLeft, hundreds).second + 4 - left);
    Tab(g, 0, 88, (pw + 16) / 2 + 1, 17, left, py);
    // For pw = 39 the left piece is 28 wide and the right one 26, which covers the nominal 53 and
    // leaves this loop idle. At a width of 70 the gap from 28 to 44 is filled by pieces of 10 and
    // 6.
    for (int32_t x = left + (pw + 16) / 2 + 1; x < left + width - q; x += 10)
      Tab(g, 20, 88, std::min(10, left + width - q - x), 17, x, py);
    Tab(g, 47 - q, 88, q, 17, left + width - q, py);
    if (wide)
      G::DrawTextItem(gr, Text(texts::IndicatorMoneyCaption), vmf::DrawContext::PackRgb(12, 69, 251), 34, left + 4,
                      ay, 28, 9);
    else
      G::DrawTypeBadge(gr, 6, left + 4, ay);
    G::DrawMoneyBox(gr, ax, ay, m, G::MoneyAlignLeft, income ? (m > 5 ? 3 : 0) : 1, hundreds);
    return;
  }
  if (v != 1 || p.kind != 1) return;
  Glow(g, t, tx, ty);
  // The badge appears at t = 16, while the glow is still running, and its bounce settles six ticks
  // later.
  const int32_t step = t - 16;
  if (step < 0) return;
  const int32_t h = Signed(At(G::BadgeBounceHeights, std::min(step, 6)) + 6);
  Tab(g, 0, 88, 27, 17, tx + 5, by - h);
  Tab(g, 23, 88, 25, 17, bx, by - h);
  G::DrawTypeBadge(gr, 7, tx + 14, by - h + 4);
  Stars(g, t, tx, by - h - 2, tx + 46, by - h + 10);
}

// Works on channel 4 and does not depend on what the other channels drew. Value 2 rises with a
// coin, value 1 shows the full amount at once and value 3 counts it up.
void RisingMoney(const rt::Ref<vmf::DrawContext>& gr, const Sprite& p, int32_t moneyMode) {
  const int32_t t = G::MapSpritesField17[p.s][4];
  if (t < 1) return;
  vmf::DrawContext& g = *gr;
  const int32_t v = G::MapSpritesField16[p.s][4], amount4 = G::MapSpritesField20[p.s][4];
  const int32_t cx = p.cx, cb = p.cb, hundreds = moneyMode == 1 ? 1 : 0;
  if (v == 2) {
    const int32_t rise = (p.kind == 0 ? 26 : 32) + At(G::MoneyRiseOffsets, std::min(t, 15));
    if (t <= 13) G::DrawPhaseIcon(gr, cx + 2, cb - 34, t, 2);
    // The amount counts up in tenths: 250 shows 100 at t = 4 and is complete from t = 10.
    const int32_t amount = amount4 * std::min(t, 10) / 10;
    const int32_t w = G::DrawMoney(gr, cx + 2, cb - rise - 11, amount, G::MoneyAlignCentre, 0, hundreds, 1, 6);
    // The drawn width w places the coin left of the centred amount, so the money has to be drawn
    // first. The coin stops at its first cell from t = 16.
    Tab(g, 114, 11 * ((std::min(t, 16) / 4) % 4), 11, 11, cx - w / 2 - 15, cb - rise - 12);
    return;
  }
  if (v != 1 && v != 3) return;
  if (v == 3 && t <= 13) G::DrawPhaseIcon(gr, cx + 2, cb - 34, t, 2);
  const int32_t jump = At(G::CoinBounceOffsets, std::min(t, 25));
  const int32_t amount = v == 3 ? amount4 * std::min(t, 10) / 10 : amount4;
  const int32_t w = G::DrawMoney(gr, cx + 2, cb - 37, amount, G::MoneyAlignCentre, 3, hundreds, 1, 6);
  const auto coin = [&] { Tab(g, 114, 11 * ((t / 4) % 4), 11, 11, cx - w / 2 - 17, cb - jump - 39); };
  const auto purse = [&] { DrawSheetCell(g, G::PanelSheet, 66, 11, 16, 15, cx - w / 2 - 19, cb - 41); };
  // The order swaps at t = 10: before that the coin passes in front of the purse, afterwards the
  // purse covers it, so the coin seems to drop in.
  if (t >= 10) {
    coin();
    purse();
  } else {
    purse();
    coin();
  }
}

}  // namespace

// For a sprite slot, MapSpritesField17 holds the timers of five channels, MapSpritesField16 says
// what a channel shows and MapSpritesField20 holds its amount. A timer below 1 means the channel
// is idle.
void GameMain::RenderIndicators(const rt::Ref<vmf::DrawContext>& g, int32_t moneyMode) {
  const int32_t vw = ViewWidthLogical, vh = ViewHeightLogical;
  for (int32_t i = 0; i < MapSpriteHighWater; ++i) {
    // Slots are visited through the MapSpritesField02 list, so later entries of that list paint
    // over earlier ones.
    const int32_t s = MapSpritesField02[i];
    if (MapSpriteInUse[s] != 1) continue;
    const int32_t sx = MapSpriteX[s] - ScrollX, sy = MapSpriteY[s] - ScrollY;
    const int32_t w = MapSpritesField11[s], h = MapSpritesField12[s];
    // The test uses the sprite's own rectangle before its lift. A sprite outside the view loses
    // its indicators too, even where they would have reached into it.
    if (sx + w < 1 || sx >= vw || sy + h < 23 || sy >= vh) continue;
    Sprite p;
    p.s = s;
    p.kind = MapSpritesField04[s];
    p.cx = sx + w / 2;
    p.cy = sy - MapSpritesField15[s];
    p.cb = p.cy + h;
    // The first active one of label, parameter change and items wins. Channels 3 and 4 are drawn
    // after it in any case.
    if (!KindLabel(g, p) && !ParameterChange(g, p)) ItemsPopping(g, p);
    const int32_t t3 = MapSpritesField17[s][3];
    if (t3 >= 1) {
      const int32_t v = MapSpritesField16[s][3], m = MapSpritesField20[s][3];
      if (p.kind == 0) WalkerSlot3(g, p, t3, v, m);
      else if (p.kind == 1 || p.kind == 2) BuildingSlot3(g, p, t3, v, m, moneyMode);
    }
    RisingMoney(g, p, moneyMode);
  }
}

}  // namespace game
