// The map list with its records (menu state 21), the message log (22), the new-game setup pages
// (23), the staff summary (24) and the evaluation with the opening ceremony (25).
#include <algorithm>
#include <array>
#include <vector>

#include "framework/text/text_box.h"
#include "game/painters/in_game_menu_painter.h"
#include "game/painters/painter_kit.h"
#include "game/state/state_data.h"

namespace game {

using namespace painters;

namespace {

// The ceremony's walker list and the actor pool the record declares ("int[80]").
constexpr int32_t kActorListCapacity = 80, kActorPoolLength = 80;
static_assert(kActorListCapacity >= kActorPoolLength, "the ceremony's walker list holds every actor slot");

using Adj = rt::Ref<vmf::DrawAdjust>;

void Pointer(const InGameMenuPainter::Ctx& g, int32_t x, int32_t y) { g->DrawRegion(G::PanelSheet, 66, 0, 16, 10, F(x), F(y)); }
// Sets the colour only; the caller draws the bar, and any text that follows must choose its own
// colour.
void Highlight(const InGameMenuPainter::Ctx& g) { g->SetColorRgb(255, 177, 159); }
rt::String With(texts::Key key, const rt::String& argument) { return GameScreenBase::FormatText(T(key), argument); }
rt::String Money(int64_t amount) { return GameScreenBase::FormatMoney(T(texts::RecMoneyUnit), amount); }

// Touch rows name absolute entries: the window keeps the list top and the selected entry for them.
void SyncList(PopupWindow& w) {
  // Nothing is written while both copies agree. Otherwise a top of 4 with the cursor on row 2
  // gives PageTop 4 and Selection 6. Call it before registering rows, whose touch values use
  // PageTop.
  if (w.PageTop == G::MenuField14 && G::ListCursor == w.Selection - w.PageTop) return;
  w.PageTop = G::MenuField14;
  w.Selection = G::MenuField14 + G::ListCursor;
}

// A constant table of the window, as the installed state data holds it (zeros when it is missing).
std::vector<int32_t> ConstTable(const char* name, size_t length) {
  const StateData& data = InstalledStateData();
  auto it = data.find(name);
  std::vector<int32_t> table(length, 0);
  // Copies no more than the shorter of the two lengths: a short source leaves zeros at the end and
  // a long one is cut, so callers can index up to length - 1.
  if (it != data.end()) std::copy_n(it->second.begin(), std::min(length, it->second.size()), table.begin());
  return table;
}

// A working character: an active actor at a building of class 1.
bool Working(int32_t l) {
  // A negative ActorsField13 means no building to look up, so it is ruled out before serving as an
  // index on the next line.
  if (G::ActorActive[l] <= 0 || G::ActorsField13[l] < 0) return false;
  return G::BuildingKindClass[G::BuildingKind[G::ActorsField13[l]]] == 1;
}

}  // namespace

void InGameMenuPainter::DrawMapRecords(PopupWindow& w, const Ctx& g, const PaintArgs&) {
  const int32_t fc = G::FrameCounter;
  G::DrawWindowFrame(g, 220, 170, 0, T(texts::RecMapsTitle));
  G::DrawPanel(g, 17, 74, 219, 184);
  g->SetColorRgb(30, 30, 30);
  g->DrawString(T(texts::RecMapsHeadA), 42, 59);
  g->DrawStringAnchored(T(texts::RecMapsHeadB), 4, 210, 59);
  Highlight(g);
  // This list has five rows 18 units apart, so the steps of the six-row lists do not fit here;
  // bar, pointer, text and touch rows must change together.
  g->FillRect(24, F(87 + 18 * G::ListCursor), 189, 14);
  Pointer(g, 213 - (fc / 5) % 3, 89 + 18 * G::ListCursor);
  // Counting starts at 1 because r also makes the printed number: with the top at 3, r = 2 shows
  // entry 4 as number 5 at y 106.
  for (int32_t r = 1; r <= 5 && G::MenuField14 + r - 1 < G::TableMCount; ++r) {
    const int32_t i = G::MenuField14 + r - 1, y = 88 + 18 * (r - 1);
    g->SetColorRgb(30, 30, 30);
    g->DrawString(Number(G::MenuField14 + r) + T(texts::RecMapsPoint) + GameScreenBase::GetText(G::TableMTextKey[i]), 30,
                  F(y));
    // A stored 0 stands for no record and gets the red text; any other value is printed with its
    // unit.
    if (G::SystemArray800[i] == 0) {
      g->SetColorRgb(205, 26, 39);
      g->DrawStringCore(Adjust(texts::RecSpecA), T(texts::RecMapsNone), 4, 210, F(y));
    } else {
      g->SetColorRgb(60, 100, 200);
      g->DrawStringAnchored(G::FormatInt(G::SystemArray800[i]) + T(texts::RecMapsUnit), 4, 210, F(y));
    }
    Layer::AddLabeled(g, 11, 24, y - 3, 189, 16, 0x20000 | (w.PageTop + r - 1), Region::Create(16)->SetRect(20, 20, 1, 1));
  }
  // The cursor can rest on a row without an entry, so the index is checked before the second text
  // is read.
  if (G::MenuField14 + G::ListCursor < G::TableMCount) {
    g->SetColorRgb(60, 100, 200);
    g->DrawStringAnchored(G::TableMTextKey2[G::MenuField14 + G::ListCursor], 2, 120, 187);
  }
}

void InGameMenuPainter::DrawMessageLog(PopupWindow& w, const Ctx& g, const PaintArgs&) {
  const int32_t n = G::MessageLogCount, fc = G::FrameCounter;
  G::DrawWindowFrame(g, 220, 170, 11, T(texts::RecLogTitle));
  G::DrawPanel(g, 17, 85, 219, 195);
  // Comes before the touch rows, which take their entry numbers from PageTop.
  SyncList(w);
  Layer::AddLabeled(g, 12, 220, 86, 3, 107, 0x40000, Region::CreateFor(rt::Array<int32_t>({n, 6, 0x20000}))->SetFlags(4));
  g->SetColorRgb(30, 30, 30);
  g->DrawString(T(texts::RecLogHead), 28, 70);
  Highlight(g);
  g->FillRect(24, F(93 + 16 * G::ListCursor), 189, 14);
  Pointer(g, 213 - (fc / 5) % 3, 95 + 16 * G::ListCursor);
  for (int32_t j = 0; j < 6 && G::MenuField14 + j < n; ++j) {
    const int32_t y = 94 + 16 * j;
    Layer::AddLabeled(g, 11, 24, y - 2, 189, 16, 0x20000 | (w.PageTop + j), Region::Create(16)->SetRect(20, 20, 0, 0));
    g->SetColorRgb(70, 50, 90);
    g->DrawString(G::MessageLogTextA[G::MenuField14 + j], 28, F(y));
  }
  // The date and hint belong to the entry under the cursor and are left out when that row is
  // empty, which also covers an empty log.
  if (G::MenuField14 + G::ListCursor < n) {
    // The value counts weeks from 0, with 4 to a month and 48 to a year. A value of 53 gives year
    // 53 / 48 + 1 = 2, month 13 - 12 + 1 = 2 and week 53 % 4 + 1 = 2.
    const int32_t v = G::MessageLogValue[G::MenuField14 + G::ListCursor];
    g->SetColorRgb(60, 100, 200);
    g->DrawString(T(texts::RecLogDateLabel), 86, 70);
    g->SetColorRgb(30, 30, 30);
    g->DrawStringAnchored(Number(v / 48 + 1) + T(texts::RecLogYear) + Number(v / 4 - v / 48 * 12 + 1) +
                              T(texts::RecLogMonth) + Number(v % 4 + 1) + T(texts::RecLogWeek),
                          4, 210, 70);
    g->DrawStringAnchored(T(texts::RecLogHint), 2, 120, 198);
  }
  if (n == 0) {
    g->SetColorRgb(70, 50, 90);
    g->DrawString(T(texts::RecLogEmpty), 38, 94);
  }
}

// MenuField13 picks the page: 0 is the form with its two or three fields, 1 and 2 are the
// character pages, and any other value gets just the frame and panel. The touch values carry the
// cursor position they stand for, so rows, touch areas and cursor tests have to be renumbered
// together.
void InGameMenuPainter::DrawNewGameSetup(PopupWindow&, const Ctx& g, const PaintArgs& a) {
  const int32_t mode = G::MenuField13, cursor = G::ListCursor, fc = G::FrameCounter, tick = G::TickCount;
  const bool base = GameScreenBase::IsBaseLanguage(), wide = AppManager::IsWideTextLanguage();
  const rt::String title =
      mode == 0 || mode == 1 || mode == 3 ? G::TableMTextKey[G::CurrentMapId] : T(texts::RecSetupTitle);
  G::DrawWindowFrame(g, 220, 170, 0, title);
  G::DrawPanel(g, 17, 74, 223, 184);
  const int32_t dark = vmf::DrawContext::PackRgb(30, 30, 30);
  if (mode == 0) {
    // Outside the base language the first label sits on a line of its own at y 88, so its field
    // moves down to y 104.
    const int32_t y0 = base ? 98 : 104;
    if (cursor == 0 || cursor == 1 || cursor == 2) {
      Highlight(g);
      // Field 0 has its own place; fields 1 and 2 follow from the formula at y 142 and 158.
      if (cursor == 0) g->FillRect(111, F(y0), 84, 14);
      else g->FillRect(37, F(126 + 16 * cursor), 158, 14);
      g->SetColorRgb(30, 30, 30);
      g->DrawStringAnchored(T(cursor == 0 ? texts::RecSetupHelp1 : texts::RecSetupHelp2), 2, 120, 59);
    }
    // The help text above may have left the dark text colour set, so the highlight colour is
    // chosen again for the bars.
    Highlight(g);
    G::DrawBar(g, 111, y0, 84, 14, tick);
    G::DrawBar(g, 37, 142, 158, 14, tick);
    Layer::Add(g, 3, 111, y0, 84, 14, 0x20000);
    Layer::Add(g, 3, 37, 142, 158, 14, 0x20001);
    g->SetColorRgb(60, 100, 200);
    g->DrawString(T(texts::RecSetupField1), 30, F(base ? 98 : 88));
    g->DrawString(T(texts::RecSetupField2), 30, 122);
    g->SetColorRgb(30, 30, 30);
    g->DrawString(G::ProgressField30, 112, F(y0));
    // The prompt takes the row at 142 unless a stored name fills it; then a third field opens at
    // 158 and the prompt moves there. Without a name, no touch area for cursor 2 is registered.
    int32_t yP = 142;
    if (!G::SelectionLong.IsNull() && !G::SelectionLong.IsEmpty()) {
      g->DrawStringAnchored(With(texts::RecSetupSaved, G::SelectionLong), 4, 190, 142);
      Layer::Add(g, 3, 37, 158, 158, 14, 0x20002);
      Highlight(g);
      G::DrawBar(g, 37, 158, 158, 14, tick);
      yP = 158;
    }
    // Wide-text languages get the prompt in a text box 148 units wide instead of a single anchored
    // string.
    if (!wide) {
      g->SetColorRgb(30, 30, 30);
      g->DrawStringAnchored(T(texts::RecSetupPrompt), 4, 190, F(yP));
    } else {
      vmf::TextBox::DrawText(g, T(texts::RecSetupPrompt), dark, 6, 36, 42, F(yP), 148, 12);
    }
    const int32_t px = 190 + (fc / 4) % 2;
    if (cursor == 0) Pointer(g, px, base ? 99 : 105);
    else if (cursor == 1 || cursor == 2) Pointer(g, px, 129 + 16 * cursor);
    return;
  }
  // Mode 0 has already returned, so only the two character pages go on.
  if (mode != 1 && mode != 2) return;
  // The name row, the kind and the character of both character pages.
  const rt::String name = mode == 1 ? G::CharacterTextKey[0] : G::SelectionLong;
  const rt::String shown = base ? name + T(texts::RecSetupSuffix) : name;
  // Measured only for the base language, where the bar is fitted to the name; the other branches
  // use fixed widths and ignore the 0.
  const int32_t wName = base ? a.style->StringWidth(shown) : 0;
  const int32_t bob = (fc / 5) % 3;
  if (cursor == 0) {
    Highlight(g);
    if (base) {
      // Keeps the bar centred on x 120 with six units to spare on each side: a name 50 wide gives
      // a bar from 89 to 151.
      g->FillRect(F(114 - wName / 2), 59, F(wName + 12), 14);
      // Writing wName - wName / 2 rather than wName / 2 keeps the odd unit: a width of 51 puts the
      // pointer 26 units along, not 25.
      Pointer(g, 123 + wName - wName / 2 + bob, 62);
    } else {
      g->FillRect(24, 59, 132, 14);
      Pointer(g, 150 + bob, 62);
    }
  }
  // In the base language the name itself is the button; elsewhere the bar lies under the separate
  // change label at x 172.
  Highlight(g);
  if (base) G::DrawBar(g, 114 - wName / 2, 59, wName + 12, 14, tick);
  else G::DrawBar(g, 172, 59, 48, 14, tick);
  g->SetColorRgb(30, 30, 30);
  if (base) {
    g->DrawStringAnchored(shown, 2, 120, 59);
  } else if (!wide) {
    g->DrawStringAnchored(name, 2, 84, 59);
    g->DrawStringCore(Adjust(texts::RecSpecA), T(texts::RecSetupChange), 4, 216, 59);
  } else {
    vmf::TextBox::DrawText(g, name, dark, 6, 34, 24, 59, 132, 12);
    vmf::TextBox::DrawText(g, T(texts::RecSetupChange), dark, 6, 34, 172, 59, 48, 12);
  }
  const int32_t row = mode == 1 ? G::BuildingKindRowOfId[39] : G::BuildingKindRowOfId[G::ProfileField03];
  // On page 1 ListTop is the position of the candidate in MenuEntries, and the entry found there
  // indexes the character tables. Page 2 shows the profile's own fields, so it needs no entry
  // list.
  const int32_t value = mode == 1 ? G::CharacterValue[G::MenuEntries[G::ListTop]] : G::ProfileField01;
  const int32_t icon = mode == 1 ? G::CharacterIcon[G::MenuEntries[G::ListTop]] : G::ProfileField02;
  G::DrawKindSpriteAt(g, 55, 108, row);
  G::DrawKindLabel(g, 55, 94 - (fc / 8) % 2, 38);
  G::DrawMapObjectDefault(g, 48, 120, value, icon, G::ConstTablesField01[(fc / 6) % 4] + 6);
  // One touch area covers the name and the change label, so either can be tapped in every
  // language.
  Layer::Add(g, 3, 24, 59, 192, 14, 0x20000);
  const int32_t okBob = (fc / 4) % 3;
  if (mode == 1) {
    // Cursor 1 is the candidate at y 82 and 2 to 5 are the four parameters from y 102 to 162. Any
    // other value but 0 marks the confirm button, whose touch value is 6.
    if (cursor >= 1 && cursor <= 5) {
      Highlight(g);
      g->FillRect(171, F(62 + 20 * cursor), 25, 14);
    } else if (cursor != 0) {
      Highlight(g);
      g->FillRect(77, 188, 86, 14);
      Pointer(g, 162 + okBob, 192);
    }
    Highlight(g);
    G::DrawBar(g, 77, 188, 86, 14, tick);
    Layer::AddLabeled(g, 2, 77, 188, 86, 14, 0x20006, Region::Acquire());
    const int32_t swing = (fc / 6) % 3;
    // Both arrows of a row share its touch value and differ in the value set on the region: the
    // low parts 0x10 and 0x12 are 16 and 18, the LEFT and RIGHT of the page arrows.
    auto arrows = [&](int32_t y, int32_t id) {
      Layer::AddLabeled(g, 24, 159 - swing, y, 0, 8, id, Region::Acquire()->SetValue(0x10010)->SetRect(45, 25, 15, 15));
      Layer::AddLabeled(g, 23, 203 + swing, y, 0, 8, id, Region::Acquire()->SetValue(0x10012)->SetRect(25, 45, 15, 15));
    };
    Layer::Add(g, 3, 171, 82, 25, 14, 0x20001);
    arrows(85, 0x20001);
    g->SetColorRgb(60, 100, 200);
    g->DrawStringStyled(Adjust(texts::RecSetupSpecK), T(texts::RecSetupCandidate), 126, 84);
    // The label keeps clear of the count centred at 71 after it, or of "pts" at 84.
    const int32_t countLeft = 71 - 4 * static_cast<int32_t>(std::to_string(G::SetupPoints).size()) - 2;
    // The count is taken as eight units per digit, centred on 71. With 25 points countLeft is 71 -
    // 8 - 2 = 61, so the label starting at 30 gets 29 units and ends at 59. Elsewhere 34 units
    // from x 48 end at 82, short of the text at 84.
    DrawWithin(g, nullptr, T(texts::RecSetupPoints), 17, base ? 30 : 48, 158, base ? countLeft - 32 : 34);
    g->DrawString(T(texts::RecSetupPoints2), 84, 158);
    G::DrawDigits(g, base ? 71 : 37, 159, G::SetupPoints, 0, -1, 0);
    G::DrawDigits(g, 186, 84, G::ListTop + 1, 0, -1, 3);
    for (int32_t m = 0; m < 4; ++m) {
      const int32_t y = 102 + 20 * m;
      G::DrawTab(g, 126, y + 2, m, 0, 0);
      G::DrawDigits(g, 186, y + 2, G::CharacterBaseParams[0][m], 0, -1, 0);
      // The first parameter follows the name and the candidate, hence the shift by 2 from m to the
      // cursor position.
      Layer::Add(g, 3, 171, y, 25, 14, 0x20000 | (m + 2));
      arrows(y + 3, 0x20000 | (m + 2));
    }
  } else {
    // This page has two cursor positions, the name and the confirm button, so the button's touch
    // value is 1 here and not 6 as on the other page.
    if (cursor != 0) {
      Highlight(g);
      g->FillRect(77, 188, 86, 14);
      Pointer(g, 162 + okBob, 192);
    }
    Layer::Add(g, 2, 77, 188, 86, 14, 0x20001);
    // Counts the positive entries of ProfileField07; zero and negative ones are passed over.
    int32_t saved = 0;
    for (int32_t i = 0; i < G::ProfileField07.Length(); ++i)
      if (G::ProfileField07[i] > 0) ++saved;
    g->SetColorRgb(60, 100, 200);
    g->DrawStringAnchored(WithNumber(texts::RecSetupCount, saved), 2, 166, 84);
    g->DrawStringAnchored(G::RoleTextKey[G::ProfileField04], 2, 72, 158);
    for (int32_t m = 0; m < 4; ++m) {
      const int32_t y = 104 + 18 * m;
      G::DrawTabAt(g, 122, y - 4, m);
      G::DrawDigits(g, 186, y, G::ProfileField08[m], 0, -1, 0);
    }
  }
  // The confirm text is common to both pages and drawn last, so it lies on top of the bar.
  g->SetColorRgb(30, 30, 30);
  g->DrawStringAnchored(T(texts::RecSetupOk), 2, 120, 189);
}

// Counts over all building kinds, so the figure does not depend on which rows are scrolled into
// view.
int32_t InGameMenuPainter::StaffWorkingCount() {
  int32_t working = 0;
  for (int32_t l = 0; l < G::ActorHighWater; ++l)
    if (Working(l)) ++working;
  return working;
}

// Each character's share is divided on its own, so the sum drops the remainders one by one.
int32_t InGameMenuPainter::StaffKindSum(int32_t e) {
  int32_t sum = 0;
  for (int32_t l = 0; l < G::ActorHighWater; ++l) {
    // Has to come before the building lookup: it guarantees that ActorsField13 is not negative.
    if (!Working(l)) continue;
    const int32_t b = G::ActorsField13[l];
    if (G::BuildingKind[b] != e) continue;
    // Two characters with a product of 150 each add 1, so the sum is 2, whereas dividing the joint
    // 300 would give 3.
    sum = rt::AddWrap(sum, rt::MulWrap(G::GetTileBuildingInfo(G::BuildingRow[b], G::BuildingCol[b]),
                                       G::BuildingKindQuad[e][0]) / 100);
  }
  return sum;
}

void InGameMenuPainter::DrawStaffSummary(PopupWindow& w, const Ctx& g, const PaintArgs&) {
  G::DrawWindowFrame(g, 220, 170, 11, T(texts::RecStaffTitle));
  G::DrawPanel(g, 17, 85, 219, 195);
  const Adj specA = Adjust(texts::RecSpecA);
  g->SetColorRgb(60, 100, 200);
  g->DrawStringStyled(specA, T(texts::RecStaffHead), 28, 70);
  SyncList(w);
  // Each entry takes two text lines, 32 units in all, so three are visible and the scroll control
  // is told 3.
  Layer::AddLabeled(g, 12, 220, 86, 3, 108, 0x40000,
                    Region::CreateFor(rt::Array<int32_t>({G::MenuEntryCount, 3, 0x20000}))->SetFlags(4));
  const int32_t working = StaffWorkingCount();
  for (int32_t r = 0; r < 3 && G::MenuField14 + r < G::MenuEntryCount; ++r) {
    const int32_t e = G::MenuEntries[G::MenuField14 + r], y = 92 + 32 * r;
    // Scans all actors again for each visible row on each draw; the row's sum therefore follows
    // changes at once, at the cost of repeated passes.
    const int32_t sum = StaffKindSum(e);
    int32_t faces = 0;
    // Stops after six figures for lack of room, while the sum and the working count still include
    // everyone.
    for (int32_t l = 0; l < G::ActorHighWater && faces < 6; ++l) {
      if (!Working(l) || G::BuildingKind[G::ActorsField13[l]] != e) continue;
      // Shows only the 17 units from y - 1 to y + 16, where the second text line begins, so the
      // figures do not run into it.
      g->ClipRect(0, F(y - 1), 240, 17);
      G::DrawMapObjectDefault(g, 118 + 16 * faces, y - 1, G::GetActorValue(l), G::GetActorIcon(l), 3);
      g->ResetClip();
      ++faces;
    }
    g->SetColorRgb(60, 100, 200);
    g->DrawStringStyled(Adjust(texts::RecSpecA),
                        T(texts::RecStaffPrefix) + GameScreenBase::GetText(G::BuildingKindTextKey[e]), 30, F(y));
    g->SetColorRgb(30, 30, 30);
    const int32_t y2 = y + 16;
    g->DrawStringCore(Adjust(texts::RecStaffSpecL), WithNumber(texts::RecStaffValue, G::BuildingKindQuad[e][0]), 4, 108,
                      F(y2));
    g->DrawStringCore(Adjust(texts::RecSpecA), T(texts::RecStaffFixed), 4, 158, F(y2));
    g->DrawStringCore(Adjust(texts::RecStaffSpecB),
                      WithNumber(texts::RecStaffNumber, G::BuildingKindCounts[G::BuildingKindId[e]]), 4, 150, F(y2));
    g->DrawStringCore(Adjust(texts::RecSpecA), Money(sum), 4, 210, F(y2));
  }
  g->SetColorRgb(30, 30, 30);
  g->DrawStringCore(Adjust(texts::RecSpecA), WithNumber(texts::RecStaffCount, working), 4, 210, 70);
  g->SetColorRgb(60, 100, 200);
  // This footer appears only for a positive amount; the right-hand one is drawn even at zero.
  if (G::ProgressField47 > 0)
    g->DrawStringStyled(Adjust(texts::RecSpecA), With(texts::RecStaffFooter1, Money(G::ProgressField47)), 30, 198);
  g->SetColorRgb(30, 30, 30);
  g->DrawStringCore(Adjust(texts::RecSpecA), With(texts::RecStaffFooter2, Money(G::ProgressField48)), 4, 210, 198);
}

// Gathers the counts that the evaluation prints beside its scores. It only reads the game state
// and is recomputed on each draw of that page; the scores themselves come from ProgressField49.
InGameMenuPainter::EvaluationTally InGameMenuPainter::TallyEvaluation() {
  EvaluationTally n;
  for (int32_t j = 0; j < G::ActorHighWater; ++j) {
    // Stricter than Working, which accepts any positive value: an actor with the value 2 can count
    // as working there but not as a walker here.
    if (G::ActorActive[j] != 1) continue;
    ++n.walkers;
    n.walkerTotal = rt::AddWrap(n.walkerTotal, G::ActorsField20[j]);
    if (G::RoleId[G::CharacterFlag[G::ActorCharacter[j]]] > 4) ++n.seniors;
  }
  // The lower bound of 0 keeps a negative capacity from turning into a huge size. The loop below
  // indexes by r up to TableCCount, so that count must not exceed the capacity.
  std::vector<int32_t> rowCounts(static_cast<size_t>(std::max(G::GridColsCapacity, 0)), 0);
  for (int32_t b = 0; b < G::BuildingSlots; ++b) {
    if (G::BuildingInUse[b] != 1) continue;
    if (G::BuildingKindClass[G::BuildingKind[b]] == 2) ++n.class2;
    for (int32_t r = 0; r < G::TableCCount; ++r)
      if (G::BuildingsField16[b][r] > 0) ++rowCounts[r];
  }
  // Counts distinct rows in use, not uses: two buildings that both have row 3 add one.
  for (int32_t c : rowCounts)
    if (c > 0) ++n.tableC;
  // A kind counts once its unlock stage is 3 or more, or when at least one is counted for its id.
  // Levels start at 0, so 1 is added: kinds at levels 0 and 2 give 1 + 3 = 4.
  for (int32_t k = 0; k < G::BuildingKindCount; ++k)
    if (G::BuildingKindUnlockStage[k] >= 3 || G::BuildingKindCounts[G::BuildingKindId[k]] >= 1)
      n.levels = rt::AddWrap(n.levels, G::BuildingKindLevel[k] + 1);
  return n;
}

namespace {

// Page 0 of state 25: the evaluation's two sub-pages revealed downwards, then the next button.
void DrawEvaluationPage(const InGameMenuPainter::Ctx& g) {
  const InGameMenuPainter::EvaluationTally n = InGameMenuPainter::TallyEvaluation();
  G::DrawWindowFrame(g, 220, 170, 11, T(texts::RecEvalTitle));
  G::DrawMapObjectDefault(g, 32, 67, 0, 0, 3);
  G::DrawMapObjectDefault(g, 194, 67, 30, 22, 6);
  G::DrawPanel(g, 17, 85, 219, 195);
  // The revealed height grows by two units per draw up to 200. With the counter at 10, the rows
  // are visible from y 92 to 112.
  const int32_t clip = std::min(rt::MulWrap(2, G::MenuField02), 200);
  const rt::Array<int32_t>& score = G::ProgressField49;
  auto left = [&](const Adj& adj, int32_t y, const rt::String& text) {
    g->SetColorRgb(60, 100, 200);
    g->DrawStringStyled(adj, text, 28, F(y));
  };
  auto right = [&](const Adj& adj, int32_t y, const rt::String& text) {
    g->SetColorRgb(30, 30, 30);
    g->DrawStringCore(adj, text, 4, 210, F(y));
  };
  const rt::String points = T(texts::RecEvalPoints), prefix = T(texts::RecEvalPrefix);
  if (G::MenuField13 == 0) {
    g->SetColorRgb(60, 100, 200);
    g->DrawStringCore(Adjust(texts::RecSpecA), T(texts::RecEvalHeading1), 2, 120, 70);
    // Set after the heading, which therefore shows from the first draw; everything up to the reset
    // is revealed gradually.
    g->ClipRect(0, 92, 240, F(clip));
    left(Adjust(texts::RecSpecA), 94, T(texts::RecEvalMoney) + T(texts::RecEvalSep1) + Money(G::Money));
    left(Adjust(texts::RecSpecA), 126,
         T(texts::RecEvalWalkers) + T(texts::RecEvalSep2) + WithNumber(texts::RecEvalCount, n.walkers));
    left(Adjust(texts::RecSpecA), 142,
         T(texts::RecEvalClass2) + T(texts::RecEvalSep2) + WithNumber(texts::RecEvalBuildingCount, n.class2));
    left(Adjust(texts::RecSpecA), 158, T(texts::RecEvalKinds) + T(texts::RecEvalSep3) + Number(n.levels));
    // The first and last scores stand one line below their labels at 94 and 158; the two between
    // share a line with theirs.
    const int32_t ys[4] = {110, 126, 142, 174};
    for (int32_t i = 0; i < 4; ++i)
      right(Adjust(texts::RecSpecA), ys[i], prefix + G::FormatInt(score[i]) + points);
    int32_t total = 0;
    // Adds just the four scores of this sub-page; entries 4 to 8 belong to the other.
    for (int32_t i = 0; i < 4; ++i) total = rt::AddWrap(total, score[i]);
    g->SetColorRgb(30, 30, 30);
    g->DrawStringAnchored(T(texts::RecEvalTotal) + T(texts::RecEvalSep3) + G::FormatInt(total) + points, 2, 96, 198);
  } else if (G::MenuField13 == 1) {
    g->SetColorRgb(60, 100, 200);
    g->DrawStringCore(Adjust(texts::RecSpecA), T(texts::RecEvalHeading2), 2, 120, 70);
    g->ClipRect(0, 92, 216, F(clip));
    left(Adjust(texts::RecSpecB), 94, T(texts::RecEvalWalkerTotal) + T(texts::RecEvalSep1) + Money(n.walkerTotal));
    left(Adjust(texts::RecSpecB), 126, T(texts::RecEvalFixed));
    left(Adjust(texts::RecSpecB), 142,
         T(texts::RecEvalStage) + T(texts::RecEvalSep3) + GameScreenBase::GetText(G::ProgressField36[G::GameStage]));
    left(Adjust(texts::RecSpecB), 158,
         T(texts::RecEvalSenior) + T(texts::RecEvalSep3) + WithNumber(texts::RecEvalCount, n.seniors));
    left(Adjust(texts::RecSpecB), 174,
         T(texts::RecEvalTableC) + T(texts::RecEvalSep3) + WithNumber(texts::RecEvalRowCount, n.tableC));
    // Scores 4 to 8 go here: the first three are points and the last two percentages. The closing
    // figure is read from ProgressField44 rather than added up from these rows.
    const int32_t ys[5] = {110, 126, 142, 158, 174};
    for (int32_t i = 0; i < 5; ++i)
      right(Adjust(texts::RecSpecC), ys[i],
            prefix + G::FormatInt(score[4 + i]) + (i < 3 ? points : T(texts::RecEvalPercent)));
    g->SetColorRgb(30, 30, 30);
    g->DrawStringAnchored(
        T(texts::RecEvalFinal) + T(texts::RecEvalSep3) + G::FormatInt(G::ProgressField44) + T(texts::RecEvalFinalSuffix),
        2, 96, 198);
  }
  g->ResetClip();
  // At counter 65 the clip already reaches y 222, below the closing line at 198, so the button
  // appears after all text is out. Until then no touch area is registered for it.
  if (G::MenuField02 > 64) {
    Highlight(g);
    g->FillRect(160, 197, 40, 14);
    Pointer(g, 200 - (G::FrameCounter / 5) % 3, 200);
    g->SetColorRgb(30, 30, 30);
    g->DrawStringAnchored(T(texts::RecEvalNext), 2, 180, 198);
    G::MenuField15 = 1;
    Layer::Add(g, 3, 160, 197, 40, 14, 0x20000);
  }
}

// Page 1 of state 25: the map's name, its walkers one by one, the crowd, the banner and the start button.
void DrawCeremonyPage(const InGameMenuPainter::Ctx& g, const std::vector<int32_t>& jumps,
                      const std::vector<int32_t>& frames) {
  // The page runs on this counter, and the walker count n sets its later cues. With 12 walkers,
  // they enter from t = 12 to 34, the crowd moves from 39, the banner opens at 49 and the start
  // button comes at 80.
  const int32_t t = G::MenuField02, fc = G::FrameCounter;
  if (t == 1) {
    G::MenuField03[0] = 0;
    G::MenuField06[0] = 0;
    G::MenuField05[0] = 0;
  }
  G::DrawWindowFrame(g, 220, 170, 11, T(texts::RecCeremonyTitle));
  G::DrawPanel(g, 17, 85, 221, 195);
  std::array<int32_t, kActorListCapacity> walkers{};
  int32_t n = 0;
  for (int32_t j = 0; j < G::ActorHighWater && n < kActorListCapacity; ++j)
    if (G::ActorActive[j] == 1) walkers[n++] = j;
  const rt::String mapName = GameScreenBase::GetText(G::TableMTextKey[G::CurrentMapId]);
  // The welcome line opens downwards by two units per draw and is complete after seven.
  const int32_t h = std::min(rt::MulWrap(2, t), 14);
  if (h > 0) {
    g->ClipRect(0, 69, 240, F(h));
    g->SetColorRgb(30, 30, 30);
    g->DrawStringAnchored(With(texts::RecCeremonyWelcome, mapName), 2, 120, 70);
    g->ResetClip();
  }
  const int32_t s = t - 10;
  if (s >= 1) {
    // One more walker appears every second draw, the first at s = 2, until all n stand there.
    const int32_t m = std::min(s / 2, n);
    for (int32_t i = 0; i < m; ++i) {
      const int32_t r = i / 5, slot = walkers[i];
      // Rows hold five walkers 16 units apart, centred by the size of a full row or of n if
      // smaller: three walkers stand at 91, 107 and 123. Every second row is moved by 9 so that
      // its walkers stand between those behind.
      const int32_t x = 115 - 8 * std::min(n, 5) + 16 * (i % 5) + (r % 2 == 1 ? 9 : 0);
      // The last row is fixed at y 138 and earlier ones rise by 9 each: 12 walkers make rows at
      // 120, 129 and 138. Drawing in this order puts the front rows on top.
      const int32_t y = 138 + 9 * (r - (n - 1) / 5);
      G::DrawMapObjectDefault(g, x, y, G::GetActorValue(slot), G::GetActorIcon(slot), 3);
    }
  }
  if (t - 2 * n - 14 >= 1) {
    G::MenuField04[0] = rt::AddWrap(G::MenuField04[0], 1);
    // The motion repeats every 58 draws. Steps 1 to 28 read the jump table and 1 to 52 the frame
    // table; on the remaining steps the last values stay in force. The limits match the lengths 29
    // and 53 requested by DrawEvaluation.
    const int32_t c = G::MenuField04[0], k = c % 58;
    if (k >= 1) {
      if (k < 29) G::MenuField06[0] = jumps[k];
      if (k < 53) G::MenuField05[0] = frames[k];
    }
    static constexpr int32_t kCrowd[6][3] = {{54, 128, 0}, {42, 132, 0}, {30, 136, 0},
                                             {170, 128, 5}, {182, 132, 3}, {194, 136, 1}};
    for (const auto& f : kCrowd) G::DrawAnimatedSprite(g, f[0], f[1], f[2], 1, c);
  }
  const int32_t d = t - 2 * n - 24;
  if (d >= 1) {
    // Tests for equality so that the sound starts on one draw only; this relies on the counter
    // rising by one per draw while n stays the same.
    if (d == 1) G::PlaySound(1, 3);
    g->ClipRect(0, 173, 240, F(std::min(rt::MulWrap(2, d), 14)));
    g->SetColorRgb(60, 100, 200);
    const rt::String banner =
        GameScreenBase::IsBaseLanguage() ? T(texts::RecCeremonyBanner) : With(texts::RecCeremonyBanner, mapName);
    g->DrawStringAnchored(banner, 2, 120, 174);
    g->ResetClip();
    // The label hangs above the back row, so it rises by 8 for each further row of walkers.
    if (d >= 18) G::DrawKindLabel(g, 120, 112 - 8 * ((n - 1) / 5) - (fc / 8) % 2, 38);
    if (d >= 32) {
      Highlight(g);
      g->FillRect(71, 197, 98, 14);
      Pointer(g, 168 + (fc / 4) % 3, 201);
      g->SetColorRgb(30, 30, 30);
      g->DrawStringAnchored(T(texts::RecCeremonyStart), 2, 120, 198);
      Layer::Add(g, 3, 71, 197, 98, 14, 0x20000);
    }
  }
  g->ResetClip();
}

}  // namespace

void InGameMenuPainter::DrawEvaluation(PopupWindow&, const Ctx& g, const PaintArgs&) {
  // Advanced before either page is drawn, so a counter starting from 0 reads 1 on the first draw,
  // the value on which the ceremony resets its fields. The speed of both pages thus follows the
  // number of draws.
  G::MenuField02 = rt::AddWrap(G::MenuField02, 1);
  // Both tables are fetched on each draw, even for the evaluation page, which does not use them.
  // Their lengths must cover the highest steps read in DrawCeremonyPage, 28 and 52.
  const std::vector<int32_t> jumps = ConstTable("JumpTable", 29);
  const std::vector<int32_t> frames = ConstTable("CeremonyFrames", 53);
  if (G::MenuField01 == 0) DrawEvaluationPage(g);
  else if (G::MenuField01 == 1) DrawCeremonyPage(g, jumps, frames);
}

}  // namespace game
