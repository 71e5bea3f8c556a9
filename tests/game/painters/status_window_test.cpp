// The status window's four tabs, the build list with its refusal notice and the message window,
// from the call log, the buttons and the fields of each paint through the window's Paint.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "framework/text/language.h"
#include "game/app/game_screen_base.h"
#include "game/app/screen_manager.h"
#include "game/state/state_text.h"
#include "tests/game/painters/painter_record.h"

namespace game_test {
namespace {

namespace tx = game::texts;

std::string S(tx::Key key) { return game::Text(key).ToUtf8(); }
std::string With(tx::Key key, const std::string& arg) {
  return game::GameScreenBase::FormatText(game::Text(key), rt::String::FromUtf8(arg)).ToUtf8();
}
std::string Money(int64_t amount) { return game::GameScreenBase::FormatMoney(game::Text(tx::PaintMoneyUnit), amount).ToUtf8(); }
// A text drawn with the paint's own style: "text anchor x y colour".
std::string Drawn(const std::string& text, int anchor, int x, int y, const char* colour) {
  return "DrawStringAnchored " + text + " " + std::to_string(anchor) + " " + std::to_string(x) + " " +
         std::to_string(y) + " " + colour;
}
constexpr const char* kBody = "FF1E1E1E";
constexpr const char* kRowName = "FF46325A";

class StatusWindows : public PainterRecord {
 protected:
  void SetUp() override {
    PainterRecord::SetUp();
    OpenOnStack();
    Language(1);
  }
  void TearDown() override {
    vmf::Language::PackCode.Set(rt::String());
    vmf::Language::ClearCache();
    CloseStack();
    PainterRecord::TearDown();
  }
  // A language by its code, as a language pack sets it.
  static void Code(const char* code) {
    vmf::Language::CachedIndex = -1;
    vmf::Language::PackCode.Set(code ? rt::String(code) : rt::String());
    vmf::Language::ClearCache();
  }
};

// ---------------------------------------------------------------- status window

// A town whose role and TableC rows differ from their ids, so counting by row gives other numbers.
class StatusOverview : public StatusWindows {
 protected:
  void SetUp() override {
    StatusWindows::SetUp();
    G::MenuState = 11;
    G::ListTop = 0;
    G::ActorHighWater = 3;
    G::ActorActive[0] = 1;
    G::ActorActive[1] = 2;  // active, but only 1 counts as a resident
    G::ActorActive[2] = 1;
    struct B {
      int slot, inUse, kind, state, value;
    };
    G::BuildingKindCount = 4;
    G::BuildingKindClass[0] = 2;
    G::BuildingKindClass[1] = 5;
    G::BuildingKindClass[2] = 2;
    G::BuildingKindClass[3] = 1;
    for (const B& b : {B{0, 1, 0, 0, 120}, B{1, 1, 1, 0, 900}, B{2, 0, 0, 0, 999}, B{3, 1, 3, 0, 70},
                       B{4, 1, 2, 1, 500}}) {
      G::BuildingInUse[b.slot] = static_cast<int8_t>(b.inUse);
      G::BuildingKind[b.slot] = static_cast<int16_t>(b.kind);
      G::BuildingState[b.slot] = static_cast<int8_t>(b.state);
      G::BuildingsField05[b.slot] = static_cast<int16_t>(b.value);
    }
    G::BuildingSlots = 5;
    // Kinds of class 2: listed, or placed once by id.
    G::BuildingKindUnlockStage[0] = 3;
    G::BuildingKindId[2] = 40;
    G::BuildingKindCounts[40] = 1;
    // Roles: only id 7 is held above the first five ids; row-indexed counts would say 2.
    G::RoleCount = 3;
    G::RoleId[0] = 7;
    G::RoleId[1] = 3;
    G::RoleId[2] = 9;
    G::RoleActorCounts[7] = 1;
    G::RoleActorCounts[3] = 2;
    G::RoleActorCounts[0] = 5;
    // Goods: achievements by id 5 and 6 of rows 0 and 1.
    G::TableCCount = 2;
    G::TableCId[0] = 5;
    G::TableCId[1] = 6;
    G::TableCCounts[5] = 1;
    G::TableCCounts[6] = 2;
    G::TableMTextKey[G::CurrentMapId] = "Green Hill";
  }
};

TEST_F(StatusOverview, CountsProfitAndBestRatings) {
  G::Ledger[0][0][0] = 100;
  G::Ledger[6][1][0] = 350;
  G::Ledger[2][0][1] = 1000;  // an older period
  G::MenuField14 = 4;
  Paint();
  const std::vector<std::string> lines = Take();
  EXPECT_EQ(G::MenuField14, 0);
  EXPECT_TRUE(Has(lines, Drawn(With(tx::StatusNumber, "2"), 4, 94, 97, kBody)));
  // Buildings 3 (not class 5), kinds 2, roles 1, goods 2.
  EXPECT_TRUE(Has(lines, Drawn("3", 4, 94, 116, kBody)));
  EXPECT_TRUE(Has(lines, Drawn("2", 4, 94, 135, kBody)));
  EXPECT_TRUE(Has(lines, Drawn("1", 4, 94, 154, kBody)));
  EXPECT_TRUE(Has(lines, Drawn("2", 4, 94, 173, kBody)));
  EXPECT_TRUE(Has(lines, Drawn(Money(-250), 4, 208, 116, kBody)));
  EXPECT_TRUE(Has(lines, "DrawString Green Hill 44 70 FF1E1E1E"));
  // Best ratings 120 (level 1: digit row 1) and 70 (row 0), shown in hundredths: 12,000 and 7,000.
  EXPECT_TRUE(Has(lines, "DrawRegion digits 17 10 8 10 163 137"));
  EXPECT_TRUE(Has(lines, "DrawRegion digits 25 10 8 10 171 137"));
  EXPECT_TRUE(Has(lines, "DrawRegion digits 65 0 8 10 171 156"));
  // Profit of a good month, with the ratings' alternative scaling off.
  G::Ledger[6][1][0] = 0;
  Paint();
  EXPECT_TRUE(Has(Take(), Drawn(Money(100), 4, 208, 116, kBody)));
}

TEST_F(StatusOverview, BestRankOrTheUnrankedText) {
  const std::pair<int32_t, std::string> cases[] = {{100, With(tx::StatusRank, "100")}, {101, S(tx::StatusUnranked)},
                                                   {1, With(tx::StatusRank, "1")}};
  for (const auto& [rank, text] : cases) {
    SCOPED_TRACE(rank);
    G::Progress2288 = rank;
    Paint();
    EXPECT_TRUE(Has(Take(), Drawn(text, 4, 202, 173, kBody)));
  }
}

TEST_F(StatusOverview, RowsByTheLanguagePattern) {
  struct Case {
    const char* code;
    int x, width, profitX, pointerX;
  };
  G::FrameCounter = 5;  // pointer nudged by 1
  for (const Case& c : {Case{nullptr, 142, 66, 208, 213}, Case{"zh-TW", 160, 48, 202, 207}}) {
    SCOPED_TRACE(c.x);
    Code(c.code);
    for (int cursor : {0, 2}) {
      G::ListCursor = cursor;
      Paint();
      const std::vector<std::string> lines = Take(), pressed = TakeButtons();
      const std::string w = std::to_string(c.width), x = std::to_string(c.x);
      EXPECT_TRUE(Has(pressed, "Add 3 142 114 66 17 0x20000"));
      EXPECT_TRUE(Has(pressed, "Add 3 " + x + " 133 " + w + " 17 0x20001"));
      EXPECT_TRUE(Has(pressed, "Add 3 " + x + " 152 " + w + " 17 0x20002"));
      EXPECT_TRUE(Has(lines, "DrawRegion panel 66 0 16 10 " + std::to_string(c.pointerX) + " " +
                                 std::to_string(118 + 19 * cursor)));
      // Row 0's cursor always spans the profit cell; the others the row's own.
      EXPECT_TRUE(Has(lines, cursor == 0 ? "FillRect 142 114 66 17 FFFFB19F"
                                         : "FillRect " + x + " 152 " + w + " 17 FFFFB19F"));
      EXPECT_EQ(Count(lines, "FillRect 24 "), 5);
      EXPECT_EQ(window->Selection, cursor);
    }
    Paint();
    EXPECT_TRUE(Has(Take(), Drawn(Money(0), 4, c.profitX, 116, kBody)));
  }
}

TEST_F(StatusWindows, ProgressGaugesSharesAndCampaigns) {
  G::MenuState = 11;
  G::ListTop = 1;
  const int values[4] = {30, 0, 80, 10}, limits[4] = {60, 100, 40, 0};
  for (int i = 0; i < 4; ++i) {
    G::ProgressField41[i] = values[i];
    G::ProgressField42[i] = limits[i];
  }
  for (int id = 0; id < 16; ++id) G::TableGRowOfId[id] = 15 - id;
  Paint();
  std::vector<std::string> lines = Take();
  // Fills of 26, 0, 104 (beyond the 52 of the back) and 0 for a limit of 0.
  for (const auto& [width, y] : {std::pair{26, 101}, std::pair{0, 119}, std::pair{104, 137}, std::pair{0, 155}})
    EXPECT_TRUE(Has(lines, "DrawRegion panel 149 99 " + std::to_string(width) + " 8 118 " + std::to_string(y)));
  EXPECT_EQ(Count(lines, "DrawRegion panel 149 91 52 8 118 "), 4);
  // No active actors: both shares read 0.
  const std::string zero = "0" + S(tx::StatusPercent);
  EXPECT_TRUE(Has(lines, Drawn(zero, 4, 120, 174, kBody)));
  EXPECT_TRUE(Has(lines, Drawn(zero, 4, 204, 174, kBody)));
  EXPECT_TRUE(Has(lines, Drawn(With(tx::StatusCampaignCount, "0"), 4, 204, 198, kBody)));
  // Five active actors: two with a school entry (one of them also licensed), three licensed; an
  // inactive one holding an entry counts in neither.
  struct Holds {
    int actor, active, id;
  };
  G::ActorHighWater = 6;
  for (const Holds& h : {Holds{0, 1, 5}, Holds{1, 1, 9}, Holds{2, 3, 12}, Holds{2, 3, 8}, Holds{3, 1, 10},
                         Holds{4, 1, -1}, Holds{5, 0, 4}}) {
    G::ActorActive[h.actor] = h.active;
    if (h.id >= 0) G::ActorsField36[h.actor][G::TableGRowOfId[h.id]] = 1;
  }
  G::TableJCount = 3;
  G::TableJUnlock[0] = 1;
  G::TableJLevel[0] = 1;
  G::TableJUnlock[1] = 0;
  G::TableJLevel[1] = 3;
  G::TableJUnlock[2] = 2;
  G::TableJLevel[2] = 0;
  Paint();
  lines = Take();
  EXPECT_TRUE(Has(lines, Drawn("40" + S(tx::StatusPercent), 4, 120, 174, kBody)));
  EXPECT_TRUE(Has(lines, Drawn("60" + S(tx::StatusPercent), 4, 204, 174, kBody)));
  EXPECT_TRUE(Has(lines, Drawn(With(tx::StatusCampaignCount, "1"), 4, 204, 198, kBody)));
  EXPECT_TRUE(TakeButtons().empty());
}

TEST_F(StatusWindows, LogRowsAndTheCursorEntrysDate) {
  G::MenuState = 11;
  G::ListTop = 2;
  G::MessageLogCount = 3;
  const int weeks[3] = {0, 47, 48};
  for (int i = 0; i < 3; ++i) {
    G::MessageLogTextA[i] = rt::String::FromUtf8("entry " + std::to_string(i));
    G::MessageLogValue[i] = weeks[i];
  }
  // Week 0 reads year 1, month 1, week 1; 47 the last week of year 1; 48 the first of year 2.
  const char* dates[3] = {"1|1|1", "1|12|4", "2|1|1"};
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    G::ListCursor = c;
    Paint();
    const std::vector<std::string> lines = Take(), pressed = TakeButtons();
    EXPECT_TRUE(Has(lines, Drawn(With(tx::StatusDate, dates[c]), 4, 186, 70, kBody)));
    EXPECT_TRUE(Has(lines, "FillRect 24 " + std::to_string(93 + 16 * c) + " 189 14 FFFFB19F"));
    EXPECT_EQ(Count(pressed, "Add 11 "), 3);
    EXPECT_TRUE(Has(pressed, "Add 11 24 124 189 16 0x20002 rect 20 20 0 0"));
    EXPECT_TRUE(Has(pressed, "Add 12 220 86 3 107 0x40000 flags 4 data 3 6 131072"));
    EXPECT_TRUE(Has(lines, Drawn("entry 2", 17, 28, 126, kRowName)));
    EXPECT_TRUE(Has(lines, Drawn(S(tx::StatusLogFooter), 2, 120, 198, kBody)));
  }
  // The cursor beyond the last entry: neither date nor footer.
  G::ListCursor = 3;
  Paint();
  std::vector<std::string> lines = Take();
  EXPECT_EQ(Count(lines, "DrawStringAnchored " + S(tx::StatusLogFooter)), 0);
  EXPECT_EQ(window->Selection, 3);
  // Scrolled by one: rows 1 and 2 with ids by the window's list top.
  G::MenuField14 = 1;
  G::ListCursor = 0;
  Paint();
  lines = Take();
  EXPECT_TRUE(Has(lines, Drawn("entry 1", 17, 28, 94, kRowName)));
  EXPECT_TRUE(Has(TakeButtons(), "Add 11 24 108 189 16 0x20002 rect 20 20 0 0"));
  EXPECT_EQ(window->PageTop, 1);
  // An empty log: its note, no rows.
  G::MessageLogCount = 0;
  G::MenuField14 = 0;
  Paint();
  lines = Take();
  EXPECT_TRUE(Has(lines, Drawn(S(tx::StatusLogEmpty), 2, 120, 94, kRowName)));
  EXPECT_EQ(Count(TakeButtons(), "Add 11 "), 0);
}

TEST_F(StatusWindows, RolesOfTheListWithPayAndStaff) {
  G::MenuState = 11;
  G::ListTop = 3;
  G::RoleTableField11 = 2;  // the role list's count
  G::ProfileField15[0] = 2;
  G::ProfileField15[1] = 0;
  G::RoleTextKey[2] = "Baker";
  G::RoleTextKey[0] = "Guard";
  G::RoleGrade[2] = 12;
  G::RoleId[2] = 9;
  G::RoleActorCounts[9] = 4;
  G::RoleActorCounts[2] = 7;
  G::ListCursor = 1;
  Paint();
  const std::vector<std::string> lines = Take();
  EXPECT_TRUE(Has(lines, Drawn(With(tx::StatusRoleCount, "2"), 17, 28, 70, kBody)));
  EXPECT_TRUE(Has(lines, Drawn("Baker", 17, 28, 94, kRowName)));
  EXPECT_TRUE(Has(lines, Drawn(Money(12), 4, 157, 94, kRowName)));
  EXPECT_TRUE(Has(lines, Drawn(With(tx::StatusNumber, "4"), 4, 210, 94, kRowName)));
  EXPECT_TRUE(Has(lines, Drawn("Guard", 17, 28, 110, kRowName)));
  EXPECT_TRUE(Has(lines, "FillRect 220 86 3 107 FF53451A"));  // the scroll bar's track
  EXPECT_TRUE(Has(lines, "DrawRegion panel 66 0 16 10 213 111"));
  EXPECT_EQ(Count(lines, "FillRect 24 "), 0);  // no cursor fill on this tab
  EXPECT_TRUE(TakeButtons().empty());
}

// ---------------------------------------------------------------- build list

// Three kinds at company level 0 (needs are the base values, the cost half the price), a town of
// 20 in each value and 300 in money.
class BuildList : public StatusWindows {
 protected:
  void SetUp() override {
    StatusWindows::SetUp();
    G::MenuState = 12;
    G::CompanyLevel = 0;
    G::Money = 300;
    for (int c = 0; c < 4; ++c) G::ProgressField41[c] = 20;
    struct Kind {
      int needs[4], price, icon, mark;
    };
    const Kind kinds[3] = {{{10, 0, 5, 0}, 200, 6, 1}, {{0, 0, 0, 50}, 100, 7, 3}, {{0, 0, 0, 99}, 1000, 0, 2}};
    for (int k = 0; k < 3; ++k) {
      for (int c = 0; c < 4; ++c) G::BuildingKindQuad[k][c] = static_cast<int16_t>(kinds[k].needs[c]);
      G::BuildingKindPrice[k] = kinds[k].price;
      G::BuildingKindIcon[k] = static_cast<int16_t>(kinds[k].icon);
      G::BuildingKindFlagA[k] = static_cast<int8_t>(kinds[k].mark);
      G::BuildingKindTextKey[k] = rt::String::FromUtf8("kind" + std::to_string(k));
      G::MenuEntries[k] = k;
    }
    G::MenuEntryCount = 3;
  }
};

TEST_F(BuildList, RowsRedWhenShortOrUnaffordableAndTheNewMarkShown) {
  G::MenuField13 = 0;
  Paint();
  std::vector<std::string> lines = Take();
  std::vector<std::string> colours;
  for (const std::string& l : lines)
    if (l.rfind("SetColorRgb FF46325A", 0) == 0 || l.rfind("SetColorRgb FFFF1E1E", 0) == 0) colours.push_back(l);
  EXPECT_EQ(colours, (std::vector<std::string>{"SetColorRgb FF46325A", "SetColorRgb FFFF1E1E", "SetColorRgb FFFF1E1E"}));
  // The new mark: 1 becomes 2 with a badge; 2 keeps its badge; 3 shows none.
  EXPECT_EQ(G::BuildingKindFlagA[0], 2);
  EXPECT_EQ(G::BuildingKindFlagA[1], 3);
  EXPECT_EQ(G::BuildingKindFlagA[2], 2);
  // Profile icons up to index 6.
  EXPECT_TRUE(Has(lines, "DrawRegion panel 91 84 15 15 24 92"));
  EXPECT_TRUE(Has(lines, "DrawRegion panel 1 84 15 15 24 124"));
  EXPECT_EQ(Count(lines, "DrawRegion panel 106 84"), 0);
  // Tab 0: level and cost in the row's colour.
  EXPECT_TRUE(Has(lines, Drawn(With(tx::StatusListLevel, "1"), 17, 122, 94, kRowName)));
  EXPECT_TRUE(Has(lines, Drawn(Money(500), 4, 210, 126, "FFFF1E1E")));
  const std::vector<std::string> pressed = TakeButtons();
  EXPECT_TRUE(Has(pressed, "Add 12 220 86 3 91 0x40000 flags 4 data 3 5 131072"));
  EXPECT_TRUE(Has(pressed, "Add 11 24 108 189 16 0x20001 rect 20 20 0 0"));
  EXPECT_EQ(Count(pressed, "Add 11 "), 3);
}

TEST_F(BuildList, RequirementColumnsAndTheBottomLine) {
  G::MenuField13 = 1;
  G::ListCursor = 1;
  Paint();
  const std::vector<std::string> lines = Take();
  // Row 0: 10 in column 0 (row 1 digits), column 1 blank, 5 in column 2; row 1: 50 in column 3 in row 2.
  auto digitsAt = [&](int x, int y, int row) {
    int n = 0;
    for (const std::string& l : lines) {
      if (l.rfind("DrawRegion digits ", 0) != 0) continue;
      std::istringstream in(l.substr(18));
      int sx, sy, sw, sh, dx, dy;
      in >> sx >> sy >> sw >> sh >> dx >> dy;
      if (sy == 10 * row && dy == y && dx < x && dx >= x - 24) ++n;
    }
    return n;
  };
  EXPECT_EQ(digitsAt(126, 96, 1), 2);
  EXPECT_EQ(digitsAt(154, 96, 1) + digitsAt(154, 96, 2), 0);
  EXPECT_EQ(digitsAt(182, 96, 1), 1);
  EXPECT_EQ(digitsAt(210, 112, 2), 2);
  EXPECT_EQ(digitsAt(210, 128, 2), 2);
  // The town's values against the cursor row's needs: 20 short of 50 in column 3 only.
  EXPECT_EQ(digitsAt(126, 184, 1), 2);
  EXPECT_EQ(digitsAt(210, 184, 2), 2);
  EXPECT_TRUE(Has(lines, "SetColorRgb FFEB1A27"));
  // Affordable but short: the not-qualified advice.
  EXPECT_TRUE(Has(lines, Drawn(S(tx::StatusListNotQualified), 2, 120, 198, "FFEB1A27")));
  EXPECT_TRUE(Has(lines, "DrawRegion tabs 48 17 16 15 194 68"));
}

TEST_F(BuildList, AdviceNamesTheMoneyFirst) {
  const std::pair<int, std::pair<std::string, const char*>> cases[] = {
      {0, {S(tx::StatusListCanBuild), "FF0024AA"}},
      {1, {S(tx::StatusListNotQualified), "FFEB1A27"}},
      {2, {S(tx::StatusListNoMoney), "FFEB1A27"}},  // short in money and in a value
  };
  for (const auto& [cursor, advice] : cases) {
    SCOPED_TRACE(cursor);
    G::ListCursor = cursor;
    Paint();
    EXPECT_TRUE(Has(Take(), Drawn(advice.first, 2, 120, 198, advice.second)));
  }
}

TEST_F(BuildList, AnEmptyListShowsOnlyItsNote) {
  G::MenuEntryCount = 0;
  Paint();
  const std::vector<std::string> lines = Take();
  EXPECT_TRUE(Has(lines, Drawn(S(tx::StatusListEmpty), 2, 120, 94, kRowName)));
  EXPECT_EQ(Count(lines, "DrawRegion digits"), 0);
  for (tx::Key k : {tx::StatusListCanBuild, tx::StatusListNoMoney, tx::StatusListNotQualified})
    EXPECT_EQ(Count(lines, "DrawStringAnchored " + S(k)), 0);
  EXPECT_EQ(Count(TakeButtons(), "Add 11 "), 0);
}

// The notice lives 25 paints, its marker bobbing by a pixel every 5, and names what is short.
TEST_F(BuildList, RefusalNoticeForTwentyFivePaintsByCode) {
  const std::string third = With(tx::StatusListMissing, game::GameMain::MenuItemsField03[2].ToUtf8());
  const std::pair<int, std::string> cases[] = {{3, third}, {0, S(tx::StatusListMissingMoney)}, {-1, ""}};
  for (const auto& [code, text] : cases) {
    SCOPED_TRACE(code);
    G::RefusalReason = code;
    G::RefusalTimer = 25;
    std::string marks;
    for (int p = 0; p < 25; ++p) {
      Paint();
      const std::vector<std::string> lines = Take();
      EXPECT_EQ(G::RefusalTimer, 24 - p);
      marks += Has(lines, "DrawRegion panel 101 11 6 14 48 197") ? '1' : Has(lines, "DrawRegion panel 101 11 6 14 48 198") ? '0' : '?';
      if (!text.empty()) {
        EXPECT_TRUE(Has(lines, Drawn(text, 17, 60, 198, "FFCD1A27")));
      }
      EXPECT_EQ(Count(lines, "DrawStringAnchored " + S(tx::StatusListCanBuild)), 0);
    }
    EXPECT_EQ(marks, "0000011111000001111100000");
    Paint();
    const std::vector<std::string> after = Take();
    EXPECT_EQ(G::RefusalTimer, 0);
    EXPECT_TRUE(Has(after, Drawn(S(tx::StatusListCanBuild), 2, 120, 198, "FF0024AA")));
    EXPECT_EQ(Count(after, "DrawRegion panel 101 11"), 0);
  }
}

// ---------------------------------------------------------------- message window

class MessageWindow : public StatusWindows {
 protected:
  void SetUp() override {
    StatusWindows::SetUp();
    G::MenuState = 13;
    G::MessageLogValue[0] = 47;
    G::MessageLogValue[1] = 5;
    G::MessageLogKind[1] = 3;
    for (int i = 0; i < 7; ++i) G::NoticeLines[i] = rt::String::FromUtf8("line " + std::to_string(i));
  }
  std::string Title(tx::Key heading, int page, int pages) {
    return Drawn(S(heading) + S(tx::StatusTitleSeparator) + std::to_string(page) + S(tx::StatusMessagePageOf) +
                    std::to_string(pages),
                2, 120, 40, "FFFEFDF8");
  }
};

TEST_F(MessageWindow, PagesOfSixLinesAndTheTitleCount) {
  struct Case {
    int lines, scroll, pages;
    std::vector<int> shown;
  };
  for (const Case& c : {Case{7, 1, 2, {6}}, Case{7, 0, 2, {0, 1, 2, 3, 4, 5}}, Case{6, 0, 1, {0, 1, 2, 3, 4, 5}},
                        Case{0, 0, 1, {}}}) {
    SCOPED_TRACE(c.lines);
    G::NoticeLineCount = c.lines;
    G::NoticeScroll = c.scroll;
    G::NoticeStyle = 0;
    Paint();
    const std::vector<std::string> lines = Take();
    EXPECT_TRUE(Has(lines, Title(tx::StatusMessageNews, c.scroll + 1, c.pages)));
    EXPECT_EQ(Count(lines, "DrawString line "), static_cast<int>(c.shown.size()));
    for (size_t k = 0; k < c.shown.size(); ++k)
      EXPECT_TRUE(Has(lines, "DrawString line " + std::to_string(c.shown[k]) + " 42 " + std::to_string(102 + 18 * k) +
                                 " FF1E1E1E"));
    EXPECT_TRUE(Has(lines, "DrawRegion frame0 0 170 187 28 27 60"));
    EXPECT_TRUE(Has(TakeButtons(), "Add 2 0 0 240 320 0x0"));
  }
}

TEST_F(MessageWindow, EntryByIndexNegativeReadAsTheFirst) {
  struct Case {
    int style;
    tx::Key heading;
    const char* date;
  };
  G::NoticeLineCount = 1;
  for (const Case& c : {Case{-1, tx::StatusMessageNews, "1|12|4"}, Case{0, tx::StatusMessageNews, "1|12|4"},
                        Case{1, tx::StatusMessageAlert, "1|2|2"}}) {
    SCOPED_TRACE(c.style);
    G::NoticeStyle = c.style;
    Paint();
    const std::vector<std::string> lines = Take();
    EXPECT_TRUE(Has(lines, Title(c.heading, 1, 1)));
    EXPECT_TRUE(Has(lines, Drawn(With(tx::StatusDate, c.date), 2, 120, 68, kBody)));
  }
  EXPECT_EQ(G::NoticeStyle, 1);  // the painter writes nothing
}

}  // namespace
}  // namespace game_test
