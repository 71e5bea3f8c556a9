// The options menu (menu state 2), a choice box of five entries beside the side bar, and the
// settings window (menu state 3) with its six rows and the description of the selected one.
#include <algorithm>

#include "framework/app/app_core.h"
#include "framework/media/sprite_pack.h"
#include "framework/text/language.h"
#include "game/app/settings_slots.h"
#include "game/painters/in_game_menu_painter.h"
#include "game/painters/painter_kit.h"

namespace game {

using namespace painters;

// Draws the five entries at the anchor that DrawSideBar stores in w, with G::ListCursor, the
// cursor the list windows also use, as the selected row.
void InGameMenuPainter::DrawOptionsMenu(PopupWindow& w, const Ctx& g, const PaintArgs&) {
  const rt::Array<rt::String> entries({Key(texts::PaintOption0), Key(texts::PaintOption1), Key(texts::PaintOption2),
                                       Key(texts::PaintOption3), Key(texts::PaintOption4)});
  const int32_t H = HostHeight(w);
  // Five rows of 27 units plus 3 make a box 138 high. When it would pass the host's bottom edge it
  // moves up to end there: with H at 240 and AnchorY at 138 it would reach 276, so AnchorY becomes
  // 102. A different number of entries has to change both the 5 and the 138.
  if (H < w.AnchorY + 5 * 27 + 3) w.AnchorY = H - 138;
  DrawChoiceBox(w, g, entries, w.AnchorX, w.AnchorY, G::ListCursor, 1);
}

namespace {

// Row 4 is shown only in the languages of the two codes.
bool ShowsRow4() {
  const rt::String code = vmf::Language::GetCode();
  return code == T(texts::PaintRow4CodeA) || code == T(texts::PaintRow4CodeB);
}

// Gives 0 while the application or its settings are absent, and DrawOptionRow then shows row 1 as
// locked.
int32_t SettingsInt11() {
  auto app = AppManager::Instance();
  return app && app->Settings ? app->Settings->Ints[settings_slot::kFinalSeen] : 0;
}

int32_t HighlightWidth(int32_t row) {
  if (!GameScreenBase::IsBaseLanguage()) return 56;
  if (row <= 1) return 38;
  if (row <= 3) return 56;
  return 50;
}

void DrawNumberRow(PopupWindow& w, const rt::Ref<vmf::DrawContext>& g, int32_t i, int32_t y, int32_t v, int32_t x0,
                   int32_t xr) {
  const int32_t rowId = PopupWindow::EntryValuesA[i];
  g->SetColorRgb(30, 30, 30);
  g->DrawNumber(static_cast<int64_t>(v), 4, F(x0 + 63), F(y));
  // The left area covers x0 + 40 to x0 + 95, the middle one x0 + 100 to xr - 40, and the right one
  // starts at xr - 35, so gaps of five units keep a touch from falling in two of them.
  Layer::AddLabeled(g, 21, x0 + 40, y - 6, 55, 24, 0x20000 | i, Region::Acquire()->SetValue(0x10010));
  Layer::AddLabeled(g, 20, xr - 35, y - 6, 240, 24, 0x20000 | i, Region::Acquire()->SetValue(0x10012));
  // Create6 isn't handed the context, so the context's translation is added here by hand.
  Layer::AddLabeled(g, 19, x0 + 100, y - 6, xr - x0 - 140, 24, rowId,
                    Region::Create6(x0 + 100 + g->GetTranslateX(), g->GetTranslateY(), xr - x0 - 140, 0, 6, 0)
                        ->SetFlags(4)
                        ->SetValue(0x20000 | i));
  (void)w;
}

void DrawOptionRow(PopupWindow& w, const rt::Ref<vmf::DrawContext>& g, int32_t i, int32_t y, int32_t v, int32_t x0,
                   int32_t xr, bool inverted) {
  const int32_t rowId = PopupWindow::EntryValuesA[i];
  const bool locked = i == 1 && SettingsInt11() == 0;
  auto app = AppManager::Instance();
  for (int32_t k = 0; k < 2; ++k) {
    const rt::Array<int32_t> ab = app->LayoutSpacing(x0 + 75, xr - 15, 2, k, 2);
    const int32_t a = ab[0], b = ab[1], mid = a + (b - a) / 2;
    // Row 5 uses -1 for its first option and any other value for its second. Elsewhere v is the
    // position of the current option, since DrawSettings has already flipped an inverted row's
    // value.
    const bool current = i == 5 ? (k == 0) == (v == -1) : v == k;
    if (current) {
      g->SetColorRgb(159, 189, 255);
      g->FillRect(F(mid - 27), F(y - 1), 54, 14);
    }
    if (k == 0 && locked) g->SetColorRgb(128, 128, 128);
    else g->SetColorRgb(30, 30, 30);
    const rt::Array<rt::String> options = PopupWindow::EntrySubLabels()[i];
    if (!options.IsNull() && k < options.Length()) g->DrawStringAnchored(options[k], 2, F(mid), F(y));
    // u is the setting value that option k stands for, so the flip is undone here: in an inverted
    // row a stored 1 arrives as v = 0 and highlights k = 0, whose u is 1 again.
    int32_t u = 0;
    if (i == 5) u = k == 0 ? -1 : vmf::AppCore::GetOrientation();
    else u = inverted ? (k + 1) % 2 : k;
    if (k == 0 && locked) u = 0;
    // The mask keeps u to the low 16 bits. Without it the -1 of row 5 would set the upper bits too
    // and wipe out rowId; with it, -1 becomes 0xFFFF.
    const int32_t id = rowId | (u & 0xFFFF);
    if (k == 0) Layer::AddLabeled(g, 6, x0 + 40, y - 6, b - 38 - x0, 24, id, Region::Acquire()->SetValue(0x20000 | i));
    else Layer::AddLabeled(g, 6, a - 2, y - 6, 240, 24, id, Region::Acquire()->SetValue(0x20000 | i));
  }
  // p runs from 0 to 3, one step every five updates, and pushes the two arrows apart.
  const int32_t p = Mod(w.UpdateCount, 20) / 5;
  if (app->GlyphPack) {
    app->GlyphPack->DrawSpriteFrame(g, 0, 3, F(x0 + 68 - p), F(y + 4));
    app->GlyphPack->DrawSpriteFrame(g, 0, 1, F(xr - 15 + p), F(y + 4));
  }
}

}  // namespace

void InGameMenuPainter::DrawSettings(PopupWindow& w, const Ctx& g, const PaintArgs&) {
  G::DrawWindowFrame(g, 210, 217, 0, T(texts::PaintOption1));
  G::DrawPanel(g, 21, 38, 219, 188);
  const rt::Array<int32_t>& layout = G::SettingsLayout;
  const int32_t x0 = layout[9], xr = layout[7], yd = layout[8];
  int32_t y = layout[6] + 10;
  const bool row4 = ShowsRow4();
  const rt::Array<rt::String> labels = PopupWindow::EntryLabels();
  // A label ends before its row's first control: the volume's number or the option's arrow. All
  // labels take one size, the largest at which every shown one keeps to its room.
  const auto room = [](int32_t i) { return i == 2 || i == 3 ? 42 : 52; };
  int32_t size = 13;
  for (int32_t i = 0; i < 6; ++i)
    if (i != 4 || row4) size = std::min(size, FittedSize(g, labels[i], size, room(i)));
  for (int32_t i = 0; i < 6; ++i) {
    // The skip comes before y advances, so a hidden row 4 leaves no gap, while row 5 keeps its own
    // index in its ids.
    if (i == 4 && !row4) continue;
    if (i == w.Selection) {
      g->SetColorRgb(159, 189, 255);
      g->FillRect(F(x0 + 9), F(y - 1), F(HighlightWidth(i)), 14);
    }
    // This strip ends at x0 + 40, just where the areas of the row's controls begin.
    Layer::Add(g, 6, -120, y - 6, x0 + 160, 24, 0x20000 | i);
    g->SetColorRgb(30, 30, 30);
    DrawFitted(g, labels[i], size, x0 + 10, y, room(i));
    const bool inverted = PopupWindow::EntryFlags[i];
    int32_t v = w.GetSetting(PopupWindow::EntryValuesA[i]);
    if (inverted) v = (v + 1) % 2;
    if (i == 2 || i == 3) DrawNumberRow(w, g, i, y, v, x0, xr);
    else DrawOptionRow(w, g, i, y, v, x0, xr, inverted);
    y += 24;
  }
  static constexpr texts::Key kFirst[5] = {texts::PaintSetDesc0a, texts::PaintSetDesc1a, texts::PaintSetDesc2a,
                                           texts::PaintSetDesc4a, texts::PaintSetDesc5a};
  static constexpr texts::Key kSecond[5] = {texts::PaintSetDesc0b, texts::PaintSetDesc1b, texts::PaintSetDesc2b,
                                            texts::PaintSetDesc4b, texts::PaintSetDesc5b};
  const int32_t row = w.Selection;
  if (row < 0 || row > 5) return;
  // Rows 2 and 3 share one description, so the five pairs serve six rows: row 3 reads pair 2, row
  // 4 pair 3 and row 5 pair 4.
  const int32_t pair = row <= 2 ? row : row == 3 ? 2 : row - 1;
  g->SetColorRgb(30, 30, 30);
  g->DrawStringAnchored(T(kFirst[pair]), 17, F(x0 + 15), F(yd + 4));
  if (row == 1) g->SetColorRgb(200, 0, 0);
  g->DrawStringAnchored(T(kSecond[pair]), 17, F(x0 + 15), F(yd + 22));
}

}  // namespace game
