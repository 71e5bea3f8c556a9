// The role exam (menu state 26), the history graph (27) and TableC entries (28), the event notice (29)
// and building finder (30), the role list (32) and the two-entry sub-menu (34).
#include <algorithm>
#include <array>

#include "framework/media/sprite_pack.h"
#include "framework/text/language.h"
#include "framework/text/text_box.h"
#include "game/painters/in_game_menu_painter.h"
#include "game/painters/painter_kit.h"
#include "game/state/state_data.h"

namespace game {

using namespace painters;

namespace {

rt::String With(texts::Key key, const rt::String& argument) { return GameScreenBase::FormatText(T(key), argument); }
rt::String Money(texts::Key unit, int64_t amount) { return GameScreenBase::FormatMoney(T(unit), amount); }
// The row indexes the text table directly, so the caller must hold a valid one; DrawRoleList tests
// each list entry with isRole before it comes here.
rt::String RoleName(int32_t row) { return GameScreenBase::GetText(G::RoleTextKey[row]); }

// The pointer of the menu painters.
void Pointer(const InGameMenuPainter::Ctx& g, int32_t x, int32_t y) {
  g->DrawRegion(G::PanelSheet, 66, 0, 16, 10, F(x), F(y));
}

rt::Ref<vmf::SpriteSet> Arrows() {
  auto app = AppManager::Instance();
  return app && app->GlyphPack ? app->GlyphPack->GetSet(0) : nullptr;
}
// The page arrows, held down they press LEFT and RIGHT.
void PageArrows(const InGameMenuPainter::Ctx& g, int32_t left, int32_t right) {
  // Without the app or its glyph pack there is no arrow set, and the window is painted without its
  // page arrows.
  const auto arrows = Arrows();
  if (!arrows) return;
  Layer::AddSprite(g, 1, left, 53, arrows, 3, 16);
  Layer::AddSprite(g, 1, right, 53, arrows, 1, 18);
}

// The window's copies of the first row and the selection follow the game's list fields.
void SyncList(PopupWindow& w, int32_t top) {
  // ListCursor counts from the first visible row, while Selection counts from the start of the
  // list. With top 4 and ListCursor 2, PageTop becomes 4 and Selection 6. Call this before
  // RowButton, which builds its labels from PageTop.
  if (G::ListCursor != w.Selection - w.PageTop || top != w.PageTop) {
    w.PageTop = top;
    w.Selection = G::ListCursor + top;
  }
}

void ListCursor(const InGameMenuPainter::Ctx& g) {
  g->SetColorRgb(255, 177, 159);
  // Rows are 16 apart and the bar is 14 high, so row 2 lies at y 125. The bar is an opaque fill
  // and has to be drawn before the row texts, or it would cover them.
  g->FillRect(24, F(93 + 16 * G::ListCursor), 189, 14);
  // The pointer steps through x 213, 212 and 211, moving every 5 frames.
  Pointer(g, 213 - (G::FrameCounter / 5) % 3, 95 + 16 * G::ListCursor);
}

void RowButton(const InGameMenuPainter::Ctx& g, const PopupWindow& w, int32_t i) {
  // The low bits carry the entry's index in the whole list, not its place on the page: row 1 with
  // PageTop 6 gives 0x20007. The button takes the full 16 pixels of the row, so neighbouring rows
  // leave no gap between them.
  Layer::AddLabeled(g, 11, 24, 92 + 16 * i, 189, 16, (w.PageTop + i) | 0x20000, Region::Acquire()->SetRect(20, 20, 0, 0));
}

// A constant table of the installed state data, made anew for each paint; zeros where it has none.
template <size_t N>
std::array<int32_t, N> ConstTable(const char* name) {
  std::array<int32_t, N> table{};
  const auto& data = InstalledStateData();
  const auto it = data.find(name);
  // Both bounds count: a shorter installed table leaves zeros at the end, and a longer one is cut
  // at N.
  if (it != data.end())
    for (size_t i = 0; i < N && i < it->second.size(); ++i) table[i] = it->second[i];
  return table;
}

// Draws three pairs of figures, each pair 8 pixels further out and 2 lower than the one before:
// left 55, 47, 39 and right 168, 176, 184. All six share the frame in MenuField05 and the offset
// in MenuField06. The offset moves the figures alone; the 14 by 4 piece beneath each stays on its
// spot.
void DrawExamCrowd(const InGameMenuPainter::Ctx& g) {
  const int32_t f = G::MenuField05[0], j = G::MenuField06[0];
  for (int32_t p = 0; p < 3; ++p) {
    const int32_t y = 148 + 2 * p, left = 55 - 8 * p, right = 168 + 8 * p;
    g->DrawRegion(G::PanelSheet, 101, 0, 14, 4, F(left + 2), F(y));
    g->DrawRegion(G::PanelSheet, 101, 0, 14, 4, F(right + 1), F(y));
    g->DrawRegion(G::ImagesField05, 17 * f, 0, 17, 26, F(left), F(y + j - 24));
    if (f < 0) {
      // A negative frame takes the right figure from a source 119 pixels on, seven frames of 17,
      // so frame -1 reads from x 102. No draw flag is set in this case.
      g->DrawRegion(G::ImagesField05, 17 * f + 119, 0, 17, 26, F(right), F(y + j - 24));
    } else {
      g->SetFlags(1);
      g->DrawRegion(G::ImagesField05, 17 * f, 0, 17, 26, F(right), F(y + j - 24));
      // The flag holds for later draws too, so it is cleared before the next pair.
      g->SetFlags(0);
    }
  }
}

void DrawExamApplication(const InGameMenuPainter::Ctx& g, int32_t walker, int32_t character, int32_t target) {
  const int32_t fc = G::FrameCounter;
  // Four poses, each held for 6 frames, make a cycle of 24 frames.
  const int32_t pose = G::ConstTablesField01[(fc / 6) % 4];
  const int32_t w = fc % 80;
  const int32_t current = G::CharacterFlag[character];
  g->SetColorRgb(30, 30, 30);
  g->DrawStringCore(Adjust(texts::ExamSpecA),
                    With(texts::ExamRoute, RoleName(current) + T(texts::ExamSeparator4) + RoleName(target)), 2, 120,
                    70);
  G::DrawPanel(g, 17, 85, 219, 195);
  g->SetColorRgb(30, 30, 30);
  g->DrawStringCore(Adjust(texts::ExamSpecA), With(texts::ExamFee, Money(texts::PaintMoneyUnit, G::RoleTableField05)),
                    2, 120, 174);
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t y = 101 + 18 * i;
    G::DrawTab(g, 124, y - 4, i, 1, 1);
    const int32_t v = G::GetCharacterParam(character, i);
    // For a requirement of 50 the first limit is 42: values up to 41 get mark 2, 42 to 59 get mark
    // 1, and 60 or more get mark 0.
    const int32_t q = G::RoleRequirements[target][i];
    // Short of 84 % of the requirement, or less than 10 above it; nothing required marks nothing short.
    int32_t mark = v < q * 84 / 100 ? 2 : v < q + 10 ? 1 : 0;
    // With no requirement the test against q + 10 would give 0 to 9 a mark of 1, which this takes
    // back. A negative value keeps its mark of 2.
    if (q == 0 && v >= 0) mark = 0;
    // The three marks lie side by side on the sheet, 13 pixels apart, so the mark is also the
    // index of its picture.
    g->DrawRegion(G::TabSheet, 70 + 13 * mark, 88, 13, 13, 160, F(y - 2));
    G::DrawDigits(g, 198, y, v, 0, 1, 0);
  }
  // A chance below 30 is shown in red, the same limit that DrawRoleList uses under its list.
  if (G::RoleTableField04 < 30)
    g->SetColorRgb(230, 60, 60);
  else
    g->SetColorRgb(60, 100, 200);
  g->DrawStringStyled(
      Adjust(texts::ExamSpecD),
      T(texts::ExamChance) + T(texts::ExamSeparator3) + Number(G::RoleTableField04) + T(texts::PaintPercent), 42, 95);
  g->SetColorRgb(30, 30, 30);
  g->SetColorRgb(175, 175, 255);
  // ListTop is the chosen answer in this window, not a scroll position: 0 puts the bar behind Yes
  // at x 59, 1 behind No at x 131.
  g->FillRect(F(59 + 72 * G::ListTop), 197, 50, 16);
  Pointer(g, 113 + 60 * G::ListTop - (fc / 5) % 3, 200);
  Layer::Add(g, 3, 65, 197, 38, 14, 0xF0000);
  Layer::Add(g, 3, 137, 197, 38, 14, 0xF0001);
  g->SetColorRgb(0, 0, 0);
  g->DrawStringAnchored(T(texts::ExamYes), 2, 84, 198);
  g->DrawStringAnchored(T(texts::ExamNo), 2, 156, 198);
  g->SetColorRgb(197, 208, 211);
  g->FillRect(31, 111, 84, 57);
  g->DrawRegion(G::ImagesField13[0], 53, 20, 82, 55, 32, 112);
  // The figure walks left from 74 to 64 during the first 22 frames of each 80 and then stands. At
  // w = 21 the halved step gives 74 - 10 = 64, so the walk meets the standing place without a
  // jump.
  const int32_t x = w <= 21 ? 74 - w / 2 : 64;
  G::DrawKindLabel(g, x + 7, 115, 33);
  G::DrawMapObjectDefault(g, x, 138, G::GetActorValue(walker), G::GetActorIcon(walker), pose + 6);
}

// Plays the result as a timeline counted in paints: a progress bar up to 59, the waiting text from
// 65 to 109, the verdict from 130 and its consequence from 170. The outcome is already in
// RoleTableField02; nothing is decided here. Painting changes state, since it advances the
// counters and sets the crowd's pose.
void DrawExamResult(const InGameMenuPainter::Ctx& g, int32_t walker, int32_t target) {
  const int32_t fc = G::FrameCounter;
  G::DrawPanel(g, 18, 68, 222, 210);
  g->SetColorRgb(197, 208, 211);
  g->FillRect(28, 75, 182, 82);
  g->DrawRegion(G::ImagesField13[0], 0, 0, 180, 80, 29, 76);
  G::DrawMapObjectDefault(g, 112, 124, G::GetActorValue(walker), G::GetActorIcon(walker), 3);
  // The crowd's jump offsets (shared with the opening ceremony) and the exam's own frames.
  const auto jumps = ConstTable<29>("JumpTable");
  const auto frames = ConstTable<53>("ExamFrameTable");
  // The counter moves by one on each paint, so the tests for exactly 130 and 170 each hold for a
  // single paint as it climbs. The sequence begins from whatever value the field holds when the
  // window opens, so it has to be reset for a new exam.
  const int32_t t = ++G::MenuField02;
  const int32_t passed = G::RoleTableField02;
  if (t < 60) {
    g->SetColorRgb(30, 30, 30);
    g->DrawStringCore(Adjust(texts::ExamSpecA), With(texts::ExamText, RoleName(target)), 2, 120, 168);
    g->DrawRegion(G::PanelSheet, 12, 11, 52, 8, 94, 186);
    // The filled part grows to the full 52 pixels by t = 50 and is then held there: t = 25 gives
    // 26, and t = 55 would give 57 without the limit.
    g->DrawRegion(G::PanelSheet, 12, 19, std::min(rt::MulWrap(t, 52) / 50, 52), 8, 94, 186);
  }
  if (t > 3 && t < 40) G::DrawKindLabel(g, 120, 96 - (fc / 8) % 2, 36);
  if (t > 64 && t < 110) {
    g->SetColorRgb(30, 30, 30);
    g->DrawStringAnchored(T(texts::ExamWaiting), 2, 120, 176);
    G::DrawKindLabel(g, 120, 96 - (fc / 8) % 2, 34);
  }
  if (t > 129) {
    if (passed == 0) {
      // An equality test, so that the image swap happens once and not on each later paint. It
      // falls on the same paint that first shows the penalty text.
      if (t == 170) {
        G::EventsField07 = 1;
        G::SwapImage(4, 1);
      }
      g->SetColorRgb(235, 20, 20);
      g->DrawStringCore(Adjust(texts::ExamSpecE), T(texts::ExamFailed), 2, 108, 168);
    } else {
      g->SetColorRgb(64, 64, 255);
      g->DrawStringAnchored(T(texts::ExamPassed), 2, 120, 168);
    }
  }
  if (t > 149) G::DrawKindLabel(g, 120, 96, passed == 0 ? 37 : 35);
  if (t > 169) {
    g->SetColorRgb(30, 30, 30);
    // The penalty matters only after a failure. Its remainder by 4 picks the item's name, while
    // the whole number is printed: 5 shows item 1 with the number 5.
    const int32_t penalty = G::RoleTableField03;
    rt::String text;
    if (passed != 0)
      text = With(texts::ExamNewRole, RoleName(target));
    else if (penalty > 0)
      text = With(texts::ExamPenalty, GameScreenBase::GetText(G::MenuItemsField04[penalty % 4]) +
                                          T(texts::ExamSeparator4) + Number(penalty));
    else
      text = T(texts::ExamNoPenalty);
    g->DrawStringAnchored(text, 2, 120, 184);
    G::MenuField15 = 1;
    if ((fc / 8) % 2 == 0) g->DrawRegion(G::PanelSheet, 60, 0, 6, 3, 208, 211);
  }
  if (t > 129) {
    // Tested for equality within the range, so the verdict's sound starts once and is not
    // restarted by each paint.
    if (t == 130) G::PlaySound(1, passed == 0 ? 5 : 2);
    if (passed == 0) {
      // After a failure the crowd switches between frames 5 and 6 every 8 game frames; MenuField06
      // is left as it was.
      G::MenuField05[0] = (fc / 8) % 2 + 5;
    } else {
      // The step advances on every second paint and wraps after 58, which makes a cycle of 116
      // paints.
      const int32_t k = (++G::MenuField04[0] / 2) % 58;
      if (k >= 1) {
        // The tables are shorter than the cycle, so each has its own bound. Past step 28 the
        // offset keeps its last value while the frames run on to step 52; from 53 to 57 both rest.
        if (k < 29) G::MenuField06[0] = jumps[k];
        if (k < 53) G::MenuField05[0] = frames[k];
      }
    }
  }
  // Drawn after the fields above are updated, so the crowd shows this paint's pose and not the one
  // before.
  DrawExamCrowd(g);
  Layer::AddFullScreen(2);
}

}  // namespace

void InGameMenuPainter::DrawRoleExam(PopupWindow&, const Ctx& g, const PaintArgs&) {
  const int32_t walker = G::FreeActorSlot;
  const int32_t character = G::ActorCharacter[walker];
  const int32_t target = G::RoleTableField01;
  G::DrawWindowFrame(g, 220, 170, 11, With(texts::ExamTitle, G::CharacterTextKey[character]));
  // Stage 0 shows the application and stage 2 the result; with another value the window has just
  // its frame and title.
  if (G::MenuField13 == 0)
    DrawExamApplication(g, walker, character, target);
  else if (G::MenuField13 == 2)
    DrawExamResult(g, walker, target);
}

namespace {

// The periods' captions under the graph's legend.
rt::String PeriodCaption(int32_t column) {
  if (column == 0) return T(texts::GraphThisPeriod);
  if (column == 1) return T(texts::GraphLastPeriod);
  return WithNumber(texts::GraphPeriodsAgo, column);
}

rt::String NoDataText(int32_t moneyMode) {
  const rt::String code = vmf::Language::GetCode();
  // Two language codes have texts of their own for an empty value; all other languages get the
  // general one. For those two, money mode 1 takes precedence over the choice between base and
  // other language.
  if (!(code == T(texts::GraphNoDataCodeA) || code == T(texts::GraphNoDataCodeB))) return T(texts::GraphNoData);
  if (moneyMode == 1) return T(texts::GraphNoDataMoneyMode);
  return GameScreenBase::IsBaseLanguage() ? T(texts::GraphNoDataBase) : T(texts::GraphNoDataOther);
}

}  // namespace

// Column 0 is the current period and stands at the right edge; older periods follow to the left.
// Bars and line are scaled each to its own maximum, so their heights can't be compared with each
// other. ListTop is the selected column, and its two values are printed above and below the graph.
void InGameMenuPainter::DrawHistoryGraph(PopupWindow&, const Ctx& g, const PaintArgs& args) {
  const rt::Array<int32_t>& bars = G::ProgressField45;
  const rt::Array<int32_t>& line = G::ProgressField46;
  const int32_t sel = G::ListTop, fc = G::FrameCounter, a = (fc / 4) % 3;
  G::DrawWindowFrame(g, 220, 170, 11, With(texts::GraphTitle, G::ProgressField30));
  G::DrawPanel(g, 17, 85, 219, 195);
  PageArrows(g, 20 - a, 220 + a);
  if (bars[sel] > 0) {
    g->SetColorRgb(30, 30, 30);
    g->DrawStringAnchored(Money(texts::GraphMoneyUnit, bars[sel]), 4, 208, 70);
  }
  // Starting at 1 keeps the divisor in height above zero when the values are all zero. The maximum
  // is taken over the whole array, including entries beyond the 15 columns drawn.
  int32_t maxA = 1, maxB = 1;
  for (int32_t i = 0; i < bars.Length(); ++i) maxA = std::max(maxA, bars[i]);
  for (int32_t i = 0; i < line.Length(); ++i) maxB = std::max(maxB, line[i]);
  g->SetColorRgb(200, 215, 235);
  for (int32_t y : {100, 140, 180}) g->FillRect(38, F(y), 163, 1);
  g->SetColorRgb(220, 235, 255);
  for (int32_t y : {120, 160}) g->FillRect(38, F(y), 163, 1);
  // The scaled height of a value: 32-bit products, as the graph was laid out.
  const auto height = [](int32_t v, int32_t max) { return rt::MulWrap(v, 80) / max; };
  for (int32_t i = 0; i < 15 && i < bars.Length(); ++i) {
    // Columns are 11 pixels apart: column 0 is centred on x 197 and column 14 on x 43.
    const int32_t x = 197 - 11 * i;
    // The low bits carry the column number, and the area covers the full graph height, so a column
    // with a low or empty bar has the same area as a full one.
    Layer::AddLabeled(g, 25, x - 3, 100, 7, 80, 0xF0000 | i, Region::Acquire()->SetRect(2, 2, 15, 35));
    g->SetColorRgb(30, 255, 30);
    // With a maximum of 200, a value of 50 gives a height of 20, drawn from y 160 down to the base
    // line at 180.
    const int32_t h = height(bars[i], maxA);
    g->DrawRegion(G::PanelSheet, 137, 0, 7, h, F(x - 3), F(180 - h));
    // The line's array is checked on its own, as its length need not match the bars'. A value of
    // zero or less gets no point.
    if (i < line.Length() && line[i] > 0) {
      const int32_t h2 = height(line[i], maxB);
      g->SetColorRgb(30, 30, 255);
      g->FillRect(F(x - 1), F(179 - h2), 3, 3);
      g->SetColorRgb(255, 255, 255);
      g->FillRect(F(x), F(180 - h2), 1, 1);
    }
  }
  for (int32_t i = 0; i < 14 && i + 1 < line.Length(); ++i) {
    g->SetColorRgb(30, 64, 255);
    // A segment is left out when its older end is zero. If just the newer end is zero, the segment
    // is drawn down to the base line.
    if (line[i + 1] != 0)
      g->DrawLine(F(197 - 11 * i), F(180 - height(line[i], maxB)), F(197 - 11 * (i + 1)),
                  F(180 - height(line[i + 1], maxB)), 2);
  }
  // One marker bobs above the selected column and another below it; both move 11 pixels to the
  // left for each step of the selection.
  g->DrawRegion(G::PanelSheet, 122, 0, 10, 16, F(195 - 11 * sel), F(84 - a));
  g->DrawRegion(G::PanelSheet, 82, 4, 8, 4, F(193 - 11 * sel), F(183 + (fc / 5) % 3));
  g->DrawRegion(G::TabSheet, 65, 0, 22, 17, 22, 67);
  g->SetColorRgb(30, 30, 30);
  g->FillRect(51, 72, 9, 9);
  g->DrawRegion(G::PanelSheet, 137, 0, 7, 7, 52, 73);
  g->SetColorRgb(60, 100, 200);
  g->DrawString(PeriodCaption(sel), 68, 70);
  g->SetColorRgb(30, 30, 255);
  g->FillRect(52, 204, 3, 3);
  g->FillRect(60, 204, 3, 3);
  g->FillRect(53, 205, 7, 1);
  g->DrawString(T(texts::GraphLineLegend), 68, 198);
  g->SetColorRgb(30, 30, 30);
  const rt::String value = line[sel] != 0 ? Money(texts::GraphMoneyUnit, line[sel]) : NoDataText(args.moneyMode);
  g->DrawStringAnchored(value, 4, 208, 198);
  G::DrawAnimatedSprite(g, 24, 184, 2, 3, 0);
}

namespace {

// The kind row of a kind id; -1 for an id outside the table.
int32_t RowOf(int32_t id) { return id >= 0 && id < G::BuildingKindRowOfId.Length() ? G::BuildingKindRowOfId[id] : -1; }
// An id outside the table counts as none built, so callers may pass ids without checking them.
int32_t KindCount(int32_t id) { return id >= 0 && id < G::BuildingKindCounts.Length() ? G::BuildingKindCounts[id] : 0; }

// Whether the kind of a TableC requirement is there to count.
bool RequirementMet(int32_t id) {
  const int32_t k = RowOf(id);
  // Row 0 stands for no kind and -1 for an unknown id; neither can meet a requirement.
  if (k < 1) return false;
  const int32_t kindClass = G::BuildingKindClass[k], kindId = G::BuildingKindId[k];
  switch (kindClass) {
    case 2:
      // For this class the unlock stage decides, so the requirement can be met while none has been
      // built. DrawKindCell shows that case in a colour of its own.
      return G::BuildingKindUnlockStage[k] >= 2;
    case 4:
    case 5:
      return true;
    case 3:
      // In class 3 kind 7 is met without a count, kind 67 needs at least one, and the other kinds
      // are not met.
      return kindId == 7 || (kindId == 67 && KindCount(67) >= 1);
    default:
      if (kindId == 12 || kindId == 14) return true;
      // Kind 38 is also met by a kind 110 or a kind 72, so its own count may be zero.
      if (kindId == 38 && (KindCount(38) >= 1 || KindCount(110) >= 1 || KindCount(72) >= 1)) return true;
      return kindClass == 1 && KindCount(kindId) >= 1;
  }
}

void DrawKindCell(const InGameMenuPainter::Ctx& g, int32_t x, int32_t id, bool met) {
  // Keeps a sprite wider than its cell from running into the neighbouring cells, which are 60
  // pixels apart. Each way out of the function resets the clip.
  g->ClipRect(F(x), 110, 60, 60);
  const int32_t k = RowOf(id);
  if (k < 0) {
    g->ResetClip();
    return;
  }
  const int32_t footprint = G::BuildingKindFootprint[k];
  // The sprite is moved to fit the cell by its footprint: 15 to the right for 1, 15 to the left
  // for 2, and not at all for others.
  G::DrawKindSpriteAt(g, x + (footprint == 1 ? 15 : footprint == 2 ? -15 : 0), 140, k);
  g->ResetClip();
  int32_t colour = vmf::DrawContext::PackRgb(205, 26, 39);
  if (met) {
    colour = vmf::DrawContext::PackRgb(60, 100, 255);
    // Met by its stage but with none built: grey at stage 2 and red at a higher one. With at least
    // one built it stays blue.
    if (G::BuildingKindClass[k] == 2 && KindCount(G::BuildingKindId[k]) == 0)
      colour = G::BuildingKindUnlockStage[k] == 2 ? vmf::DrawContext::PackRgb(96, 96, 96)
                                                  : vmf::DrawContext::PackRgb(205, 26, 39);
  }
  // The name starts at y 95, above the clipped area that begins at 110, so it must come after the
  // reset.
  vmf::TextBox::DrawText(g, G::BuildingKindTextKey[k], colour, 6, 0x22, F(x), 95, 58, 12);
}

}  // namespace

void InGameMenuPainter::DrawTableCEntries(PopupWindow&, const Ctx& g, const PaintArgs& args) {
  const int32_t sel = G::ListTop, a = (G::FrameCounter / 4) % 3;
  // The selection is a place in the menu's list, and the entry found there is the row in the
  // TableC arrays. The title prints the place, while the rest of the window reads by row.
  const int32_t r = G::MenuEntries[sel];
  const rt::Array<int16_t>& quad = G::TableCQuad[r];
  const bool base = GameScreenBase::IsBaseLanguage();
  G::DrawWindowFrame(g, 220, 170, 11,
                     T(texts::BrowseTitle) + T(texts::ExamSeparator3) + Number(sel + 1) +
                         T(texts::BrowseCountSeparator) + Number(G::MenuEntryCount));
  G::DrawPanel(g, 17, 85, 219, 195);
  PageArrows(g, 30 - a, 210 + a);
  bool m[4];
  for (int32_t i = 0; i < 4; ++i) m[i] = RequirementMet(quad[i]);
  // The first two kinds are both needed, and either of the last two completes the entry: met, met,
  // unmet, met is complete.
  const bool complete = m[0] && m[1] && (m[2] || m[3]);
  g->SetColorRgb(30, 30, 30);
  if (G::MapFlagsB[r] == 1 || G::MapFlagsB[r] == 2) {
    // The first paint turns 1 into 2. Both values show the badge, so it stays visible after this
    // change.
    if (G::MapFlagsB[r] == 1) G::MapFlagsB[r] = 2;
    G::DrawBlinkBadge(g, base ? 20 : 15, 71);
  }
  const rt::String& name = G::TableCTextKey[r];
  if (!base) {
    g->DrawStringStyled(Adjust(texts::BrowseSpecB), name, 42, 70);
    if (complete)
      g->SetColorRgb(0, 36, 170);
    else
      g->SetColorRgb(205, 26, 39);
    g->DrawStringCore(Adjust(texts::BrowseSpecH), T(complete ? texts::BrowseComplete : texts::BrowseIncomplete), 4, 218,
                      70);
  } else {
    const rt::String status = T(complete ? texts::BrowseCompleteBase : texts::BrowseIncompleteBase);
    g->SetColorRgb(30, 30, 30);
    // Name and status are first drawn as one centred text, then the status is drawn again over
    // itself in its colour. For widths of 100 in all and 60 for the name, it starts at 120 - 50 +
    // 60 = 130. Without a style both widths are 0.
    g->DrawStringAnchored(name + status, 2, 120, 70);
    const int32_t w1 = args.style ? args.style->StringWidth(name + status) : 0;
    const int32_t w2 = args.style ? args.style->StringWidth(name) : 0;
    if (complete)
      g->SetColorRgb(0, 36, 170);
    else
      g->SetColorRgb(205, 26, 39);
    g->DrawString(status, F(120 - w1 / 2 + w2), 70);
  }
  g->SetColorRgb(30, 30, 30);
  // A cycle of 40 steps of two frames each for the third cell: the third kind for 15 steps, the
  // word between them for 5, the fourth kind for 15, and the word again for 5.
  const int32_t q = (G::FrameCounter / 2) % 40;
  for (int32_t j = 0; j < 3; ++j) {
    const int32_t x = 28 + 60 * j;
    g->ResetClip();
    if (j < 2) {
      DrawKindCell(g, x, quad[j], m[j]);
      continue;
    }
    // Row 0 means that there is no fourth kind, and the cell then stays on the third without
    // alternating.
    const bool alternative = RowOf(quad[3]) != 0;
    if (alternative && ((q >= 15 && q < 20) || q >= 35)) {
      g->SetColorRgb(60, 100, 200);
      g->DrawStringAnchored(T(texts::BrowseOr), 2, 178, 125);
      continue;
    }
    // Both alternatives take the joint result, so the one that is missing is not shown as unmet
    // when the other already satisfies the entry.
    DrawKindCell(g, x, alternative && q >= 20 ? quad[3] : quad[2], m[2] || m[3]);
  }
  g->ResetClip();
  vmf::TextBox::DrawText(
      g,
      With(texts::BrowseValues, Number(G::TableCTotalBonus[r]) + T(texts::ExamSeparator4) + Number(G::TableCAmount[r])),
      vmf::DrawContext::PackRgb(30, 30, 30), 6, 0x22, 19, 174, 198, 12);
  g->SetColorRgb(60, 100, 200);
  const int32_t id = G::TableCId[r];
  // An id outside the count table reads as not achieved.
  const bool achieved = id >= 0 && id < G::TableCCounts.Length() && G::TableCCounts[id] > 0;
  g->DrawStringAnchored(T(achieved ? texts::BrowseAchieved : texts::BrowseNotAchieved), 2, 120, 198);
}

void InGameMenuPainter::DrawEventNotice(PopupWindow& w, const Ctx& g, const PaintArgs&) {
  const int32_t p = G::NoticeScroll, fc = G::FrameCounter;
  const bool last = p >= (G::NoticeLineCount - 1) / 3;
  // A negative EventsField06 means that there is no question; otherwise it is the chosen answer, 0
  // for Yes and 1 for No.
  const bool ask = G::EventsField06 >= 0;
  const rt::String& given = G::EventsField04;
  G::DrawWindowFrame(g, 214, 176, 11, given == rt::String::Empty() ? T(texts::EventNoticeTitle) : given);
  // Short texts with a question are revealed almost at once.
  if (G::NoticeLineCount - 1 < 6 && ask) G::EventsField01 = rt::AddWrap(G::EventsField01, 49);
  G::DrawPanel(g, 20, 66, 220, 212);
  DrawEventStage(w, g, 30, 75);
  g->SetColorRgb(255, 255, 255);
  g->FillRect(28, 156, 182, 47);
  // Counts the paints of this notice and drives the reveal. With the 49 added above, the first
  // paint from zero already reaches 50, enough to open the whole text.
  const int32_t e = G::EventsField01 = rt::AddWrap(G::EventsField01, 1);
  const int32_t twice = rt::MulWrap(e, 2);
  // The text opens downwards by 2 pixels a paint: 64 at e = 32, then the full 70. The clip stays
  // in force until the end of the function, so the answer buttons are revealed with the text.
  g->ClipRect(20, 148, 200, F(twice > 64 ? 70 : twice));
  const auto line = [p](int32_t i) -> rt::String {
    const int32_t n = 3 * p + i;
    // The last page may have fewer than three lines; places beyond the array read as empty and
    // draw nothing visible.
    return n >= 0 && n < G::NoticeLines.Length() ? G::NoticeLines[n] : rt::String::Empty();
  };
  const rt::String empty = rt::String::Empty();
  int32_t o = 0;
  // One line is moved down by 16 and two by 8 to centre them in the box. On the page with the
  // question they stay at the top, because the answers take the space from y 191.
  if (!(last && ask)) {
    if (line(1) == empty && line(2) == empty)
      o = 16;
    else if (line(2) == empty)
      o = 8;
  }
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t y = 160 + o + 16 * i;
    const rt::String text = line(i);
    if (text.IsNull()) continue;
    g->SetColorRgb(220, 240, 255);
    // The pale copy one pixel lower must come first, so that the dark text lies over it.
    g->DrawStringAnchored(text, 2, 120, F(y + 1));
    g->SetColorRgb(30, 70, 170);
    g->DrawStringAnchored(text, 2, 120, F(y));
  }
  if (!last || !ask) {
    // The prompt waits until the text is fully open, which happens at e = 33.
    if (e > 34) {
      G::MenuField15 = 1;
      if ((fc / 8) % 2 == 0) g->DrawRegion(G::PanelSheet, 60, 0, 6, 3, 208, 213);
    }
    Layer::AddFullScreen(2);
  } else {
    G::MenuField15 = 1;
    const int32_t answer = G::EventsField06;
    g->SetColorRgb(159, 189, 255);
    g->FillRect(F(70 + 60 * answer), 191, 40, 14);
    Layer::Add(g, 3, 70, 191, 40, 14, 0xE0000);
    Layer::Add(g, 3, 130, 191, 40, 14, 0xE0001);
    Pointer(g, 107 + 60 * answer + (fc / 6) % 2, 194);
    g->SetColorRgb(30, 30, 30);
    g->DrawStringAnchored(T(texts::ExamYes), 2, 90, 192);
    g->DrawStringAnchored(T(texts::ExamNo), 2, 150, 192);
  }
  g->ResetClip();
}

void InGameMenuPainter::DrawBuildingFinder(PopupWindow& w, const Ctx& g, const PaintArgs& args) {
  const int32_t top = G::MenuField14, n = G::TableIField05;
  const bool base = GameScreenBase::IsBaseLanguage();
  const bool names = G::MenuField13 == 0;
  G::DrawWindowFrame(g, 220, 170, 11, T(names ? texts::FinderNamesTitle : texts::FinderWalkersTitle));
  G::DrawPanel(g, 17, 85, 219, 195);
  // Must come before the rows below, whose buttons take their index from the window's copy of the
  // first row.
  SyncList(w, top);
  Layer::AddLabeled(g, 12, 220, 86, 3, 107, 0x40000, Region::CreateFor(rt::Array<int32_t>({n, 6, 0x20000}))->SetFlags(4));
  ListCursor(g);
  g->SetColorRgb(30, 30, 30);
  g->DrawStringAnchored(With(texts::FinderHeading, GameScreenBase::GetText(G::TableMTextKey[G::CurrentMapId])), 2, 120,
                        70);
  for (int32_t i = 0; i < 6 && top + i < n; ++i) {
    // The list holds building indexes, so b, and not the row's position, is used to read the
    // building arrays.
    const int32_t b = G::TableIField06[top + i], Y = 16 * i;
    RowButton(g, w, i);
    g->SetColorRgb(60, 100, 200);
    g->DrawStringStyled(Adjust(texts::FinderSpecG), WithNumber(texts::FinderRowNumber, top + i + 1), 28, F(94 + Y));
    g->SetColorRgb(70, 50, 90);
    const rt::String kind = GameScreenBase::GetText(G::BuildingKindTextKey[G::BuildingKind[b]]);
    if (names) {
      // The left edge moves with the language but the right edge stays at 178, so a long name is
      // cut before the money box at x 200.
      g->ClipRect(base ? 52 : 44, 0, base ? 126 : 134, 240);
      g->DrawStringStyled(Adjust(texts::FinderSpecI), kind + T(texts::ExamSeparator3) + G::BuildingName[b], 52,
                          F(94 + Y));
    } else {
      const int32_t walker = G::BuildingsField07[b];
      // A negative walker means that the building has nobody: the name stays empty and the figure
      // below is skipped.
      const rt::String person = walker >= 0 ? G::CharacterTextKey[G::ActorCharacter[walker]] : rt::String::Empty();
      g->ClipRect(base ? 66 : 58, 0, base ? 102 : 110, 240);
      g->DrawStringStyled(Adjust(texts::FinderSpecJ), kind + T(texts::ExamSeparator3) + person, 72, F(94 + Y));
      // Replaces the text's clip, which begins further right and would cut the figure away.
      g->ClipRect(base ? 51 : 43, F(89 + Y), 16, 18);
      if (walker >= 0)
        G::DrawMapObjectDefault(g, base ? 53 : 45, 91 + Y, G::GetActorValue(walker), G::GetActorIcon(walker), 3);
    }
    // The money box lies outside both clips, so the reset has to come before it.
    g->ResetClip();
    const int32_t v = G::BuildingsField05[b];
    G::DrawMoneyBox(g, 200, 96 + Y, v, G::ScreenValue5624, G::LevelOf(v), args.moneyMode == 1 ? 1 : 0);
  }
  g->SetColorRgb(30, 30, 30);
  g->DrawStringAnchored(T(names ? texts::FinderFooterNames : texts::FinderFooterWalkers), 2, 120, 198);
}

void InGameMenuPainter::DrawRoleList(PopupWindow& w, const Ctx& g, const PaintArgs&) {
  const int32_t top = G::MenuField14, n = G::MenuEntryCount, fc = G::FrameCounter, a = (fc / 4) % 3;
  const int32_t walker = G::FreeActorSlot;
  // Mode 0 browses and mode 1 is the exam. Page 0 shows walkers, fee and level; other pages show
  // the needs.
  const int32_t mode = G::MenuCursor, page = G::ListTop;
  // Only the exam (mode 1) is for a walker; browsing from the side bar may have none chosen.
  const int32_t current = mode == 1 ? G::CharacterFlag[G::ActorCharacter[walker]] : -1;
  G::DrawWindowFrame(g, 220, 170, 11,
                     T(mode == 0 ? texts::RoleBrowseTitle : texts::RoleExamTitle) + T(texts::ExamSeparator3) +
                         Number(page + 1) + T(texts::RolePageSuffix));
  PageArrows(g, 24 - a, 216 + a);
  G::DrawPanel(g, 17, 85, 219, 195);
  SyncList(w, top);
  auto region = Region::CreateFor(rt::Array<int32_t>({n, 6, 0x20000}));
  // Six rows fit, so the flag is set once the list has a seventh.
  if (n >= 7) region->SetFlags(4);
  Layer::AddLabeled(g, 12, 220, 86, 3, 108, 0x40000, region);
  g->SetColorRgb(60, 100, 200);
  if (page == 0) {
    vmf::TextBox::DrawText(g, T(texts::RoleColumnWalkers), vmf::DrawContext::PackRgb(60, 100, 200), 6, 0x22, 96, 70, 36,
                           12);
    g->DrawStringCore(Adjust(texts::RoleSpecF), T(texts::RoleColumnFee), 4, 168, 70);
    g->DrawStringCore(Adjust(texts::ExamSpecA), T(texts::RoleColumnLevel), 4, 210, 70);
  } else {
    g->DrawStringStyled(Adjust(texts::ExamSpecA), T(texts::RoleColumnNeeds), 108, 70);
  }
  g->DrawStringStyled(Adjust(texts::ExamSpecA), WithNumber(texts::RoleCount, n), 28, 70);
  ListCursor(g);
  g->SetColorRgb(30, 30, 30);
  // The entries are the menu's shared list: one another window left there names no role row, and
  // such a row is passed over rather than failing the paint.
  const auto isRole = [](int32_t e) { return e >= 0 && e < G::RoleTextKey.Length() && e < G::RoleId.Length(); };
  // The selected place is checked against the list's length first, so an empty list leaves the
  // line under the panel blank.
  if (top + G::ListCursor < n && isRole(G::MenuEntries[top + G::ListCursor])) {
    const int32_t e = G::MenuEntries[top + G::ListCursor];
    if (mode == 0) {
      // The counts are kept by role id, not by row, hence the step through RoleId.
      const int32_t c = G::RoleActorCounts[G::RoleId[e]];
      rt::String text;
      if (c == 0) {
        g->SetColorRgb(100, 100, 100);
        text = With(texts::RoleVacant, RoleName(e));
      } else {
        g->SetColorRgb(30, 30, 30);
        text = WithNumber(texts::RoleStaffed, c);
      }
      g->DrawStringCore(Adjust(texts::RoleSpecK), text, 2, 120, 198);
    } else if (e == current) {
      g->DrawStringCore(Adjust(texts::ExamSpecA), With(texts::RoleCurrent, RoleName(current)), 2, 120, 198);
    } else {
      g->DrawStringStyled(Adjust(texts::ExamSpecA), T(texts::RoleChanceCaption), 30, 198);
      g->DrawStringCore(Adjust(texts::ExamSpecA), T(texts::RoleChanceCaption2), 4, 210, 198);
      const int32_t chance = G::CountQualifiedParams(walker, e);
      if (chance < 30)
        g->SetColorRgb(230, 60, 60);
      else
        g->SetColorRgb(0, 0, 250);
      g->DrawStringCore(Adjust(texts::ExamSpecA), Number(chance) + T(texts::PaintPercent), 4, 174, 198);
    }
  }
  for (int32_t i = 0; i < 6 && top + i < n; ++i) {
    const int32_t e = G::MenuEntries[top + i], Y = 16 * i, ty = 94 + Y;
    RowButton(g, w, i);
    // The button is registered before this test, so a row that is passed over can still be
    // pressed.
    if (!isRole(e)) continue;
    const bool own = mode == 1 && e == current;
    // The row's colour, set again after the name's box, which leaves its own colour behind.
    const auto rowColour = [&] { own ? g->SetColorRgb(175, 26, 39) : g->SetColorRgb(30, 30, 30); };
    rowColour();
    vmf::TextBox::DrawText(g, G::RoleTextKey[e], vmf::DrawContext::PackRgb(30, 30, 30), 6, 0x20, 28, F(ty), 74, 12);
    rowColour();
    if (G::RoleTableField09[e] == 1 || G::RoleTableField09[e] == 2) {
      // As with the TableC entries, the first paint turns 1 into 2 and the badge goes on showing
      // for both.
      if (G::RoleTableField09[e] == 1) G::RoleTableField09[e] = 2;
      G::DrawBlinkBadge(g, 0, 93 + Y);
    }
    if (page == 0) {
      const int32_t c = G::RoleActorCounts[G::RoleId[e]];
      // A role without walkers leaves its column blank.
      if (c > 0) g->DrawStringCore(Adjust(texts::RoleSpecF), WithNumber(texts::RoleWalkerCount, c), 4, 168, F(ty));
      g->DrawStringCore(Adjust(texts::ExamSpecA), Money(texts::GraphMoneyUnit, G::RoleGrade[e]), 4, 210, F(ty));
      const int32_t level = G::RoleTableField07[e];
      // A level below 1 is replaced by a text; from 100 on the digits are drawn with another last
      // argument.
      if (level < 1) {
        vmf::TextBox::DrawText(g, T(texts::RoleNoLevel), vmf::DrawContext::PackRgb(30, 30, 255), 6, 0x22, 102, F(ty),
                               24, 12);
      } else {
        G::DrawDigits(g, 116, 95 + Y, level, 0, -1, level < 100 ? 0 : 3);
      }
    } else {
      bool any = false;
      for (int32_t j = 3; j >= 0; --j) {
        if (G::RoleQuadB[e][j] <= 0) continue;
        // Each need has a fixed column 20 pixels wide, from x 105 to 165, so a missing need leaves
        // a gap and the others do not move up.
        g->DrawRegion(G::TabSheet, 16 * j, 17, 16, 15, F(105 + 20 * j), F(93 + Y));
        any = true;
      }
      // A role with no needs gets no badge either, as the badge belongs to the row of needs.
      if (!any) continue;
      if (!AppManager::IsWideTextLanguage()) {
        G::DrawBadge(g, 187, 96 + Y, 0);
      } else {
        G::DrawStyledText(g, T(texts::RoleBadge), 187, 100 + Y, 22, vmf::DrawContext::PackRgb(255, 233, 57),
                          vmf::DrawContext::PackRgb(0, 0, 160), 11, 0x22, 1, 0.8f);
      }
    }
  }
}

void InGameMenuPainter::DrawTwoEntryMenu(PopupWindow& w, const Ctx& g, const PaintArgs&) {
  DrawChoiceBox(w, g, rt::Array<rt::String>({Key(texts::SubMenuEntry0), Key(texts::SubMenuEntry1)}), w.AnchorX,
                w.AnchorY, G::ListCursor, 1);
  // The badges are placed from the window's anchor with the translation at zero. The old
  // translation is saved here and put back at the end, so that later painting is not shifted.
  const float tx = g->GetTranslateXF(), ty = g->GetTranslateYF();
  g->Translate(0, 0);
  bool newKinds = false, newRows = false;
  for (int32_t k = 0; k < G::BuildingKindCount && k < G::BuildingKindFlagA.Length(); ++k)
    newKinds = newKinds || G::BuildingKindFlagA[k] == 1 || G::BuildingKindFlagA[k] == 2;
  for (int32_t j = 0; j < G::TableJCount && j < G::TableJState.Length(); ++j)
    newRows = newRows || G::TableJState[j] == 1 || G::TableJState[j] == 2;
  if (newKinds) G::DrawBlinkBadge(g, w.AnchorX - 2, w.AnchorY - 2);
  // The second entry's badge sits 27 pixels below the first one's.
  if (newRows) G::DrawBlinkBadge(g, w.AnchorX - 2, w.AnchorY + 25);
  g->Translate(tx, ty);
}

}  // namespace game
