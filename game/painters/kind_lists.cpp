// The building kind list (menu state 17) over two pages, the buildings of one kind (18) and the
// character list (19) over three pages with the list's averages in the footer.
#include <algorithm>
#include <array>

#include "game/painters/in_game_menu_painter.h"
#include "game/painters/list_scaffold.h"
#include "game/painters/painter_kit.h"

namespace game {

using namespace painters;

namespace {

using Ref = rt::Ref<vmf::DrawContext>;

// These three set the colour for what is drawn next and nothing restores it, so the order of
// colour call and text matters throughout the painters below.
void Body(const Ref& g) { g->SetColorRgb(30, 30, 30); }
void Label(const Ref& g) { g->SetColorRgb(60, 100, 200); }
void Name(const Ref& g) { g->SetColorRgb(70, 50, 90); }
// Money in blue, or red below zero.
void Signed(const Ref& g, int32_t value) {
  if (value < 0) g->SetColorRgb(205, 26, 39);
  else g->SetColorRgb(0, 36, 170);
}

rt::String Money(int64_t value) { return GameScreenBase::FormatMoney(T(texts::PaintMoneyUnit), value); }

void Styled(const Ref& g, texts::Key adjust, const rt::String& text, int32_t x, int32_t y) {
  g->DrawStringStyled(Adjust(adjust), text, F(x), F(y));
}
// Anchor 4 makes x the right edge, which lines up columns of figures, and anchor 2 makes it the
// centre.
void Anchored(const Ref& g, texts::Key adjust, const rt::String& text, int32_t anchor, int32_t x, int32_t y) {
  g->DrawStringCore(Adjust(adjust), text, anchor, F(x), F(y));
}
// A name in the common adjustment, made smaller or cut where it would run into the next column.
void Fitted(const Ref& g, const rt::String& text, int32_t x, int32_t y, int32_t width) {
  DrawFitted(g, text, Adjust(texts::PaintKindListSpecA)->GetValue(), x, y, width);
}

// A money mode other than 1 is passed on as 0, and the level shown is derived from the value
// itself.
void MoneyBox(const Ref& g, int32_t x, int32_t y, int32_t value, int32_t moneyMode) {
  G::DrawMoneyBox(g, x, y, value, G::MoneyAlignRight, G::LevelOf(value), moneyMode == 1 ? 1 : 0);
}

// The title of a paged list: its name, the page and the page count.
rt::String PagedTitle(const rt::String& name, texts::Key pages) {
  // ListTop is the page, counted from 0, so page 0 reads as 1. The scroll position within the list
  // is kept apart in MenuField14.
  return name + T(texts::PaintListJoin) + Number(G::ListTop + 1) + T(pages);
}

// The sums the character list's footer averages, over the listed actors that are active.
struct ActorSums {
  // The sums are 64 bits wide, so adding many 32-bit amounts does not overflow before the
  // division.
  int64_t fees = 0, pay = 0, ratings = 0;
  std::array<int64_t, 4> params{};
};

// Walks the whole list and not just the rows in view, so scrolling leaves the averages unchanged.
ActorSums SumListedActors() {
  ActorSums s;
  for (int32_t i = 0; i < G::UiTextField04; ++i) {
    const int32_t a = G::UiTextField05[i];
    if (G::ActorActive[a] != 1) continue;
    const int32_t c = G::ActorCharacter[a];
    // The fee comes from the role's row, reached through the character, while the pay belongs to
    // the actor itself.
    s.fees += G::RoleGrade[G::CharacterFlag[c]];
    s.pay += G::ActorsField20[a];
    // An actor without a workplace has no rating to add.
    if (G::ActorsField13[a] >= 0) s.ratings += G::BuildingsField05[G::ActorsField13[a]];
    for (int32_t m = 0; m < 4; ++m) s.params[m] += G::GetCharacterParam(c, m);
  }
  return s;
}

// An empty list gives 0 instead of a division by zero. The fraction is dropped, so 100 over 3
// gives 33.
int32_t Average(int64_t sum, int32_t n) { return n == 0 ? 0 : static_cast<int32_t>(sum / n); }

// Draws the column headings at y 70 as well as the footer at y 198, both chosen by page, so a new
// column needs a matching entry here and in DrawCharacterRow.
void DrawCharacterFooter(const Ref& g, int32_t page, int32_t n, int32_t moneyMode) {
  Label(g);
  if (G::MenuCursor == 0) {
    Styled(g, texts::PaintCharListSpecJ, T(texts::PaintCharListFooter), 48, 198);
  } else {
    Anchored(g, texts::PaintKindListSpecA,
             GameScreenBase::GetText(G::TableJTextKey[G::TableJListRow]) + T(texts::PaintCharListPlanFooter), 2, 120,
             198);
  }
  // Averages belong to the plain list. With MenuCursor set, the footer names a TableJ entry across
  // the same line, and figures there would overlap it.
  const bool averages = G::MenuCursor == 0 && n > 0;
  const ActorSums s = SumListedActors();
  switch (page) {
    case 0:
      Styled(g, texts::PaintKindListSpecA, WithNumber(texts::PaintCharListCount, n), 48, 70);
      Anchored(g, texts::PaintKindListSpecA, T(texts::PaintCharRoleFee), 4, 168, 70);
      Anchored(g, texts::PaintCharListSpecE, T(texts::PaintCharPay), 4, 210, 70);
      if (!averages) break;
      Body(g);
      Anchored(g, texts::PaintCharListSpecH, Money(Average(s.fees, n)), 4, 168, 198);
      Anchored(g, texts::PaintCharListSpecH, Money(Average(s.pay, n)), 4, 210, 198);
      break;
    case 1:
      Styled(g, texts::PaintKindListSpecA, T(texts::PaintCharListRole), 48, 70);
      Styled(g, texts::PaintKindListSpecA, T(texts::PaintCharListWorkplace), 115, 70);
      Anchored(g, texts::PaintKindListSpecA, T(texts::PaintKindBuildingsRating), 4, 208, 70);
      if (averages) MoneyBox(g, 200, 200, Average(s.ratings, n), moneyMode);
      break;
    case 2:
      Styled(g, texts::PaintKindListSpecA, T(texts::PaintCharBest), 48, 70);
      for (int32_t m = 0; m < 4; ++m) Anchored(g, texts::PaintKindListSpecA, G::MenuItemsField04[m], 2, 102 + 32 * m, 70);
      if (!averages) break;
      // The digits use the same x as in the rows, 110, 142, 174 and 206, so each average stands
      // under its column.
      for (int32_t m = 0; m < 4; ++m) G::DrawDigits(g, 110 + 32 * m, 200, Average(s.params[m], n), 0, 1, 0);
      break;
    default: break;
  }
}

// j is the row in view and a the actor's slot; the character c, its role and its workplace are
// looked up from a.
void DrawCharacterRow(const Ref& g, int32_t page, int32_t j, int32_t a, int32_t moneyMode) {
  const int32_t y = ListRowY(j), c = G::ActorCharacter[a];
  // The clip lets a part of the sprite 16 wide and 18 high through, which keeps it out of the
  // neighbouring rows. It has to be lifted before the texts, which start at x 48.
  g->ClipRect(28, F(89 + 16 * j), 16, 18);
  G::DrawMapObjectDefault(g, 28, 91 + 16 * j, G::GetActorValue(a), G::GetActorIcon(a), 6);
  g->ResetClip();
  Name(g);
  const int32_t role = G::CharacterFlag[c], home = G::ActorsField13[a];
  switch (page) {
    case 0:
      // A long name is cut at 48 + 78 = 126. The clip is then widened to the full 240 x 240 area,
      // or the two amounts to the right would be cut as well.
      g->ClipRect(48, F(y), 78, 14);
      g->DrawString(G::CharacterTextKey[c], 48, F(y));
      g->ClipRect(0, 0, 240, 240);
      Anchored(g, texts::PaintCharListSpecH, Money(G::RoleGrade[role]), 4, 168, y);
      Anchored(g, texts::PaintCharListSpecI, Money(G::ActorsField20[a]), 4, 210, y);
      break;
    case 1:
      // The role may reach 48 + 64 = 112, just short of the workplace column at 115, which in turn
      // ends at 170.
      Fitted(g, G::RoleTextKey[role], 48, y, 64);
      // Without a workplace the row names no kind and rates nothing.
      if (home < 0) break;
      Fitted(g, G::BuildingKindTextKey[G::BuildingKind[home]], 115, y, 55);
      MoneyBox(g, 202, y + 2, G::BuildingsField05[home], moneyMode);
      break;
    case 2:
      Anchored(g, texts::PaintCharListSpecE, InGameMenuPainter::BestRatingText(a), 4, 72, y);
      for (int32_t m = 0; m < 4; ++m) G::DrawDigits(g, 110 + 32 * m, y + 2, G::GetCharacterParam(c, m), 0, 1, 0);
      break;
    default: break;
  }
}

}  // namespace

// UiTextField08 maps a list position to a kind row, and MenuField14 + ListCursor is the selected
// position. The footer shows the upkeep of that kind, the rows show figures by page.
void InGameMenuPainter::DrawKindList(PopupWindow& w, const Ctx& g, const PaintArgs&) {
  const int32_t n = G::UiListCount, page = G::ListTop;
  G::DrawWindowFrame(g, 220, 170, 11, PagedTitle(T(texts::PaintKindListTitle), texts::PaintKindListPages),
                     TitleRoomBetween(24, 216));
  AddPageArrows(g);
  SyncListCopies(w);
  AddListScroll(g, n, true);
  G::DrawPanel(g, 17, 85, 219, 195);
  Body(g);
  Styled(g, texts::PaintKindListSpecA, T(texts::PaintKindListKind), 46, 70);
  if (page == 0) Anchored(g, texts::PaintKindListSpecA, T(texts::PaintKindListHeader0), 4, 212, 70);
  if (page == 1) Anchored(g, texts::PaintKindListSpecA, T(texts::PaintKindListHeader1), 4, 212, 70);
  // The test keeps an empty list, or a cursor below the last entry, from reading past the listed
  // kinds.
  if (G::MenuField14 + G::ListCursor < n) {
    const int32_t e = G::UiTextField08[G::MenuField14 + G::ListCursor];
    Label(g);
    Styled(g, texts::PaintKindListSpecA, T(texts::PaintKindListFooter), 28, 198);
    Body(g);
    Anchored(g, texts::PaintKindListSpecB,
             GameScreenBase::FormatText(T(texts::PaintKindListPrice), Money(G::BuildingKindUpkeep[e])), 2, 116, 198);
  }
  Label(g);
  Anchored(g, texts::PaintKindListSpecC, WithNumber(texts::PaintKindListCount, n), 4, 210, 198);
  DrawListCursor(g);
  for (int32_t j = 0; j < kListRows && G::MenuField14 + j < n; ++j) {
    const int32_t y = ListRowY(j), e = G::UiTextField08[G::MenuField14 + j];
    AddListRow(g, w, j);
    // Icons 0 to 6 lie side by side in cells of 15, so icon 2 starts at x 31. Higher numbers draw
    // no icon and the name keeps its place.
    if (G::BuildingKindIcon[e] <= 6)
      g->DrawRegion(G::PanelSheet, 15 * G::BuildingKindIcon[e] + 1, 84, 15, 15, 24, F(y - 2));
    Name(g);
    Fitted(g, G::BuildingKindTextKey[e], 46, y, 72);
    if (page == 1) {
      Styled(g, texts::PaintKindListSpecD, WithNumber(texts::PaintKindListLevel, G::BuildingKindLevel[e] + 1), 121, y);
      Anchored(g, texts::PaintKindListSpecA, Money(G::TableEGridB[e][0]) + T(texts::PaintKindListLeast), 4, 210, y);
    } else if (page == 0) {
      // The count is indexed by the kind's id, while the other figures here use its row e; the two
      // are not interchangeable.
      Anchored(g, texts::PaintKindListSpecA,
               WithNumber(texts::PaintKindListNumber, G::BuildingKindCounts[G::BuildingKindId[e]]), 4, 150, y);
      // Set after the count is drawn, so that red or blue applies to the amount alone.
      Signed(g, G::BuildingKindTableField06[e]);
      Anchored(g, texts::PaintKindListSpecA, Money(G::BuildingKindTableField06[e]), 4, 210, y);
    }
  }
  if (n == 0) {
    Name(g);
    g->DrawString(T(texts::PaintKindListEmpty), 38, 94);
  }
}

// ViewField18 gives the kind's row, but both the count and the table of buildings are indexed by
// its id, so n bounds the positions read from that same table.
void InGameMenuPainter::DrawKindBuildings(PopupWindow& w, const Ctx& g, const PaintArgs& a) {
  const int32_t k = G::ViewField18, id = G::BuildingKindId[k], n = G::BuildingKindCounts[id];
  G::DrawWindowFrame(g, 220, 170, 11,
                     GameScreenBase::GetText(G::BuildingKindTextKey[k]) + T(texts::PaintListJoin) +
                         T(texts::PaintKindBuildingsTitle));
  SyncListCopies(w);
  AddListScroll(g, n, true);
  G::DrawPanel(g, 17, 85, 219, 195);
  Body(g);
  Anchored(g, texts::PaintKindBuildingsSpecF, T(texts::PaintKindBuildingsVisits), 4, 138, 70);
  Anchored(g, texts::PaintKindBuildingsSpecG, T(texts::PaintKindBuildingsMoney), 4, 174, 70);
  Anchored(g, texts::PaintKindBuildingsSpecH, T(texts::PaintKindBuildingsRating), 4, 210, 70);
  Anchored(g, texts::PaintKindListSpecA, T(texts::PaintKindBuildingsHint), 2, 120, 198);
  DrawListCursor(g);
  for (int32_t j = 0; j < kListRows && G::MenuField14 + j < n; ++j) {
    const int32_t y = ListRowY(j), b = G::BuildingsField17[id][G::MenuField14 + j];
    AddListRow(g, w, j);
    Name(g);
    // The name is cut at 28 + 74 = 102 to stay out of the visits column, and the clip is lifted
    // before the figures are drawn.
    g->ClipRect(28, 0, 74, 240);
    Styled(g, texts::PaintKindBuildingsSpecH, G::BuildingName[b], 28, y);
    g->ResetClip();
    Anchored(g, texts::PaintKindBuildingsSpecF, WithNumber(texts::PaintKindBuildingsNumber, G::BuildingsField10[b]), 4,
             138, y);
    Signed(g, G::BuildingsField01[b]);
    // Kept clear of the visit count, whose right edge is at 138, and of the rating's figure, which a
    // long rating starts left of 174: the amount moves left of 174 as far as the visits leave it room
    // at the smallest size (7, the list's narrow column).
    const int32_t rating = G::GetTileBuildingInfo(G::BuildingRow[b], G::BuildingCol[b]);
    const rt::String money = Money(G::BuildingsField01[b]);
    // Size 7 is set just to measure the amount, and PopStyle takes it back before anything is
    // drawn.
    g->SetFontSize(7);
    const int32_t smallest = g->StringWidth(money);
    g->PopStyle();
    const int32_t ratingLeft = G::MoneyBoxSpan(200, rating, G::MoneyAlignRight, a.moneyMode == 1 ? 1 : 0).first;
    // The left limit 140 is 2 past the visits' edge. A rating from 165 and a smallest width of 20
    // give max(163, 160) = 163 and 23 of room; a rating from 180 gives 178, capped to 174, and 34
    // of room.
    const int32_t right = std::min(174, std::max(ratingLeft - 2, 140 + smallest));
    DrawWithin(g, Adjust(texts::PaintKindBuildingsSpecG), money, 4, right, y, right - 140, 7);
    MoneyBox(g, 200, y + 2, rating, a.moneyMode);
  }
}

// MenuCursor 0 shows the plain character list, other values the holders of a TableJ entry; rows
// and pages are the same for both, while title and footer differ.
void InGameMenuPainter::DrawCharacterList(PopupWindow& w, const Ctx& g, const PaintArgs& a) {
  const int32_t n = G::UiTextField04, page = G::ListTop;
  const rt::String title = G::MenuCursor == 0
                               ? PagedTitle(T(texts::PaintSubMenu0), texts::PaintCharListPages)
                               : T(texts::PaintCharListHolders) + Number(page + 1) + T(texts::PaintCharListPages);
  G::DrawWindowFrame(g, 220, 170, 11, title, TitleRoomBetween(24, 216));
  AddPageArrows(g);
  SyncListCopies(w);
  AddListScroll(g, n, n >= 7);
  G::DrawPanel(g, 17, 85, 219, 195);
  // This draws the headings too and leaves its own colour set; DrawCharacterRow sets the name
  // colour again for its row.
  DrawCharacterFooter(g, page, n, a.moneyMode);
  DrawListCursor(g);
  // Stops at the last entry or after kListRows rows, whichever comes first, so an empty list draws
  // no row.
  for (int32_t j = 0; j < kListRows && G::MenuField14 + j < n; ++j) {
    AddListRow(g, w, j);
    DrawCharacterRow(g, page, j, G::UiTextField05[G::MenuField14 + j], a.moneyMode);
  }
}

}  // namespace game
