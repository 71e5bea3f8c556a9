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

void StyledRight(vmf::DrawContext& g, const rt::String& text, int32_t x, int32_t y) {
  g.DrawStringStyled(GameScreenBase::GetNumberFormat(Text(texts::PanelTextAdjust)), text, 4, g.GetColor(),
                     static_cast<float>(x), static_cast<float>(y));
}

rt::String MoneyText(int64_t amount) { return GameScreenBase::FormatMoney(Text(texts::MoneyUnit), amount); }

void Strip(vmf::DrawContext& g, int32_t sy, int32_t sw, int32_t sh, float x, float y, float w, float h) {
  g.DrawRegionScaled(G::FrameImages[0], 0, sy, sw, sh, x, y, w, h);
}

void CostColour(vmf::DrawContext& g, int64_t cost) {
  if (G::Money < cost)
    g.SetColorRgb(205, 26, 39);
  else
    g.SetColorRgb(0, 36, 170);
}

void CostLine(vmf::DrawContext& g, float scale) {
  const int32_t k = G::BuildingKindRowOfId[G::CursorMode];
  const int32_t costX = static_cast<int32_t>(scale * 232.0f);
  const int32_t r = G::CursorRow, c = G::CursorCol;
  if (G::BuildingKindClass[k] == 10) {
    if (G::ViewField16 != 0) {
      int32_t n = 0;
      for (const auto& [row, col] : LineTiles()) n += G::MatchTileRule(row, col, G::CursorMode - 120, 2);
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
      if (G::InInnerArea(G::LineStartRow, G::LineStartCol)) {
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
  if (!G::InInnerArea(r, c)) return;
  // The tiles the placement charges, not the ones beside the cursor on the other side.
  const int64_t v = FootprintValue(G::BuildingKindFootprint[k], r, c);
  // Row, column and value go to the template as its three arguments.
  const rt::String sep(vmf::StringUtil::kArgumentSeparator);
  Styled(g, GameScreenBase::GetTextWith(Text(texts::PlaceLabelTemplate), Num(r) + sep + Num(c) + sep + MoneyText(v)), 8,
         224);
  const int64_t cost = G::BuildingKindPrice[k] + v;
  CostColour(g, cost);
  StyledRight(g, GameScreenBase::GetTextWith(Text(texts::CostTemplate), MoneyText(cost)), costX, 224);
}

}  // namespace

void GameMain::DrawPanels(const rt::Ref<vmf::DrawContext>& gr) {
  vmf::DrawContext& g = *gr;
  const rt::Ref<AppManager> app = AppManager::Instance();
  const int32_t hundreds = app && app->MoneyDisplayMode() == 1 ? 1 : 0;
  const int32_t hostW = get_HostWidth(), hostH = get_HostHeight();
  const rt::Ref<TouchButtonLayer> buttons = ButtonLayer.As<TouchButtonLayer>();
  const int32_t f = buttons ? buttons->GetFrameOffset() : 0;
  const int32_t W = MathUtil::Max(hostW, 2 * f + 240) - 2 * f;
  const float scale = static_cast<float>(W) / 240.0f;
  const float fw = static_cast<float>(W);
  auto bottomOrigin = [&] { g.Translate(static_cast<float>(f), static_cast<float>(hostH - 240)); };
  int32_t B = 0;

  // Bottom panel.
  if (MessageTimer >= 1 && MenuState == 0 && InputBlocked == 0) {
    bottomOrigin();
    int32_t h = MathUtil::Min((55 - MessageTimer) * 7, 21);
    if (MessageTimer < 4) h = MessageTimer * 7;
    Strip(g, 25, 240, h, 0, static_cast<float>(240 - h), fw, static_cast<float>(h));
    int32_t tx = 8;
    const int32_t leadY = 245 - (h + (MessageTimer / 6) % 2);
    if (MessageValue == -1) {
      g.DrawRegion(PanelSheet, 101, 11, 6, 14, 8, static_cast<float>(leadY));
      tx = 20;
    } else if (MessageValue == -2) {
      g.DrawRegion(PanelSheet, 83, 11, 17, 14, 8, static_cast<float>(leadY));
      tx = 31;
    } else if (MessageValue >= 0 && MessageValue < ActorActive.Length() && ActorActive[MessageValue] > 0) {
      g.ClipRect(0, static_cast<float>(240 - h), 240, 19);
      DrawMapObjectDefault(gr, 6, 240 - h, GetActorValue(MessageValue), GetActorIcon(MessageValue), 3);
      g.ResetClip();
      tx = 28;
    }
    if (MessageKind == 0) g.SetColorRgb(30, 30, 30);
    if (MessageKind == 1) g.SetColorRgb(205, 26, 39);
    if (!MessageText.IsNull()) Styled(g, MessageText, tx, 245 - h);
    g.Translate(0, 0);
    B = h;
  } else if (MenuState == 0 && SimMode == 1) {
    bottomOrigin();
    const int32_t m = MenuField19[1];
    Strip(g, 25, (240 * m + 240) / 3, (21 * m + 21) / 3, 0, 219, static_cast<float>(((m + 1) * W) / 3),
          static_cast<float>((21 * m + 21) / 3));
    g.SetColorRgb(30, 30, 30);
    CostLine(g, scale);
    g.Translate(0, 0);
    B = 21;
  } else if (MenuState == 0 && SimMode == 3) {
    bottomOrigin();
    Strip(g, 25, 240, 21, 0, 219, fw, 21);
    Styled(g, Text(texts::MoveLabel), 8, 224);
    StyledRight(g, GameScreenBase::GetTextWith(Text(texts::CostTemplate), MoneyText(TileCost(CursorRow, CursorCol))),
                static_cast<int32_t>(scale * 232.0f), 224);
    g.Translate(0, 0);
    B = 21;
  } else if (MenuState == 0 && SimMode == 4) {
    g.DrawRegion(FrameImages[0], 0, 25, 240, 21, 0, 219);
    g.DrawRegion(TabSheet, 88, 35, 20, 26, 210, 213);
    const int32_t p = (FrameCounter / 5) % 3;
    g.DrawRegion(PanelSheet, 14, 100, 13, 13, static_cast<float>(214 - p), static_cast<float>(34 + p));
    g.DrawRegion(PanelSheet, 14, 113, 13, 13, static_cast<float>(214 - p), static_cast<float>(193 - p));
    g.DrawRegion(PanelSheet, 1, 113, 13, 13, static_cast<float>(13 + p), static_cast<float>(193 - p));
    g.DrawRegion(PanelSheet, 1, 100, 13, 13, static_cast<float>(13 + p), static_cast<float>(34 + p));
    g.DrawRegion(PanelSheet, 28, 101, 24, 24, 108, 108);
    g.SetColorRgb(30, 30, 30);
    Styled(g, Text(texts::SpecialViewLabel), 8, 224);
    B = 21;
  }

  // Information panel state.
  auto close = [&] {
    if (MenuState != 0) return;
    ViewField06 = 0;
    ViewField05 = MathUtil::Max(ViewField05 - 1, 0);
  };
  if (SimMode == 1 || SimMode == 3 || SimMode == 4) {
    close();
  } else {
    const bool selected =
        SelectedObjectKind >= 0 || (SelectedObject >= 0 && MapSpritesField04[SelectedObject] == 0);
    if (selected && InputBlocked == 0 && MenuState == 0 && (CursorVisible >= 1 || SimMode == 2)) {
      ViewField06 = 1;
      ViewField05 += 1;
      if (ViewField05 >= 3) ViewField05 = 3;
      InfoObject = SelectedObject;
      InfoObjectKind = SelectedObjectKind;
    } else {
      close();
    }
  }
  if (SimMode != 0 && SimMode != 2) ViewField05 = 0;
  if ((TouchDown == 1 || MenuState != 0) && ViewField05 >= 1) ViewField05 = 30;

  // Information panel.
  if (ViewField05 >= 1 && InputBlocked == 0 && MenuState == 0) {
    const int32_t b = InfoObject >= 0 ? ActorsField13[MapSpritesField03[InfoObject]] : InfoObjectKind;
    bottomOrigin();
    if (b >= 0) {
      const int32_t ph = MathUtil::Min(ViewField05 * 7, 21);
      const int32_t off = ph + B, y0 = 240 - off;
      Strip(g, 25, 240, ph, 0, static_cast<float>(y0), fw, static_cast<float>(ph));
      g.ClipRect(0, static_cast<float>(y0), static_cast<float>(hostW), static_cast<float>(ph));
      const int32_t k = BuildingKind[b];
      const int32_t t = 245 - off;
      int32_t walker = -1;
      if (BuildingKindClass[k] == 1) {
        HistoryCount = 0;
        for (int32_t i = 0; i < ActorHighWater; ++i)
          if (ActorActive[i] > 0 && ActorsField13[i] == b) HistoryBuffer[HistoryCount++] = i;
        if (HistoryCount == 0) {
          g.SetColorRgb(30, 30, 30);
          Styled(g, GetText(BuildingKindTextKey[k]), 10, t);
        } else {
          walker = HistoryBuffer[0];
          g.ClipRect(0, static_cast<float>(y0), static_cast<float>(hostW),
                     static_cast<float>(MathUtil::Min(ViewField05 * 7, 19)));
          DrawMapObjectDefault(gr, 6, y0, GetActorValue(walker), GetActorIcon(walker), 3);
          g.ClipRect(0, static_cast<float>(y0), static_cast<float>(hostW), static_cast<float>(ph));
          const int32_t ch = ActorCharacter[walker];
          g.SetColorRgb(60, 100, 200);
          // A long post name loses its last letters rather than run into the value label.
          rt::String role = GetText(RoleTextKey[CharacterFlag[ch]]);
          const int32_t room = static_cast<int32_t>(scale * 162.0f) - static_cast<int32_t>(scale * 106.0f);
          while (role.Length() > 1 && g.StringWidth(role) > room) role = role.Substring(0, role.Length() - 1);
          Styled(g, role, static_cast<int32_t>(scale * 106.0f), t);
          g.SetColorRgb(30, 30, 30);
          Styled(g, GetText(CharacterTextKey[ch]), 28, t);
        }
      } else {
        g.SetColorRgb(30, 30, 30);
        const int32_t c = BuildingKindIcon[k];
        if (c <= 6) {
          Styled(g, GetText(BuildingKindTextKey[k]), 27, t);
          g.DrawRegion(PanelSheet, 1 + 15 * c, 84, 15, 15, 8, static_cast<float>(244 - off));
        } else {
          Styled(g, GetText(BuildingKindTextKey[k]), 6, t);
        }
      }
      g.SetColorRgb(60, 100, 200);
      Styled(g, Text(texts::InfoPanelLabel), static_cast<int32_t>(scale * 166.0f), t);
      const int32_t v = GetTileBuildingInfo(BuildingRow[b], BuildingCol[b]);
      DrawMoneyBox(gr, static_cast<int32_t>(scale * 224.0f), 246 - off, v, MoneyAlignRight,
                   v <= 79 ? 0 : (v <= 149 ? 1 : 3), hundreds);
      g.ResetClip();
      if (BuildingKindClass[k] == 1 && walker >= 0) DrawMoneyPlate(gr, 0, 0, 221 - off, ActorsField20[walker], hundreds);
      if (BuildingKindClass[k] == 2) DrawMoneyPlate(gr, 1, 0, 221 - off, BuildingsField01[b], hundreds);
    }
    g.Translate(0, 0);
    g.ResetClip();
  }

  // Top bar.
  if (GameRunning != 1) return;
  g.ResetClip();
  g.SetColorRgb(30, 30, 30);
  Strip(g, 0, 240, 25, 0, 0, static_cast<float>(ScreenWidth), 25);
  g.DrawRegion(PanelSheet, 149 + 18 * Season, 26, 18, 18, 7, 3);
  auto digit = [&](int32_t d, int32_t x) { g.DrawRegion(DigitSheet, 10 * d, 52, 10, 14, static_cast<float>(x), 5); };
  const int32_t year = Week >= 480000 ? 9999 : Week / 48 + 1;
  const std::string ys = std::to_string(year);
  const int32_t n = static_cast<int32_t>(ys.size());
  for (int32_t i = 0; i < n; ++i) digit(ys[static_cast<size_t>(i)] - '0', 32 + 10 * i);
  int32_t p = 22 + 10 * (n - 1);
  const bool wide = AppManager::IsWideTextLanguage();
  auto mark = [&](int32_t sx, int32_t w, int32_t x, texts::Key key, int32_t ty, int32_t size) {
    if (wide)
      DrawStyledText(gr, Text(key), x, ty, 12, vmf::DrawContext::PackRgb(254, 251, 241),
                     vmf::DrawContext::PackRgb(94, 34, 0), size, 33, -1, std::nanf(""));
    else
      g.DrawRegion(PanelSheet, sx, 31, w, 13, static_cast<float>(x), 5);
  };
  mark(97, 13, p + 22, texts::YearMark, 11, 13);
  const int32_t month = (Week / 4) % 12 + 1;
  if (month >= 10) {
    digit(1, p + 36);
    p += 10;
  }
  digit(month % 10, p + 36);
  mark(110, 13, p + 47, texts::MonthMark, 12, 12);
  digit(Week % 4 + 1, p + 63);
  mark(123, 14, p + 74, texts::WeekMark, 12, 12);
  // The money line is text alone: a frame whose pixels nobody sees skips formatting it.
  const bool seen = !g.Unobserved();
  const rt::String money = seen ? MoneyText(GameMain::Money) : rt::String();
  g.SetColorRgb(224, 220, 230);
  if (seen) g.DrawStringAnchored(money, 4, static_cast<float>(ScreenWidth - 10), 7);
  g.SetColorRgb(30, 30, 30);
  if (seen) g.DrawStringAnchored(money, 4, static_cast<float>(ScreenWidth - 10), 6);
  if (ProgressField23 == 1) {
    g.DrawRegion(TabSheet, 28, 124, 44, 17, 190, 29);
    g.DrawRegion(TabSheet, 79, 124, 2, 17, 234, 29);
    g.DrawRegion(TabSheet, 126, 0, 18, 16, 194, 29);
    DrawDigits(gr, 232, 33, ProgressField25, 0, 1, ProgressField25 < 100 ? 1 : 3);
  }
}

}  // namespace game
