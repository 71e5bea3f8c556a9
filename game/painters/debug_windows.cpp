// The developer's windows: the sprite-grid viewer, the debug menu (99), the grid-value, building-kind
// and character inspectors (95 to 97) and the map-object gallery (98). All are driven by keys only:
// nothing here registers a touch button.
#include "game/painters/in_game_menu_painter.h"
#include "game/painters/painter_kit.h"
#include "runtime/scope_exit.h"

namespace game {

using namespace painters;

namespace {

using K = texts::Key;
namespace tx = texts;

void Put(const InGameMenuPainter::Ctx& g, const rt::String& s, int32_t x, int32_t y) { g->DrawString(s, F(x), F(y)); }
void Right(const InGameMenuPainter::Ctx& g, const rt::String& s, int32_t x, int32_t y) {
  g->DrawStringAnchored(s, 4, F(x), F(y));
}
// A text in a room of `width` on its line: a long one is drawn in a smaller size, down to 8, rather
// than run into its neighbour. Anchor 0 from x, 4 up to x.
void Fitted(const InGameMenuPainter::Ctx& g, const rt::String& s, int32_t anchor, int32_t x, int32_t y, int32_t width) {
  auto draw = [&] { anchor == 4 ? Right(g, s, x, y) : Put(g, s, x, y); };
  // A text that already fits keeps the current size and leaves the style stack alone.
  if (g->StringWidth(s) <= width) return draw();
  // Each size is set on a style of its own and taken off again.
  for (int32_t size = 12; size >= 8; --size) {
    g->SetFontSize(size);
    // Size 8 is accepted even when the text is still too wide, so the loop draws it exactly once
    // whatever its length.
    const bool fits = g->StringWidth(s) <= width || size == 8;
    if (fits) draw();
    // Taken off after drawing but before the return, so the stack ends as it began for fitting and
    // rejected sizes alike.
    g->PopStyle();
    if (fits) return;
  }
}
// One of the fixed texts by value; nothing outside the list.
void Choice(const InGameMenuPainter::Ctx& g, std::initializer_list<K> keys, int32_t value, int32_t x, int32_t y) {
  // Values outside the list draw nothing, so a state without a text leaves a blank. An initializer
  // list has no index operator, hence the access through begin() below.
  if (value < 0 || value >= static_cast<int32_t>(keys.size())) return;
  Put(g, T(keys.begin()[value]), x, y);
}

// "label n / count": the title of the inspectors and the debug menu's label line share the separator.
rt::String Counted(K label, int32_t n, int32_t count) { return T(label) + Number(n) + T(tx::DebugOf) + Number(count); }

// The left and right arrows beside the shown entry, nudged outward in a three-step cycle.
void EntryArrows(const InGameMenuPainter::Ctx& g, int32_t lx, int32_t rx, int32_t y, int32_t p) {
  g->DrawRegion(G::FrameImages[0], 0, 89, 8, 12, F(lx - p), F(y));
  g->DrawRegion(G::FrameImages[0], 8, 89, 8, 12, F(rx + p), F(y));
}

// n icons of the tab sheet's row for parameter i, 16 apart.
void Icons(const InGameMenuPainter::Ctx& g, int32_t i, int32_t n) {
  for (int32_t k = 0; k < n; ++k) g->DrawRegion(G::TabSheet, 16 * i, 16, 16, 16, F(122 + 16 * k), F(98 + 18 * i));
}

// ---- the gallery: every figure drawn with the side panel's face, body and glow
void Object(const InGameMenuPainter::Ctx& g, int32_t x, int32_t y, int32_t pose) {
  // The chosen face, body and step are read here, so changing them on page 0 changes the figures
  // drawn through this on the other pages as well.
  G::DrawMapObject(g, x, y, G::DebugViewSet, G::DebugViewItem, pose, G::DebugViewStep);
}
// On for 15 frames and off for 15, from the shared counter, so the blinking figures of a page stay
// in time.
bool BlinkOn() { return (G::FrameCounter / 15) % 2 == 0; }
// Meant for a second pose over one drawn at the same place; the steady pose has to be drawn first
// or it would hide this one.
void Blinking(const InGameMenuPainter::Ctx& g, int32_t x, int32_t y, int32_t pose) {
  if (BlinkOn()) Object(g, x, y, pose);
}

void GalleryPage0(const InGameMenuPainter::Ctx& g) {
  // The first block runs across, three to a row, and the second down, four to a column: k = 5 puts
  // pose 5 at (48, 69) and pose 21 at (100, 69).
  for (int32_t k = 0; k < 12; ++k) Object(g, 16 + 16 * (k % 3), 40 + 29 * (k / 3), k);
  for (int32_t k = 0; k < 12; ++k) Object(g, 84 + 16 * (k / 4), 40 + 29 * (k % 4), 16 + k);
  // The six lines below start at 134 and stand 14 apart, so row 2 highlights y 162. The bar is
  // filled first so that the text stays on top of it.
  const int32_t row = G::ConstantsField01, y = 134 + 14 * row;
  g->SetColorRgb(255, 177, 159);
  g->FillRect(178, F(y), 40, 14);
  EntryArrows(g, 169, 220, y, (G::FrameCounter / 5) % 3);
  g->SetColorRgb(0, 0, 0);
  Put(g, T(tx::DebugFace) + Number(G::DebugViewSet), 180, 134);
  Put(g, T(tx::DebugBody) + Number(G::DebugViewItem), 180, 148);
  Put(g, G::DebugViewStep == 0 ? T(tx::DebugMarkerNone) : T(tx::DebugMarker) + Number(G::DebugViewStep), 180, 162);
  Put(g, T(tx::DebugGalleryMode) + Number(G::ConstantsField04), 180, 176);
  Put(g, T(G::ConstantsField03 == 0 ? tx::DebugNumbersOff : tx::DebugNumbersOn), 180, 190);
  Put(g, T(G::DebugViewToggleB == 0 ? tx::DebugToggleOff : tx::DebugToggleOn), 180, 204);
  // The variant line of the chosen body.
  Put(g, T(tx::DebugVariantLabel), 16, 202);
  Choice(g, {tx::DebugClass0, tx::DebugClass1, tx::DebugVariantBoth}, G::ConstTableA66[G::DebugViewItem], 28, 202);
  Choice(g, {tx::DebugVariantWork, tx::DebugVariantBoth}, G::ConstTableB66[G::DebugViewItem], 60, 202);
}

void GalleryPage1(const InGameMenuPainter::Ctx& g) {
  const int32_t fc = G::FrameCounter;
  for (int32_t k = 0; k < 12; ++k) Object(g, 16 + 28 * (k % 3), 40 + 36 * (k / 3), 100 + k);
  for (int32_t k = 0; k < 12; ++k) Object(g, 98 + 28 * (k % 3), 40 + 36 * (k / 3), 120 + k);
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t y = 40 + 36 * i;
    // The steady pose switches between two neighbours every 7 frames, while a pose from the first
    // dozen blinks over it.
    Object(g, 182, y, 121 + 3 * i + (fc / 7) % 2);
    Blinking(g, 182, y, 3 * i);
  }
  for (int32_t i = 0; i < 4; ++i) {
    Object(g, 26 + 32 * i, 190, 140 + i);
    Blinking(g, 26 + 32 * i, 190, 3 * i);
  }
  // Plays the four poses shown to its left in turn, 15 frames each.
  Object(g, 154, 190, 140 + (fc / 15) % 4);
  for (int32_t i = 0; i < 4; ++i) Object(g, 210, 40 + 36 * i, 214 + i);
}

void GalleryPage2(const InGameMenuPainter::Ctx& g) {
  const int32_t fc = G::FrameCounter;
  Object(g, 16, 164, 90);
  for (int32_t i = 0; i < 4; ++i) Object(g, 16 + 40 * i, 180, 91 + i);
  // The animated counterpart of the four stills beside it, 7 frames to a pose; the line at 210
  // works the same way.
  Object(g, 176, 180, 91 + (fc / 7) % 4);
  for (int32_t i = 0; i < 4; ++i) Object(g, 16 + 40 * i, 210, 95 + i);
  Object(g, 176, 210, 95 + (fc / 7) % 4);
  static constexpr int32_t kPlaces[6][2] = {{16, 0}, {36, 2}, {56, 4}, {204, 1}, {184, 3}, {164, 5}};
  // Types 1 to 5 are stacked upward from 152 to 36. Places on the left take the even numbers and
  // those on the right the odd ones.
  for (int32_t j = 1; j <= 5; ++j)
    for (const auto& p : kPlaces) G::DrawAnimatedSprite(g, p[0], 152 - 29 * (j - 1), p[1], j, fc);
}

void GalleryPage3(const InGameMenuPainter::Ctx& g) {
  const int32_t fc = G::FrameCounter;
  for (int32_t k = 0; k < 16; ++k) {
    const int32_t x = 30 + 40 * (k % 4), y = 60 + 46 * (k / 4);
    Object(g, x, y, 160 + k);
    Blinking(g, x, y, 3 * (k / 4));
  }
  g->DrawRegion(G::PanelSheet, 144, 0, 19, 5, 188, 81);
  // Animates the third and fourth figures of one grid row, swapping every 2 frames and going to
  // the next row every 25: 162 and 163, then 166 and 167, up to 174 and 175.
  Object(g, 190, 60, 162 + 4 * ((fc / 25) % 4) + (fc / 2) % 2);
}

void GalleryPage4(const InGameMenuPainter::Ctx& g) {
  const int32_t fc = G::FrameCounter;
  for (int32_t k = 0; k < 6; ++k) Object(g, 20 + 36 * k, 60, 250 + k);
  // Follows a stored order of 23 entries, 6 frames each, so it repeats after 138 frames. The
  // entries are offsets from pose 250.
  Object(g, 200, 120, 250 + G::GalleryPoseSequence[(fc / 6) % 23]);
  Blinking(g, 200, 120, 6);
  Object(g, 200, 180, 256 + (fc / 6) % 2);
  for (int32_t k = 0; k < 4; ++k) {
    Object(g, 30 + 40 * k, 100, 190 + k);
    Blinking(g, 30 + 40 * k, 100, 3 * k);
    Object(g, 30 + 40 * k, 180, 204 + k);
    Blinking(g, 30 + 40 * k, 180, 3 * k);
  }
}

void GalleryPage5(const InGameMenuPainter::Ctx& g) {
  for (int32_t k = 0; k < 12; ++k) {
    const int32_t x = 30 + 40 * (k % 3), y = 40 + 46 * (k / 3);
    Object(g, x, y, 220 + k);
    Blinking(g, x, y, 3 * (k / 4));  // by groups of four entries, not by rows
  }
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t y = 40 + 46 * i;
    Object(g, 150, y, 240 + i);
    // This second column gets the blinking overlay; the one at 150 stays plain for comparison.
    Object(g, 190, y, 244 + i);
    Blinking(g, 190, y, 0);
  }
}

void GalleryPage6(const InGameMenuPainter::Ctx& g) {
  for (int32_t k = 0; k < 12; ++k) Object(g, 16 + 28 * (k % 3), 40 + 36 * (k / 3), 260 + k);
  // Two rows of three, poses 280 to 282 and 283 to 285, with the same pose 3 blinking over all
  // six.
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t x = 120 + 30 * i;
    Object(g, x, 50, 280 + i);
    Blinking(g, x, 50, 3);
    Object(g, x, 120, 283 + i);
    Blinking(g, x, 120, 3);
  }
}

// ---- the debug menu's pages
void DebugPage0(const InGameMenuPainter::Ctx& g) {
  for (int32_t i = 0; i < 2; ++i) {
    const int32_t y = 50 + 15 * i;
    g->SetColorRgb(145, 65, 65);
    // The mark slides to the stored choice: 1 puts it at 139 and 0 at 175. It is filled before the
    // text so that the words stay readable.
    g->FillRect(F(139 + 36 * (1 - G::DrawConstants10[i])), F(y), 24, 15);
    g->SetColorRgb(255, 255, 255);
    Put(g, T(tx::DebugSwitch), 142, y + 3);
  }
  // Entries 3 and 4 are scales and not switches. The mark moves 12 pixels per unit, so a value of
  // 4 puts it at 118.
  for (int32_t i = 3; i < 5; ++i) {
    const int32_t y = 80 + 15 * (i - 3);
    g->SetColorRgb(145, 65, 65);
    g->FillRect(F(70 + 12 * G::DrawConstants10[i]), F(y), 8, 15);
    g->SetColorRgb(255, 255, 255);
    Put(g, T(tx::DebugScale), 70, y + 3);
  }
  g->SetColorRgb(255, 255, 255);
  Put(g, Counted(tx::DebugLabelRow, G::Const388 + 1, G::LabelCount) + T(tx::DebugLabelClose), 20, 38);
  // The preview draws in its own colours; the rows below go on in whatever it left.
  if (G::Const388 >= 10 && !rt::String::IsNullOrEmpty(G::LabelTextKey[G::Const388])) {
    // Labels numbered below 10 and those with an empty text get no preview.
    G::DrawKindLabel(g, 180, 30, G::Const388);
    G::DrawLabelPlate(g, 180, 10, G::Const388);
  }
  Put(g, T(tx::DebugRowDrawCount), 20, 53);
  Put(g, T(tx::DebugRowMemory), 20, 68);
  Put(g, T(tx::DebugRowMusic), 20, 83);
  Put(g, T(tx::DebugRowSound), 20, 98);
  Put(g, T(tx::DebugRowDo), 20, 113);
  Put(g, T(tx::DebugRowDo), 20, 128);
  // The chosen mode is written after the row's general text, on the same line; a mode without a
  // text adds nothing.
  Choice(g, {tx::DebugUnlock0, tx::DebugUnlock1, tx::DebugUnlock2, tx::DebugUnlock3}, G::DebugUnlockMode, 38, 113);
  Choice(g,
         {tx::DebugCheat0, tx::DebugCheat1, tx::DebugCheat2, tx::DebugCheat3, tx::DebugCheat4, tx::DebugCheat5,
          tx::DebugCheat6, tx::DebugCheat7},
         G::DebugCheatMode, 38, 128);
  static constexpr K kRows[5] = {tx::DebugRow7, tx::DebugRow8, tx::DebugRow9, tx::DebugRow10, tx::DebugRow11};
  // Rows 7 to 11 continue the spacing of 15 from 38, so row 7 stands at 143, in line with the
  // cursor bar that DrawDebugMenu draws 3 pixels higher.
  for (int32_t r = 0; r < 5; ++r) Put(g, T(kRows[r]), 38, 143 + 15 * r);
}

void DebugPage1(const InGameMenuPainter::Ctx& g) {
  static constexpr K kRows[12] = {tx::DebugPage1Row0, tx::DebugPage1Row1, tx::DebugPage1Row2,  tx::DebugPage1Row3,
                                  tx::DebugPage1Row4, tx::DebugPage1Row5, tx::DebugPage1Row6,  tx::DebugPage1Row7,
                                  tx::DebugPage1Row8, tx::DebugPage1Row9, tx::DebugPage1Row10, tx::DebugPage1Row11};
  g->SetColorRgb(255, 255, 255);
  for (int32_t r = 0; r < 12; ++r) Put(g, T(kRows[r]), 38, 38 + 15 * r);
}

void DebugPage2(const InGameMenuPainter::Ctx& g) {
  g->SetColorRgb(255, 255, 255);
  // The picks are stored from 0 and shown from 1.
  Put(g, T(tx::DebugEvent9) + Number(G::MenuField22 + 1), 20, 38);
  Put(g, T(tx::DebugEvent11) + Number(G::DebugEventPick + 1) + T(tx::DebugEvent11Close), 20, 53);
  Put(g, T(tx::DebugEvent8) + Number(G::MenuField23 + 1) + T(tx::DebugEvent8Close), 20, 68);
  Put(g, T(tx::DebugRowDo), 20, 83);
  Choice(g, {tx::DebugVisit0, tx::DebugVisit1, tx::DebugVisit2, tx::DebugVisit3}, G::ConstantsField09, 38, 83);
  Put(g, T(tx::DebugMapRows) + Number(G::MapRows), 20, 173);
  Put(g, T(tx::DebugMapCols) + Number(G::MapCols), 20, 188);
}

// The kind inspector of an ordinary kind, at the previewed level; `stored` is the kind's own level.
void OrdinaryKind(const InGameMenuPainter::Ctx& g, int32_t kind, int32_t stored) {
  // The kind's own level has to come in as a parameter, because the caller has replaced the one in
  // the table with the previewed level by now. It selects the second price below, while the points
  // follow the previewed level.
  const rt::String unit = T(tx::DebugMoneyUnit);
  Fitted(g, T(tx::DebugKindClass), 0, 120, 70, 32);
  g->SetColorRgb(30, 30, 30);
  Fitted(g,
         GameScreenBase::FormatMoney(unit, G::TableEGridB[kind][0]) + T(tx::DebugKindMoneyJoin) +
             GameScreenBase::FormatMoney(unit, G::TableEGridB[kind][stored]),
         4, 204, 70, 50);
  Right(g, T(tx::DebugKindSelect), 210, 198);
  g->SetColorRgb(30, 30, 30);
  // The count is kept by the kind's id, not by its row, so rows with the same id show the same
  // number.
  Fitted(g,
         T(tx::DebugKindUpkeep) + GameScreenBase::FormatMoney(unit, G::BuildingKindUpkeep[kind]) +
             T(tx::DebugKindCountLabel) +
             WithNumber(tx::DebugKindCount, G::BuildingKindCounts[G::BuildingKindId[kind]]),
         4, 210, 176, 96);
  Put(g, WithNumber(tx::DebugKindPoints, G::TableEGridA[kind][G::MenuField14]), 30, 176);
  for (int32_t i = 0; i < 4; ++i) {
    G::DrawTabAt(g, 32, 98 + 18 * i, i);
    G::DrawMark(g, 72, 102 + 18 * i, G::StepBonus(G::GetKindParam(kind, i)));
  }
  for (int32_t i = 0; i < 4; ++i) Icons(g, i, G::GetKindParam(kind, i + 4));
  g->SetColorRgb(30, 30, 30);
  const int32_t v = G::BuildingKindIcon[kind];
  // Just the values 0 to 6 have an icon here; others leave the profile line empty. The cut starts
  // at 15 * v + 1, so 6 reads from 91.
  if (v >= 0 && v <= 6) {
    Put(g, G::ProfileTexts[v], 51, 214);
    g->DrawRegion(G::PanelSheet, 15 * v + 1, 84, 15, 15, 28, 212);
  }
}

void NatureKind(const InGameMenuPainter::Ctx& g, int32_t kind) {
  Put(g, T(tx::DebugKindClass5), 120, 70);
  G::DrawKindSpriteAt(g, 30, 160, kind);
  g->SetColorRgb(30, 30, 30);
  // Bonuses outside 0 to 3 name no item and leave the place blank.
  const int32_t w = G::TableEParamBonus[kind][0][0];
  if (w >= 0 && w <= 3) Right(g, G::MenuItemsField02[w], 204, 70);
  Put(g, T(tx::DebugKind5Head), 30, 94);
  Put(g, T(tx::DebugKind5Money), 30, 112);
  Put(g, T(tx::DebugKind5Bonus), 30, 130);
  Put(g, T(tx::DebugKind5Extra), 120, 94);
  Put(g, Number(G::TableEGridB[kind][0]), 60, 112);
  Put(g, Number(G::TableEParamBonus[kind][2][0]), 60, 130);
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t n = G::TableEExtraBonus[kind][i][0];
    if (n >= 1) Icons(g, i, n);
  }
}

}  // namespace

void InGameMenuPainter::DrawSpriteGridViewer(PopupWindow&, const Ctx& g, const PaintArgs&) {
  g->SetColorRgb(255, 255, 255);
  g->FillRect(0, 0, 240, 240);
  const int32_t faces = G::CapacitiesField03, bodies = G::CapacitiesField01;
  // The offsets name the face and body that land in the top left corner: with firstA = 5, face 7
  // is drawn at x 40.
  const int32_t firstA = G::DebugOffsetX, firstB = G::DebugOffsetY;
  // Every pair, also those outside the area: the grid is a comparison sheet, not a view.
  for (int32_t a = 0; a < faces; ++a)
    for (int32_t b = 0; b < bodies; ++b) G::DrawMapObjectDefault(g, (a - firstA) * 20, (b - firstB) * 28, a, b, 6);
  g->SetColorRgb(30, 30, 255);
  // An offset may be negative; columns and rows before entry 0 then get no number.
  for (int32_t i = 0; i < faces; ++i)
    if (firstA + i >= 0) G::DrawDigitsAt(g, 10 + 20 * i, 0, firstA + i, 0, -1);
  for (int32_t j = 0; j < bodies; ++j)
    if (firstB + j >= 0) G::DrawDigits(g, 10, 9 + 28 * j, firstB + j, 0, -1, 3);
}

void InGameMenuPainter::DrawDebugMenu(PopupWindow&, const Ctx& g, const PaintArgs&) {
  g->SetColorRgb(30, 30, 30);
  g->FillRect(0, 0, 240, 240);
  g->SetColorRgb(255, 255, 255);
  Put(g, T(tx::DebugPageLabel) + Number(G::MenuField14 + 1), 69, 12);
  g->SetColorRgb(65, 65, 145);
  // Filled before the page so that its texts are drawn over the bar; the line positions in the
  // pages follow the same step of 15.
  g->FillRect(10, F(35 + 15 * G::ConstantsField01), 196, 15);
  switch (G::MenuField14) {
    case 0: DebugPage0(g); break;
    case 1: DebugPage1(g); break;
    case 2: DebugPage2(g); break;
    default: break;
  }
}

void InGameMenuPainter::DrawGridInspector(PopupWindow&, const Ctx& g, const PaintArgs&) {
  const int32_t t = G::ListTop;
  G::DrawWindowFrame(g, 220, 170, 11, Counted(tx::DebugGridTitle, t + 1, G::ValueGrid.Length()));
  G::DrawPanel(g, 17, 85, 219, 195);
  g->SetColorRgb(60, 100, 200);
  Put(g, Number(t) + T(tx::DebugGridTable), 120, 70);
  Put(g, T(tx::DebugGridHead), 30, 94);
  static constexpr K kRows[4] = {tx::DebugGridRow0, tx::DebugGridRow1, tx::DebugGridRow2, tx::DebugGridRow3};
  for (int32_t r = 0; r < 4; ++r) Put(g, T(kRows[r]), 30, 110 + 16 * r);
  Put(g, T(tx::DebugGridTotal), 30, 198);
  const rt::Array<rt::Array<int16_t>>& table = G::ValueGrid[t];
  for (int32_t c = 0; c < 4; ++c) {
    const int32_t x = 114 + 30 * c;
    // The column heads are right-aligned 30 pixels apart, and a limit of 28 keeps long ones out of
    // the neighbouring column.
    Fitted(g, G::MenuItemsField03[c], 4, x, 94, 28);
    for (int32_t r = 0; r < 4; ++r) Right(g, Number(table[r][c]), x, 110 + 16 * r);
    int32_t total = 0;
    // Sums the whole table and not just the four rows listed above, so a longer table shows a
    // total larger or smaller than the visible figures add up to.
    for (int32_t r = 0; r < table.Length(); ++r) total += table[r][c];
    Right(g, Number(total), x, 198);
  }
}

void InGameMenuPainter::DrawKindInspector(PopupWindow&, const Ctx& g, const PaintArgs&) {
  const int32_t kind = G::MenuEntries[G::ListTop];
  G::ViewField18 = kind;
  // The level values below are those of the previewed level; the stored level is put back
  // whatever happens, as the record is saved.
  const int8_t stored = G::BuildingKindLevel[kind];
  // MenuField14 serves as the previewed level in this window, so the scroll bar's five steps below
  // are levels and not pages.
  G::BuildingKindLevel[kind] = static_cast<int8_t>(G::MenuField14);
  // Captures the old level by value and must live until the function ends: the kind painters below
  // read the table while the previewed level is in it.
  rt::OnExit restore([kind, stored] { G::BuildingKindLevel[kind] = stored; });
  G::DrawWindowFrame(g, 220, 204, 11, Counted(tx::DebugKindTitle, G::ListTop + 1, G::MenuEntryCount));
  G::DrawPanel(g, 17, 85, 219, 195);
  EntryArrows(g, 24, 208, 48, (G::FrameCounter / 6) % 3);
  G::DrawScrollBar(g, 220, 86, 108, 1, G::MenuField14, 5);
  g->SetColorRgb(30, 30, 30);
  Fitted(g, G::GetText(G::BuildingKindTextKey[kind]) + WithNumber(tx::DebugKindLevel, G::MenuField14 + 1), 0, 26, 70, 92);
  Put(g, T(tx::DebugKindId) + Number(G::BuildingKindId[kind]) + T(tx::DebugKindRow) + Number(kind), 30, 198);
  g->SetColorRgb(60, 100, 200);
  if (G::BuildingKindClass[kind] != 5)
    OrdinaryKind(g, kind, stored);
  else
    NatureKind(g, kind);
}

void InGameMenuPainter::DrawCharacterInspector(PopupWindow&, const Ctx& g, const PaintArgs&) {
  const int32_t row = G::MenuEntries[G::ListTop];
  const int32_t pose = G::ConstTablesField01[(G::FrameCounter / 6) % 4];
  // The preview has its own counter, stepped once per paint through 0 to 80 and then started
  // again.
  G::WalkPreviewStep = G::WalkPreviewStep + 1;
  if (G::WalkPreviewStep >= 81) G::WalkPreviewStep = 0;
  // Over the first 22 steps the offset grows from 0 to 10 and then holds, so the figure slides
  // from (48, 129) to (38, 134) and jumps back on restart.
  const int32_t d = G::WalkPreviewStep < 22 ? G::WalkPreviewStep / 2 : 10;
  G::DrawWindowFrame(g, 220, 170, 11, Counted(tx::DebugCharTitle, G::ListTop + 1, G::MenuEntryCount));
  G::DrawPanel(g, 17, 85, 219, 195);
  EntryArrows(g, 24, 208, 48, (G::FrameCounter / 6) % 3);
  const int32_t cls = G::CharacterType[row];
  // Types 2 and 3 are drawn with a fixed body. The number printed further down is the stored one,
  // so for these two it can differ from the figure.
  const int32_t body = cls == 2 ? 26 : cls == 3 ? 44 : G::CharacterIcon[row];
  G::DrawMapObjectDefault(g, 48 - d, 129 + d / 2, G::CharacterValue[row], body, pose + 6);
  g->SetColorRgb(30, 30, 30);
  Put(g, T(tx::DebugCharRow) + Number(row), 30, 70);
  Right(g, G::CharacterTextKey[row], 210, 70);
  static constexpr K kClasses[4] = {tx::DebugClass0, tx::DebugClass1, tx::DebugClass2, tx::DebugClass3};
  // The range is tested before the array is read; types outside 0 to 3 get a text of their own.
  Put(g, T(cls >= 0 && cls <= 3 ? kClasses[cls] : tx::DebugClassOther), 30, 96);
  Put(g, T(tx::DebugFace) + Number(G::CharacterValue[row]), 80, 96);
  Put(g, T(tx::DebugBody) + Number(G::CharacterIcon[row]), 122, 96);
  Put(g, T(tx::DebugRating) + Number(G::CharacterBaseValue[row]), 164, 96);
  g->SetColorRgb(60, 100, 200);
  static constexpr K kParams[4] = {tx::DebugParam0, tx::DebugParam1, tx::DebugParam2, tx::DebugParam3};
  for (int32_t k = 0; k < 4; ++k) Put(g, T(kParams[k]), 148, 116 + 16 * k);
  Put(g, T(tx::DebugWalk), 28, 164);
  for (int32_t k = 0; k < 4; ++k) {
    g->SetColorRgb(30, 30, 30);
    Right(g, Number(G::CharacterParams[row][k]), 200, 116 + 16 * k);
  }
  Put(g, T(tx::DebugCharSelect), 28, 198);
}

void InGameMenuPainter::DrawObjectGallery(PopupWindow&, const Ctx& g, const PaintArgs&) {
  G::DrawWindowFrame(g, 236, 232, 0, T(tx::DebugGalleryTitle));
  G::DrawPanel(g, 8, 28, 232, 228);
  // Eight steps, one more than the pages that draw figures.
  G::DrawScrollBar(g, 232, 33, 192, 1, G::ConstantsField02, 8);
  switch (G::ConstantsField02) {
    case 0: GalleryPage0(g); break;
    case 1: GalleryPage1(g); break;
    case 2: GalleryPage2(g); break;
    case 3: GalleryPage3(g); break;
    case 4: GalleryPage4(g); break;
    case 5: GalleryPage5(g); break;
    case 6: GalleryPage6(g); break;
    default: break;  // page 7: the frame only
  }
}

}  // namespace game
