// The building detail window (menu state 10): the set-up every paint makes, the overview page by
// the building's class, the kind page, the goods pages and the staff pages; and the kind detail
// window (menu state 35) with the kind block they share.
#include "framework/text/language.h"
#include "game/painters/in_game_menu_painter.h"
#include "game/painters/painter_kit.h"
#include "game/windows/menu_helpers.h"

namespace game {

using namespace painters;

namespace {

using Ref = rt::Ref<vmf::DrawContext>;

// The record's names for the lists' counts and the page limit the handler reads.
int32_t& GoodsCount() { return G::ViewField24; }
int32_t& StaffCount() { return G::RoleTableField11; }
int32_t& PageCount() { return G::MenuField30; }

// The windows' plain texts stand at the body size; the frame's title keeps its own.
class BodySize {
 public:
  // SetFontSize stacks a style on the context and the destructor takes it off with PopStyle. The
  // two calls must stay paired, or the size would carry over into whatever is painted next.
  explicit BodySize(const Ref& g) : g_(g) { g_->SetFontSize(Adjust(texts::BldBodySpec)->GetValue()); }
  ~BodySize() { g_->PopStyle(); }
  // A copy would pop the style a second time, so the guard cannot be copied.
  BodySize(const BodySize&) = delete;
  BodySize& operator=(const BodySize&) = delete;

 private:
  // Held by reference, so the caller's handle has to outlive the guard; both painters pass their
  // own parameter.
  const Ref& g_;
};

void Label(const Ref& g) { g->SetColorRgb(60, 100, 200); }
void Body(const Ref& g) { g->SetColorRgb(30, 30, 30); }

// The window's standard body style.
void Styled(const Ref& g, const rt::String& text, int32_t anchor, int32_t x, int32_t y) {
  // The style travels with this call, whereas Plain writes in the size the context has at the
  // moment and so depends on a live BodySize in the painter.
  g->DrawStringCore(Adjust(texts::BldBodySpec), text, anchor, F(x), F(y));
}
void Plain(const Ref& g, const rt::String& text, int32_t anchor, int32_t x, int32_t y) {
  g->DrawStringAnchored(text, anchor, F(x), F(y));
}
rt::String Money(int64_t amount) { return GameScreenBase::FormatMoney(T(texts::PaintMoneyUnit), amount); }
rt::String Upkeep(int32_t kind) {
  return GameScreenBase::FormatText(T(texts::BldUpkeepValue), Money(G::BuildingKindUpkeep[kind]));
}

// Fills two compact lists of row numbers for one building. The counts are set to 0 first because
// they double as write positions: rows 0, 3 and 5 with goods give ViewField15 = 0, 3, 5 and a
// count of 3. Entries past a count keep old values, so readers must check their index against it.
void RebuildLists(int32_t slot) {
  GoodsCount() = 0;
  for (int32_t r = 0; r < G::TableCCount; ++r)
    if (G::BuildingsField16[slot][r] >= 1) G::ViewField15[GoodsCount()++] = r;
  StaffCount() = 0;
  for (int32_t r = 0; r < G::RoleCount; ++r)
    if (G::RoleTableField06[r] == 1 && G::RoleTableField08[r] == slot) G::ProfileField15[StaffCount()++] = r;
}

// Class 2 has the overview, the kind page and at least one goods page; class 3 has the overview
// and at least one staff page. Integer division cuts toward zero, so 0 to 6 goods give 3 pages and
// 7 give 4, while 0 to 12 staff give 2 and 13 give 3.
int32_t PagesOf(int32_t kindClass) {
  if (kindClass == 2) return (GoodsCount() - 1) / 6 + 3;
  if (kindClass == 3) return (StaffCount() - 1) / 12 + 2;
  return 1;
}

void DrawClass2(const Ref& g, int32_t slot, int32_t kind) {
  g->SetColorRgb(224, 255, 224);
  g->FillRect(114, 94, 95, 16);
  g->FillRect(114, 111, 95, 54);
  Label(g);
  g->DrawStringStyled(Adjust(texts::BldPriceSpec), T(texts::BldPrice), 96, 70);
  g->DrawStringStyled(Adjust(texts::BldProfitSpec), T(texts::BldProfit), 120, 96);
  const int32_t profit = G::BuildingsField01[slot];
  if (profit < 0) g->SetColorRgb(255, 30, 30);
  else Body(g);
  g->DrawStringCore(Adjust(texts::BldProfitValueSpec), Money(profit), 4, 204, 96);
  Body(g);
  const int32_t base = G::TableEGridB[kind][0], now = G::ComputeRank(slot);
  // An unchanged price is one amount in the body style, ending at 204; a changed one prints both
  // amounts, so it has its own style and ends 12 pixels further right.
  if (base == now) Styled(g, InGameMenuPainter::BuildingPriceText(base, now), 4, 204, 70);
  else g->DrawStringCore(Adjust(texts::BldPriceNowSpec), InGameMenuPainter::BuildingPriceText(base, now), 4, 216, 70);
  g->SetColorRgb(255, 177, 159);
  g->FillRect(114, 172, 95, 14);
  g->DrawRegion(G::PanelSheet, 66, 0, 16, 10, F(203 + (G::FrameCounter / 5) % 3), 174);
  // The registered area repeats the rectangle filled above, so the two must be moved together.
  Layer::Add(g, 3, 114, 172, 95, 14, 0x20000);
  Body(g);
  Plain(g, T(texts::BldItemsButton), 2, 161, 173);
  Label(g);
  Plain(g, T(texts::BldItemsNote), 2, 120, 198);
  const int32_t level = G::BuildingKindLevel[kind];
  if (level > 3) {
    g->DrawString(T(texts::BldTopLevel), 120, 124);
    g->DrawStringStyled(Adjust(texts::BldTopLevelSpec), T(texts::BldTopLevelNote), 120, 140);
  } else {
    g->DrawStringStyled(Adjust(texts::BldBodySpec), T(texts::BldNextLevel), 120, 118);
    g->DrawString(T(texts::BldPointsLeft), 120, 146);
    // The grid holds running totals, so a level's share is the difference of two neighbours; level
    // 0 counts from 0 because no entry precedes the first. With totals 10 and 30, level 1 and 18
    // points: prev is 10, step 20, done 8, and 12 points are left.
    const int32_t prev = level >= 1 ? G::TableEGridA[kind][level - 1] : 0;
    const int32_t step = G::TableEGridA[kind][level] - prev, done = G::BuildingKindTableField04[kind] - prev;
    Body(g);
    Plain(g, WithNumber(texts::BldPoints, step - done), 4, 204, 146);
    g->DrawRegion(G::PanelSheet, 149, 61, 86, 7, 118, 133);
    // The filled part is done / step of the 86-pixel bar: 8 of 20 gives 688 / 20 = 34. A step of 0
    // draws no width and avoids the division.
    g->DrawRegion(G::PanelSheet, 149, 69, step == 0 ? 0 : rt::MulWrap(done, 86) / step, 7, 118, 133);
  }
  Label(g);
  g->DrawString(T(texts::BldNearby), 34, 172);
  G::DrawDigits(g, 98, 173, G::BuildCandidateList(slot), 0, 1, 0);
}

void DrawClass3(const Ref& g, int32_t kind) {
  Label(g);
  g->DrawString(T(texts::BldUpkeep), 120, 100);
  g->DrawString(T(texts::BldStaff), 120, 132);
  Body(g);
  Plain(g, Upkeep(kind), 4, 210, 100);
  // This number is the staff list's count, so RebuildLists must already have run for the same
  // building in this paint.
  Plain(g, WithNumber(texts::BldStaffCount, StaffCount()), 4, 210, 148);
  Plain(g, T(texts::BldStaffNoteA), 2, 120, 176);
  Plain(g, T(texts::BldStaffNoteB), 2, 120, 198);
}

void DrawAge(const Ref& g, int32_t slot, int32_t kind) {
  Label(g);
  g->DrawString(T(texts::BldAge), 120, 70);
  Body(g);
  // Ages are weeks, 4 to a month and 48 to a year, with the remainder dropped. Age 0 shows as
  // month 1, 47 as month 12, 48 as year 1 and 100 as year 2.
  const int32_t age = G::Week - G::BuildingsField03[slot];
  Plain(g, age > 47 ? WithNumber(texts::BldAgeYears, age / 48) : WithNumber(texts::BldAgeMonths, age / 4 + 1), 4,
         210, 70);
  Label(g);
  g->DrawString(T(texts::BldEffects), 132, 100);
  Body(g);
  g->DrawString(T(texts::BldRating), 150, 120);
  g->DrawString(T(texts::BldNearby), 150, 140);
  const int32_t frame = 9 * ((G::FrameCounter / 10) % 3);
  if (G::TableEGridB[kind][0] > 0) g->DrawRegion(G::TabSheet, frame, 124, 9, 12, 180, 120);
  if (G::TableEParamBonus[kind][2][0] > 0) g->DrawRegion(G::TabSheet, frame, 124, 9, 12, 180, 140);
  // One extra bonus of at least 1 among the four is enough to choose the first note.
  bool extra = false;
  for (int32_t i = 0; i < 4; ++i) extra = extra || G::TableEExtraBonus[kind][i][0] >= 1;
  Plain(g, T(extra ? texts::BldParkNoteA : texts::BldParkNoteB), 2, 120, 176);
  // A negative bonus names no item: the texts start at 0.
  const int32_t bonus = G::TableEParamBonus[kind][0][0];
  if (bonus >= 0 && bonus <= 3) {
    Plain(g, GameScreenBase::FormatText(T(texts::BldParkBonus), GameScreenBase::GetText(G::MenuItemsField02[bonus])),
           2, 120, 198);
  }
}

// The class decides the body first, then the kind's id; returns the preview's x.
int32_t DrawOverviewBody(const Ref& g, int32_t slot, int32_t kind) {
  const int32_t kindClass = G::BuildingKindClass[kind], id = G::BuildingKindId[kind];
  const auto notes = [&g](texts::Key first, texts::Key second) {
    Body(g);
    Plain(g, T(first), 2, 120, 176);
    Plain(g, T(second), 2, 120, 198);
  };
  if (kindClass == 2) {
    DrawClass2(g, slot, kind);
    return 41;
  }
  if (kindClass == 3) {
    DrawClass3(g, kind);
    return 41;
  }
  if (kindClass == 4) {
    notes(texts::BldGateNoteA, texts::BldGateNoteB);
    return 84;
  }
  // Tested ahead of class 5, so a class 5 kind with id 81 gets these notes and not the age body.
  if (id == 81) {
    notes(texts::BldTowerNoteA, texts::BldTowerNoteB);
    return 84;
  }
  if (kindClass == 5) {
    DrawAge(g, slot, kind);
    return 41;
  }
  if (id == 28) {
    Body(g);
    Plain(g, T(texts::BldBoardNote), 2, 120, 176);
    return 84;
  }
  return 41;
}

void DrawFirstPage(const Ref& g, int32_t slot, int32_t kind, int32_t ratingFlag) {
  g->SetColorRgb(90, 50, 30);
  g->DrawStringStyled(Adjust(texts::BldNameSpec), G::BuildingName[slot], 26, 70);
  // The body comes before the preview because its result places the preview. 41 puts the box at 28
  // to 108, clear of the body's column from 114 on; 84 puts it at 71 to 151, which suits the
  // bodies that write just notes below it.
  const int32_t a = DrawOverviewBody(g, slot, kind);
  g->SetColorRgb(255, 255, 220);
  g->FillRect(F(a - 13), 94, 81, 53);
  g->FillRect(F(a - 13), 148, 81, 17);
  Label(g);
  g->DrawString(T(texts::BldRating), F(a - 7), 150);
  const int32_t v = G::GetTileBuildingInfo(G::BuildingRow[slot], G::BuildingCol[slot]);
  G::DrawMoneyBox(g, a + 57, 151, v, G::MoneyAlignRight, G::LevelOf(v), ratingFlag);
  // Keeps the sprite inside its box; the clip has to be reset afterwards or it would cut later
  // drawing.
  g->ClipRect(F(a - 13), 94, 81, 53);
  const int32_t fp = G::BuildingKindFootprint[kind];
  // The footprint shifts the sprite within the box: 1 moves it 15 right, 2 moves it 15 left, 3
  // moves it 12 down. With a = 41 and footprint 3 it is drawn at (41, 125).
  G::DrawKindSpriteAt(g, a + (fp == 1 ? 15 : fp == 2 ? -15 : 0), 113 + (fp == 3 ? 12 : 0), kind);
  g->ResetClip();
}

// The parameters of kind k, its profile and upkeep caption; the page's own lines come first.
void DrawKindBlock(const Ref& g, int32_t k, bool detailWindow) {
  Label(g);
  Plain(g, T(texts::BldParams), 4, 104, 98);
  Body(g);
  const int32_t p = G::BuildingKindIcon[k];
  // Profiles below 6 have an icon, cut at 15 * p + 1 (p = 2 gives 31), and their text starts at 51
  // instead of 30 to leave room for it.
  if (p < 6) {
    Styled(g, G::ProfileTexts[p], 17, 51, 198);
    g->DrawRegion(G::PanelSheet, 15 * p + 1, 84, 15, 15, 32, 197);
  } else if (detailWindow) {
    g->DrawString(G::ProfileTexts[p], 30, 198);
  } else {
    Styled(g, G::ProfileTexts[p], 17, 30, 198);
  }
  Label(g);
  Styled(g, T(texts::BldUpkeep), 17, 124, 198);
  // Parameters 0 to 3 are shown as marks, and 4 to 7 further down as rows of icons. The upkeep
  // amount beside the caption is left to the callers, which draw it in different styles.
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t y = 118 + 18 * i;
    G::DrawTabAt(g, 32, y - 4, i);
    G::DrawMark(g, 72, y, G::StepBonus(G::GetKindParam(k, i)));
  }
  g->DrawString(T(texts::BldExtras), 124, 98);
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t n = G::GetKindParam(k, i + 4);
    // With i = 1 and n = 3 the icons stand at x 122, 138 and 154 on y 132; a count of 0 leaves the
    // row empty.
    for (int32_t j = 0; j < n; ++j) g->DrawRegion(G::TabSheet, 16 * i, 16, 16, 16, F(122 + 16 * j), F(114 + 18 * i));
  }
}

void DrawKindPage(const Ref& g, int32_t slot, int32_t kind) {
  // DrawKindDetail takes its kind from this field, so the page leaves the shown kind there.
  G::ViewField18 = kind;
  Body(g);
  g->DrawStringCore(Adjust(texts::BldUpkeepSpec), Upkeep(kind), 4, 210, 198);
  const bool wide = AppManager::IsWideTextLanguage();
  if (wide) G::SetColorAlpha(1, 0.8f);
  G::DrawTypeBadge(g, 0, 107, 69);
  // Puts the colour factor back, so the change made for the badge does not reach the texts that
  // follow.
  if (wide) G::SetColorAlpha(0, 1);
  g->DrawString(T(texts::BldVisits), 32, 70);
  const int32_t visits = G::BuildingsField10[slot], c = G::BuildingsField11[slot];
  g->DrawStringStyled(Adjust(texts::BldVisitsSpec), WithNumber(texts::BldVisitCount, visits), 74, 70);
  if (vmf::Language::GetCode() == T(texts::BldCountWordLanguage)) {
    Plain(g, WithNumber(texts::BldRegulars, c), 4, 188, 70);
  } else {
    g->DrawStringCore(Adjust(texts::BldRegularsSpec), InGameMenuPainter::RegularsText(c), 4, 182, 70);
  }
  // Without visits there is no share to show and the division is skipped. The percentage is cut,
  // not rounded: 1 of 3 shows 33.
  if (visits > 0) Plain(g, Number(rt::MulWrap(c, 100) / visits) + T(texts::BldPercent), 4, 218, 70);
  DrawKindBlock(g, kind, false);
}

// The list pages' footer: the total, or the empty list's note.
void DrawFooter(const Ref& g, int32_t count, texts::Key total, texts::Key empty) {
  if (count > 0) {
    Label(g);
    Plain(g, WithNumber(total, count), 2, 120, 198);
  } else {
    g->SetColorRgb(70, 50, 90);
    Plain(g, T(empty), 2, 120, 94);
  }
}

void DrawGoodsPage(const Ref& g, int32_t page) {
  Label(g);
  g->DrawStringStyled(Adjust(texts::BldGoodsSpec), T(texts::BldGoods), 28, 70);
  g->DrawStringCore(Adjust(texts::BldBonusSpec), T(texts::BldBonus), 2, 124, 70);
  Styled(g, T(texts::BldPrice), 2, 192, 70);
  Body(g);
  for (int32_t k = 0; k < 6; ++k) {
    // Goods start on page 2, so page 2 covers entries 0 to 5 and page 3 entries 6 to 11; the check
    // below leaves the unused lines of the last page blank.
    const int32_t index = (page - 2) * 6 + k, y = 96 + 16 * k;
    if (index >= GoodsCount()) continue;
    const int32_t r = G::ViewField15[index];
    g->DrawStringStyled(Adjust(texts::BldNameSpec), G::TableCTextKey[r], 28, F(y));
    g->DrawStringCore(Adjust(texts::BldAmountSpec), WithNumber(texts::BldAmount, G::TableCTotalBonus[r]), 4, 146, F(y));
    Styled(g, WithNumber(texts::BldAmount, G::TableCAmount[r]), 4, 212, y);
  }
  DrawFooter(g, GoodsCount(), texts::BldGoodsTotal, texts::BldGoodsNone);
}

void DrawStaffPage(const Ref& g, int32_t page) {
  Label(g);
  Plain(g, T(texts::BldStaff), 2, 120, 70);
  Body(g);
  for (int32_t k = 0; k < 12; ++k) {
    const int32_t index = (page - 1) * 12 + k;
    if (index >= StaffCount()) continue;
    // Two names to a line, even places on the left and odd on the right: k = 5 lands at (122,
    // 128).
    g->DrawString(G::RoleTextKey[G::ProfileField15[index]], F(k % 2 == 0 ? 28 : 122), F(96 + 16 * (k / 2)));
  }
  DrawFooter(g, StaffCount(), texts::BldStaffTotal, texts::BldStaffNone);
}

}  // namespace

rt::String InGameMenuPainter::BuildingPriceText(int32_t base, int32_t now) {
  return base == now ? Money(base) : Money(base) + T(texts::BldPriceJoin) + Money(now);
}

rt::String InGameMenuPainter::RegularsText(int32_t count) {
  return Number(count) + T(count == 1 ? texts::BldRegularOne : texts::BldRegularMany);
}

void InGameMenuPainter::DrawBuildingDetail(PopupWindow& w, const Ctx& g, const PaintArgs& a) {
  // The map's selection may move off the building while the window is open (the cursor left it):
  // the window then keeps the building it showed rather than fail every paint.
  const int32_t slot = menu::ShownBuilding();
  if (slot < 0) return;
  const int32_t kind = G::BuildingKind[slot];
  const int32_t kindClass = G::BuildingKindClass[kind];
  RebuildLists(slot);
  // Needs the fresh counts from RebuildLists, and must itself come before the strip below, which
  // is given the page count.
  PageCount() = PagesOf(kindClass);
  const rt::String separator = T(texts::BldTitleSeparator);
  rt::String title = T(texts::BldTitle) + separator + GameScreenBase::GetText(G::BuildingKindTextKey[kind]);
  // Levels are stored from 0 and shown from 1.
  if (kindClass == 2) title = title + separator + WithNumber(texts::BldLevel, G::BuildingKindLevel[kind] + 1);
  G::DrawWindowFrame(g, 220, 170, 11, title);
  G::DrawPanel(g, 17, 85, 219, 195);
  // Made after the frame, and undone on each way out below, including the early return for the
  // first page.
  const BodySize size(g);
  // Selection is kept equal to PageTop plus the cursor. When the globals have moved, the window
  // follows them: page 2 with cursor 1 gives PageTop 2 and Selection 3.
  if (G::ListCursor != w.Selection - w.PageTop || w.PageTop != G::MenuField14) {
    w.PageTop = G::MenuField14;
    w.Selection = G::MenuField14 + G::ListCursor;
  }
  Layer::AddLabeled(g, 12, 220, 85, 3, 110, 0x40000,
                    Region::CreateFor(rt::Array<int32_t>({PageCount(), 1, 0x20000}))->SetFlags(4));
  const int32_t page = G::MenuField14;
  // Page 0 is the overview for all classes; beyond it only classes 2 and 3 have content, which
  // agrees with PagesOf giving the others a single page.
  if (page == 0) return DrawFirstPage(g, slot, kind, a.moneyMode == 1 ? 1 : 0);
  if (kindClass == 2) {
    if (page == 1) DrawKindPage(g, slot, kind);
    else DrawGoodsPage(g, page);
  } else if (kindClass == 3) {
    DrawStaffPage(g, page);
  }
}

void InGameMenuPainter::DrawKindDetail(PopupWindow&, const Ctx& g, const PaintArgs&) {
  const int32_t k = G::ViewField18;
  G::DrawWindowFrame(g, 220, 170, 11, Key(texts::BldTitle));
  G::DrawPanel(g, 17, 85, 219, 195);
  const BodySize size(g);
  Body(g);
  const rt::String name = GameScreenBase::GetText(G::BuildingKindTextKey[k]) + T(texts::BldFieldSeparator) +
                          Number(G::BuildingKindLevel[k] + 1);
  Plain(g, GameScreenBase::FormatText(T(texts::BldKindHeading), name), 2, 120, 70);
  g->DrawStringCore(Adjust(texts::BldKindUpkeepSpec), Upkeep(k), 4, 210, 198);
  DrawKindBlock(g, k, true);
}

}  // namespace game
