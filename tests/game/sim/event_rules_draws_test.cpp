// The ranking and improvement drive, the yearly draws, the selected row's end, the gift and the
// match, with their orders of draws.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/sim/event_rules.h"
#include "tests/game/support/event_record.h"
#include "tests/game/support/recording_rand.h"

namespace game {
namespace {

using Draws = game_test::EventRecord;
using game_test::RecordingRand;

// The round brackets call the constructor taking a count and a value; braces would make a list of
// the two numbers.
std::vector<int32_t> Repeat(int32_t value, int32_t times) { return std::vector<int32_t>(times, value); }

std::vector<int32_t> Cat(std::initializer_list<std::vector<int32_t>> parts) {
  std::vector<int32_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(Draws, RankingPlacings) {
  struct Case {
    int32_t rating, placing;
  };
  // Ratings sit on both sides of a step, so a shifted limit shows up: 600 is placed 4 and 599
  // already 8, while 567 to 566 moves only from 9 to 10. A rating of 0 is placed no lower than
  // 119.
  const Case cases[] = {{750, 1}, {749, 2}, {650, 3}, {600, 4}, {599, 8}, {567, 9}, {566, 10}, {550, 10}, {549, 11},
                        {300, 40}, {299, 41}, {200, 80}, {199, 81}, {120, 100}, {119, 101}, {0, 101}};
  for (const Case& c : cases) EXPECT_EQ(event_rules::PlacingOf(c.rating), c.placing) << c.rating;
}

TEST_F(Draws, RankingFindsTheBestReadyShopAndIntroducesItselfOnce) {
  // The stale 9 shows that the rule sets the slot back even when it finds no shop to rank.
  G::FreeBuildingSlot = 9;
  Serve(14);
  EXPECT_EQ(G::FreeBuildingSlot, 0);
  EXPECT_EQ(G::MenuState, 0);
  // Two shops, the second not finished.
  for (int32_t s = 0; s < 2; ++s) {
    G::BuildingInUse[s] = 1;
    G::BuildingKind[s] = static_cast<int16_t>(KindRow(2));
    G::BuildingRow[s] = static_cast<int16_t>(4 + 3 * s);
    G::BuildingCol[s] = 4;
    G::TileGrid[4 + 3 * s][4] = 3;
    G::ObjectGrid[4 + 3 * s][4] = static_cast<int16_t>(s);
    G::BuildingName[s] = s == 0 ? "First" : "Second";
  }
  G::BuildingSlots = 2;
  G::BuildingState[1] = 1;
  Serve(14);
  const int32_t r = G::GetTileBuildingInfo(4, 4);
  // Slot 0 is also what the run without shops left, so the rating, placing and open window below
  // are what prove that the first shop was found.
  EXPECT_EQ(G::FreeBuildingSlot, 0);
  EXPECT_EQ(G::ProgressField32, r);
  EXPECT_EQ(G::ProgressField31, event_rules::PlacingOf(r));
  EXPECT_EQ(G::EventsField10, KindRow(2));
  EXPECT_EQ(G::MenuState, 8);
  EXPECT_EQ(G::UiTextField11, 43);
  EXPECT_NE(Shown().IndexOf(Text(texts::RankingIntro)), -1);
  Close();
  Serve(14);
  EXPECT_EQ(Shown().IndexOf(Text(texts::RankingIntro)), -1);
  EXPECT_NE(Shown().IndexOf("First"), -1);
}

TEST_F(Draws, AnImprovementDriveNeedsEveryRequirement) {
  // Param 1 with one walker of role id 40 and none of 24: the third requirement fails.
  G::RoleActorCounts[38] = 1;
  G::RoleActorCounts[29] = 1;
  G::RoleActorCounts[40] = 1;
  // An amount is already pending when the drive fails. The failure must neither replace nor drop
  // it, and closing the windows books it: 3000 + 55.
  G::EventsField02 = 55;
  Serve(15, 1);
  EXPECT_EQ(G::EventsField07, 1);
  EXPECT_EQ(G::UiTextField03, Text(texts::DriveFailure));
  EXPECT_EQ(G::EventsField02, 55);
  EXPECT_EQ(G::MenuState, 8);
  EXPECT_EQ(G::UiTextField11, 29);
  const int32_t firsts = G::ProgressField53;
  std::vector<int32_t> closed;
  ConfirmingPlayer::OnClose = [&](int32_t s) { closed.push_back(s); };
  Close();
  EXPECT_EQ(closed, (std::vector<int32_t>{8, 29}));  // the notice, then the failure text's box
  EXPECT_EQ(G::Money, 3055);                         // the earlier pending amount, booked
  // Param 0 met: every shop kind gains points, capped after each addition, in row order.
  G::RoleActorCounts[40] = 2;
  G::BuildingKindCounts[49] = 1;
  G::BuildingKindCounts[32] = 1;
  for (int32_t m = 0; m < 5; ++m) G::TableCCounts[m] = 1;
  const int32_t shop = KindRow(2);
  // The param starts one below its limit of 100, the extra and the rank at their limits of 5 and
  // 30, so a missing cap would show in the checks below.
  G::BuildingKindParams[shop][0] = 99;
  G::BuildingKindExtras[shop][1] = 5;
  G::BuildingKindRank[shop] = 30;
  RecordingRand rec;
  Serve(15, 0);
  // Nine draws for one shop kind, with bounds 2 and 3 in turn. The kind already at its limits
  // makes them too: skipping the draw for a capped value would shift the answers of the kinds
  // after it.
  std::vector<int32_t> perKind = {2, 3, 2, 3, 2, 3, 2, 3, 2};
  int32_t shops = 0;
  for (int32_t k = 0; k < G::BuildingKindCount; ++k) shops += G::BuildingKindClass[k] == 2;
  std::vector<int32_t> want;
  for (int32_t i = 0; i < shops; ++i) want.insert(want.end(), perKind.begin(), perKind.end());
  EXPECT_EQ(rec.Bounds(), want);
  EXPECT_EQ(G::BuildingKindParams[shop][0], 100);
  EXPECT_EQ(G::BuildingKindExtras[shop][1], 5);
  EXPECT_EQ(G::BuildingKindRank[shop], 30);
  EXPECT_EQ(G::EventsField02, 2500);
  EXPECT_EQ(G::EventsField07, 0);
  EXPECT_EQ(G::ProgressField55[30], 1);
  EXPECT_EQ(G::ProgressField53, firsts + 1);
  Close();
  // 3055 + 2500: the gain waits in EventsField02 until the windows close.
  EXPECT_EQ(G::Money, 5555);
  Serve(15, 0);
  EXPECT_EQ(G::ProgressField53, firsts + 1);  // the first success only
}

TEST_F(Draws, ACharacterDriveDrawsPerCharacterInRowOrder) {
  for (int32_t id : {38, 29, 24}) G::RoleActorCounts[id] = 1;
  for (int32_t id : {63, 40, 46, 66}) G::BuildingKindCounts[id] = 1;
  for (int32_t m = 0; m < 8; ++m) G::TableCCounts[m] = 1;
  // State 3 marks the characters that take part. Rows 1 and 4 make nine draws each, one for the
  // counter and two for each of four parameters, hence the 18 answers below.
  for (int32_t c = 0; c < G::CharacterCount; ++c) G::CharacterState[c] = c == 1 || c == 4 ? 3 : 0;
  G::CharacterBaseValue[1] = 50;
  G::CharacterBaseParams[4][2] = 99;
  G::CharacterParams[4][3] = 100;
  const int32_t base = G::CharacterBaseParams[1][0];
  RecordingRand rec;
  rec.Replay(Repeat(1, 18));
  Serve(15, 1);
  EXPECT_EQ(rec.Bounds(), Repeat(2, 18));  // per character: the counter, then base and trained per parameter
  EXPECT_EQ(G::CharacterBaseValue[1], 50);
  // An answer of 1 adds 3 points; the 99 of character 4 would pass 100 and is held there.
  EXPECT_EQ(G::CharacterBaseParams[1][0], base + 3);
  EXPECT_EQ(G::CharacterBaseParams[4][2], 100);
  EXPECT_EQ(G::CharacterParams[4][3], 100);
  EXPECT_EQ(G::EventsField02, 3500);
  EXPECT_EQ(G::UiTextField03, G::GetTextWith(Text(texts::DriveResultCharacters), "3,500" + Text(texts::MoneyUnit)));
}

TEST_F(Draws, AStockDrawPicksByWeightAndFillsTo99) {
  // Rows 0 and 2 (ids 1 and 3) take part, each twice: the draw list holds four entries.
  struct Case {
    int32_t count81, r, third, picks;
  };
  // The rows fit 1 + count81 / 3 + third, held to 12, then doubled when r is 32 or less and held
  // to 15. A count of 3 with third 2 gives 4, doubled to 8; 21 gives 8, doubled to 16 and cut to
  // 15; 36 gives 13, cut to 12 when not doubled.
  const Case cases[] = {{0, 50, 0, 1}, {2, 50, 2, 3}, {36, 50, 0, 12}, {36, 10, 0, 15}, {3, 32, 2, 8}, {21, 0, 0, 15}};
  for (const Case& c : cases) {
    G::BuildingKindCounts[81] = static_cast<int16_t>(c.count81);
    // Counts the runs of this event; back at 0, the case is a first run, which cannot come out
    // empty.
    G::EventInts200[54] = 0;
    RecordingRand rec;
    rec.Replay({c.r, c.third});
    Serve(16, 1);
    const std::vector<int32_t> bounds = rec.Bounds();
    // Only a pick draws from the four-entry list; the two opening draws have bounds 100 and 3.
    EXPECT_EQ(std::count(bounds.begin(), bounds.end(), 4), c.picks) << c.count81 << " " << c.r;
    EXPECT_EQ(G::HistoryCount, 4);
    EXPECT_EQ(G::EventsField07, 0);
    EXPECT_EQ(G::UiTextField03.IndexOf(Text(texts::StockDoubled)) == 0, c.r <= 32);
    Close();
  }
  // Seven picks of row 0 with its stock at 95: the text shows 7, the stock ends at 99.
  G::TableIField01[0] = 95;
  G::TableIField01[2] = 10;
  G::BuildingKindCounts[81] = 18;
  G::EventInts200[54] = 0;
  RecordingRand rec;
  rec.Replay(Cat({{50, 0}, Repeat(0, 7)}));
  Serve(16, 1);
  EXPECT_EQ(G::TableIField01[0], 99);
  EXPECT_EQ(G::TableIField01[2], 10);
  EXPECT_NE(G::UiTextField03.IndexOf(G::GetTextWith(Text(texts::StockRow), G::TableITextKey[0] + "|7")), -1);
  Close();
  // The fourth run may come out empty (40 %), the fifth never.
  struct Run {
    int32_t before, last;
    bool empty;
  };
  G::BuildingKindCounts[81] = 0;
  for (const Run c : {Run{3, 39, true}, Run{3, 40, false}, Run{4, 0, false}, Run{1, 0, false}}) {
    G::EventInts200[54] = c.before;
    RecordingRand r;
    r.Replay({50, 0, 0, c.last});
    Serve(16, 1);
    EXPECT_EQ(G::EventsField07, c.empty ? 1 : 0) << c.before << " " << c.last;
    EXPECT_EQ(G::UiTextField03 == Text(texts::StockFailure), c.empty);
    // The extra draw comes last, and only on even runs from the third on: before = 3 is run 4 and
    // draws four times, while before = 1 is run 2 and before = 4 is run 5, with three draws each.
    EXPECT_EQ(r.Bounds().size(), (c.before + 1) % 2 == 0 && c.before + 1 >= 3 ? 4u : 3u);
    Close();
  }
  // No row takes part: no pick is made, nothing is listed.
  for (int32_t i = 0; i < G::TableICount; ++i) G::TableIUnlock[i] = 0;
  G::EventInts200[54] = 0;
  RecordingRand none;
  none.Replay({50, 0});
  Serve(16, 1);
  // Only the two opening draws remain, since an empty list offers nothing to pick from.
  EXPECT_EQ(none.Bounds(), (std::vector<int32_t>{100, 3}));
  EXPECT_EQ(G::UiTextField03, Text(texts::StockHeading) + Text(texts::StockClosing));
}

TEST_F(Draws, ABonusDrawSetsTheGlobalBonuses) {
  RecordingRand rec;
  rec.Replay({0, 4, 7});
  Serve(17, 1);
  EXPECT_EQ(G::ParamGlobalBonus[0], 22);
  EXPECT_EQ(G::NoticeStyle, 0);
  EXPECT_EQ(G::EventsField16, Text(texts::BonusWindow0));
  EXPECT_EQ(G::MenuState, 8);
  std::vector<int32_t> closed;
  ConfirmingPlayer::OnClose = [&](int32_t s) { closed.push_back(s); };
  Close();
  EXPECT_EQ(closed, (std::vector<int32_t>{8, 13, 29}));  // notice, the entry's body, the window text
  Serve(17, 1);
  // Set, not added: 15 replaces the 22 from the first event.
  EXPECT_EQ(G::ParamGlobalBonus[0], 15);
  EXPECT_EQ(G::ParamGlobalBonus[2], 15);
  Close();
  // The third run draws from eight: 7 sets nothing and leaves the window text.
  G::EventsField16 = "kept";
  Serve(17, 1);
  EXPECT_EQ(rec.Bounds(), (std::vector<int32_t>{7, 7, 8}));
  EXPECT_EQ(G::EventsField16, "kept");
  EXPECT_EQ(G::MessageLogTextB[0], Text(texts::BonusNone));
  EXPECT_EQ(G::NoticeStyle, 0);
  Close();
  rec.Replay({6});
  Serve(17, 1);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(G::ParamGlobalBonus[i], 14);
}

TEST_F(Draws, TheSelectedRowEndsItsPeriod) {
  struct Growth {
    int32_t value, bound, drawn, add;
  };
  // The values sit on both sides of 100 and 300, where the growth changes: the same drawn 9 adds
  // 66 at 100 but only 37 at 101, and the bound is 5 at 300 but 10 at 301.
  const Growth growths[] = {{100, 10, 9, 66}, {101, 10, 9, 37}, {300, 5, 4, 17}, {301, 10, 0, 1}, {0, 10, 0, 30}};
  for (const Growth& g : growths) {
    G::SelectedTableJRow = 1;
    // The id of the selected row picks the rule: 4 grows the row's value, 9 draws one of four
    // outcomes, and 0 does neither.
    G::TableJId[1] = 4;
    G::TableJField01[1][0] = g.value;
    RecordingRand rec;
    rec.Replay({g.drawn});
    Serve(18);
    EXPECT_EQ(rec.Bounds(), (std::vector<int32_t>{g.bound}));
    EXPECT_EQ(G::TableJField01[1][0], g.value + g.add) << g.value;
    EXPECT_EQ(G::SelectedTableJRow, -1);
    EXPECT_EQ(G::MenuState, 8);
    EXPECT_EQ(G::NoticeX, 56);
    Close();
  }
  struct Outcome {
    int32_t r;
    texts::Key text;
  };
  const Outcome outcomes[] = {{6, texts::RowOutcomeA}, {7, texts::RowOutcomeB}, {12, texts::RowOutcomeB},
                              {13, texts::RowOutcomeC}, {18, texts::RowOutcomeC}, {19, texts::RowOutcomeD}};
  for (const Outcome& o : outcomes) {
    G::SelectedTableJRow = 2;
    G::TableJId[2] = 9;
    RecordingRand rec;
    rec.Replay({o.r});
    Serve(18);
    EXPECT_NE(Shown().IndexOf(Text(o.text)), -1) << o.r;
    EXPECT_EQ(G::EventQueueType[1], 21);  // queued while the row's end held slot 0
    EXPECT_EQ(G::EventState, 1);
    // The queued event is taken out by hand. Left in slot 1, it would satisfy the check above in
    // the next round even if nothing new was queued, and the recount would come out too high.
    G::EventQueueType[1] = 0;
    G::EventState = 0;
    Close();
  }
  // Another id: the end message only; no selection: nothing.
  G::SelectedTableJRow = 0;
  G::TableJId[0] = 0;
  G::MessageTimer = 0;
  Serve(18);
  EXPECT_EQ(G::MenuState, 0);
  EXPECT_EQ(G::MessageTimer, 55);
  EXPECT_EQ(G::SelectedTableJRow, -1);
  G::MessageTimer = 0;
  Serve(18);
  EXPECT_EQ(G::MessageTimer, 0);
}

TEST_F(Draws, AGiftIsAStockAnItemOrAnAmountTold) {
  G::TableIRowOfId[12] = 1;
  struct Stock {
    int32_t stock, r;
    bool taken;
  };
  // The stock gift has two conditions, and each is broken alone: the stock may be at most 90 and
  // the draw at most 12. A stock of 90 becomes 93.
  for (const Stock s : {Stock{90, 12, true}, Stock{91, 0, false}, Stock{0, 13, false}}) {
    G::TableIField01[1] = static_cast<int8_t>(s.stock);
    G::ActorHighWater = 0;
    RecordingRand rec;
    rec.Replay({s.r, 0});
    Serve(21);
    EXPECT_EQ(G::TableIField01[1], s.taken ? s.stock + 3 : s.stock) << s.stock;
    EXPECT_EQ(G::EventsField07, s.taken ? 0 : 3);
    EXPECT_EQ(G::MenuState, 29);
    const int32_t money = G::Money;
    Close();
    EXPECT_EQ(G::Money, money);  // the fallback amount is told, not booked
  }
  // A walker with nothing: 21 entries, item 2 three times as likely as item 13.
  Walker(2, 1);
  RecordingRand rec;
  // The 50 passes over the stock, the first 0 picks the only walker and the second 0 the first
  // entry of the item list.
  rec.Replay({50, 0, 0});
  Serve(21);
  EXPECT_EQ(G::HistoryCount, 21);
  // Weight is repetition: an item's row stands in the list once for each unit of its weight. Only
  // the first HistoryCount places are counted, as they make up the current list.
  const auto entries = [](int32_t row) {
    int32_t n = 0;
    for (int32_t i = 0; i < G::HistoryCount; ++i) n += G::HistoryBuffer[i] == row;
    return n;
  };
  EXPECT_EQ(entries(G::TableGRowOfId[2]), 3);
  EXPECT_EQ(entries(G::TableGRowOfId[13]), 1);
  EXPECT_EQ(entries(G::TableGRowOfId[3]), 0);
  EXPECT_EQ(G::ActorsField36[2][G::TableGRowOfId[1]], 1);  // the list's first entry
  EXPECT_EQ(G::FreeActorSlot, 2);
  EXPECT_EQ(G::EventsField11, 1);
  Close();
  // Holding 3 blocks 2; holding 1, 2, 8 to 14 and one of 4 to 7 leaves nothing: the fallback.
  for (int32_t id : {1, 2, 3, 5, 8, 9, 10, 11, 12, 13, 14}) G::ActorsField36[2][G::TableGRowOfId[id]] = 1;
  RecordingRand r2;
  r2.Replay({50, 0, 0});
  Serve(21);
  EXPECT_EQ(G::HistoryCount, 0);
  EXPECT_EQ(r2.Bounds(), (std::vector<int32_t>{100, 1, 300}));
  EXPECT_NE(Shown().IndexOf("1,000"), -1);
}

TEST_F(Draws, TheMatchPreparesItsValues) {
  G::ProgressField41[0] = 0;
  Serve(20);
  EXPECT_EQ(G::MenuState, 0);
  EXPECT_EQ(G::EventInts200[24], 0);
  G::ProgressField41[2] = 1;
  struct Case {
    int32_t stage, money, counter23, raised, value;
    texts::Key extra;  // SeparatorText: none
  };
  // At stage 0 the value is 120. Money below 500 doubles it to 240, the raised flag multiplies it
  // by 2.3 to 276, and both together give 552; then only the raised notice is shown.
  const Case cases[] = {{0, 3000, 0, 0, 120, texts::SeparatorText}, {2, 3000, 0, 0, 280, texts::SeparatorText},
                        {0, 3000, 0, 1, 276, texts::MatchRaised},   {0, 499, 5, 0, 240, texts::MatchLowFunds},
                        {0, 499, 0, 1, 552, texts::MatchRaised}};
  for (const Case& c : cases) {
    G::GameStage = c.stage;
    G::Money = c.money;
    G::EventInts200[23] = c.counter23;
    // Keeps each case a first event, so the special notice, which needs a third one, cannot change
    // these values.
    G::EventInts200[24] = 0;
    G::EventInts200[25] = c.raised;
    Serve(20);
    EXPECT_EQ(G::ProgressField39, c.value) << c.stage << " " << c.money << " " << c.raised;
    EXPECT_EQ(G::MenuState, 8);
    EXPECT_EQ(G::UiTextField11, 46);
    if (c.money < 500) {
      EXPECT_EQ(G::EventInts200[23], 0);
    }
    if (c.extra.Index != texts::SeparatorText.Index) {
      EXPECT_NE(Shown().IndexOf(Text(c.extra)), -1);
    }
    if (c.extra.Index == texts::MatchRaised.Index) {
      EXPECT_EQ(Shown().IndexOf(Text(texts::MatchLowFunds)), -1);
    }
    Close();
  }
  // The drawing skips full entries without counting them.
  G::Money = 3000;
  G::EventInts200[23] = 0;
  G::EventInts200[24] = 0;
  RecordingRand rec;
  rec.Replay(Cat({{0}, Repeat(0, 12), Repeat(1, 6)}));
  Serve(20);
  // The sums fit entries that start at 1 and are full at 10. Nine of the twelve zeros count and
  // three are skipped, the six ones bring entry 1 to 7, and the last two entries keep 1 each. So
  // 15 counted answers take 18 draws, after the opening draw with bound 12.
  EXPECT_EQ(G::ProgressField37[0], 10);
  EXPECT_EQ(G::ProgressField37[1], 7);
  EXPECT_EQ(G::ProgressField37[2] + G::ProgressField37[3], 2);
  EXPECT_EQ(rec.Bounds(), Cat({{12}, Repeat(4, 18)}));
  Close();
  // The special notice from the third event: a one-in-three draw, week 102 and money above 2500.
  struct Special {
    int32_t counter, draw, week, money;
    bool special;
  };
  // After the first row one condition fails at a time: money at 2500, a draw of 1, week 101. The
  // last row has week and money to spare but is only the second event.
  for (const Special s : {Special{2, 0, 102, 2501, true}, Special{2, 0, 102, 2500, false}, Special{2, 1, 102, 2501, false},
                          Special{2, 0, 101, 2501, false}, Special{1, 0, 200, 9999, false}}) {
    G::EventInts200[24] = s.counter;
    // Cleared for each row, because the first one raises this flag and it would still be set in
    // the next.
    G::EventInts200[25] = 0;
    G::Week = s.week;
    G::Money = s.money;
    RecordingRand r;
    r.Replay({s.draw, 1});
    Serve(20);
    EXPECT_EQ(G::EventInts200[25], s.special ? 1 : 0) << s.counter << " " << s.money;
    EXPECT_EQ(G::UiTextField11, s.special ? 0 : 46);
    if (s.special) {
      EXPECT_EQ(G::EventInts200[57], 10);
    }
    if (s.counter < 2) {  // no draw below the third event
      EXPECT_NE(r.Bounds()[0], 3);
    }
    Close();
  }
}

}  // namespace
}  // namespace game
