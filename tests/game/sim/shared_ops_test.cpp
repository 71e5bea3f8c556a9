#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/text/language.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/exceptions.h"
#include "tests/game/support/fresh_record.h"
#include "tests/game/support/recording_rand.h"
#include "tests/support/fixed_font.h"

namespace game {
namespace {

using game_test::FreshRecord;
using game_test::RecordingRand;

TEST_F(FreshRecord, RandTakesOneDrawPerCallAndKeepsItsBound) {
  vmf::RandomSource reference(12345);
  RecordingRand rec;
  const int32_t raw = reference.Next();
  EXPECT_EQ(GameMain::Rand(0), raw);
  reference.Next();
  EXPECT_EQ(GameMain::Rand(1), 0);
  reference.Next();
  EXPECT_EQ(GameMain::Rand(-1), 0);
  EXPECT_EQ(GameMain::Rand(1000), reference.Next() % 1000);
  EXPECT_EQ(GameMain::Rand(-7), reference.Next() % 7);
  for (int32_t i = 0; i < 500; ++i) {
    const int32_t r = GameMain::Rand(6);
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 5);
  }
  EXPECT_EQ(rec.draws.size(), 505u);
  EXPECT_EQ(rec.draws[0], std::make_pair(0, raw));
  EXPECT_EQ(rec.draws[2], std::make_pair(-1, 0));
}

TEST_F(FreshRecord, RandReplaysAScriptedSequenceAndNeedsItsSource) {
  RecordingRand rec;
  rec.Replay({2, 0});
  EXPECT_EQ(GameMain::Rand(3), 2);
  EXPECT_EQ(GameMain::Rand(3), 0);
  // The source was not drawn from while the script answered.
  EXPECT_EQ(GameMain::Rand(0), vmf::RandomSource(12345).Next());
  EXPECT_EQ(rec.Bounds(), (std::vector<int32_t>{3, 3, 0}));
  GameMain::Rng = nullptr;
  EXPECT_THROW(GameMain::Rand(3), rt::NullReferenceException);
}

TEST_F(FreshRecord, MoneyIsBookedIntoAllThreePeriods) {
  struct Case {
    int64_t amount;
    int32_t income, expense, money;
  };
  const Case cases[] = {
      {500, 500, 0, 3500},
      {-500, 0, 500, 2500},
      {0, 0, 0, 3000},
      // The ledger and the money take the amount's low 32 bits; the sign of the whole amount
      // chooses the column.
      {0x100000005LL, 5, 0, 3005},
      {-0xFFFFFFFBLL, 0, -5, 3005},
  };
  for (const Case& c : cases) {
    Reset();
    GameMain::AddMoney(c.amount, 2);
    for (int32_t p = 0; p < 3; ++p) {
      EXPECT_EQ(GameMain::Ledger[2][0][p], c.income) << c.amount;
      EXPECT_EQ(GameMain::Ledger[2][1][p], c.expense) << c.amount;
    }
    EXPECT_EQ(GameMain::Money, c.money);
    EXPECT_EQ(GameMain::Ledger[1][0][0], 0);
  }
  for (int32_t category : {7, -1}) {
    EXPECT_THROW(GameMain::AddMoney(100, category), rt::IndexOutOfRangeException);
    EXPECT_EQ(GameMain::Money, 3000 + 5);
  }
}

TEST_F(FreshRecord, TheQueueTakesTheFirstFreeSlotAndReportsALostEvent) {
  for (int32_t i = 0; i < 16; ++i) ASSERT_TRUE(GameMain::QueueEvent(9, i, i * 10));
  EXPECT_FALSE(GameMain::QueueEvent(9, 99, 0));
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(GameMain::EventQueueParam[i], i);
  GameMain::EventQueueType[4] = 0;
  EXPECT_TRUE(GameMain::QueueEvent(2, 40, 41));
  EXPECT_EQ(GameMain::EventQueueParam[4], 40);
  EXPECT_EQ(GameMain::EventQueueValue[4], 41);
}

TEST_F(FreshRecord, AOnceEventLostToAFullQueueIsRaisedLater) {
  for (int32_t i = 0; i < 16; ++i) GameMain::QueueEvent(9, i, 0);
  EXPECT_FALSE(GameMain::RaiseOnce(GameMain::EventShorts200, 9, 36, 0));
  EXPECT_EQ(GameMain::EventShorts200[36], 0);
  GameMain::EventQueueType[0] = 0;
  EXPECT_TRUE(GameMain::RaiseOnce(GameMain::EventShorts200, 9, 36, 0));
  EXPECT_EQ(GameMain::EventShorts200[36], 1);
  GameMain::EventQueueType[0] = 0;
  EXPECT_FALSE(GameMain::RaiseOnce(GameMain::EventShorts200, 9, 36, 0));
  EXPECT_EQ(GameMain::EventQueueType[0], 0);
  EXPECT_TRUE(GameMain::RaiseOnce(GameMain::EventInts200, 8, 53, 0));
  EXPECT_EQ(GameMain::EventInts200[53], 1);
}

TEST_F(FreshRecord, OpeningAMessageStartsItsTimer) {
  GameMain::OpenMessage(3, 40, "built", 0);
  EXPECT_EQ(GameMain::MessageKind, 3);
  EXPECT_EQ(GameMain::MessageValue, 40);
  EXPECT_EQ(GameMain::MessageText, rt::String("built"));
  EXPECT_EQ(GameMain::MessageTimer, 55);
}

// Notices measured with a fixed advance: every character is `advance` pixels wide. The stand-in
// language returns a key as its own text, so the keys below are the texts.
class Notice : public FreshRecord {
 protected:
  void Measure(int32_t advance) {
    // The fixed-advance font makes every character as wide as the pixel size.
    vmf::testing::UseFixedAdvanceFont();
    auto g = rt::New<vmf::DrawContext>(240, 240);
    g->get_CurrentStyle()->Set(advance, false);
    GameMain::DefaultDrawContext = g;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < GameMain::NoticeLineCount; ++i) out.push_back(GameMain::NoticeLines[i].ToUtf8());
    return out;
  }
};

TEST_F(Notice, TextsBreakIntoLinesAndPages) {
  struct Case {
    const char* name;
    int32_t language, advance, lineUnits, pageLines;
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // A line whose width equals the limit ends with its last character.
      {"at the limit", 0, 1, 1, 0, "abcdefghijklmnopq", {"abcdefghijkl", "mnopq"}},
      // The character whose addition makes the line too wide starts the next one; the rest of the
      // text is the last line as it is.
      {"over the limit", 0, 5, 1, 0, "abcdefg", {"ab", "cd", "efg"}},
      {"words in the other language", 1, 2, 1, 0, "aa bb cc dd", {"aa bb", "cc dd"}},
      {"no word mode in the base language", 0, 2, 1, 0, "aa bb cc dd", {"aa bb ", "cc dd"}},
      {"line breaks", 0, 1, 14, 4, "ab^^cd", {"ab", "", "cd"}},
      {"page break pads to the page", 0, 1, 14, 4, "l1^l2^l3^l4^l5~after",
       {"l1", "l2", "l3", "l4", "l5", "", "", "", "after"}},
      {"page break on a page boundary", 0, 1, 14, 2, "a^b~c", {"a", "b", "c"}},
      {"no pages, no padding", 0, 1, 14, 0, "a~b", {"a", "b"}},
      {"empty text", 0, 1, 14, 4, "", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vmf::Language::ForcedIndex = c.language;
    Measure(c.advance);
    GameMain::SetNoticeText(c.text, MenuWindow::kNone, 0, c.lineUnits, c.pageLines, "title", 0, 0);
    EXPECT_EQ(Lines(), c.lines);
    // The page after the last line is filled with empty texts, uncounted.
    for (int32_t k = 0; k < c.pageLines; ++k)
      EXPECT_EQ(GameMain::NoticeLines[GameMain::NoticeLineCount + k], rt::String::Empty());
  }
}

TEST_F(Notice, ANoticeStoresItsStateAndMeasuresWithTheDeviceScreenWithoutADefault) {
  vmf::testing::UseFixedAdvanceFont();
  vmf::DeviceScreen::ResetInstance();  // the application object made it before the font was set
  auto g = rt::New<vmf::DrawContext>(240, 240);
  vmf::DeviceScreen::set_SharedContext(g);
  // The screen's context takes the screen's text style whenever it is handed out.
  vmf::DeviceScreen::get_Instance()->get_TextStyle()->Set(100, false);
  GameMain::NoticeScroll = 5;
  GameMain::MenuState = 3;
  GameMain::SetNoticeText("abc", MenuWindow::kKindList, 0, 14, 4, "caption", 11, 12);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"a", "bc"}));  // 168 pixels: "ab" is too wide
  EXPECT_EQ(GameMain::NoticeLines.Length(), 80);
  EXPECT_EQ(GameMain::NoticeTitle, rt::String("caption"));
  EXPECT_EQ(GameMain::NoticeX, 11);
  EXPECT_EQ(GameMain::NoticeY, 12);
  EXPECT_EQ(GameMain::NoticeScroll, 0);
  EXPECT_EQ(GameMain::UiTextField11, 17);
  EXPECT_EQ(GameMain::NoticeStyle, -1);
  EXPECT_EQ(GameMain::MenuState, 3);

  Measure(1);
  GameMain::ShowNotice("hello", MenuWindow::kMapView);
  EXPECT_EQ(GameMain::MenuState, 8);
  EXPECT_EQ(GameMain::NoticeTitle, Text(texts::NoticeDefaultTitle));
  EXPECT_EQ(GameMain::NoticeX, -2);
  EXPECT_EQ(GameMain::UiTextField11, 4);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"hello"}));
  vmf::DeviceScreen::ResetInstance();  // the screen and its shared context go with the test
}

TEST_F(Notice, ATextLongerThanTheNoticeKeepsWhatFits) {
  Measure(1);
  std::string text;
  for (int32_t i = 0; i < 100; ++i) text += "x^";
  GameMain::SetNoticeText(rt::String(text.c_str()), MenuWindow::kNone, 1, 14, 4, "t", 0, 0);
  EXPECT_EQ(GameMain::NoticeLineCount, 80);
  EXPECT_EQ(GameMain::NoticeLines[79], rt::String("x"));
  EXPECT_EQ(GameMain::MenuState, 8);
}

TEST_F(Notice, ANullTitleRaisesAfterTheCountIsCleared) {
  Measure(1);
  GameMain::SetNoticeText("a^b", MenuWindow::kNone, 0, 14, 4, "t", 0, 0);
  ASSERT_EQ(GameMain::NoticeLineCount, 2);
  EXPECT_THROW(GameMain::SetNoticeText("a", MenuWindow::kNone, 1, 14, 4, rt::String(), 0, 0),
               rt::NullReferenceException);
  EXPECT_EQ(GameMain::NoticeLineCount, 0);
  EXPECT_TRUE(GameMain::NoticeTitle.IsNull());
  EXPECT_EQ(GameMain::MenuState, 0);
}

}  // namespace
}  // namespace game
