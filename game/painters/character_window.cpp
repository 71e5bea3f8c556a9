// The character detail window (menu state 6): the profile with two actions, the pay, bonus and
// parameter sheet, and the held entries of table G, one page each.
#include <algorithm>

#include "framework/text/text_box.h"
#include "game/painters/in_game_menu_painter.h"
#include "game/painters/painter_kit.h"

namespace game {

using namespace painters;

namespace {

constexpr int32_t kLabel[3] = {60, 100, 200};

void Label(const rt::Ref<vmf::DrawContext>& g) { g->SetColorRgb(kLabel[0], kLabel[1], kLabel[2]); }
void Body(const rt::Ref<vmf::DrawContext>& g) { g->SetColorRgb(30, 30, 30); }

// The window's labels and values in its own small size.
void Small(const rt::Ref<vmf::DrawContext>& g, const rt::String& text, int32_t anchor, float x, float y) {
  // Passing the style with the call makes these texts independent of the context's current font
  // size.
  g->DrawStringCore(Adjust(texts::PaintCharSpec), text, anchor, x, y);
}

// The largest rating of the actor over the rows of table G.
int32_t BestRating(int32_t a) {
  int32_t best = 0;
  for (int32_t k = 0; k < G::TableGCount; ++k) best = std::max(best, G::GetCompositeValue(a, k));
  return best;
}

// Exactly 999 is replaced by a fixed text; other values are printed as numbers.
rt::String RatingText(int32_t value) {
  return value == 999 ? T(texts::PaintCharMax) : WithNumber(texts::PaintCharRating, value);
}

// Shared by the profile and the sheet. It leaves the body colour set, so callers choose their own
// colour again before a label.
void DrawPay(const rt::Ref<vmf::DrawContext>& g, int32_t a) {
  Label(g);
  g->DrawRegion(G::PanelSheet, 66, 11, 16, 15, 120, 68);
  g->DrawStringStyled(Adjust(texts::PaintCharSpec), T(texts::PaintCharPay), 140, 70);
  Body(g);
  g->DrawStringCore(Adjust(texts::PaintCharSpec), GameScreenBase::FormatMoney(T(texts::PaintMoneyUnit), G::ActorsField20[a]),
                    4, 204, 70);
}

void RebuildHeldItems() {
  G::TableIField03 = 0;
  for (int32_t k = 0; k < G::TableICount; ++k)
    if (G::TableIField01[k] >= 1) G::TableIField04[G::TableIField03++] = k;
}

void DrawProfile(const rt::Ref<vmf::DrawContext>& g, int32_t a, int32_t c, int32_t w, int32_t moneyMode) {
  // r picks the row in the role tables used below, and b is the actor's building slot, negative
  // when there is none.
  const int32_t fc = G::FrameCounter, r = G::CharacterFlag[c], b = G::ActorsField13[a];
  g->SetColorRgb(255, 255, 220);
  g->FillRect(28, 94, 81, 53);
  g->FillRect(28, 148, 81, 17);
  g->SetColorRgb(224, 255, 224);
  g->FillRect(114, 94, 95, 53);
  g->FillRect(114, 148, 95, 17);
  if (b >= 0) {
    const int32_t kind = G::BuildingKind[b], fp = G::BuildingKindFootprint[kind];
    const int32_t dx = fp == 1 ? 15 : fp == 2 ? -15 : 0;
    g->ClipRect(28, 94, 81, 53);
    G::DrawKindSpriteAt(g, 39 + dx, 108, kind);
    g->ResetClip();
  }
  g->SetColorRgb(255, 177, 159);
  // The bar marks the chosen action, at 100 for cursor 0 and at 172 otherwise. These are the
  // rectangles registered with Layer::Add below, so the numbers must change together.
  g->FillRect(119, G::ListCursor == 0 ? 100 : 172, 85, 14);
  if (G::ListCursor == 0) {
    Label(g);
    Small(g, T(texts::PaintCharHint0), 2, 120, 198);
  } else {
    // The list is rebuilt first because the hint depends on whether it is empty.
    RebuildHeldItems();
    if (G::TableIField03 == 0) {
      Body(g);
      Small(g, T(texts::PaintCharHintNone), 2, 120, 198);
    } else {
      Label(g);
      Small(g, T(texts::PaintCharHintUse), 2, 120, 198);
    }
  }
  g->DrawRegion(G::PanelSheet, 66, 0, 16, 10, F(203 + (fc / 5) % 3), G::ListCursor == 0 ? 102 : 174);
  // Both areas are registered whatever the cursor says, so the action that is not highlighted
  // keeps its area too; their codes differ by one.
  Layer::Add(g, 3, 119, 100, 85, 14, 0x20000);
  Layer::Add(g, 3, 119, 172, 85, 14, 0x20001);
  Body(g);
  g->DrawStringStyled(Adjust(texts::PaintCharNameSpec), G::CharacterTextKey[c], 36, 70);
  DrawPay(g, a);
  Label(g);
  Small(g, T(texts::PaintCharRoleFee), 17, 120, 150);
  g->DrawRegion(G::TabSheet, 54, 88, 15, 15, 120, 117);
  Small(g, T(texts::PaintCharLevel), 17, 140, 118);
  const int32_t v = G::RoleTableField07[r];
  G::DrawDigits(g, 202, 120, v, 0, 1, 0);
  g->DrawRegion(G::PanelSheet, 149, 77, 82, 7, 120, 134);
  // The bar is 82 pixels wide for a value of 100, so 50 fills 41.
  g->DrawRegion(G::PanelSheet, 149, 84, rt::MulWrap(v, 82) / 100, 7, 120, 134);
  Label(g);
  Small(g, T(texts::PaintCharWorkplace), 17, 34, 150);
  Body(g);
  Small(g, T(texts::PaintCharItems), 2, 161, 173);
  Label(g);
  Small(g, T(texts::PaintCharBest), 17, 34, 172);
  Body(g);
  Small(g, InGameMenuPainter::BestRatingText(a), 4, 106, 172);
  // Wide-text languages get the role's name laid out in a box as wide as the bar; the others draw
  // it on one line.
  if (AppManager::IsWideTextLanguage()) {
    vmf::TextBox::DrawText(g, G::RoleTextKey[r], vmf::DrawContext::PackRgb(30, 30, 30), 6, 0x22, 119, 101, 85, 12);
  } else {
    Small(g, G::RoleTextKey[r], 2, 161, 101);
  }
  Small(g, GameScreenBase::FormatMoney(T(texts::PaintMoneyUnit), G::RoleGrade[r]), 4, 204, 150);
  // Without a building there is no rating to show.
  if (b >= 0) {
    const int32_t value = G::GetTileBuildingInfo(G::BuildingRow[b], G::BuildingCol[b]);
    G::DrawMoneyBox(g, 98, 151, value, G::MoneyAlignRight, G::LevelOf(value), moneyMode == 1 ? 1 : 0);
  }
  // In a cycle of 80 frames the offset grows from 0 to 10 over the first 22 and then holds until
  // the cycle restarts. The figure thus slides from (48, 112) to (38, 117), and the badge uses the
  // same offset to stay with it.
  const int32_t t = fc % 80, o = t <= 21 ? t / 2 : 10;
  G::DrawMapObjectDefault(g, 48 - o, 112 + o / 2, G::GetActorValue(a), G::GetActorIcon(a), w);
  const int32_t q = G::ActorBonusRow[a];
  // Actors without a bonus row end here, so anything they should also get has to be drawn above.
  if (q < 0) return;
  const auto& badge = G::ImagesField06[G::ParamBonusBadge[q]];
  // This id has one fixed cell, without the walking frames the other badges use.
  if (G::ParamBonusId[q] == 3) {
    g->DrawRegion(badge, 0, 38, 18, 19, F(53 - o), F(110 + o / 2));
    return;
  }
  // The pose is split into a row, w / 3, and a column, w % 3. Rows 0 and 1 are cut directly; from
  // row 2 on the source row is counted back from 57 and drawn with flag 1. Pose 7 gives row 2,
  // column 1, so the source is (18, 19). The flag is cleared at once so that later regions are
  // unaffected.
  const int32_t n = w / 3;
  if (19 * n > 37) {
    g->SetFlags(1);
    g->DrawRegion(badge, (w % 3) * 18, 57 - 19 * n, 18, 19, F(64 - o), F(120 + o / 2));
    g->SetFlags(0);
  } else {
    g->DrawRegion(badge, (w % 3) * 18, 19 * n, 18, 19, F(64 - o), F(120 + o / 2));
  }
}

void DrawSheet(const rt::Ref<vmf::DrawContext>& g, int32_t a, int32_t c, int32_t w) {
  const int32_t b = G::ActorsField13[a], q = G::ActorBonusRow[a];
  g->SetColorRgb(255, 255, 220);
  g->FillRect(28, 94, 81, 92);
  g->SetColorRgb(224, 255, 224);
  g->FillRect(114, 94, 95, 92);
  Body(g);
  g->DrawString(G::CharacterTextKey[c], 36, 70);
  DrawPay(g, a);
  Label(g);
  Small(g, T(texts::PaintCharHintSheet), 2, 120, 198);
  // A 120-frame walk. The offset rises to 24 by frame 24, holds to frame 50, falls from 23 to 0
  // over frames 51 to 74 and stays there. The pose group changes ahead of each move, at frames 48
  // and 99. Frame 60 gives offset 14 and pose step + 6.
  const int32_t t = G::FrameCounter % 120;
  const int32_t step = G::ConstTablesField01[(t / 6) % 4];
  int32_t o = 0, pose = 0;
  if (t <= 50) {
    o = std::min(t, 24);
    pose = step + (t < 48 ? 3 : 6);
  } else {
    o = t < 75 ? 74 - t : 0;
    pose = step + (t < 99 ? 6 : 3);
  }
  G::DrawMapObjectDefault(g, 34 + o, 94, G::GetActorValue(a), G::GetActorIcon(a), pose);
  Label(g);
  Small(g, T(texts::PaintCharParams), 4, 102, 98);
  const auto style = texts::PaintCharSpec;
  g->DrawStringStyled(Adjust(style), T(texts::PaintCharKind), 120, 98);
  g->DrawStringStyled(Adjust(style), T(texts::PaintCharBonus), 120, 116);
  g->DrawStringStyled(Adjust(style), T(texts::PaintCharCountA), 120, 152);
  g->DrawStringStyled(Adjust(style), T(texts::PaintCharCountB), 120, 170);
  if (q >= 0) {
    const auto& badge = G::ImagesField06[G::ParamBonusBadge[q]];
    if (G::ParamBonusId[q] == 3) g->DrawRegion(badge, 0, 19, 18, 19, 122, 128);
    else g->DrawRegion(badge, (w % 3) * 18, 19 * (w / 3) - 19, 18, 19, 122, 128);
  }
  Body(g);
  // The building is checked before its kind is looked up; without one the text for none stands in.
  const rt::String kind = b >= 0 ? G::BuildingKindTextKey[G::BuildingKind[b]] : T(texts::PaintCharNone);
  if (AppManager::IsWideTextLanguage()) {
    vmf::TextBox::DrawText(g, kind, vmf::DrawContext::PackRgb(30, 30, 30), 6, 0x22, 146, 98, 62, 12);
  } else {
    g->DrawStringCore(Adjust(style), kind, 2, 174, 98);
  }
  g->DrawStringCore(Adjust(style), q >= 0 ? G::ParamBonusTextKey[q] : T(texts::PaintCharNone), 2, 174, 116);
  if (q >= 0) {
    Body(g);
    for (int32_t p = 0; p < 4; ++p)
      if (G::ParamBonusValues[q][p] > 0)
        Small(g, GameScreenBase::FormatText(T(texts::PaintCharBonusEffect),
                                                         GameScreenBase::GetText(G::MenuItemsField04[p])),
                              2, 180, 134);
  }
  Small(g, WithNumber(texts::PaintCharCount, G::ActorsField37[a][0]), 4, 204, 152);
  Small(g, WithNumber(texts::PaintCharCount, G::ActorsField37[a][1]), 4, 204, 170);
  for (int32_t p = 0; p < 4; ++p) {
    // The four parameters stand 18 apart, with the tab icon 4 pixels above its digits.
    const int32_t y = 119 + 18 * p;
    G::DrawTabAt(g, 32, y - 4, p);
    G::DrawDigits(g, 98, y, G::GetCharacterParam(c, p), 0, 1, 0);
  }
  Layer::Add(g, 3, 17, 85, 202, 110, 0x20000);
}

void DrawHeld(const rt::Ref<vmf::DrawContext>& g, int32_t a) {
  // Limits the figure to rows 67 to 85, so its lower part does not cover the list.
  g->ClipRect(0, 67, 240, 19);
  G::DrawMapObjectDefault(g, 189, 67, G::GetActorValue(a), G::GetActorIcon(a), 6);
  g->ResetClip();
  Label(g);
  Small(g, T(texts::PaintCharHeldTitle), 2, 108, 70);
  // Ids are not row numbers: TableGRowOfId translates them before the actor's amounts are read.
  const auto has = [a](int32_t id) { return G::ActorsField36[a][G::TableGRowOfId[id]] >= 1; };
  // Ids 13 and 11 own the fifth line of the two columns. If neither is held, that line is dropped
  // and the remaining 8 cells move down by 10.
  const int32_t b = !has(13) && !has(11) ? 10 : 0, cells = b == 10 ? 8 : 10;
  g->SetColorRgb(255, 255, 220);
  for (int32_t i = 0; i < cells; ++i) g->FillRect(F(30 + 92 * (i % 2)), F(94 + b + 19 * (i / 2)), 84, 16);
  bool any = false;
  // Row 0 does not count as a held entry; its value is shown in the footer instead.
  for (int32_t row = 1; row < G::TableGCount; ++row) any = any || G::ActorsField36[a][row] >= 1;
  if (!any) {
    Body(g);
    Small(g, T(texts::PaintCharNone), 17, 36, F(b + 95));
  }
  struct Slot {
    int32_t id;
    bool shown;
  };
  // An id has a fixed cell, and missing ones leave theirs empty. The second and first cells also
  // appear for related ids, but name and value are looked up under the slot's own id: holding just
  // 5 shows the entry of id 4.
  const Slot left[5] = {{1, has(1)}, {4, has(4) || has(5) || has(6) || has(7)}, {8, has(8)}, {14, has(14)}, {13, has(13)}};
  const Slot right[5] = {{2, has(2) || has(3)}, {9, has(9)}, {12, has(12)}, {10, has(10)}, {11, has(11)}};
  for (int32_t s = 0; s < 5; ++s) {
    const int32_t y = b + 95 + 19 * s;
    for (const auto& [slot, lx, vx] : {std::tuple{left[s], 36, 110}, std::tuple{right[s], 128, 202}}) {
      if (!slot.shown) continue;
      const int32_t row = G::TableGRowOfId[slot.id];
      const rt::String value = G::GetTableGValueText(row);
      // The value is measured first so that the name gets what is left of the 74 pixels less a gap
      // of 3: a value 20 wide leaves 51.
      const int32_t valueWidth = g->StringWidthAdjusted(Adjust(texts::PaintCharSpec), value);
      Label(g);
      DrawFitted(g, G::TableGTextKey[row], Adjust(texts::PaintCharSpec)->GetValue(), lx, y, vx - lx - valueWidth - 3);
      Body(g);
      Small(g, value, 4, F(vx), F(y));
    }
  }
  Label(g);
  Small(g, T(texts::PaintCharBase), 17, 30, 198);
  Body(g);
  Small(g, WithNumber(texts::PaintCharRating, G::GetCompositeValue(a, 0)), 4, 110, 198);
  Label(g);
  Small(g, T(texts::PaintCharBest), 17, 128, 198);
  Body(g);
  Small(g, InGameMenuPainter::BestRatingText(a), 4, 208, 198);
}

}  // namespace

rt::String InGameMenuPainter::BestRatingText(int32_t actor) { return RatingText(BestRating(actor)); }

void InGameMenuPainter::DrawCharacter(PopupWindow& w, const Ctx& g, const PaintArgs& args) {
  const int32_t moneyMode = args.moneyMode;
  G::DrawWindowFrame(g, 220, 170, 11, T(texts::PaintCharTitle));
  G::DrawPanel(g, 17, 85, 219, 195);
  // The walking pose changes every 6 frames, repeats after 24, and is shared by the profile and
  // the sheet.
  const int32_t walk = G::ConstTablesField01[(G::FrameCounter / 6) % 4] + 6;
  // Brings the window's own page and selection in line with the global page and cursor, so that
  // Selection equals PageTop plus the cursor.
  if (G::ListCursor != w.Selection - w.PageTop || G::MenuField14 != w.PageTop) {
    w.PageTop = G::MenuField14;
    w.Selection = G::MenuField14 + G::ListCursor;
  }
  Layer::AddLabeled(g, 12, 220, 86, 3, 107, 0x40000, Region::CreateFor(G::CharacterStripTable)->SetFlags(4));
  // The shown actor's index is read from FreeActorSlot, and the character row follows from the
  // actor; the pages take both and must not mix them up.
  const int32_t a = G::FreeActorSlot, c = G::ActorCharacter[a];
  switch (G::MenuField14) {
    case 0: DrawProfile(g, a, c, walk, moneyMode); break;
    case 1: DrawSheet(g, a, c, walk); break;
    case 2: DrawHeld(g, a); break;
    default: break;
  }
}

}  // namespace game
