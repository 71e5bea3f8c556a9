// The map screen's panels over the world picture: the bottom panel (message box, placement cost
// line, move panel, special view), the sliding information panel and the top bar. The bottom
// panels draw in a logical 240-wide panel at the bottom of the host panel.
#include <cmath>
#include <string>

#include "framework/base/string_util.h"
#include "framework/draw/draw_context.h"
#include "game/app/math_util.h"
#include "game/app/touch_button_layer.h"
#include "game/build/map_cells.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"

namespace game {

namespace {

using G = GameMain;

rt::String Num(int64_t v) { return rt::String(std::to_string(v).c_str()); }

// Every styled string of the panels takes the one adjustment parsed from the same pattern.
void Styled(vmf::DrawContext& g, const rt::String& text, int32_t x, int32_t y) {
  g.DrawStringStyled(GameScreenBase::GetNumberFormat(Text(texts::PanelTextAdjust)), text, static_cast<float>(x),
                     static_cast<float>(y));
}

// The styled call takes its colour as an argument, so the context's current colour is handed on;
// set it before calling.
void StyledRight(vmf::DrawContext& g, const rt::String& text, int32_t x, int32_t y) {
  g.DrawStringStyled(GameScreenBase::GetNumberFormat(Text(texts::PanelTextAdjust)), text, 4, g.GetColor(),
                     static_cast<float>(x), static_cast<float>(y));
}

rt::String MoneyText(int64_t amount) { return GameScreenBase::FormatMoney(Text(texts::MoneyUnit), amount); }

// Stretches a band of the frame sheet, taken from its left edge, to the size asked for. The panels
// use it to follow the width of the host.
void Strip(vmf::DrawContext& g, int32_t sy, int32_t sw, int32_t sh, float x, float y, float w, float h) {
  g.DrawRegionScaled(G::FrameImages[0], 0, sy, sw, sh, x, y, w, h);
}

// Having exactly the cost counts as enough and keeps the blue colour. The colour stays set for the
// text drawn next.
void CostColour(vmf::DrawContext& g, int64_t cost) {
  if (G::Money < cost)
    g.SetColorRgb(205, 26, 39);
  else
    g.SetColorRgb(0, 36, 170);
}

// Writes the line for the current cursor mode: class 10 kinds priced per tile, mode 2 for
// clearing, and otherwise a placement that adds the value of the ground.
void CostLine(vmf::DrawContext& g, float scale) {
  const int32_t k = G::BuildingKindRowOfId[G::CursorMode];
  // The right margin of the logical panel, scaled. On a panel 360 wide the scale is 1.5 and the
  // cost ends at 348.
  const int32_t costX = static_cast<int32_t>(scale * 232.0f);
  const int32_t r = G::CursorRow, c = G::CursorCol;
  if (G::BuildingKindClass[k] == 10) {
    if (G::ViewField16 != 0) {
      int32_t n = 0;
      // The rule results along the line are added up, so the price is multiplied by the sum of
      // matches and not by the length of the line. A price of 50 with a sum of 4 costs 200.
      for (const auto& [row, col] : LineTiles()) n += G::MatchTileRule(row, col, G::CursorMode - 120, 2);
      // No colour is set before this label, so it is written in the colour chosen by the caller.
      Styled(g, Text(texts::CostLineLabel), 8, 224);
      const int64_t cost = static_cast<int64_t>(G::BuildingKindPrice[k]) * n;
      CostColour(g, cost);
      StyledRight(g, GameScreenBase::GetTextWith(Text(texts::CostTemplate), MoneyText(cost)), costX, 224);
    } else {
      Styled(g, GameScreenBase::GetTextWith(Text(texts::CostKindTemplate), GameScreenBase::GetText(G::BuildingKindTextKey[k])),
             8, 224);
    }
    return;
  }
  if (G::CursorMode == 2) {
    g.SetColorRgb(205, 26, 39);
    if (G::ViewField16 != 0) {
      int64_t total = 0;
      // A line that starts outside the inner area keeps the total at 0. The check also comes
      // before the grid is read at the start tile.
      if (G::InInnerArea(G::LineStartRow, G::LineStartCol)) {
        // Tiles count only if they fall in the same group of 20 as the start tile. A start value
        // of 45 is band 2, so values 40 to 59 are added to the total.
        const int32_t band = G::ObjectGrid[G::LineStartRow][G::LineStartCol] / 20;
        for (const auto& [row, col] : LineTiles())
          if (G::InInnerArea(row, col) && G::ObjectGrid[row][col] / 20 == band) total += G::TileCost(row, col);
      }
      Styled(g, Text(texts::ClearLineLabel), 8, 224);
      StyledRight(g, GameScreenBase::GetTextWith(Text(texts::CostTemplate), MoneyText(total)), costX, 224);
    } else {
      Styled(g, Text(texts::ClearLabel), 8, 224);
      if (G::InInnerArea(r, c))
        StyledRight(g, GameScreenBase::GetTextWith(Text(texts::CostTemplate), MoneyText(G::TileCost(r, c))), costX, 224);
    }
    return;
  }
  // Outside the inner area the line stays empty, and the tile values below are not asked for.
  if (!G::InInnerArea(r, c)) return;
  // The tiles the placement charges, not the ones beside the cursor on the other side.
  const int64_t v = FootprintValue(G::BuildingKindFootprint[k], r, c);
  // Row, column and value go to the template as its three arguments.
  const rt::String sep(vmf::StringUtil::kArgumentSeparator);
  Styled(g, GameScreenBase::GetTextWith(Text(texts::PlaceLabelTemplate), Num(r) + sep + Num(c) + sep + MoneyText(v)), 8,
         224);
  // The colour is judged on price and ground value together, the same sum that is printed.
  const int64_t cost = G::BuildingKindPrice[k] + v;
  CostColour(g, cost);
  StyledRight(g, GameScreenBase::GetTextWith(Text(texts::CostTemplate), MoneyText(cost)), costX, 224);
}

// Where the panels sit: the bottom panels draw in a logical 240-wide panel at the bottom of the
// host panel, at least 240 wide.
struct PanelGeometry {
  // W is the host width less the frame on both sides, but never under 240. A host of 400 with a
  // frame of 50 gives 300 and a scale of 1.25; a host of 300 with the same frame gives 240 and a
  // scale of 1.
  PanelGeometry(int32_t frameOffset, int32_t hostWidth, int32_t hostHeight)
      : f(frameOffset),
        hostW(hostWidth),
        hostH(hostHeight),
        W(MathUtil::Max(hostW, 2 * f + 240) - 2 * f),
        scale(static_cast<float>(W) / 240.0f),
        fw(static_cast<float>(W)) {}
  // Afterwards y = 240 is the bottom edge of the host. Code that calls this sets the translation
  // back to 0, 0 when it has finished.
  void BottomOrigin(vmf::DrawContext& g) const { g.Translate(static_cast<float>(f), static_cast<float>(hostH - 240)); }
  // Members are initialised in the order declared here: W needs f and hostW, and scale and fw need
  // W. Moving them would read values not yet set.
  const int32_t f, hostW, hostH, W;
  const float scale, fw;
};

// The message box, the placement or move panel or the special view; the height it takes.
int32_t DrawBottomPanel(const rt::Ref<vmf::DrawContext>& gr, const PanelGeometry& p) {
  vmf::DrawContext& g = *gr;
  // The cases are tried in order and at most one panel is drawn, so a running message hides the
  // cost line. The returned height lets the information panel sit on top.
  if (G::MessageTimer >= 1 && G::Menu() == MenuWindow::kNone && G::InputBlocked == 0) {
    p.BottomOrigin(g);
    // The box slides by 7 pixels a tick at both ends of a falling timer: 7 high at 54, 14 at 53,
    // 21 from 52 down to 3, then 14 and 7. The timer is expected not to exceed 55.
    int32_t h = MathUtil::Min((55 - G::MessageTimer) * 7, 21);
    if (G::MessageTimer < 4) h = G::MessageTimer * 7;
    Strip(g, 25, 240, h, 0, static_cast<float>(240 - h), p.fw, static_cast<float>(h));
    int32_t tx = 8;
    // The icon hops by one pixel, changing place every six ticks of the timer.
    const int32_t leadY = 245 - (h + (G::MessageTimer / 6) % 2);
    if (G::MessageValue == -1) {
      g.DrawRegion(G::PanelSheet, 101, 11, 6, 14, 8, static_cast<float>(leadY));
      tx = 20;
    } else if (G::MessageValue == -2) {
      g.DrawRegion(G::PanelSheet, 83, 11, 17, 14, 8, static_cast<float>(leadY));
      // Values from 0 up name an actor. The range is tested before the array is read, and for a
      // missing or inactive actor the text simply starts at the left margin.
      tx = 31;
    } else if (G::MessageValue >= 0 && G::MessageValue < G::ActorActive.Length() && G::ActorActive[G::MessageValue] > 0) {
      // The clip is 19 high in a panel of 21, which cuts the figure off above the lower edge.
      g.ClipRect(0, static_cast<float>(240 - h), 240, 19);
      G::DrawMapObjectDefault(gr, 6, 240 - h, G::GetActorValue(G::MessageValue), G::GetActorIcon(G::MessageValue),
                              3);
      g.ResetClip();
      tx = 28;
    }
    if (G::MessageKind == 0) g.SetColorRgb(30, 30, 30);
    if (G::MessageKind == 1) g.SetColorRgb(205, 26, 39);
    if (!G::MessageText.IsNull()) Styled(g, G::MessageText, tx, 245 - h);
    g.Translate(0, 0);
    return h;
  }
  if (G::Menu() == MenuWindow::kNone && G::SimMode == 1) {
    p.BottomOrigin(g);
    const int32_t m = G::MenuField19[1];
    // The panel opens in thirds: m = 0 takes 80 by 7 of the strip over a third of the width, and m
    // = 2 the full 240 by 21.
    Strip(g, 25, (240 * m + 240) / 3, (21 * m + 21) / 3, 0, 219, static_cast<float>(((m + 1) * p.W) / 3),
          static_cast<float>((21 * m + 21) / 3));
    g.SetColorRgb(30, 30, 30);
    CostLine(g, p.scale);
    g.Translate(0, 0);
    // The full height is reported from the first opening step, so a panel stacked on this one does
    // not move while it opens.
    return 21;
  }
  if (G::Menu() == MenuWindow::kNone && G::SimMode == 3) {
    p.BottomOrigin(g);
    Strip(g, 25, 240, 21, 0, 219, p.fw, 21);
    Styled(g, Text(texts::MoveLabel), 8, 224);
    StyledRight(g,
                GameScreenBase::GetTextWith(Text(texts::CostTemplate), MoneyText(G::TileCost(G::CursorRow, G::CursorCol))),
                static_cast<int32_t>(p.scale * 232.0f), 224);
    g.Translate(0, 0);
    return 21;
  }
  if (G::Menu() == MenuWindow::kNone && G::SimMode == 4) {
    g.DrawRegion(G::FrameImages[0], 0, 25, 240, 21, 0, 219);
    g.DrawRegion(G::TabSheet, 88, 35, 20, 26, 210, 213);
    // The four corner marks move diagonally towards the middle by 0, 1 or 2 pixels, changing every
    // five frames.
    const int32_t q = (G::FrameCounter / 5) % 3;
    g.DrawRegion(G::PanelSheet, 14, 100, 13, 13, static_cast<float>(214 - q), static_cast<float>(34 + q));
    g.DrawRegion(G::PanelSheet, 14, 113, 13, 13, static_cast<float>(214 - q), static_cast<float>(193 - q));
    g.DrawRegion(G::PanelSheet, 1, 113, 13, 13, static_cast<float>(13 + q), static_cast<float>(193 - q));
    g.DrawRegion(G::PanelSheet, 1, 100, 13, 13, static_cast<float>(13 + q), static_cast<float>(34 + q));
    g.DrawRegion(G::PanelSheet, 28, 101, 24, 24, 108, 108);
    g.SetColorRgb(30, 30, 30);
    Styled(g, Text(texts::SpecialViewLabel), 8, 224);
    return 21;
  }
  return 0;
}

// The information panel's step: it opens while something is selected on the plain map, is held
// open while touched or while a menu is open, and closes otherwise.
void StepInfoPanel(int32_t touchDown) {
  // Steps the panel one tick. ViewField05 is its opening counter: 0 is closed, 3 is fully open,
  // and larger values delay the closing.
  auto close = [] {
    // An open menu freezes the counter, so the panel is still there when the menu goes away.
    if (G::Menu() != MenuWindow::kNone) return;
    G::ViewField06 = 0;
    G::ViewField05 = MathUtil::Max(G::ViewField05 - 1, 0);
  };
  if (G::SimMode == 1 || G::SimMode == 3 || G::SimMode == 4) {
    close();
  } else {
    // The index is tested before the sprite's kind is read. Of the sprites, only those of kind 0
    // open the panel this way.
    const bool selected =
        G::SelectedObjectKind >= 0 || (G::SelectedObject >= 0 && G::MapSpritesField04[G::SelectedObject] == 0);
    if (selected && G::InputBlocked == 0 && G::Menu() == MenuWindow::kNone &&
        (G::CursorVisible >= 1 || G::SimMode == 2)) {
      G::ViewField06 = 1;
      G::ViewField05 += 1;
      if (G::ViewField05 >= 3) G::ViewField05 = 3;
      // The shown object is remembered apart from the selection, so the panel keeps its content
      // while it slides shut after a deselection.
      G::InfoObject = G::SelectedObject;
      G::InfoObjectKind = G::SelectedObjectKind;
    } else {
      close();
    }
  }
  // Modes other than 0 and 2 remove the panel at once. This has to stay ahead of the next line,
  // which would otherwise raise the counter to 30 first.
  if (G::SimMode != 0 && G::SimMode != 2) G::ViewField05 = 0;
  // A touch or a menu refills a panel that is already open. Closing takes 1 a tick, so 30 leaves
  // it at full height for 27 more ticks; with the selection still active the next step brings it
  // back to 3.
  if ((touchDown == 1 || G::Menu() != MenuWindow::kNone) && G::ViewField05 >= 1) G::ViewField05 = 30;
}

// The panel about building b (the walkers of a home in HistoryBuffer, `walker` the first or -1)
// over the bottom panel of height B.
void DrawInfoPanel(const rt::Ref<vmf::DrawContext>& gr, const PanelGeometry& p, int32_t B, int32_t b, int32_t walker,
                   int32_t hundreds) {
  vmf::DrawContext& g = *gr;
  p.BottomOrigin(g);
  if (b >= 0) {
    const int32_t ph = MathUtil::Min(G::ViewField05 * 7, 21);
    // The panel stands on the bottom panel: with B = 21 and full height, off is 42 and the top
    // edge is at 198.
    const int32_t off = ph + B, y0 = 240 - off;
    Strip(g, 25, 240, ph, 0, static_cast<float>(y0), p.fw, static_cast<float>(ph));
    g.ClipRect(0, static_cast<float>(y0), static_cast<float>(p.hostW), static_cast<float>(ph));
    const int32_t k = G::BuildingKind[b];
    const int32_t t = 245 - off;
    if (G::BuildingKindClass[k] == 1) {
      if (walker < 0) {
        g.SetColorRgb(30, 30, 30);
        Styled(g, G::GetText(G::BuildingKindTextKey[k]), 10, t);
      } else {
        // The figure gets a lower clip so that it ends above the panel's edge; the full clip is
        // restored for the texts that follow.
        g.ClipRect(0, static_cast<float>(y0), static_cast<float>(p.hostW),
                   static_cast<float>(MathUtil::Min(G::ViewField05 * 7, 19)));
        G::DrawMapObjectDefault(gr, 6, y0, G::GetActorValue(walker), G::GetActorIcon(walker), 3);
        g.ClipRect(0, static_cast<float>(y0), static_cast<float>(p.hostW), static_cast<float>(ph));
        const int32_t ch = G::ActorCharacter[walker];
        g.SetColorRgb(60, 100, 200);
        // A long post name loses its last letters rather than run into the value label.
        rt::String role = G::GetText(G::RoleTextKey[G::CharacterFlag[ch]]);
        // The space between the logical positions 106 and 162, 56 pixels at scale 1. The cutting
        // below stops at one letter even if that is still too wide.
        const int32_t room = static_cast<int32_t>(p.scale * 162.0f) - static_cast<int32_t>(p.scale * 106.0f);
        while (role.Length() > 1 && g.StringWidth(role) > room) role = role.Substring(0, role.Length() - 1);
        Styled(g, role, static_cast<int32_t>(p.scale * 106.0f), t);
        g.SetColorRgb(30, 30, 30);
        Styled(g, G::GetText(G::CharacterTextKey[ch]), 28, t);
      }
    } else {
      g.SetColorRgb(30, 30, 30);
      const int32_t c = G::BuildingKindIcon[k];
      // Icons 0 to 6 have a picture on the sheet, which pushes the name to the right; higher
      // numbers show the name alone.
      if (c <= 6) {
        Styled(g, G::GetText(G::BuildingKindTextKey[k]), 27, t);
        g.DrawRegion(G::PanelSheet, 1 + 15 * c, 84, 15, 15, 8, static_cast<float>(244 - off));
      } else {
        Styled(g, G::GetText(G::BuildingKindTextKey[k]), 6, t);
      }
    }
    g.SetColorRgb(60, 100, 200);
    Styled(g, Text(texts::InfoPanelLabel), static_cast<int32_t>(p.scale * 166.0f), t);
    const int32_t v = G::GetTileBuildingInfo(G::BuildingRow[b], G::BuildingCol[b]);
    G::DrawMoneyBox(gr, static_cast<int32_t>(p.scale * 224.0f), 246 - off, v, G::MoneyAlignRight,
                    v <= 79 ? 0 : (v <= 149 ? 1 : 3), hundreds);
    // The plates are drawn 19 pixels above the panel's top edge, so the clip has to be lifted
    // before them.
    g.ResetClip();
    if (G::BuildingKindClass[k] == 1 && walker >= 0)
      G::DrawMoneyPlate(gr, 0, 0, 221 - off, G::ActorsField20[walker], hundreds);
    if (G::BuildingKindClass[k] == 2) G::DrawMoneyPlate(gr, 1, 0, 221 - off, G::BuildingsField01[b], hundreds);
  }
  // The translation and clip are also reset when b was negative and nothing was drawn, because the
  // origin was moved before the test.
  g.Translate(0, 0);
  g.ResetClip();
}

void DrawTopBar(const rt::Ref<vmf::DrawContext>& gr) {
  vmf::DrawContext& g = *gr;
  g.ResetClip();
  g.SetColorRgb(30, 30, 30);
  Strip(g, 0, 240, 25, 0, 0, static_cast<float>(G::ScreenWidth), 25);
  g.DrawRegion(G::PanelSheet, 149 + 18 * G::Season, 26, 18, 18, 7, 3);
  auto digit = [&](int32_t d, int32_t x) { g.DrawRegion(G::DigitSheet, 10 * d, 52, 10, 14, static_cast<float>(x), 5); };
  // A year has 48 weeks and counting starts at 1: week 100 gives 100 / 48 + 1 = 3.
  const int32_t year = G::Week >= 480000 ? 9999 : G::Week / 48 + 1;
  const std::string ys = std::to_string(year);
  const int32_t n = static_cast<int32_t>(ys.size());
  for (int32_t i = 0; i < n; ++i) digit(ys[static_cast<size_t>(i)] - '0', 32 + 10 * i);
  // p lies ten pixels left of the last year digit, and what follows is placed from it, so a longer
  // year pushes the rest of the date to the right.
  int32_t p = 22 + 10 * (n - 1);
  const bool wide = AppManager::IsWideTextLanguage();
  auto mark = [&](int32_t sx, int32_t w, int32_t x, texts::Key key, int32_t ty, int32_t size) {
    // In the wide text languages the marks are written as text; otherwise they are pictures from
    // the panel sheet.
    if (wide)
      G::DrawStyledText(gr, Text(key), x, ty, 12, vmf::DrawContext::PackRgb(254, 251, 241),
                        vmf::DrawContext::PackRgb(94, 34, 0), size, 33, -1, std::nanf(""));
    else
      g.DrawRegion(G::PanelSheet, sx, 31, w, 13, static_cast<float>(x), 5);
  };
  mark(97, 13, p + 22, texts::YearMark, 11, 13);
  // Four weeks make a month: week 100 is 25 months in, which gives month 2, and its week number is
  // 100 % 4 + 1 = 1.
  const int32_t month = (G::Week / 4) % 12 + 1;
  if (month >= 10) {
    // The tens digit of months 10 to 12 is a fixed 1. Moving p by ten makes room for it and shifts
    // the marks and digits after it.
    digit(1, p + 36);
    p += 10;
  }
  digit(month % 10, p + 36);
  mark(110, 13, p + 47, texts::MonthMark, 12, 12);
  digit(G::Week % 4 + 1, p + 63);
  mark(123, 14, p + 74, texts::WeekMark, 12, 12);
  // The money line is text alone: a frame whose pixels nobody sees skips formatting it.
  const bool seen = !g.Unobserved();
  const rt::String money = seen ? MoneyText(G::Money) : rt::String();
  g.SetColorRgb(224, 220, 230);
  // The light copy goes down first, one pixel lower, so the dark text drawn next gets a lit lower
  // edge.
  if (seen) g.DrawStringAnchored(money, 4, static_cast<float>(G::ScreenWidth - 10), 7);
  g.SetColorRgb(30, 30, 30);
  if (seen) g.DrawStringAnchored(money, 4, static_cast<float>(G::ScreenWidth - 10), 6);
  if (G::ProgressField23 == 1) {
    g.DrawRegion(G::TabSheet, 28, 124, 44, 17, 190, 29);
    g.DrawRegion(G::TabSheet, 79, 124, 2, 17, 234, 29);
    g.DrawRegion(G::TabSheet, 126, 0, 18, 16, 194, 29);
    G::DrawDigits(gr, 232, 33, G::ProgressField25, 0, 1, G::ProgressField25 < 100 ? 1 : 3);
  }
}

}  // namespace

// The drawing context may be null. Nothing is drawn then, but the panel's counter and the walker
// list are still brought up to date.
void GameMain::DrawPanels(const rt::Ref<vmf::DrawContext>& g) {
  const rt::Ref<AppManager> app = AppManager::Instance();
  const int32_t hundreds = app && app->MoneyDisplayMode() == 1 ? 1 : 0;
  const rt::Ref<TouchButtonLayer> buttons = ButtonLayer.As<TouchButtonLayer>();
  const PanelGeometry geometry(buttons ? buttons->GetFrameOffset() : 0, get_HostWidth(), get_HostHeight());
  // Drawn before the panel's step, and its height is kept for stacking the information panel on
  // top.
  const int32_t B = g ? DrawBottomPanel(g, geometry) : 0;
  StepInfoPanel(TouchDown);
  if (ViewField05 >= 1 && InputBlocked == 0 && Menu() == MenuWindow::kNone) {
    // A remembered sprite leads through its actor to a building; without one, InfoObjectKind is
    // itself used as the building index.
    const int32_t b = InfoObject >= 0 ? ActorsField13[MapSpritesField03[InfoObject]] : InfoObjectKind;
    // The walkers of a home, gathered into the scratch list whose first the panel shows.
    int32_t walker = -1;
    if (b >= 0 && BuildingKindClass[BuildingKind[b]] == 1) {
      // The list is shared state and is overwritten whenever a home is shown. Actors are gathered
      // in index order, so the panel shows the active one with the lowest index.
      HistoryCount = 0;
      for (int32_t i = 0; i < ActorHighWater; ++i)
        if (ActorActive[i] > 0 && ActorsField13[i] == b) HistoryBuffer[HistoryCount++] = i;
      if (HistoryCount > 0) walker = HistoryBuffer[0];
    }
    if (g) DrawInfoPanel(g, geometry, B, b, walker, hundreds);
  }
  // The top bar comes last and lies over the panels; it resets the clip itself before drawing.
  if (g && GameRunning == 1) DrawTopBar(g);
}

}  // namespace game
