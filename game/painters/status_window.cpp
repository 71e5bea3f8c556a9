// The status window (menu state 11) with its four tabs, the build list (menu state 12) with its
// refusal notice, and the message window (menu state 13) that shows one entry of the message log.
#include <algorithm>

#include "framework/base/string_util.h"
#include "framework/media/sprite_pack.h"
#include "framework/text/text_box.h"
#include "game/painters/in_game_menu_painter.h"
#include "game/painters/painter_kit.h"

namespace game {

using namespace painters;

namespace {

// These helpers set the context's colour, which holds until the next change, so the texts below
// rely on the last call made before them.
void Label(const rt::Ref<vmf::DrawContext>& g) { g->SetColorRgb(60, 100, 200); }
void Body(const rt::Ref<vmf::DrawContext>& g) { g->SetColorRgb(30, 30, 30); }
void RowName(const rt::Ref<vmf::DrawContext>& g) { g->SetColorRgb(70, 50, 90); }
void Highlight(const rt::Ref<vmf::DrawContext>& g) { g->SetColorRgb(255, 177, 159); }

// The standard body style's size holds for the whole window after its title; texts with a style of
// their own set it for their one draw.
void BeginBody(const rt::Ref<vmf::DrawContext>& g) { g->SetFontSize(Adjust(texts::StatusBodySpec)->GetValue()); }
// Closes what BeginBody opened. Both windows that call BeginBody run through to this call, so an
// early return added between the two would leave the style behind.
void EndBody(const rt::Ref<vmf::DrawContext>& g) { g->PopStyle(); }

void BodyText(const rt::Ref<vmf::DrawContext>& g, const rt::String& text, int32_t anchor, int32_t x, int32_t y) {
  g->DrawStringAnchored(text, anchor, F(x), F(y));
}

rt::String Unit() { return T(texts::PaintMoneyUnit); }

// "heading + separator + number + suffix", the one title form of these windows.
rt::String Title(const rt::String& heading, int32_t number, const rt::String& suffix) {
  return heading + T(texts::StatusTitleSeparator) + Number(number) + suffix;
}

// Year, month and week of a week count, through the date key.
rt::String DateText(int32_t week) {
  // A year has 48 weeks and a month 4, and each part is shown from 1. Week 0 gives 1, 1, 1; week
  // 53 gives year 53 / 48 + 1 = 2, month 13 mod 12 + 1 = 2 and week 1 + 1 = 2. The three numbers
  // travel as one string, split by the argument separator.
  const rt::String sep(vmf::StringUtil::kArgumentSeparator);
  return GameScreenBase::FormatText(T(texts::StatusDate), Number(week / 48 + 1) + sep + Number(Mod(week / 4, 12) + 1) +
                                                              sep + Number(Mod(week, 4) + 1));
}

// The two arrows of the application's arrow set, moving outward one pixel every 4 ticks.
void TabArrows(const rt::Ref<vmf::DrawContext>& g, int32_t left, int32_t right, int32_t y) {
  auto app = AppManager::Instance();
  rt::Ref<vmf::SpriteSet> arrows = app && app->GlyphPack ? app->GlyphPack->GetSet(0) : nullptr;
  if (!arrows) return;  // no interface pack (a test without the packs)
  const int32_t s = Mod(G::FrameCounter / 4, 3);
  Layer::AddSprite(g, 1, left - s, y, arrows, 3, 16);
  Layer::AddSprite(g, 1, right + s, y, arrows, 1, 18);
}

// The list pointer of the list windows at visible row c.
void ListPointer(const rt::Ref<vmf::DrawContext>& g, int32_t c) {
  // c counts visible rows, not list entries: row 3 puts the pointer at y = 143. It sways up to two
  // units to the left, one step every five ticks.
  g->DrawRegion(G::PanelSheet, 66, 0, 16, 10, F(213 - Mod(G::FrameCounter / 5, 3)), F(95 + 16 * c));
}

// Copies the shared list position into the window, never the other way: with a top of 4 and a
// cursor on 2, Selection becomes 6. It has to run before rows are added to the touch layer,
// because their ids are built from w.PageTop while their contents come from G::MenuField14.
void MirrorRows(PopupWindow& w) {
  if (G::ListCursor != w.Selection - w.PageTop || w.PageTop != G::MenuField14) {
    w.PageTop = G::MenuField14;
    w.Selection = G::MenuField14 + G::ListCursor;
  }
}

rt::Ref<vmf::TouchRegionSpec> DragSpec(int32_t count, int32_t rows) {
  return Region::CreateFor(rt::Array<int32_t>({count, rows, 0x20000}))->SetFlags(4);
}

// ---------------------------------------------------------------- status window, tab 0

struct Counts {
  // best2 and best1 keep the highest G::BuildingsField05 of classes 2 and 1, and stay 0 when no
  // building qualifies.
  int32_t population = 0, buildings = 0, kinds = 0, roles = 0, goods = 0, best2 = 0, best1 = 0;
  int64_t profit = 0;
};

// Scans the tables anew on every paint of the first tab, so the figures need no upkeep elsewhere.
Counts CountTown() {
  Counts n;
  // Only a value of exactly 1 counts here, while DrawProgressTab and Holding accept 1 or more.
  for (int32_t a = 0; a < G::ActorHighWater; ++a)
    if (G::ActorActive[a] == 1) ++n.population;
  for (int32_t b = 0; b < G::BuildingSlots; ++b) {
    if (G::BuildingInUse[b] != 1) continue;
    const int32_t cls = G::BuildingKindClass[G::BuildingKind[b]];
    if (cls > 0 && cls != 5) ++n.buildings;
    // The order of the tests matters: a building in any state has been counted by now, but only
    // one in state 0 may set a best value.
    if (G::BuildingState[b] != 0) continue;
    if (cls == 2) n.best2 = std::max<int32_t>(n.best2, G::BuildingsField05[b]);
    if (cls == 1) n.best1 = std::max<int32_t>(n.best1, G::BuildingsField05[b]);
  }
  // A kind of class 2 counts once its unlock stage is above 2 or at least one of it is on record.
  // The stage is read by table row, the record by the kind's id.
  for (int32_t k = 0; k < G::BuildingKindCount; ++k)
    if (G::BuildingKindClass[k] == 2 &&
        (G::BuildingKindUnlockStage[k] > 2 || G::BuildingKindCounts[G::BuildingKindId[k]] >= 1))
      ++n.kinds;
  // Role counts are kept by role id.
  for (int32_t i = 0; i < G::RoleCount; ++i)
    if (G::RoleActorCounts[G::RoleId[i]] >= 1 && G::RoleId[i] > 4) ++n.roles;
  // And achievement counts by TableC id.
  for (int32_t r = 0; r < G::TableCCount; ++r)
    if (G::TableCCounts[G::TableCId[r]] > 0) ++n.goods;
  // Each of the seven ledger rows adds its first side less its second. The first is widened before
  // the subtraction, so neither the difference nor the sum is held to 32 bits.
  for (int32_t c = 0; c < 7; ++c) n.profit += int64_t{G::Ledger[c][0][0]} - G::Ledger[c][1][0];
  return n;
}

// In the wide-text languages most labels go through a text box with a limited width, which takes
// its colour as an argument; the others use the colour set by Label. The rows step by 19 from 97,
// the same grid on which DrawOverviewTab places the values.
void DrawLabels(const rt::Ref<vmf::DrawContext>& g) {
  static constexpr texts::Key kLeft[5] = {texts::StatusLabelA1, texts::StatusLabelA2, texts::StatusLabelA3,
                                          texts::StatusLabelA4, texts::StatusLabelA5};
  const bool wide = AppManager::IsWideTextLanguage();
  const int32_t colour = vmf::DrawContext::PackRgb(60, 100, 200);
  Label(g);
  for (int32_t i = 0; i < 5; ++i) {
    const int32_t y = 97 + 19 * i;
    if (wide) vmf::TextBox::DrawText(g, T(kLeft[i]), colour, 12, 0x20, 28, F(y), 48, 12);
    else BodyText(g, T(kLeft[i]), 17, 28, y);
  }
  BodyText(g, T(texts::StatusLabelB1), 17, 108, 97);
  if (wide) {
    vmf::TextBox::DrawText(g, T(texts::StatusLabelB2), colour, 12, 0x20, 108, 135, 34, 12);
    vmf::TextBox::DrawText(g, T(texts::StatusLabelB3), colour, 12, 0x20, 108, 154, 34, 12);
  } else {
    BodyText(g, T(texts::StatusLabelB2), 17, 108, 135);
    BodyText(g, T(texts::StatusLabelB3), 17, 108, 154);
  }
  BodyText(g, T(texts::StatusLabelB4), 17, 108, 173);
}

// Paints from back to front: plates, bars and highlight first, then labels, then the values from
// CountTown. Only the three rows at 114, 133 and 152 can be selected, so the cursor is expected to
// be 0 to 2.
void DrawOverviewTab(PopupWindow& w, const rt::Ref<vmf::DrawContext>& g, int32_t ratingFlag) {
  g->DrawRegion(G::TabSheet, 54, 59, 13, 14, 23, 69);
  Body(g);
  g->DrawString(G::TableMTextKey[G::CurrentMapId], 44, 70);
  g->SetColorRgb(255, 245, 255);
  for (int32_t i = 0; i < 5; ++i) g->FillRect(24, F(95 + 19 * i), 74, 18);
  // Both layouts end at the same right edge, 142 + 66 = 160 + 48 = 208; a language match only
  // moves the left edge in, leaving more room for the labels.
  const bool m = AppManager::IsLanguageMatch();
  const int32_t x = m ? 160 : 142, width = m ? 48 : 66, xp = m ? 202 : 208;
  Highlight(g);
  for (int32_t y : {114, 133, 152}) G::DrawBar(g, x, y, width, 17, G::TickCount);
  const int32_t c = G::ListCursor, t = Mod(G::FrameCounter / 5, 3);
  // Row 0 keeps the full span from 142 to 208 in both layouts, the same as its touch area below;
  // the other two follow x and width.
  if (c == 0) g->FillRect(142, 114, 66, 17);
  else g->FillRect(F(x), F(114 + 19 * c), F(width), 17);
  g->DrawRegion(G::PanelSheet, 66, 0, 16, 10, F((m ? 208 : 214) - t), F(118 + 19 * c));
  // This tab doesn't scroll. Clearing the top, which another tab may have moved, makes MirrorRows
  // set Selection to the cursor itself.
  G::MenuField14 = 0;
  MirrorRows(w);
  Layer::Add(g, 3, 142, 114, 66, 17, 0x20000);
  Layer::Add(g, 3, x, 133, width, 17, 0x20001);
  Layer::Add(g, 3, x, 152, width, 17, 0x20002);
  Label(g);
  BodyText(g, T(texts::StatusOverviewFooter), 2, 120, 198);
  DrawLabels(g);
  const Counts n = CountTown();
  Body(g);
  const rt::String stage = G::ProgressField36[G::GameStage];
  if (AppManager::IsWideTextLanguage()) {
    vmf::TextBox::DrawText(g, stage, vmf::DrawContext::PackRgb(30, 30, 30), 6, 0x22, 145, 70, 80, 12);
  } else {
    BodyText(g, stage, 2, 188, 70);
  }
  BodyText(g, WithNumber(texts::StatusNumber, n.population), 4, 94, 97);
  const int32_t plain[4] = {n.buildings, n.kinds, n.roles, n.goods};
  for (int32_t i = 0; i < 4; ++i) BodyText(g, Number(plain[i]), 4, 94, 116 + 19 * i);
  BodyText(g, GameScreenBase::FormatMoney(Unit(), n.profit), 4, xp, 116);
  G::DrawMoneyBox(g, 194, 137, n.best2, G::MoneyAlignRight, G::LevelOf(n.best2), ratingFlag);
  G::DrawMoneyBox(g, 194, 156, n.best1, G::MoneyAlignRight, G::LevelOf(n.best1), ratingFlag);
  // Rank 100 is still shown as a number; 101 and above become the unranked text.
  BodyText(g, G::Progress2288 > 100 ? T(texts::StatusUnranked) : WithNumber(texts::StatusRank, G::Progress2288), 4,
           202, 173);
}

// ---------------------------------------------------------------- tabs 1 to 3

// Active actors that hold any of the TableG ids.
int32_t Holding(std::initializer_list<int32_t> ids) {
  // The ids are turned into TableG rows first, since G::ActorsField36 is kept by row. An actor
  // with several of the ids counts once: holding both 4 and 7 adds 1, not 2.
  int32_t n = 0;
  for (int32_t a = 0; a < G::ActorHighWater; ++a) {
    if (G::ActorActive[a] < 1) continue;
    bool holds = false;
    for (int32_t id : ids) holds = holds || G::ActorsField36[a][G::TableGRowOfId[id]] > 0;
    if (holds) ++n;
  }
  return n;
}

void DrawProgressTab(const rt::Ref<vmf::DrawContext>& g) {
  Label(g);
  BodyText(g, T(texts::StatusValuesHeading), 17, 56, 70);
  BodyText(g, T(texts::StatusLimitHeading), 4, 202, 70);
  for (int32_t i = 0; i < 4; ++i) {
    // A full bar is 52 units wide, so a value of 30 with a limit of 40 fills 1560 / 40 = 39. It is
    // drawn over the empty bar, and a limit of zero leaves that one bare.
    const int32_t y = 101 + 18 * i, value = G::ProgressField41[i], limit = G::ProgressField42[i];
    g->DrawRegion(G::PanelSheet, 149, 91, 52, 8, 118, F(y));
    g->DrawRegion(G::PanelSheet, 149, 99, limit == 0 ? 0 : rt::MulWrap(value, 52) / limit, 8, 118, F(y));
    g->DrawRegion(G::TabSheet, 16 * i, 17, 16, 15, 32, F(y - 4));
    Body(g);
    g->DrawString(G::MenuItemsField03[i], 56, F(y - 3));
    G::DrawDigits(g, 110, y - 1, value, 0, 1, 1);
    G::DrawDigits(g, 202, y - 1, limit, 0, 1, 0);
  }
  Label(g);
  BodyText(g, T(texts::StatusShareA), 17, 32, 174);
  BodyText(g, T(texts::StatusShareB), 17, 132, 174);
  // Uses the same test for an active actor as Holding, so the two counts below are parts of this
  // one and neither share can pass 100 percent.
  int32_t active = 0;
  for (int32_t a = 0; a < G::ActorHighWater; ++a)
    if (G::ActorActive[a] >= 1) ++active;
  // The groups have no id in common, but an actor can hold ids of both and then counts in each, so
  // the two shares needn't add up to 100.
  const int32_t share1 = Holding({4, 5, 6, 7, 12}), share2 = Holding({8, 9, 10, 11});
  Body(g);
  const rt::String percent = T(texts::StatusPercent);
  // Without active actors the share is 0 rather than a division by zero. The result is cut, not
  // rounded: 7 of 9 shows 77.
  BodyText(g, Number(active == 0 ? 0 : rt::MulWrap(share1, 100) / active) + percent, 4, 120, 174);
  BodyText(g, Number(active == 0 ? 0 : rt::MulWrap(share2, 100) / active) + percent, 4, 204, 174);
  int32_t campaigns = 0;
  for (int32_t j = 0; j < G::TableJCount; ++j)
    if (G::TableJUnlock[j] >= 1 && G::TableJLevel[j] > 0) ++campaigns;
  BodyText(g, T(texts::StatusCampaigns), 17, 32, 198);
  BodyText(g, WithNumber(texts::StatusCampaignCount, campaigns), 4, 204, 198);
}

// MirrorRows comes first because the touch ids of the rows use w.PageTop. The bar and the pointer
// are painted before the texts, so the selected row's name lies on top of its highlight.
void DrawLogTab(PopupWindow& w, const rt::Ref<vmf::DrawContext>& g) {
  MirrorRows(w);
  Layer::AddLabeled(g, 12, 220, 86, 3, 107, 0x40000, DragSpec(G::MessageLogCount, 6));
  Label(g);
  BodyText(g, T(texts::StatusLogHeading), 17, 28, 70);
  Highlight(g);
  g->FillRect(24, F(93 + 16 * G::ListCursor), 189, 14);
  ListPointer(g, G::ListCursor);
  g->DrawRegion(G::TabSheet, 87, 35, 22, 20, 192, 66);
  for (int32_t k = 0; k < 6; ++k) {
    const int32_t y = 94 + 16 * k, index = G::MenuField14 + k;
    if (index >= G::MessageLogCount) continue;
    Layer::AddLabeled(g, 11, 24, y - 2, 189, 16, (k + w.PageTop) | 0x20000, Region::Acquire()->SetRect(20, 20, 0, 0));
    RowName(g);
    BodyText(g, G::MessageLogTextA[index], 17, 28, y);
  }
  const int32_t sel = G::MenuField14 + G::ListCursor;
  // The cursor can stand past the end of a short or empty log, so the date is read only when an
  // entry lies under it.
  if (sel < G::MessageLogCount) {
    Body(g);
    BodyText(g, DateText(G::MessageLogValue[sel]), 4, 186, 70);
    BodyText(g, T(texts::StatusLogFooter), 2, 120, 198);
  }
  if (G::MessageLogCount == 0) {
    RowName(g);
    BodyText(g, T(texts::StatusLogEmpty), 2, 120, 94);
  }
}

// Shows six roles from the shared top position. It isn't given the PopupWindow, so unlike the log
// tab it leaves w.PageTop and w.Selection as they were.
void DrawRolesTab(const rt::Ref<vmf::DrawContext>& g) {
  const int32_t count = G::RoleTableField11;  // the role list's count
  Body(g);
  BodyText(g, WithNumber(texts::StatusRoleCount, count), 17, 28, 70);
  BodyText(g, T(texts::StatusRolePayHeading), 17, 133, 70);
  BodyText(g, T(texts::StatusRoleStaffHeading), 4, 210, 70);
  Label(g);
  G::DrawScrollBar(g, 220, 86, 108, 6, G::MenuField14, count);
  Highlight(g);
  ListPointer(g, G::ListCursor);
  for (int32_t k = 0; k < 6; ++k) {
    const int32_t y = 94 + 16 * k, index = G::MenuField14 + k;
    if (index >= count) continue;
    // Three steps lead to the staff number: the list position gives a table row through
    // G::ProfileField15, the row gives a role id, and the id finds the count. The name and the
    // grade are read by row.
    const int32_t r = G::ProfileField15[index];
    RowName(g);
    BodyText(g, G::RoleTextKey[r], 17, 28, y);
    BodyText(g, GameScreenBase::FormatMoney(Unit(), G::RoleGrade[r]), 4, 157, y);
    BodyText(g, WithNumber(texts::StatusNumber, G::RoleActorCounts[G::RoleId[r]]), 4, 210, y);
  }
}

// ---------------------------------------------------------------- build list

int32_t Need(int32_t kind, int32_t col) { return G::GetLevelledValue(kind, col); }

// Compares the first four columns of the kind's needs with the town's values; a value equal to the
// need is enough. Column 4 is the price in money, which callers check for themselves.
bool Short(int32_t kind) {
  for (int32_t col = 0; col < 4; ++col)
    if (G::ProgressField41[col] < Need(kind, col)) return true;
  return false;
}

// b is the visible row. The caller makes sure that the top plus b lies within G::MenuEntryCount,
// as the entry is read here without a test.
void DrawListRow(PopupWindow& w, const rt::Ref<vmf::DrawContext>& g, int32_t b) {
  const int32_t y = 92 + 16 * b, e = G::MenuEntries[G::MenuField14 + b];
  Layer::AddLabeled(g, 11, 24, y, 189, 16, (b + w.PageTop) | 0x20000, Region::Acquire()->SetRect(20, 20, 0, 0));
  const int32_t icon = G::BuildingKindIcon[e];
  if (icon <= 6) g->DrawRegion(G::PanelSheet, 15 * icon + 1, 84, 15, 15, 24, F(y));
  // A reference, because painting changes the mark: 1 becomes 2 once the row has been on screen.
  // Both values show the badge, and rows scrolled out of view keep their 1.
  int8_t& mark = G::BuildingKindFlagA[e];
  if (mark == 1 || mark == 2) {
    if (mark == 1) mark = 2;
    G::DrawBlinkBadge(g, 0, y + 1);
  }
  // One missing value or too little money is enough to turn the name red; DrawStatusLine tells
  // which of the two it is.
  if (Short(e) || G::Money < Need(e, 4)) g->SetColorRgb(255, 30, 30);
  else RowName(g);
  g->DrawStringStyled(Adjust(texts::StatusListNameSpec), GameScreenBase::GetText(G::BuildingKindTextKey[e]), 46, F(y + 2));
  if (G::MenuField13 == 1) {
    for (int32_t col = 0; col < 4; ++col) {
      const int32_t need = Need(e, col);
      // A need of zero leaves its column blank. The last argument is 2 for a need the town falls
      // short of and 1 for one it meets.
      if (need > 0) G::DrawDigits(g, 126 + 28 * col, y + 4, need, 0, 1, G::ProgressField41[col] < need ? 2 : 1);
    }
  } else if (G::MenuField13 == 0) {
    // Levels are stored from 0 and shown from 1.
    BodyText(g, WithNumber(texts::StatusListLevel, G::BuildingKindLevel[e] + 1), 17, 122, y + 2);
    BodyText(g, GameScreenBase::FormatMoney(Unit(), Need(e, 4)), 4, 210, y + 2);
  }
}

// The bottom line has two uses. While G::RefusalTimer is at 1 or more it shows why a build was
// refused; otherwise it gives advice on the selected kind, or the empty-list text when there are
// no entries.
void DrawStatusLine(const rt::Ref<vmf::DrawContext>& g, int32_t sel) {
  if (G::RefusalTimer < 1) {
    if (sel < G::MenuEntryCount) {
      const int32_t e = G::MenuEntries[sel];
      texts::Key advice = texts::StatusListCanBuild;
      // Money is tested first, so a kind that fails on both counts shows only the money advice.
      if (G::Money < Need(e, 4)) advice = texts::StatusListNoMoney;
      else if (Short(e)) advice = texts::StatusListNotQualified;
      if (advice.Index == texts::StatusListCanBuild.Index) g->SetColorRgb(0, 36, 170);
      else g->SetColorRgb(235, 26, 39);
      BodyText(g, T(advice), 2, 120, 198);
    }
    if (G::MenuEntryCount == 0) {
      RowName(g);
      BodyText(g, T(texts::StatusListEmpty), 2, 120, 94);
    }
    return;
  }
  // The timer goes down by one per paint, so the notice lasts a number of paints, not a span of
  // time. A timer of 10 shows it in ten paints, the last of them with t at 0. A second call within
  // one paint would halve that.
  const int32_t t = G::RefusalTimer = G::RefusalTimer - 1;
  g->SetColorRgb(205, 26, 39);
  g->DrawRegion(G::PanelSheet, 101, 11, 6, 14, 48, F(198 - Mod(t / 5, 2)));
  // Codes from 1 up name the missing value, shifted by one: code 3 reads G::MenuItemsField03[2].
  // Code 0 stands for money, and a negative code leaves only the icon.
  const int32_t code = G::RefusalReason;
  if (code > 0) {
    const rt::String name = GameScreenBase::GetText(G::MenuItemsField03[code - 1]);
    BodyText(g, GameScreenBase::FormatText(T(texts::StatusListMissing), name), 17, 60, 198);
  } else if (code == 0) {
    BodyText(g, T(texts::StatusListMissingMoney), 17, 60, 198);
  }
}

}  // namespace

// G::ListTop is the tab here, 0 to 3, and the title shows it from 1. A value outside that range
// draws the frame and an empty panel. The title's room lies between the same two x positions as
// the arrows, so a change to one pair needs the other.
void InGameMenuPainter::DrawStatusWindow(PopupWindow& w, const Ctx& g, const PaintArgs& a) {
  const rt::String title = Title(GameScreenBase::FormatText(T(texts::StatusTitle), G::ProgressField30), G::ListTop + 1,
                                 T(texts::StatusTitleSuffix));
  G::DrawWindowFrame(g, 220, 170, 11, title, TitleRoomBetween(24, 216));
  TabArrows(g, 24, 216, 53);
  G::DrawPanel(g, 17, 85, 219, 195);
  BeginBody(g);
  switch (G::ListTop) {
    case 0: DrawOverviewTab(w, g, a.moneyMode == 1 ? 1 : 0); break;
    case 1: DrawProgressTab(g); break;
    case 2: DrawLogTab(w, g); break;
    case 3: DrawRolesTab(g); break;
    default: break;
  }
  EndBody(g);
}

// Tab 0 lists level and price, tab 1 the four needs; both share the rows, the cursor and the
// bottom line. MirrorRows runs before the rows are added, and DrawStatusLine is called once, since
// it also counts down the refusal notice.
void InGameMenuPainter::DrawBuildList(PopupWindow& w, const Ctx& g, const PaintArgs&) {
  const int32_t tab = G::MenuField13;
  G::DrawWindowFrame(g, 220, 170, 11, Title(T(texts::StatusListTitle), tab + 1, T(texts::StatusListTitleSuffix)),
                     TitleRoomBetween(30, 210));
  G::DrawPanel(g, 17, 85, 219, 179);
  TabArrows(g, 30, 210, 53);
  BeginBody(g);
  g->DrawRegion(G::TabSheet, 54, 59, 13, 14, 25, 69);
  Label(g);
  if (tab == 1) {
    g->DrawStringStyled(Adjust(texts::StatusListNeedsSpec), T(texts::StatusListNeedsHeading), 46, 70);
    for (int32_t i = 0; i < 4; ++i) g->DrawRegion(G::TabSheet, 16 * i, 17, 16, 15, F(110 + 28 * i), 68);
  } else if (tab == 0) {
    g->DrawStringStyled(Adjust(texts::StatusListNameSpec), T(texts::StatusListKindHeading), 46, 70);
    BodyText(g, T(texts::StatusListCostHeading), 4, 210, 70);
  }
  MirrorRows(w);
  Layer::AddLabeled(g, 12, 220, 86, 3, 91, 0x40000, DragSpec(G::MenuEntryCount, 5));
  Highlight(g);
  g->FillRect(24, F(93 + 16 * G::ListCursor), 189, 14);
  ListPointer(g, G::ListCursor);
  const int32_t sel = G::MenuField14 + G::ListCursor;
  // The line below the list shows what the town has, each figure in the column where DrawListRow
  // puts the need on tab 1, and marks those too low for the selected kind.
  for (int32_t col = 0; col < 4; ++col) {
    const int32_t have = G::ProgressField41[col];
    // The cursor is checked first, so G::MenuEntries isn't read past its count when the list is
    // short or empty.
    const bool shortHere = sel < G::MenuEntryCount && have < Need(G::MenuEntries[sel], col);
    if (shortHere) g->SetColorRgb(235, 26, 39);
    else g->SetColorRgb(0, 36, 170);
    if (sel < G::MenuEntryCount) G::DrawDigits(g, 126 + 28 * col, 184, have, 0, 1, shortHere ? 2 : 1);
  }
  for (int32_t b = 0; b < 5; ++b)
    if (G::MenuField14 + b < G::MenuEntryCount) DrawListRow(w, g, b);
  Label(g);
  g->DrawStringStyled(Adjust(texts::StatusListCaptionSpec), T(texts::StatusListCaption), 38, 182);
  DrawStatusLine(g, sel);
  EndBody(g);
}

void InGameMenuPainter::DrawMessageWindow(PopupWindow&, const Ctx& g, const PaintArgs&) {
  // A negative G::NoticeStyle falls back to entry 0, as e is used as an index into the message log
  // for both the kind and the date.
  const int32_t e = std::max(G::NoticeStyle, 0);
  // Six lines fill a page and a started page counts: 12 lines give 11 / 6 + 1 = 2 and 13 give 3.
  // With no lines, -1 / 6 is 0 in C++, so there is still one page.
  const int32_t pages = (G::NoticeLineCount - 1) / 6 + 1;
  const rt::String heading = T(G::MessageLogKind[e] == 0 ? texts::StatusMessageNews : texts::StatusMessageAlert);
  G::DrawWindowFrame(g, 192, 186, 11,
                     Title(heading, G::NoticeScroll + 1, T(texts::StatusMessagePageOf) + Number(pages)),
                     TitleRoomBetween(36, 204));
  Layer::AddFullScreen(2);
  TabArrows(g, 36, 204, 45);
  G::DrawPanel(g, 31, 90, 209, 216);
  g->DrawRegion(G::FrameImages[0], 0, 170, 187, 28, 27, 60);
  // The lines keep the paint's own style: they were wrapped in it.
  Body(g);
  BodyText(g, DateText(G::MessageLogValue[e]), 2, 120, 68);
  for (int32_t k = 0; k < 6; ++k) {
    const int32_t index = 6 * G::NoticeScroll + k;
    if (index < G::NoticeLineCount) g->DrawString(G::NoticeLines[index], 42, F(102 + 18 * k));
  }
}

}  // namespace game
