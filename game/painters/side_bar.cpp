// The in-game menu's side bar and, on the map view, the four summary panels at the right and
// bottom edges. Everything here is in host panel units.
#include "framework/text/text_box.h"
#include "game/painters/in_game_menu_painter.h"
#include "game/painters/painter_kit.h"

namespace game {

using namespace painters;

namespace {

// Both 1 and 2 count as new. DrawListRow turns a BuildingKindFlagA mark from 1 to 2 when it paints
// the row, so being shown in the build list doesn't take a kind out of this count.
int32_t CountNew(const rt::Array<int8_t>& flags, int32_t rows) {
  int32_t n = 0;
  for (int32_t i = 0; i < rows; ++i)
    if (flags[i] == 1 || flags[i] == 2) ++n;
  return n;
}

// Rows with something new behind the side-bar item.
int32_t NewRowsOf(int32_t item) {
  // The item is an id from G::MenuItemIds, not a row of the bar; ids outside 0 to 3 have nothing
  // to count.
  switch (item) {
    case 0: return CountNew(G::BuildingKindFlagB, G::BuildingKindCount);
    case 1: return CountNew(G::BuildingKindFlagA, G::BuildingKindCount) + CountNew(G::TableJState, G::TableJCount);
    case 2: return CountNew(G::TableIField02, G::TableICount);
    case 3: return CountNew(G::RoleTableField09, G::RoleCount) + CountNew(G::MapFlagsB, G::TableCCount);
    default: return 0;
  }
}

// Multiplying before dividing keeps the fraction that integer division would lose: 3 of 8 gives
// 300 / 8 = 37. A total of zero gives 0 instead of a division by zero.
int32_t Percent(int32_t value, int32_t total) { return total == 0 ? 0 : rt::MulWrap(value, 100) / total; }

void DrawSummary(PopupWindow& w, const rt::Ref<vmf::DrawContext>& g) {
  // X is the left edge of a 240-unit panel set against the right edge, so the columns below follow
  // the host's width, and the lower panels count up from H.
  const int32_t R = HostWidth(w) - FrameOffset(w), X = R - 240, H = HostHeight(w);
  const auto& frame = G::FrameImages[0];
  int32_t kind = -1;
  // The loop runs to the end, so the last kind with a value of 1 or more wins. Kind 0 alone brings
  // up no panel, since the test after the loop asks for at least 1.
  for (int32_t k = 0; k < G::BuildingKindCount; ++k)
    if (G::BuildingKindTableField03[k] >= 1) kind = k;
  if (kind >= 1) {
    g->DrawRegionScaled(frame, 0, 199, 160, 20, F(X + 87), 65, 151, 20);
    g->DrawRegion(G::TabSheet, 54, 59, 13, 14, F(X + 93), 68);
    g->SetColorRgb(30, 30, 30);
    g->DrawStringStyled(Adjust(texts::PaintSummarySpec), GameScreenBase::GetText(G::BuildingKindTextKey[kind]),
                        F(X + 114), 69);
    g->DrawStringCore(Adjust(texts::PaintSummarySpec),
                      Number(Percent(G::BuildingKindTableField03[kind], G::ViewField13)) + T(texts::PaintPercent), 4,
                      F(X + 230), 69);
  }
  if (G::ProgressField27 >= 1) {
    const int32_t r = G::ProgressField29, c = G::TableIIcon[r];
    g->DrawRegionScaled(frame, 0, 199, 160, 20, F(X + 87), 92, 151, 20);
    g->DrawRegion(G::ImagesField16, 13 * c, 0, 13, 13, F(X + 93), 96);
    if (AppManager::IsWideTextLanguage()) G::DrawStatusLabel(g, X + 93, 96, c);
    g->SetColorRgb(30, 30, 30);
    g->DrawStringStyled(Adjust(texts::PaintSummarySpec), G::TableITextKey[r], F(X + 114), 96);
    g->DrawStringCore(Adjust(texts::PaintSummarySpec),
                      Number(Percent(G::ProgressField27, G::ProgressField28)) + T(texts::PaintPercent), 4, F(X + 230),
                      96);
  }
  g->DrawRegion(frame, 0, 120, 159, 49, F(X + 78), F(H - 52));
  for (int32_t i = 0; i < 4; ++i) {
    // The four gauges form a two by two grid, 76 units across and 24 down: gauge 3 has xo = 76 and
    // yb = H + 24.
    const int32_t xo = 76 * (i % 2), yb = H + 24 * (i / 2);
    g->DrawRegion(G::TabSheet, 16 * i, 17, 16, 15, F(X + 84 + xo), F(yb - 48));
    g->DrawRegion(frame, 37, 91, 67, 3, F(X + 85 + xo), F(yb - 33));
    // A full bar is 67 units wide, so 30 out of 40 fills 2010 / 40 = 50. A limit of zero leaves
    // the bar empty and avoids the division.
    const int32_t fill = G::ProgressField42[i] == 0 ? 0 : rt::MulWrap(G::ProgressField41[i], 67) / G::ProgressField42[i];
    g->DrawRegion(frame, 37, 95, fill, 3, F(X + 85 + xo), F(yb - 33));
    const bool codeD = GameScreenBase::IsLanguageCodeD();
    vmf::TextBox::DrawTextCore(Adjust(codeD ? texts::PaintGaugeSpecD : texts::PaintGaugeSpec), g,
                               G::MenuItemsField03[i], vmf::DrawContext::PackRgb(30, 30, 30), 0, 0x21,
                               F(X + 103 + xo), F(yb - 47), codeD ? 27.0f : 26.0f, 11);
    G::DrawDigits(g, X + 152 + xo, yb - 45, G::ProgressField41[i], 0, 1, 1);
  }
  if (G::SelectedTableJRow >= 0) {
    const int32_t r = G::SelectedTableJRow;
    G::DrawMapObjectDefault(g, X + 214, H - 102, G::TableJFace[r], G::TableJBody[r], 6);
    g->DrawRegion(frame, 0, 199, 160, 20, F(X + 78), F(H - 76));
    g->SetColorRgb(30, 30, 30);
    g->DrawStringStyled(Adjust(texts::PaintSummarySpec), GameScreenBase::GetText(G::TableJTextKey[r]), F(X + 86),
                        F(H - 72));
    // The current week counts too: with ProgressField24 equal to G::Week the text says 1, not 0.
    g->DrawStringCore(Adjust(texts::PaintSummarySpec), WithNumber(texts::PaintWeeksLeft, G::ProgressField24 - G::Week + 1),
                      4, F(X + 230), F(H - 72));
  }
}

}  // namespace

void InGameMenuPainter::DrawSideBar(PopupWindow& w, const Ctx& g) {
  const int32_t k = StepPopIn(G::MenuField19[0]);
  Layer::AddFullScreenIdLabeled(4, 22, Region::Create(2));
  const int32_t sx = SafeLeft(w);
  const auto& frame = G::FrameImages[0];
  g->DrawRegionScaled(G::FrameImages[2], 0, 0, 19, 180, 0, 25, F(sx + 19), 180);
  // The plates grow with k in thirds: a k of 1 draws 22 source units over 26, and a k of 3 the
  // full 66 over 78.
  const int32_t x0 = sx + 8, sw = 66 * k / 3, dw = 78 * k / 3, n = G::MenuItemCount;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t y = 32 + 27 * i;
    // The first plate spans 30 to 61 and the second starts at 59, covering its last two units. The
    // last row adds the strip that closes the bar at the bottom.
    if (i == 0) {
      g->DrawRegionScaled(frame, 174, 65, sw, 24, F(x0), 30, F(dw), 31);
    } else if (i == n - 1) {
      g->DrawRegionScaled(frame, 174, 67, sw, 22, F(x0), F(y), F(dw), 28);
      g->DrawRegionScaled(frame, 174, 116, sw, 3, F(x0), F(y + 27), F(dw), 3);
    } else {
      g->DrawRegionScaled(frame, 174, 67, sw, 21, F(x0), F(y), F(dw), 27);
    }
  }
  // Leaves the place for a box beside the selected item, two units above its plate;
  // DrawOptionsMenu reads it. Item 2 gives AnchorY = 84 with its plate at 86.
  w.AnchorX = sx + 88;
  w.AnchorY = 27 * G::MenuField16 + 30;
  g->DrawRegionScaled(frame, 174, 92, 66, 21, F(x0), F(27 * G::MenuField16 + 32), 78, 27);
  for (int32_t i = 0; i < n; ++i) {
    // Two numbers are in play: id picks the icon, the label and the count of new rows, while the
    // row i goes into the touch value and is compared with the selection. Mixing them up breaks as
    // soon as the order of G::MenuItemIds differs from the ids.
    const int32_t y = 32 + 27 * i, id = G::MenuItemIds[i];
    const bool selected = i == G::MenuField16;
    Layer::Add(g, 8, sx + 8, y, 78, 27, 0xC0000 | i);
    g->DrawRegionScaled(G::PanelSheet, 16 * id, 31, 16, 16, F(sx + 12), F(y + 4), 20, 20);
    const rt::String label = G::MenuItemsField01[id];
    if (selected) g->SetColorRgb(251, 179, 36);
    else g->SetColorRgb(254, 233, 191);
    // The label keeps to its plate, and on the selected row clear of the arrow that sways from sx + 80.
    const int32_t room = selected ? 34 : 40;
    // The label is drawn twice, first one unit lower and then in the second colour on top, so the
    // first pass shows as an edge below the letters.
    DrawWithin(g, Adjust(texts::PaintSideBarSpec), label, 17, sx + 45, y + 9, room);
    if (selected) g->SetColorRgb(242, 241, 239);
    else g->SetColorRgb(60, 40, 10);
    DrawWithin(g, Adjust(texts::PaintSideBarSpec), label, 17, sx + 45, y + 8, room);
    if (G::Menu() == MenuWindow::kNone && NewRowsOf(id) > 0) G::DrawBlinkBadge(g, sx, y);
  }
  // With a window open, the bar ends here: no summary panels and no arrow. The arrow sways by one
  // unit every six frames.
  if (G::Menu() != MenuWindow::kNone) return;
  DrawSummary(w, g);
  g->DrawRegion(G::PanelSheet, 66, 0, 16, 10, F(sx + 80 + (G::FrameCounter / 6) % 2), F(27 * G::MenuField16 + 37));
}

}  // namespace game
