// The ledger, item list, kind unlock, plan card, rank result, actor gain, point allocation and
// photo gallery windows, from the call log, the adjusted texts and the buttons of each paint of
// the entry of menu states 36 to 91; the two result windows painted along their timelines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/app/game_screen_base.h"
#include "game/app/screen_manager.h"
#include "game/app/settings_slots.h"
#include "game/state/state_text.h"
#include "tests/game/painters/painter_record.h"

namespace game_test {
namespace {

using game::InGameMenuPainter;
using game::GameScreenBase;
using G = game::GameMain;
namespace texts = game::texts;

// The expected strings are looked up when S is called, from the same text table the windows use,
// so a test holds no wording of its own.
std::string S(texts::Key key) { return game::Text(key).ToUtf8(); }
std::string Money(int64_t v) { return GameScreenBase::FormatMoney(game::Text(texts::PaintMoneyUnit), v).ToUtf8(); }
// Score and Money share one formatter and differ in the unit text they pass.
std::string Score(int64_t v) { return GameScreenBase::FormatMoney(game::Text(texts::EconScoreUnit), v).ToUtf8(); }
std::string N(int64_t v) { return std::to_string(v); }

// One digit of the digit sheet right-aligned at x, colour row `row` (0, 10 or 20).
std::string Digit(int32_t d, int32_t row, int32_t x, int32_t y) {
  // A digit's cell starts at 9 + 8 x d on the sheet and is 8 wide, so the left edge is x - 8.
  // Digit(5, 10, 98, 163) therefore expects "DrawRegion digits 49 10 8 10 90 163".
  return "DrawRegion digits " + N(9 + 8 * d) + " " + N(row) + " 8 10 " + N(x - 8) + " " + N(y);
}

// Two logs are kept for a paint: the recorded draw calls, read with Take(), and the adjusted
// texts, which reach `adjusted` through the OnAdjustedText hook. Both build up until taken, so a
// test that looks at a single paint must take them before the next one.
class EconomyWindows : public PainterRecord {
 protected:
  void SetUp() override {
    PainterRecord::SetUp();
    OpenOnStack();
    Language(0);
    // The lambda captures nothing and can still reach `adjusted` because that member is static.
    // Being static, it also outlives a test, hence the clear on the next line.
    InGameMenuPainter::OnAdjustedText = [](const std::string& line) { adjusted.push_back(line); };
    adjusted.clear();
  }
  void TearDown() override {
    // The hook is global to the painter. Left set, it would go on filling `adjusted` during the
    // paints of other fixtures.
    InGameMenuPainter::OnAdjustedText = nullptr;
    CloseStack();
    PainterRecord::TearDown();
  }
  // One paint of the menu state's window.
  void Draw() { InGameMenuPainter::DrawWindow(*window, g); }
  std::vector<std::string> TakeAdjusted() {
    std::vector<std::string> out;
    // Swapping with an empty vector hands over the lines and empties the store in one step, so a
    // second call without a paint returns nothing.
    out.swap(adjusted);
    return out;
  }
  // Matches the piece anywhere in a line, so it suits a coordinate or a fragment of text where the
  // start of the call is not known.
  static int32_t Containing(const std::vector<std::string>& lines, const std::string& piece) {
    int32_t n = 0;
    for (const std::string& l : lines)
      if (l.find(piece) != std::string::npos) ++n;
    return n;
  }
  static inline std::vector<std::string> adjusted;
  // The lines of `part` in order, one after another, within `lines`.
  static bool Within(const std::vector<std::string>& lines, const std::vector<std::string>& part) {
    // An empty sequence would match at the first position, and a label that drew nothing would
    // then pass as drawn.
    if (part.empty()) return false;
    // The sizes are added rather than subtracted: both are unsigned, and lines.size() -
    // part.size() would wrap to a huge number when the part is the longer one.
    for (size_t i = 0; i + part.size() <= lines.size(); ++i)
      if (std::equal(part.begin(), part.end(), lines.begin() + static_cast<std::ptrdiff_t>(i))) return true;
    return false;
  }
};

// The states around these windows that draw none of their own leave the area empty.
TEST_F(EconomyWindows, ItsStatesDrawAndTheirWindowlessNeighboursLeaveTheAreaEmpty) {
  for (int32_t state : {38, 41, 42, 44, 47, 90}) {
    G::MenuState = state;
    Draw();
    EXPECT_TRUE(Take().empty()) << state;
    EXPECT_TRUE(TakeButtons().empty()) << state;
  }
  // State 40 reads the plan's name and description keys, so row 0 gets both before the loop
  // reaches it.
  G::TableJTextKey[0] = G::TableJTextKey2[0] = rt::String("plan");  // the card's entry
  for (int32_t state : {36, 37, 39, 40, 43, 45, 46, 91}) {
    G::MenuState = state;
    Draw();
    // Take() empties the call log on every pass, so a window cannot pass on the calls of the state
    // before it.
    EXPECT_FALSE(Take().empty()) << state;
  }
}

TEST_F(EconomyWindows, LedgerShowsEachPeriodWithTheSumsOfTheShownValues) {
  G::MenuState = 36;
  for (int32_t k = 0; k < 7; ++k)
    for (int32_t p = 0; p < 3; ++p) {
      // Category, column and period each change the amount, so a mixed-up index shows. Category 2
      // in period 1 holds 3001 in the first column and 31 in the second. Category 3 is 0
      // throughout.
      G::Ledger[k][0][p] = k == 3 ? 0 : 1000 * (k + 1) + p;
      G::Ledger[k][1][p] = k == 3 ? 0 : 10 * (k + 1) + p;
    }
  for (int32_t p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    G::ListTop = p;
    Draw();
    const std::vector<std::string> lines = Take(), texts = TakeAdjusted();
    static constexpr texts::Key kPeriods[3] = {texts::EconLedgerPeriod0, texts::EconLedgerPeriod1,
                                               texts::EconLedgerPeriod2};
    // The title counts periods from 1 while ListTop counts from 0. At least one match is asked
    // for, as the title may take more than one draw call.
    EXPECT_GE(Containing(lines, S(kPeriods[p]) + S(texts::EconTitleSeparator) + N(p + 1) + S(texts::EconLedgerClose)),
              1);
    int32_t in = 0, out = 0;
    for (int32_t k = 0; k < 7; ++k) {
      // Rows are 16 apart from 86, with the rule 11 below the text, so category 3 has its text at
      // 134 and its rule at 145.
      const int32_t y = 86 + 16 * k;
      EXPECT_TRUE(Has(texts, Money(G::Ledger[k][0][p]) + " 4 150 " + N(y) + " FF0024AA")) << k;
      EXPECT_TRUE(Has(texts, Money(G::Ledger[k][1][p]) + " 4 210 " + N(y) + " FFCD1A27")) << k;
      EXPECT_TRUE(Has(lines, "FillRect 38 " + N(97 + 16 * k) + " 164 1 FFC9FFCD"));
      in += G::Ledger[k][0][p];
      out += G::Ledger[k][1][p];
    }
    // The empty category shows 0 in both columns.
    EXPECT_TRUE(Has(texts, Money(0) + " 4 150 134 FF0024AA"));
    // The sums come from the seven amounts just checked. For period 1 they are 24006 and 246.
    EXPECT_TRUE(Has(texts, Money(in) + " 4 150 206 FF0024AA"));
    EXPECT_TRUE(Has(texts, Money(out) + " 4 210 206 FFCD1A27"));
    EXPECT_TRUE(Has(texts, S(texts::EconLedgerTotal) + " 17 28 206 FF3C64C8"));
  }
  // A period the ledger does not have: no title and no amounts, and no index failure.
  G::ListTop = 3;
  // Index 3 is one past the last period. Category 3 is still 0 in the three real periods, so
  // falling back to one of them would print Money(0) and fail the checks below.
  ASSERT_NO_THROW(Draw());
  const std::vector<std::string> lines = Take(), texts = TakeAdjusted();
  EXPECT_EQ(Containing(lines, S(texts::EconLedgerClose)), 0);
  EXPECT_EQ(Containing(texts, Money(0)), 0);
  EXPECT_EQ(Containing(texts, S(texts::EconLedgerTotal)), 0);
}

// Seven held items over a list of five rows.
void ItemFixture() {
  // List position and item number are the same here, because TableIField04 maps i to i. The tests
  // can therefore use one index for the row, the name and the stock, which is also i.
  G::MenuState = 37;
  G::TableIField03 = 7;
  for (int32_t i = 0; i < 7; ++i) {
    G::TableIField04[i] = i;
    G::TableITextKey[i] = rt::String(("item" + N(i)).c_str());
    G::TableIField01[i] = static_cast<int8_t>(i);
  }
  // Holding 10 of every resource puts item 1, which needs 11, one short and item 2, which needs
  // 10, exactly at the limit.
  for (int32_t j = 0; j < 4; ++j) G::ProgressField41[j] = 10;
  G::TableIQuad[1][2] = 11;  // short of resource 2
  G::TableIQuad[2][0] = 10;  // just enough
  // Two mark values are set so that the test can see which one a paint changes: 1 becomes 2, and 3
  // stays as it is.
  G::TableIField02[0] = 1;
  G::TableIField02[2] = 3;
}

TEST_F(EconomyWindows, ItemListProductionRowsRedRulesResourceLineAndMarks) {
  ItemFixture();
  G::ListCursor = 1;
  Draw();
  const std::vector<std::string> lines = Take(), pressed = TakeButtons();
  // The data of this button holds the entry count and the rows that fit, 7 and 5 here. With six
  // rows its height grows by one row of 16, from 92 to 108.
  EXPECT_TRUE(Has(pressed, "Add 12 220 86 3 92 0x40000 flags 4 data 7 5 131072"));
  for (int32_t i = 0; i < 5; ++i)
    EXPECT_TRUE(Has(pressed, "Add 11 24 " + N(92 + 16 * i) + " 189 16 " + HexId(0x20000 | i) + " flags 16 rect 20 20 0 0"));
  EXPECT_EQ(Count(pressed, "Add 11 "), 5);
  // Red only for a positive requirement above the value.
  EXPECT_TRUE(Has(lines, "DrawString item1 48 110 FFEB1A27"));
  EXPECT_TRUE(Has(lines, "DrawString item2 48 126 FF1E1E1E"));
  EXPECT_TRUE(Has(lines, "DrawString item0 48 94 FF1E1E1E"));
  // Five rows fit, so the sixth of the seven items must not be drawn.
  EXPECT_EQ(Containing(lines, "item5"), 0);
  // The resource line of the cursor row: resource 2 in the shortfall colour.
  EXPECT_TRUE(Has(lines, Digit(0, 10, 72, 184)));
  // The digit is the last one of the held 10, not of the needed 11, which would end in 1. Colour
  // row 20 marks the shortfall, where row 10 is the usual one.
  EXPECT_TRUE(Has(lines, Digit(0, 20, 140, 184)));
  EXPECT_TRUE(Has(lines, "FillRect 24 109 189 14 FFFFB19F"));
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + GameScreenBase::FormatText(game::Text(texts::EconItemStock),
                                                                            rt::String("4")).ToUtf8() +
                             " 4 210 158 FF1E1E1E"));
  // The paint itself writes this mark, so a second paint starts from changed state.
  EXPECT_EQ(G::TableIField02[0], 2);
  EXPECT_EQ(G::TableIField02[2], 3);
  EXPECT_EQ(window->PageTop, 0);
  EXPECT_EQ(window->Selection, 1);
  // Page 1: the requirements in place of the names.
  G::ListTop = 1;
  Draw();
  const std::vector<std::string> page = Take();
  EXPECT_EQ(Containing(page, "DrawString item"), 0);
  EXPECT_TRUE(Has(page, "DrawRegion digits 17 20 8 10 132 110"));  // 11 short, its last digit
  EXPECT_TRUE(Has(page, Digit(0, 10, 72, 126)));              // 10 enough
}

TEST_F(EconomyWindows, ItemListUseModesRedByTargetAndSixRows) {
  struct Case {
    int32_t mode, target;
    bool red;
  };
  // The two modes read the target in opposite ways: mode 1 colours a row red for target 1, mode 2
  // for target 0.
  for (const Case& c : {Case{1, 1, true}, Case{1, 0, false}, Case{2, 0, true}, Case{2, 1, false}}) {
    // The trace number packs both values, so 21 means mode 2 with target 1.
    SCOPED_TRACE(c.mode * 10 + c.target);
    // The fixture runs again for each case because a paint changes the marks it sets.
    ItemFixture();
    G::TableIField03 = 6;
    G::MenuCursor = c.mode;
    G::TableITarget[0] = static_cast<int8_t>(c.target);
    // A need of 50 against the held 10 would be red in mode 0. The two cases that expect the plain
    // colour show that it is ignored here.
    G::TableIQuad[0][0] = 50;  // requirements colour nothing outside mode 0
    Draw();
    const std::vector<std::string> lines = Take(), pressed = TakeButtons();
    EXPECT_TRUE(Has(lines, std::string("DrawString item0 48 94 ") + (c.red ? "FFEB1A27" : "FF1E1E1E")));
    EXPECT_TRUE(Has(pressed, "Add 12 220 86 3 108 0x40000 data 6 6 131072"));
    EXPECT_EQ(Count(pressed, "Add 11 "), 6);
    // The six row names sit at 94 to 174 in steps of 16, so none of them is at 184, the height of
    // the resource line.
    EXPECT_EQ(Containing(lines, " 184"), 0);  // no resource line
  }
}

TEST_F(EconomyWindows, ItemListEmptyOrPastTheLastEntryKeepsCursorAndPointer) {
  for (int32_t n : {0, 2}) {
    SCOPED_TRACE(n);
    ItemFixture();
    G::TableIField03 = n;
    // Position 3 lies past the end of both lists. The highlight still goes to 93 + 16 x 3 = 141,
    // but there is no entry to take resource figures from.
    G::ListCursor = 3;
    G::FrameCounter = 5;
    Draw();
    const std::vector<std::string> lines = Take(), pressed = TakeButtons();
    EXPECT_TRUE(Has(lines, "FillRect 24 141 189 14 FFFFB19F"));
    EXPECT_TRUE(Has(lines, "DrawRegion panel 66 0 16 10 212 143"));
    EXPECT_EQ(Count(pressed, "Add 11 "), n);
    EXPECT_EQ(Containing(lines, " 184"), 0);
    EXPECT_TRUE(Has(pressed, "Add 12 220 86 3 92 0x40000 data " + N(n) + " 5 131072"));
  }
}

TEST_F(EconomyWindows, KindUnlockChoiceMovesHighlightAndPointerNotTheButtons) {
  G::MenuState = 39;
  G::ViewField18 = 0;
  G::BuildingKindTextKey[0] = rt::String("kindname");
  for (int32_t q : {0, 1}) {
    G::ListTop = q;
    G::FrameCounter = 6;
    Draw();
    const std::vector<std::string> lines = Take(), pressed = TakeButtons();
    // The two choices are 60 apart, so the highlight starts at 70 or 130 and the pointer at 108 or
    // 168. Both buttons are expected on both passes, whichever choice is lit.
    EXPECT_TRUE(Has(lines, "FillRect " + N(70 + 60 * q) + " 191 40 14 FF9FBDFF"));
    EXPECT_TRUE(Has(lines, "DrawRegion panel 66 0 16 10 " + N(108 + 60 * q) + " 194"));
    EXPECT_TRUE(Has(pressed, "Add 3 70 191 40 14 0xf0000"));
    EXPECT_TRUE(Has(pressed, "Add 3 130 191 40 14 0xf0001"));
    EXPECT_EQ(Containing(lines, "kindname"), 1);
    EXPECT_TRUE(Has(lines, "DrawStringAnchored " + Money(G::GetLevelledValue(0, 4)) + " 4 180 176 FF1E1E1E"));
  }
}

// A plan of level 0 on page 1 of two, new, with one short requirement.
void CardFixture() {
  // ListTop is a position in MenuEntries, not a plan number: position 1 leads to plan 3, and all
  // the plan's data is set on row 3. The requirement of 20 against 19 held is short by one, while
  // the money covers the price.
  G::MenuState = 40;
  G::MenuEntryCount = 2;
  G::MenuEntries[1] = 3;
  G::ListTop = 1;
  G::TableJTextKey[3] = rt::String("plan3");
  G::TableJTextKey2[3] = rt::String("a plan that needs words to wrap over two lines at least");
  G::TableJState[3] = 1;
  G::TableJCappedValue[3] = 500;
  G::TableJQuadA[3][1] = 20;
  G::ProgressField41[1] = 19;
  G::Money = 1000;
}

TEST_F(EconomyWindows, CardFaceOnlyAtCursorZeroWithNoticeLinesEveryPaint) {
  CardFixture();
  Draw();
  std::vector<std::string> lines = Take(), pressed = TakeButtons();
  EXPECT_GE(Containing(lines, S(texts::EconCardTitle) + S(texts::EconTitleSeparator) + "2" +
                                  S(texts::EconCountSeparator) + "2"),
            1);
  EXPECT_TRUE(Has(pressed, "Add 12 220 67 3 130 0x100000 flags 2 data 1 1 0"));
  EXPECT_TRUE(Has(pressed, "Add 3 51 203 138 14 0x20000 flags 16"));
  // Painting the face moves the state from 1 to 2, so the plan is new for a single paint.
  EXPECT_EQ(G::TableJState[3], 2);
  // This has to stop the test on failure, since the next line reads the string.
  ASSERT_FALSE(G::NoticeLines[0].IsNull());
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + G::NoticeLines[0].ToUtf8() + " 2 120 160 FF1E1E1E"));
  EXPECT_TRUE(Has(lines, "DrawRegion digits 9 20 8 10 105 183"));  // 20 short: its last digit
  EXPECT_TRUE(Has(lines, "DrawString " + S(texts::EconPriceLabel) + " 60 204 FF1E1E1E"));
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + Money(500) + " 4 180 204 FF1E1E1E"));
  // Measured with the paint's own context, which is not kept.
  EXPECT_EQ(G::DefaultDrawContext, nullptr);
  // The notice lines are made again on every paint.
  G::NoticeLines[0] = rt::String("stale");
  Draw();
  EXPECT_NE(G::NoticeLines[0].ToUtf8(), "stale");
  // Drops the draw calls of the repeated paint, so that the "no face" checks below do not find its
  // text.
  Take();
  // Another cursor line: no face, no notice.
  G::ListCursor = 1;
  // The marker word shows whether a paint wrote the notice: it survives if the notice lines were
  // left alone.
  G::NoticeLines[0] = rt::String("stale");
  Draw();
  lines = Take();
  EXPECT_EQ(G::NoticeLines[0].ToUtf8(), "stale");
  EXPECT_EQ(Containing(lines, "plan3"), 0);
  EXPECT_EQ(Containing(lines, "digits"), 0);
  EXPECT_TRUE(Has(TakeButtons(), "Add 3 51 203 138 14 0x20000 flags 16"));
  // Wide-text languages put the description in a box and leave the notice alone.
  G::ListCursor = 0;
  Language(1);
  Draw();
  EXPECT_EQ(G::NoticeLines[0].ToUtf8(), "stale");
}

TEST_F(EconomyWindows, CardLevelTextOrMarkAndTheFooters) {
  CardFixture();
  // The stored level counts from 0 and the card from 1, so 2 is shown as 3. Level 0 shows no level
  // line at all.
  G::TableJLevel[3] = 2;
  Draw();
  std::vector<std::string> lines = Take();
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " +
                             GameScreenBase::FormatText(game::Text(texts::EconCardLevel), rt::String("3")).ToUtf8() +
                             " 2 120 86 FF1E1E1E"));
  // Above the money: red.
  G::Money = 499;
  G::TableJLevel[3] = 0;
  Draw();
  lines = Take();
  EXPECT_EQ(Containing(lines, " 2 120 86 "), 0);
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + Money(500) + " 4 180 204 FFFF1E1E"));
  // No price: the no-price text and no amount.
  G::TableJCappedValue[3] = 0;
  Draw();
  lines = Take();
  EXPECT_FALSE(Has(lines, "DrawString " + S(texts::EconPriceLabel) + " 60 204 FF1E1E1E"));
  EXPECT_EQ(Containing(lines, Money(0)), 0);
  EXPECT_TRUE(Has(TakeButtons(), "Add 3 51 203 138 14 0x20000 flags 16"));
  // The plan under way: its text and no price button.
  G::SelectedTableJRow = 3;
  Draw();
  lines = Take();
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + S(texts::EconCardChosen) + " 2 120 204 FF1E1EFF"));
  EXPECT_EQ(Count(TakeButtons(), "Add 3 "), 0);
}

// What one paint left behind. The numbers are copied right after the paint, because later ticks
// overwrite the globals they come from.
struct Tick {
  int32_t audience, frameCounter, ready;
  std::vector<std::string> sounds;
  std::vector<std::string> lines, texts;
};

class RankResult : public EconomyWindows {
 protected:
  // The effect clips started since the last call, by number (the stage music aside).
  static std::vector<std::string> Effects() {
    std::vector<std::string> out;
    // The jingle test must come first: std::stoi throws on a name that does not begin with a
    // number.
    for (const std::string& n : Played())
      if (n.rfind("jingle", 0) == 0 || std::stoi(n) >= 6) out.push_back(n);
    return out;
  }
  // Paints ticks 0 to last, one per paint, the frame counter at 500 before each.
  std::vector<Tick> Run(int32_t last) {
    std::vector<Tick> ticks;
    // Throws away sounds started before the run, which would otherwise be counted for tick 0.
    Effects();
    // The ticks are painted in order with none left out, since the sound, the audience and the
    // ready flag are set on certain ticks and some of them stay set.
    for (int32_t t = 0; t <= last; ++t) {
      G::TickCount = t;
      // Any value but 0 would do. It makes the reset to 0 visible on the tick where the window
      // does it, and it keeps the other ticks alike.
      G::FrameCounter = 500;
      Draw();
      ticks.push_back({G::EventsField13, G::FrameCounter, G::MenuField15, Effects(), Take(), TakeAdjusted()});
    }
    return ticks;
  }
};

TEST_F(RankResult, NoRankTimelineSoundAudienceScoreAndReadyFlag) {
  G::MenuState = 43;
  // Rank 101 is past the ranked places and worse than the previous 30, while the score rises from
  // 150 to 200. Rank and score thus point in different directions.
  G::ProgressField31 = 101;
  G::ProgressField32 = 200;
  G::ProgressField33 = 30;
  G::ProgressField34 = 150;
  const std::vector<Tick> ticks = Run(120);
  for (int32_t t = 0; t <= 120; ++t) {
    SCOPED_TRACE(t);
    const Tick& k = ticks[t];
    EXPECT_EQ(k.audience, t <= 105 ? 3 : 2);
    EXPECT_EQ(k.frameCounter, t == 106 ? 0 : 500);
    EXPECT_EQ(k.ready, t > 80 ? 1 : 0);
    EXPECT_EQ(k.sounds, t == 80 ? std::vector<std::string>{"14"} : std::vector<std::string>{});
    EXPECT_EQ(Count(k.texts, S(texts::EconRankNone) + " 4 178 170"), t > 80 ? 1 : 0);
    const bool counting = t > 20;
    // The score counts up over 20 ticks. Tick 30 shows 100, tick 35 shows 150, which is not yet
    // above the previous score, and tick 36 shows 160 with the up mark.
    const int32_t shown = 200 * std::min(t - 20, 20) / 20;
    EXPECT_EQ(Count(k.texts, Score(shown) + " 4 128 170"), counting ? 1 : 0);
    // The up mark beside the counting score once it passes the previous 150.
    EXPECT_EQ(Count(k.lines, "DrawRegion tabs 18 124 9 12 130 170"), counting && shown > 150 ? 1 : 0);
    // Three pictures follow one another without a gap, on ticks 78 to 82, 83 to 85 and 86 to 88.
    // Each is larger than the last and placed further up and left, so the centre stays put.
    EXPECT_EQ(Count(k.lines, "DrawRegion tabs 81 114 21 21 154 166"), t >= 78 && t <= 82 ? 1 : 0);
    EXPECT_EQ(Count(k.lines, "DrawRegion tabs 103 107 35 35 147 159"), t >= 83 && t <= 85 ? 1 : 0);
    EXPECT_EQ(Count(k.lines, "DrawRegion tabs 139 107 39 36 146 158"), t >= 86 && t <= 88 ? 1 : 0);
    EXPECT_TRUE(Has(k.texts, Score(150) + " 4 128 190 FF506464"));
  }
  EXPECT_TRUE(Has(ticks[30].texts, Score(100) + " 4 128 170 FF1E1E1E"));
}

TEST_F(RankResult, RankLabelsAudienceAndSoundByRanks) {
  struct Case {
    int32_t a, b, audience, sound;
    std::vector<std::string> label;  // the label's drawing, empty for none
  };
  // Labels of different lengths: each draws a balloon of its own.
  G::LabelTextKey[59] = rt::String("1st");
  G::LabelTextKey[35] = rt::String("top ten");
  G::LabelTextKey[64] = rt::String("a better rank");
  // Records the label drawn on its own, to be searched for later as a block inside a whole paint.
  // The first Take() clears what was drawn before it.
  const auto label = [this](int32_t i) {
    Take();
    G::DrawKindLabel(g, 120, 69, i);
    std::vector<std::string> lines = Take();
    lines.pop_back();  // the colour put back, which is the window's own
    return lines;
  };
  const std::vector<std::string> first = label(59), ten = label(35), better = label(64);
  // A smaller rank is better. Audience 1 goes with a better rank, 4 with the same and 2 with a
  // worse one. The case 1 after 5 is also an improvement, yet it shows the first-place label and
  // not the "better" one.
  const std::vector<Case> cases = {{1, 5, 1, 6, first}, {10, 10, 4, 6, ten}, {20, 30, 1, 6, better},
                                   {30, 20, 2, 6, {}},  {100, 100, 4, 6, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    G::MenuState = 43;
    G::ProgressField31 = c.a;
    G::ProgressField33 = c.b;
    const std::vector<Tick> ticks = Run(111);
    EXPECT_EQ(ticks[111].audience, c.audience);
    EXPECT_EQ(ticks[80].sounds, std::vector<std::string>{N(c.sound)});
    for (const auto* l : {&first, &ten, &better}) {
      EXPECT_FALSE(Within(ticks[110].lines, *l));
      // Checks all three labels: the expected one must be there and the others not. With an empty
      // expectation, all three must be missing.
      EXPECT_EQ(Within(ticks[111].lines, *l), *l == c.label);
    }
    EXPECT_TRUE(Has(ticks[81].lines, "DrawStringAnchored " +
                                         GameScreenBase::FormatText(game::Text(texts::EconRankKey),
                                                                    rt::String(N(c.a).c_str())).ToUtf8() +
                                         " 4 178 170 FF1E1E1E"));
    EXPECT_EQ(Count(ticks[81].lines, "DrawRegion tabs 18 124 9 12 182 170"), c.a < c.b ? 1 : 0);
  }
}

TEST_F(RankResult, CountingProductIs32BitAndScoresBelowTwentyAreNotDrawn) {
  G::MenuState = 43;
  G::ProgressField31 = 5;
  G::ProgressField33 = 5;
  for (int32_t score : {200000000, 0, -50}) {
    G::ProgressField32 = score;
    const std::vector<Tick> ticks = Run(40);
    for (int32_t t = 21; t <= 40; ++t) {
      SCOPED_TRACE(t);
      // Multiplying as unsigned gives the 32-bit wrap without signed overflow. For 200000000 the
      // product is 2000000000 at tick 30 and is drawn. At tick 31 it passes 2147483647 and turns
      // negative, so nothing is drawn up to tick 40.
      const int32_t w = static_cast<int32_t>(static_cast<uint32_t>(score) * static_cast<uint32_t>(t - 20));
      // The shown number is the product divided by 20, so above 19 means at least 1. Scores of 0
      // and -50 never get there.
      EXPECT_EQ(Containing(ticks[t].texts, " 4 128 170 "), w > 19 ? 1 : 0);
    }
  }
  // The down mark from tick 46 when the new score is below the previous one.
  G::ProgressField32 = 10;
  G::ProgressField34 = 20;
  const std::vector<Tick> ticks = Run(46);
  EXPECT_EQ(Count(ticks[45].lines, "DrawRegion tabs 18 106 9 12 130 170"), 0);
  EXPECT_EQ(Count(ticks[46].lines, "DrawRegion tabs 18 106 9 12 130 170"), 1);
}

TEST_F(RankResult, PreviousScoreZeroTextsByLanguageAndMoneyMode) {
  G::MenuState = 43;
  G::TickCount = 0;
  struct Case {
    int32_t language, moneyMode;
    texts::Key text;
  };
  // Money mode 1 gives the same text in both languages. The language matters in mode 0 alone.
  for (const Case& c : {Case{0, 0, texts::EconRankFirstX2}, Case{0, 1, texts::EconRankFirstX1},
                        Case{1, 0, texts::EconRankFirstX3}, Case{1, 1, texts::EconRankFirstX1}}) {
    Language(c.language);
    App().Settings->Ints[game::settings_slot::kMoneyMode] = c.moneyMode;
    Draw();
    EXPECT_TRUE(Has(TakeAdjusted(), game::Text(c.text).ToUtf8() + " 4 128 190 FF506464"))
        << c.language << " " << c.moneyMode;
  }
}

TEST_F(EconomyWindows, ActorGainTimelineBlinkGrowthCapGaugeAndClosing) {
  G::MenuState = 45;
  G::FreeActorSlot = -1;
  G::RoleSelection = -1;
  // The rows are a normal gain, no gain, a loss, and a huge gain on a total of 0. The last one
  // tries both the division by zero and the overflow.
  const int32_t gains[4] = {20, 0, -10, 200000000}, values[4] = {50, 5, 30, 0}, totals[4] = {100, 5, 50, 0};
  for (int32_t j = 0; j < 4; ++j) {
    G::ProgressField43[j] = gains[j];
    G::ProgressField41[j] = values[j];
    G::ProgressField42[j] = totals[j];
  }
  for (int32_t t = 0; t <= 112; ++t) {
    SCOPED_TRACE(t);
    G::TickCount = t;
    G::FrameCounter = 0;
    Draw();
    const std::vector<std::string> lines = Take();
    // The signs show up to tick 14, are off for ticks 15 to 24, come back for 25 to 44 and then
    // stay off.
    const bool blinkOn = t < 15 || (t >= 25 && t <= 44);
    // The sign of each non-zero gain (rows 0 and 2), none for the zero gain of row 1.
    EXPECT_EQ(Count(lines, "DrawRegion digits 92 0 8 10 177 109"), blinkOn ? 1 : 0);
    EXPECT_EQ(Count(lines, "DrawRegion digits 100 20 8 10 177 145"), blinkOn ? 1 : 0);
    EXPECT_EQ(Containing(lines, " 8 10 177 127"), 0);
    // Row 0 gains 1 per tick from tick 60 up to its full 20. The gain is added to value and total
    // alike, so the gauge goes from 50 x 52 / 100 = 26 through 60 x 52 / 110 = 28 at tick 70 to 70
    // x 52 / 120 = 30.
    int32_t added = t < 60 ? 0 : (t - 60) * 20 / 20;
    if (added > 20) added = 20;
    EXPECT_TRUE(Has(lines, "DrawRegion panel 149 99 " + N((50 + added) * 52 / (100 + added)) + " 8 118 110"));
    // The negative gain is taken in full from tick 60.
    EXPECT_TRUE(Has(lines, "DrawRegion panel 149 99 " + N(t < 60 ? 30 * 52 / 50 : 20 * 52 / 40) + " 8 118 146"));
    // The arrow steps through three cells, 5 ticks each, from tick 50. From tick 95 it rests on
    // the third cell until it goes after tick 109.
    const int32_t frame = t > 94 ? 18 : ((t - 50) / 5) % 3 * 9;
    EXPECT_EQ(Count(lines, "DrawRegion tabs " + N(frame) + " 124 9 12 204 107"), t >= 50 && t <= 109 ? 1 : 0);
    EXPECT_EQ(Containing(lines, " 124 9 12 204 125"), 0);  // no up mark for the zero gain
    EXPECT_EQ(G::MenuField15, t > 79 ? 1 : 0);
    EXPECT_EQ(Count(lines, "DrawStringAnchored " + S(texts::EconGainClose)), t > 79 ? 1 : 0);
    // The zero total of the last row leaves the fill empty before the gain is added.
    if (t < 60) EXPECT_TRUE(Has(lines, "DrawRegion panel 149 99 0 8 118 164"));
  }
  // The 32-bit product: 11 x 200000000 wraps below the gain, which is then not the smaller one.
  G::TickCount = 71;
  Draw();
  // 11 x 200000000 wraps to -2094967296, and a twentieth of that is -104748364. Times 52 it wraps
  // again, to -1151947632, and divided by the same number it gives a gauge of 10.
  const int32_t wrapped = static_cast<int32_t>(11u * 200000000u) / 20;
  EXPECT_TRUE(Has(Take(), "DrawRegion panel 149 99 " + N(static_cast<int32_t>(static_cast<uint32_t>(wrapped) * 52u) /
                                                          wrapped) +
                              " 8 118 164"));
  EXPECT_TRUE(Has(TakeButtons(), "Add 2 0 0 240 320 0x0"));
}

TEST_F(EconomyWindows, AllocationCursorArrowsStatusWordsBarsAndSum) {
  G::MenuState = 46;
  G::FrameCounter = 12;  // nudges 0 (4ths) and 2 (6ths)
  // Levels 7 and 8 sit on either side of the change from the second word to the third, and 11 is
  // beyond the last word.
  const int32_t levels[4] = {2, 7, 8, 11};
  for (int32_t j = 0; j < 4; ++j) {
    G::ProgressField37[j] = levels[j];
    G::ProgressField41[j] = 40;
    G::ProgressField38[j] = 5 * j;
    G::ProgressField42[j] = j == 3 ? 0 : 80;
  }
  // Positions 0 to 3 are the four rows, and 4 is the button below them, which has its own
  // highlight and pointer place.
  for (int32_t c = 0; c <= 4; ++c) {
    SCOPED_TRACE(c);
    G::ListCursor = c;
    Draw();
    const std::vector<std::string> lines = Take(), pressed = TakeButtons();
    if (c < 4) {
      EXPECT_TRUE(Has(lines, "FillRect 168 " + N(89 + 24 * c) + " 32 14 FFFFB19F"));
      EXPECT_TRUE(Has(lines, "DrawRegion panel 66 0 16 10 212 " + N(91 + 24 * c)));
    } else {
      EXPECT_TRUE(Has(lines, "FillRect 137 197 74 14 FFFFB19F"));
      EXPECT_TRUE(Has(lines, "DrawRegion panel 66 0 16 10 206 200"));
    }
    EXPECT_TRUE(Has(pressed, "Add 3 137 197 74 14 0x20004 flags 16"));
    for (int32_t j = 0; j < 4; ++j) {
      const int32_t y = 103 + 24 * j;
      EXPECT_TRUE(Has(pressed, "Add 3 168 " + N(y - 14) + " 32 14 " + HexId(0x20000 | j)));
      EXPECT_TRUE(Has(pressed, "Add 24 157 " + N(y - 12) + " 0 8 " + HexId(0x20000 | j) +
                                   " rect 45 25 15 15 value 65552"));
      EXPECT_TRUE(Has(pressed, "Add 23 205 " + N(y - 12) + " 0 8 " + HexId(0x20000 | j) +
                                   " rect 25 45 15 15 value 65554"));
      // The bar shows what is left after the assigned points: 33, 29 and 25 for the first three
      // rows. The last row has a total of 0 and gets an empty bar in place of a division.
      EXPECT_TRUE(Has(lines, "DrawRegion frame0 37 95 " + N(j == 3 ? 0 : (40 - 5 * j) * 67 / 80) + " 3 31 " + N(y)));
    }
  }
  // The comma makes the paint run before its log is taken. The cursor is still at 4 from the loop.
  const std::vector<std::string> lines = (Draw(), Take());
  EXPECT_TRUE(Has(lines, "DrawString " + S(texts::EconAllocStatus1) + " 110 89 FFC81E1E"));
  EXPECT_TRUE(Has(lines, "DrawString " + S(texts::EconAllocStatus2) + " 110 113 FF1E1E1E"));
  EXPECT_TRUE(Has(lines, "DrawString " + S(texts::EconAllocStatus3) + " 110 137 FF1E1EFF"));
  EXPECT_EQ(Containing(lines, " 110 161 "), 0);  // level 11: no word
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + Score(G::ComputeTotalScore()) + " 4 118 206 FF1E1E1E"));
  // Value 40 less 15 assigned, right-aligned; the 15 assigned centred.
  EXPECT_TRUE(Has(lines, Digit(5, 10, 98, 163)));
}

TEST_F(EconomyWindows, GalleryPagesAttainedAndNot) {
  G::MenuState = 91;
  G::TableMCount = 5;
  G::ListTop = 1;
  G::TableMTextKey[1] = rt::String("mapone");
  // The saved words are there from the start, yet the first paint shows the pending text: with 0
  // points the page does not count as attained.
  G::SystemTexts[1] = rt::String("saved words");
  G::LabelTextKey[24] = rt::String("label");
  Draw();
  std::vector<std::string> lines = Take();
  EXPECT_GE(Containing(lines, S(texts::EconGalleryTitle) + S(texts::EconTitleSeparator) + "2" +
                                  S(texts::EconCountSeparator) + "5"),
            1);
  EXPECT_TRUE(Has(lines, "DrawStringAnchored mapone 2 120 60 FF3C64C8"));
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + S(texts::EconGalleryPending) + " 2 120 166 FF00003C"));
  EXPECT_TRUE(Has(lines, "DrawStringAnchored 0" + S(texts::EconGalleryPoints) + " 4 180 184 FFC8643C"));
  // The page's label, as the kit draws it alone.
  Take();
  G::DrawKindLabel(g, 120, 104, 24);
  std::vector<std::string> label = Take();
  label.pop_back();  // the colour put back
  EXPECT_FALSE(Within(lines, label));
  // Attained, with points beyond 32 bits.
  G::SystemArray800[1] = 5000000000LL;
  Draw();
  lines = Take();
  EXPECT_TRUE(Has(lines, "DrawStringAnchored saved words 2 120 166 FF00003C"));
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + G::FormatInt(5000000000LL).ToUtf8() + S(texts::EconGalleryPoints) +
                             " 4 180 184 FFC8643C"));
  // The same recorded label that was missing from the pending page must now appear as an unbroken
  // block.
  EXPECT_TRUE(Within(lines, label));
  // Outside the base language the name carries the suffix.
  Language(1);
  Draw();
  EXPECT_TRUE(Has(Take(), "DrawStringAnchored mapone" + S(texts::EconGallerySuffix) + " 2 120 60 FF3C64C8"));
}

}  // namespace
}  // namespace game_test
