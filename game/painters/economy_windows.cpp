// The ledger (menu state 36), the item list (37), the kind unlock (39), the plan card (40), the
// rank result (43), the actor gain (45), the point allocation (46) and the photo gallery (91).
#include <algorithm>
#include <cstdio>
#include <string>

#include "framework/media/sprite_pack.h"
#include "framework/text/language.h"
#include "framework/text/text_box.h"
#include "runtime/scope_exit.h"
#include "game/painters/in_game_menu_painter.h"
#include "game/painters/painter_kit.h"

namespace game {

using namespace painters;

namespace {

// Label and Body only change the context's current colour, and it stays in force until the next
// SetColorRgb. A draw that needs one of them must therefore follow the call, and code that sets
// another colour has to switch back afterwards.
void Label(const rt::Ref<vmf::DrawContext>& g) { g->SetColorRgb(60, 100, 200); }
void Body(const rt::Ref<vmf::DrawContext>& g) { g->SetColorRgb(30, 30, 30); }

// A text drawn with the adjustment of its key; the tests see it through OnAdjustedText, since the drawing
// log does not hold adjusted texts.
void Styled(const rt::Ref<vmf::DrawContext>& g, texts::Key adjust, const rt::String& text, int32_t anchor, int32_t x,
            int32_t y) {
  // The hook gets the anchor and coordinates as passed in, before any adjustment, plus the colour
  // in force, so callers must set the colour before calling Styled. The "%08X" form needs 9 bytes
  // with its terminator and fits the buffer.
  if (InGameMenuPainter::OnAdjustedText) {
    char colour[12];
    std::snprintf(colour, sizeof colour, "%08X", static_cast<uint32_t>(g->GetColor()));
    InGameMenuPainter::OnAdjustedText(text.ToUtf8() + " " + std::to_string(anchor) + " " + std::to_string(x) + " " +
                                      std::to_string(y) + " " + colour);
  }
  g->DrawStringCore(Adjust(adjust), text, anchor, F(x), F(y));
}

// The two page arrows at row y, nudged outwards in a 12-tick cycle.

void PageArrows(const rt::Ref<vmf::DrawContext>& g, int32_t y, int32_t left, int32_t right) {
  auto app = AppManager::Instance();
  rt::Ref<vmf::SpriteSet> arrows = app && app->GlyphPack ? app->GlyphPack->GetSet(0) : nullptr;
  if (!arrows) return;  // no interface pack (a test without the packs)
  // k steps through 0, 1, 2 and holds each for 4 ticks. At counter 9, k is 2, so the left arrow
  // sits 2 pixels further left and the right one 2 pixels further right.
  const int32_t k = (G::FrameCounter / 4) % 3;
  Layer::AddSprite(g, 1, left - k, y, arrows, 3, 16);
  Layer::AddSprite(g, 1, right + k, y, arrows, 1, 18);
}

rt::String Money(int64_t amount) { return GameScreenBase::FormatMoney(T(texts::PaintMoneyUnit), amount); }

rt::String Score(int64_t amount) { return GameScreenBase::FormatMoney(T(texts::EconScoreUnit), amount); }

// Pages count from 0 in the code and from 1 on screen, so page 0 is shown as 1. The tail is
// appended as it is: a closing text for the ledger and item list, a separator and page count for
// the card and gallery.
rt::String PagedTitle(texts::Key title, int32_t page, const rt::String& tail) {
  return T(title) + T(texts::EconTitleSeparator) + Number(page + 1) + tail;
}

void Pointer(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y) {
  g->DrawRegion(G::PanelSheet, 66, 0, 16, 10, F(x), F(y));
}

void ResourceIcon(const rt::Ref<vmf::DrawContext>& g, int32_t j, int32_t x, int32_t y) {
  g->DrawRegion(G::TabSheet, 16 * j, 17, 16, 15, F(x), F(y));
}

constexpr texts::Key kPeriods[3] = {texts::EconLedgerPeriod0, texts::EconLedgerPeriod1, texts::EconLedgerPeriod2};
// The order must match the first index of G::Ledger, since DrawLedger uses the same k for the
// category name and its amounts.
constexpr texts::Key kCategories[7] = {texts::EconLedgerCat0, texts::EconLedgerCat1, texts::EconLedgerCat2,
                                       texts::EconLedgerCat3, texts::EconLedgerCat4, texts::EconLedgerCat5,
                                       texts::EconLedgerCat6};

// Digits right-aligned at x without symbols: colour 2 for a shortfall, 1 otherwise.
void Need(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t value, bool short_) {
  G::DrawDigits(g, x, y, value, 0, 1, short_ ? 2 : 1);
}

void TextBoxAt(const rt::Ref<vmf::DrawContext>& g, const rt::String& text, int32_t x, int32_t y, int32_t w,
               int32_t h) {
  vmf::TextBox::DrawText(g, text, vmf::DrawContext::PackRgb(30, 30, 30), 6, 0x22, F(x), F(y), F(w), F(h));
}

}  // namespace

void InGameMenuPainter::DrawLedger(PopupWindow&, const Ctx& g, const PaintArgs&) {
  // In this window ListTop holds the period, which indexes both kPeriods and the last dimension of
  // G::Ledger.
  const int32_t p = G::ListTop;
  // The ledger has three periods; another one has neither title nor amounts to show.
  const bool period = p >= 0 && p <= 2;
  if (period) G::DrawWindowFrame(g, 220, 186, 11, PagedTitle(kPeriods[p], p, T(texts::EconLedgerClose)));
  PageArrows(g, 46, 24, 216);
  G::DrawPanel(g, 17, 77, 223, 203);
  Label(g);
  g->DrawString(T(texts::EconLedgerHeading), 28, 62);
  Body(g);
  Styled(g, texts::EconSpecF, T(texts::EconLedgerIncome), 17, 114, 62);
  Styled(g, texts::EconSpecE, T(texts::EconLedgerExpense), 4, 198, 62);
  g->SetColorRgb(201, 255, 205);
  // Each rule lies 11 pixels below the top of its category text: row 0 has text at 86 and a line
  // at 97, row 6 has text at 182 and a line at 193. The total at 206 comes below the last line.
  for (int32_t k = 0; k < 7; ++k) g->FillRect(38, F(97 + 16 * k), 164, 1);
  Label(g);
  for (int32_t k = 0; k < 7; ++k) Styled(g, texts::EconSpecA, T(kCategories[k]), 17, 28, 86 + 16 * k);
  // Without a valid period the headings and category names are already drawn, but leaving here
  // keeps p from indexing the ledger out of range and drops the total row too.
  if (!period) return;
  int32_t income = 0, expense = 0;
  for (int32_t k = 0; k < 7; ++k) {
    // The middle index picks the side: 0 is income, 1 is expense. The sums are built up in the
    // same pass that draws the rows and use wrapping addition, so an overflow wraps round instead
    // of being undefined behaviour.
    const int32_t in = G::Ledger[k][0][p], out = G::Ledger[k][1][p];
    income = rt::AddWrap(income, in);
    expense = rt::AddWrap(expense, out);
    g->SetColorRgb(0, 36, 170);
    Styled(g, texts::EconSpecA, Money(in), 4, 150, 86 + 16 * k);
    g->SetColorRgb(205, 26, 39);
    Styled(g, texts::EconSpecA, Money(out), 4, 210, 86 + 16 * k);
  }
  Label(g);
  Styled(g, texts::EconSpecA, T(texts::EconLedgerTotal), 17, 28, 206);
  g->SetColorRgb(0, 36, 170);
  Styled(g, texts::EconSpecA, Money(income), 4, 150, 206);
  g->SetColorRgb(205, 26, 39);
  Styled(g, texts::EconSpecA, Money(expense), 4, 210, 206);
}

void InGameMenuPainter::DrawItemList(PopupWindow& w, const Ctx& g, const PaintArgs&) {
  // MenuCursor is the mode here: 0 makes items, a higher value uses them. Use mode shows 6 rows
  // instead of 5. c is the cursor's row within the visible rows and t the first visible entry, so
  // t + c is the selected entry.
  const int32_t m = G::MenuCursor, f = m > 0 ? 1 : 0, c = G::ListCursor, t = G::MenuField14, q = G::ListTop;
  const int32_t n = G::TableIField03, v = 5 + f;
  // True when less of resource j is held than item r needs; holding exactly the needed amount is
  // enough.
  const auto isShort = [](int32_t r, int32_t j) { return G::ProgressField41[j] < G::TableIQuad[r][j]; };
  if (m != 0) {
    G::DrawWindowFrame(g, 220, 170, 11, T(texts::EconItemUseTitle));
    Label(g);
    g->DrawString(T(texts::EconItemUseHeading), 48, 70);
  } else {
    G::DrawWindowFrame(g, 220, 170, 11, PagedTitle(texts::EconItemMakeTitle, q, T(texts::EconItemMakeClose)));
    PageArrows(g, 53, 24, 216);
    Label(g);
    if (q == 0) {
      g->DrawString(T(texts::EconItemNameHeading), 48, 70);
    } else if (q == 1) {
      g->DrawString(T(texts::EconItemNeedHeading), 28, 70);
      for (int32_t j = 0; j < 4; ++j) ResourceIcon(g, j, 56 + 34 * j, 68);
    }
  }
  G::DrawPanel(g, 17, 85, 219, 179 + 16 * f);
  // Copies the scroll position and cursor into the window. With MenuField14 at 3 and ListCursor at
  // 2, PageTop becomes 3 and Selection 5. This must come before the rows, because their touch
  // values are built from w.PageTop.
  if (G::ListCursor != w.Selection - w.PageTop || G::MenuField14 != w.PageTop) {
    w.PageTop = G::MenuField14;
    w.Selection = G::MenuField14 + G::ListCursor;
  }
  auto area = Region::CreateFor(rt::Array<int32_t>({n, v, 0x20000}));
  // The flag is set only when there are more entries than visible rows, that is, when there is
  // something to scroll.
  if (n > v) area->SetFlags(4);
  Layer::AddLabeled(g, 12, 220, 86, 3, 92 + 16 * f, 0x40000, area);
  Label(g);
  Styled(g, texts::EconSpecA, T(texts::EconItemStockHeading), 4, 210, 70);
  // Guards the two lookups of the selected entry against a cursor past the end. With an empty list
  // neither the held amounts nor the description is drawn.
  const bool onEntry = t + c < n;
  // Make mode shows the held resources at y 184, coloured by whether they cover the selected item.
  // There is room because only 5 rows are drawn; a sixth would start at 172 and run through this
  // line.
  if (m == 0 && onEntry) {
    const int32_t rc = G::TableIField04[t + c];
    for (int32_t j = 0; j < 4; ++j) Need(g, 72 + 34 * j, 184, G::ProgressField41[j], isShort(rc, j));
  }
  g->SetColorRgb(255, 177, 159);
  // The highlight is painted before the rows so that their icons and texts land on top of it.
  g->FillRect(24, F(93 + 16 * c), 189, 14);
  Pointer(g, 213 - (G::FrameCounter / 5) % 3, 95 + 16 * c);
  for (int32_t i = 0; i < v && t + i < n; ++i) {
    const int32_t r = G::TableIField04[t + i], y = 92 + 16 * i;
    // The touch value carries the absolute entry index, not the visible row: with PageTop 3, the
    // row at i = 2 gives 0x20005.
    Layer::AddLabeled(g, 11, 24, y, 189, 16, 0x20000 | (w.PageTop + i), Region::Create(16)->SetRect(20, 20, 0, 0));
    g->DrawRegion(G::ImagesField16, 13 * G::TableIIcon[r], 0, 13, 13, 28, F(y + 1));
    if (AppManager::IsWideTextLanguage()) G::DrawStatusLabel(g, 28, y + 1, G::TableIIcon[r]);
    // Red marks an entry that does not fit the mode: target 0 in mode 2, target 1 in mode 1. In
    // mode 0 it is one with at least one needed resource in short supply, so the loop gathers over
    // all four.
    bool red = (m == 2 && G::TableITarget[r] == 0) || (m == 1 && G::TableITarget[r] == 1);
    if (m == 0)
      for (int32_t j = 0; j < 4; ++j) red = red || (G::TableIQuad[r][j] > 0 && isShort(r, j));
    if (red) g->SetColorRgb(235, 26, 39);
    else Body(g);
    // A reference, because painting updates the table: a mark of 1 becomes 2 once its row is
    // drawn. Both values show the badge, and entries scrolled out of view keep their mark.
    int8_t& mark = G::TableIField02[r];
    if (mark == 1 || mark == 2) {
      if (mark == 1) mark = 2;
      G::DrawBlinkBadge(g, 0, y + 1);
    }
    if (q == 0) {
      g->DrawString(G::TableITextKey[r], 48, F(y + 2));
    } else {
      // The digits share their right edges (72, 106, 140, 174) with the held amounts at y 184, so
      // need and stock can be compared by column. A need of 0 leaves its column blank.
      for (int32_t j = 0; j < 4; ++j)
        if (G::TableIQuad[r][j] > 0) Need(g, 72 + 34 * j, y + 2, G::TableIQuad[r][j], isShort(r, j));
    }
    // Back to the normal colour, so that a red row does not turn its stock count red as well.
    Body(g);
    g->DrawStringAnchored(WithNumber(texts::EconItemStock, G::TableIField01[r]), 4, 210, F(y + 2));
  }
  Label(g);
  if (onEntry) {
    vmf::TextBox::DrawText(g, G::TableITextKey2[G::TableIField04[t + c]], vmf::DrawContext::PackRgb(60, 100, 200), 6,
                           0x22, 12, 198, 215, 12);
  }
}

void InGameMenuPainter::DrawKindUnlock(PopupWindow& w, const Ctx& g, const PaintArgs&) {
  // ListTop is the highlighted answer here: 0 for yes, 1 for no.
  const int32_t k = G::ViewField18, q = G::ListTop;
  G::DrawWindowFrame(g, 214, 176, 11, T(texts::EconUnlockTitle));
  G::DrawPanel(g, 20, 66, 220, 212);
  DrawEventStage(w, g, 30, 75);
  Body(g);
  g->DrawStringAnchored(
      GameScreenBase::FormatText(T(texts::EconUnlockSentence), GameScreenBase::GetText(G::BuildingKindTextKey[k])), 2,
      120, 160);
  Label(g);
  g->DrawString(T(texts::EconPriceLabel), 60, 176);
  Body(g);
  g->DrawStringAnchored(Money(G::GetLevelledValue(k, 4)), 4, 180, 176);
  g->SetColorRgb(159, 189, 255);
  // The two buttons are 60 pixels apart, so q = 0 puts the highlight at 70 and q = 1 at 130. The
  // touch values below end in the same 0 and 1.
  g->FillRect(F(70 + 60 * q), 191, 40, 14);
  // No touch region: a tap chooses and confirms at once.
  Layer::Add(g, 3, 70, 191, 40, 14, 0xF0000);
  Layer::Add(g, 3, 130, 191, 40, 14, 0xF0001);
  Pointer(g, 107 + 60 * q + (G::FrameCounter / 6) % 2, 194);
  Body(g);
  g->DrawStringAnchored(T(texts::EconUnlockYes), 2, 90, 192);
  g->DrawStringAnchored(T(texts::EconUnlockNo), 2, 150, 192);
}

namespace {

// Paints from back to front, so the order matters: backdrop, frame, the strip at y 117 that covers
// the frame's lower part, then the icon, figure and texts.
void DrawCardFace(const rt::Ref<vmf::DrawContext>& g, int32_t e) {
  g->SetColorRgb(197, 208, 211);
  g->FillRect(29, 74, 182, 80);
  g->DrawRegion(G::ImagesField13[0], 0, 0, 180, 78, 30, 75);
  g->DrawRegion(G::FrameImages[6], 0, 0, 110, 75, 65, 77);
  g->DrawRegion(G::ImagesField13[0], 0, 80, 180, 38, 30, 117);
  g->DrawRegion(G::ImagesField11, 20 * G::TableJId[e], 0, 20, 20, 84, 120);
  if (AppManager::IsWideTextLanguage() && G::TableJId[e] == 4) {
    G::DrawStyledText(g, T(texts::EconCardSpecial), 85, 136, 18, vmf::DrawContext::PackRgb(153, 222, 255),
                      vmf::DrawContext::PackRgb(42, 0, 129), 7, 0x22, 1, 0.8f);
  }
  // Keeps the figure inside x 73 to 166 and y 82 to 141. The clip has to be reset before the
  // description and resource row, which lie below that area.
  g->ClipRect(73, 82, 93, 59);
  G::DrawMapObjectDefault(g, 141, 121, G::TableJFace[e], G::TableJBody[e], 6);
  g->ResetClip();
  Body(g);
  // The stored level counts from 0, so a stored 2 is shown as 3. Level 0 shows no number and gets
  // the blinking badge at the end of this function instead.
  if (G::TableJLevel[e] > 0) g->DrawStringAnchored(WithNumber(texts::EconCardLevel, G::TableJLevel[e] + 1), 2, 120, 86);
  TextBoxAt(g, G::TableJTextKey[e], 73, 102, 94, 12);
  // Painting the face changes state: 1 becomes 2 the first time the card is drawn. DrawTableJCard
  // skips the face when ListCursor is not 0, and the state then stays as it was.
  if (G::TableJState[e] == 1) G::TableJState[e] = 2;
  const rt::String description = GameScreenBase::GetText(G::TableJTextKey2[e]);
  if (!AppManager::IsWideTextLanguage()) {
    {
      // Measured with this paint's own context: the device screen's is the one painting, and handing
      // it out again mid-paint would reset its style and flush its batches.
      const rt::Ref<vmf::DrawContext> kept = G::DefaultDrawContext;
      G::DefaultDrawContext = g;
      // The restore runs when the inner block ends, before the drawing below. kept is declared
      // first and so is destroyed last, which means it is still valid when the restore uses it.
      const rt::OnExit restore([&] { G::DefaultDrawContext = kept; });
      G::ShowNoticeBox(description, MenuWindow::kNone, 0, 15, 2);
    }
    Body(g);
    // Only the first line is drawn, as the resource row follows closely at y 175. A null string
    // means there is no line to show.
    const rt::String first = G::NoticeLines[0];
    if (!first.IsNull()) g->DrawStringAnchored(first, 2, 120, 160);
  } else {
    TextBoxAt(g, description, 19, 160, 198, 12);
  }
  Body(g);
  for (int32_t j = 0; j < 4; ++j) {
    ResourceIcon(g, j, 28 + 47 * j, 175);
    const int32_t need = G::TableJQuadA[e][j];
    // The needed amount is drawn even when it is 0, unlike in the item list, and takes the
    // shortfall colour when less than that is held.
    Need(g, 66 + 47 * j, 183, need, G::ProgressField41[j] < need);
  }
  if (G::TableJLevel[e] == 0) G::DrawBlinkBadge(g, 76, 86);
}

}  // namespace

void InGameMenuPainter::DrawTableJCard(PopupWindow&, const Ctx& g, const PaintArgs&) {
  // The page number is only a position in MenuEntries; the value found there is the table row that
  // the face, the price and the chosen check all use.
  const int32_t p = G::ListTop, e = G::MenuEntries[p];
  G::DrawWindowFrame(g, 220, 182, 11,
                     PagedTitle(texts::EconCardTitle, p, T(texts::EconCountSeparator) + Number(G::MenuEntryCount)));
  PageArrows(g, 53, 24, 216);
  G::DrawPanel(g, 17, 65, 219, 198);
  Layer::AddLabeled(g, 12, 220, 67, 3, 130, 0x100000, Region::CreateFor(rt::Array<int32_t>({1, 1, 0}))->SetFlags(2));
  if (G::ListCursor == 0) DrawCardFace(g, e);
  // A card that is already chosen returns before the button is added, so it has neither a price
  // nor a touch region for choosing it again.
  if (G::SelectedTableJRow == e) {
    g->SetColorRgb(30, 30, 255);
    g->DrawStringAnchored(T(texts::EconCardChosen), 2, 120, 204);
    return;
  }
  g->SetColorRgb(255, 177, 159);
  g->FillRect(51, 203, 138, 14);
  Pointer(g, 185 + (G::FrameCounter / 6) % 3, 206);
  Body(g);
  Layer::AddLabeled(g, 3, 51, 203, 138, 14, 0x20000, Region::Create(16));
  const int32_t price = G::GetCappedByLevel(e);
  // A price below 1 shows a text in place of an amount. The button and its touch region are
  // already in place, so this card can still be picked.
  if (price < 1) {
    TextBoxAt(g, T(texts::EconCardNoPrice), 51, 204, 138, 12);
    return;
  }
  // Red is set before both the label and the amount, so both turn red. Having exactly the price
  // keeps the normal colour.
  if (G::Money < price) g->SetColorRgb(255, 30, 30);
  g->DrawString(T(texts::EconPriceLabel), 60, 204);
  g->DrawStringAnchored(Money(price), 4, 180, 204);
}

void InGameMenuPainter::DrawRankResult(PopupWindow& w, const Ctx& g, const PaintArgs& args) {
  // The window is a timeline over TickCount: the score counts up from 20 to 40, the burst starts
  // at 78, the new rank appears at 81, the stage reacts at 106 and the label follows at 111. a is
  // the new rank and b the previous one; lower is better.
  const int32_t t = G::TickCount, a = G::ProgressField31, b = G::ProgressField33;
  const int32_t markX = GameScreenBase::IsBaseLanguage() ? 130 : 138;
  const auto rankText = [&](int32_t rank, int32_t y) {
    if (rank < 101) g->DrawStringAnchored(WithNumber(texts::EconRankKey, rank), 4, 178, y);
    else Styled(g, texts::EconSpecC, T(texts::EconRankNone), 4, 178, y);
  };
  G::DrawWindowFrame(g, 214, 176, 11, T(texts::EconRankTitle));
  G::DrawPanel(g, 20, 66, 220, 212);
  if (t <= 105) {
    G::EventsField13 = 3;
  } else {
    // The audience's result animation starts from its first frame.
    if (t == 106) G::FrameCounter = 0;
    // A better rank gives 1, a worse one or 101 gives 2, and an unchanged rank gives 4. So 3 after
    // 8 yields 1, 5 after 5 yields 4, and 101 after 101 yields 2, since 101 stands for no rank.
    G::EventsField13 = a < b ? 1 : (b < a || a == 101) ? 2 : 4;
  }
  DrawEventStage(w, g, 30, 75);
  if (t > 110) {
    // The first match wins: rank 1 takes 59 and ranks 2 to 10 take 35 whether or not they
    // improved. Lower ranks get 64 only after an improvement, otherwise no label.
    const int32_t label = a < 2 ? 59 : a < 11 ? 35 : a < b ? 64 : -1;
    if (label >= 0) G::DrawKindLabel(g, 120, 69, label);
  }
  g->DrawRegion(G::FrameImages[0], 0, 199, 160, 20, 40, 166);
  Body(g);
  g->DrawString(T(texts::EconRankNewLabel), 50, 170);
  // s runs from 0 to 20 between ticks 20 and 40 and then stays at 20. A score of 5000 at tick 30
  // gives s = 10, counted = 50000 and a shown 2500. Dividing last keeps the fraction from being
  // lost.
  const int32_t s = std::min(std::max(t - 20, 0), 20);
  const int32_t counted = rt::MulWrap(G::ProgressField32, s);
  // Below 20 the division would give 0, so nothing is drawn until there is at least 1 to show.
  if (counted > 19) {
    Styled(g, texts::EconSpecB, Score(counted / 20), 4, 128, 170);
    if (G::ProgressField34 < counted / 20) g->DrawRegion(G::TabSheet, 18, 124, 9, 12, F(markX), 170);
  }
  if (t == 80) G::PlaySound(1, a <= 100 ? 0 : 8);
  // Three pictures of growing size, their corners moved so that they stay centred near (164, 176),
  // where the new rank then appears.
  if (t >= 78 && t <= 82) g->DrawRegion(G::TabSheet, 81, 114, 21, 21, 154, 166);
  else if (t >= 83 && t <= 85) g->DrawRegion(G::TabSheet, 103, 107, 35, 35, 147, 159);
  else if (t >= 86 && t <= 88) g->DrawRegion(G::TabSheet, 139, 107, 39, 36, 146, 158);
  if (t > 80) {
    rankText(a, 170);
    if (a < b) g->DrawRegion(G::TabSheet, 18, 124, 9, 12, 182, 170);
    G::MenuField15 = 1;
    if ((G::FrameCounter / 8) % 2 == 0) g->DrawRegion(G::PanelSheet, 60, 0, 6, 3, 208, 213);
  }
  // The counterpart of the mark drawn during the count: it stands for a score below the previous
  // one and waits until the count has finished. Both use markX.
  if (t > 45 && G::ProgressField32 < G::ProgressField34) g->DrawRegion(G::TabSheet, 18, 106, 9, 12, F(markX), 170);
  g->SetColorRgb(80, 100, 100);
  Styled(g, texts::EconSpecD, T(texts::EconRankPreviousLabel), 17, 50, 190);
  rt::String previous;
  // A previous score of 0 means there is none, so a text takes its place. Two language codes share
  // three texts, picked by moneyMode first and base language second; other codes use the fourth.
  if (G::ProgressField34 != 0) {
    previous = Score(G::ProgressField34);
  } else {
    const rt::String code = vmf::Language::GetCode();
    if (code == T(texts::EconRankCodeA) || code == T(texts::EconRankCodeB)) {
      previous = args.moneyMode == 1                 ? T(texts::EconRankFirstX1)
                 : GameScreenBase::IsBaseLanguage() ? T(texts::EconRankFirstX2)
                                                    : T(texts::EconRankFirstX3);
    } else {
      previous = T(texts::EconRankFirstX4);
    }
  }
  Styled(g, texts::EconSpecB, previous, 4, 128, 190);
  rankText(b, 190);
  Layer::AddFullScreen(2);
}

void InGameMenuPainter::DrawActorGain(PopupWindow&, const Ctx& g, const PaintArgs&) {
  const int32_t t = G::TickCount, role = G::RoleSelection, slot = G::FreeActorSlot;
  const rt::String title =
      role < 0 ? T(texts::EconGainTitle)
               : GameScreenBase::FormatText(T(texts::EconGainTitleRole), GameScreenBase::GetText(G::RoleTextKey[role]));
  G::DrawWindowFrame(g, 220, 152, 11, title);
  // The slot is checked first because a negative one must not index ActorActive.
  if (slot >= 0 && G::ActorActive[slot] > 0)
    G::DrawMapObjectDefault(g, 34, 76, G::GetActorValue(slot), G::GetActorIcon(slot), 3);
  G::DrawPanel(g, 17, 94, 219, 186);
  Label(g);
  g->DrawString(T(texts::EconGainHeadingValue), 56, 79);
  g->DrawStringAnchored(T(texts::EconGainHeadingTotal), 4, 202, 79);
  for (int32_t j = 0; j < 4; ++j) {
    const int32_t y = 106 + 18 * j;
    const int32_t gain = G::ProgressField43[j], value = G::ProgressField41[j], total = G::ProgressField42[j];
    ResourceIcon(g, j, 32, y);
    vmf::TextBox::DrawText(g, G::MenuItemsField03[j], vmf::DrawContext::PackRgb(30, 30, 30), 6, 0x20, 56, F(y + 1), 28,
                           12);
    int32_t added = 0;
    if (t >= 60) {
      // The gain is counted in from tick 60 to 80: a gain of 30 adds 15 at tick 70. Later ticks
      // would overshoot, 37 at tick 85, so the result is capped at the gain.
      added = rt::MulWrap(t - 60, gain) / 20;
      // A loss is taken in full at once and never beyond the loss itself.
      if (gain < added || gain < 0) added = gain;
    }
    // The same amount goes on both the value and its total, and only for display; the stored
    // fields are not written. Value 20 of 50 with 15 added shows 35 of 65, which makes the bar 35
    // * 52 / 65 = 28 pixels wide.
    const int32_t shown = rt::AddWrap(value, added), of = rt::AddWrap(total, added);
    g->DrawRegion(G::PanelSheet, 149, 91, 52, 8, 118, F(y + 4));
    g->DrawRegion(G::PanelSheet, 149, 99, of == 0 ? 0 : rt::MulWrap(shown, 52) / of, 8, 118, F(y + 4));
    if (t < 50) G::DrawDigits(g, 110, y + 3, value, 0, 1, 1);
    else G::DrawDigits(g, 110, y + 3, shown, 0, 1, gain > 0 ? 1 : 0);
    if (t >= 50 && t <= 109 && gain > 0) {
      // The three frames change every 5 ticks. Ticks 90 to 94 already show the frame at 18, so
      // holding it from 95 on causes no jump.
      const int32_t frame = t > 94 ? 18 : ((t - 50) / 5) % 3 * 9;
      g->DrawRegion(G::TabSheet, frame, 124, 9, 12, 204, F(y + 1));
    }
    // The gain blinks: visible up to tick 14, hidden to 24, visible again to 44. From tick 50 the
    // total takes its place, and a gain of 0 leaves the spot empty until then.
    if ((t < 15 || (t >= 25 && t <= 44)) && gain != 0) G::DrawDigits(g, 202, y + 3, gain, 2, 1, 0);
    else if (t >= 50) G::DrawDigits(g, 202, y + 3, of, 0, 1, gain < 1 ? 0 : 1);
  }
  // The count ends at tick 80, so the closing text and the flag wait until the final figures are
  // on screen.
  if (t > 79) {
    G::MenuField15 = 1;
    Body(g);
    g->DrawStringAnchored(T(texts::EconGainClose), 2, 120, 189);
    if ((G::FrameCounter / 10) % 2 == 0) g->DrawRegion(G::PanelSheet, 60, 0, 6, 3, 202, 190);
  }
  Layer::AddFullScreen(2);
}

void InGameMenuPainter::DrawPointAllocation(PopupWindow&, const Ctx& g, const PaintArgs&) {
  const int32_t c = G::ListCursor, fc = G::FrameCounter;
  G::DrawWindowFrame(g, 220, 188, 11, T(texts::EconAllocTitle));
  G::DrawPanel(g, 17, 78, 223, 186);
  Label(g);
  g->DrawString(T(texts::EconAllocStatusHeading), 110, 61);
  g->DrawStringAnchored(T(texts::EconAllocPointsHeading), 4, 190, 61);
  Body(g);
  g->DrawString(T(texts::EconAllocFree), 37, 61);
  G::DrawDigits(g, 98, 63, rt::SubWrap(G::ProgressField39, G::ProgressField40), 0, 1, 0);
  g->SetColorRgb(255, 177, 159);
  // Cursor values 0 to 3 are the resource rows; a higher one is the confirm button, whose touch
  // value 0x20004 continues the rows' numbering.
  if (c < 4) {
    g->FillRect(168, F(89 + 24 * c), 32, 14);
    Pointer(g, 212 + (fc / 4) % 3, 91 + 24 * c);
  } else {
    g->FillRect(137, 197, 74, 14);
    Pointer(g, 206 + (fc / 4) % 3, 200);
  }
  g->SetColorRgb(255, 177, 159);
  G::DrawBar(g, 137, 197, 74, 14, G::TickCount);
  Layer::AddLabeled(g, 3, 137, 197, 74, 14, 0x20004, Region::Create(16));
  for (int32_t j = 0; j < 4; ++j) {
    const int32_t y = 103 + 24 * j, nudge = (fc / 6) % 3;
    // free is what remains of the held amount after the allocated part. With 30 held, 10 allocated
    // and a total of 60, it is 20 and the bar is 20 * 67 / 60 = 22 pixels wide.
    const int32_t free = rt::SubWrap(G::ProgressField41[j], G::ProgressField38[j]), total = G::ProgressField42[j];
    Layer::Add(g, 3, 168, y - 14, 32, 14, 0x20000 | j);
    // Types 23 and 24 are drawn by the button layer itself.
    Layer::AddLabeled(g, 24, 159 - nudge, y - 12, 0, 8, 0x20000 | j,
                      Region::Acquire()->SetValue(0x10010)->SetRect(45, 25, 15, 15));
    // The row's field and both arrows carry the same row index j; the arrows are told apart by
    // their region values, 0x10010 on the left and 0x10012 on the right.
    Layer::AddLabeled(g, 23, 203 + nudge, y - 12, 0, 8, 0x20000 | j,
                      Region::Acquire()->SetValue(0x10012)->SetRect(25, 45, 15, 15));
    ResourceIcon(g, j, 30, y - 15);
    g->DrawRegion(G::FrameImages[0], 37, 91, 67, 3, 31, F(y));
    // A total of 0 gives an empty bar instead of a division by zero.
    g->DrawRegion(G::FrameImages[0], 37, 95, total == 0 ? 0 : rt::MulWrap(free, 67) / total, 3, 31, F(y));
    Body(g);
    vmf::TextBox::DrawTextCore(Adjust(texts::EconSpecG), g, G::MenuItemsField03[j], vmf::DrawContext::PackRgb(30, 30, 30),
                               0, 0x21, 49, F(y - 14), 27, 11);
    G::DrawDigits(g, 98, y - 12, free, 0, 1, 1);
    G::DrawDigits(g, 184, y - 12, G::ProgressField38[j], 0, -1, 0);
  }
  for (int32_t j = 0; j < 4; ++j) {
    const int32_t level = G::ProgressField37[j];
    texts::Key word;
    // Levels below 3 are red, 3 to 7 normal and 8 to 10 blue. Above 10 the row gets no word at
    // all.
    if (level < 3) {
      g->SetColorRgb(200, 30, 30);
      word = texts::EconAllocStatus1;
    } else if (level <= 7) {
      Body(g);
      word = texts::EconAllocStatus2;
    } else if (level <= 10) {
      g->SetColorRgb(30, 30, 255);
      word = texts::EconAllocStatus3;
    } else {
      continue;
    }
    g->DrawString(T(word), 110, F(89 + 24 * j));
  }
  G::DrawMapObjectDefault(g, 30, 193, 56, 18, 3);
  Label(g);
  g->DrawString(T(texts::EconAllocSum), 58, 190);
  Body(g);
  g->DrawStringAnchored(Score(G::ComputeTotalScore()), 4, 118, 206);
  Body(g);
  g->DrawStringAnchored(T(texts::EconAllocConfirm), 2, 174, 198);
}

void InGameMenuPainter::DrawTableMGallery(PopupWindow&, const Ctx& g, const PaintArgs&) {
  // The label of each page's photo, one per map of the gallery.
  const rt::Array<int32_t> labels({27, 24, 51, 21, 28, 31});
  const int32_t p = G::ListTop;
  G::DrawWindowFrame(g, 200, 170, 0,
                     PagedTitle(texts::EconGalleryTitle, p, T(texts::EconCountSeparator) + Number(G::TableMCount)));
  PageArrows(g, 43, 30, 210);
  g->SetColorRgb(70, 84, 79);
  g->FillRect(29, 79, 182, 82);
  g->DrawRegion(G::ImagesField13[0], 0, 0, 180, 80, 30, 80);
  Label(g);
  rt::String name = GameScreenBase::GetText(G::TableMTextKey[p]);
  if (!GameScreenBase::IsBaseLanguage()) name = name + T(texts::EconGallerySuffix);
  g->DrawStringAnchored(name, 2, 120, 60);
  // 0 points means the photo is still pending: the backdrop stays empty, a waiting text replaces
  // the caption, and the points line below still shows 0.
  const int64_t points = G::SystemArray800[p];
  g->SetColorRgb(0, 0, 60);
  g->DrawStringAnchored(points == 0 ? T(texts::EconGalleryPending) : G::SystemTexts[p], 2, 120, 166);
  if (points > 0) {
    // The label list has six entries, so a page beyond the sixth goes without a label instead of
    // reading past the end.
    if (p < labels.Length()) G::DrawKindLabel(g, 120, 104, labels[p]);
    // The figures for the gallery have consecutive ids starting at 27, so page 2 looks up id 29.
    // The id is not a row number and must go through CharacterRowOfId before the value and icon
    // are read.
    const int32_t r = G::CharacterRowOfId[p + 27];
    G::DrawMapObjectDefault(g, 114, 128, G::CharacterValue[r], G::CharacterIcon[r],
                            G::ConstTablesField01[(G::FrameCounter / 6) % 4] + 6);
  }
  g->SetColorRgb(200, 100, 60);
  g->DrawStringAnchored(G::FormatInt(points) + T(texts::EconGalleryPoints), 4, 180, 184);
  Label(g);
  g->DrawString(T(texts::EconGalleryPointsLabel), 60, 184);
}

}  // namespace game
