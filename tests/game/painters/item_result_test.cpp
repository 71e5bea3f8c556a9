// The kind confirmation, arrival and item-result window (menu state 14), the message and question
// window (15) and the five-entry sub-menu (16), from the call log, the buttons and the fields each
// paint writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/text/language.h"
#include "game/app/game_screen_base.h"
#include "game/app/screen_manager.h"
#include "game/state/state_text.h"
#include "tests/game/painters/painter_record.h"

namespace game_test {
namespace {

using game::Text;
namespace texts = game::texts;

std::string U(texts::Key key) { return Text(key).ToUtf8(); }

// Shared base for the window tests. SetUp puts character 1 into actor slot 0 as the free, active
// actor, so paints that look up the current person resolve to character 1. It also selects
// language 1; tests of the base language switch to 0 themselves.
class MenuWindows : public PainterRecord {
 protected:
  void SetUp() override {
    PainterRecord::SetUp();
    OpenOnStack();
    Language(1);
    G::LabelTextKey[35] = rt::String("Raised");
    G::LabelTextKey[38] = rt::String("Welcome");
    G::FreeActorSlot = 0;
    G::ActorCharacter[0] = 1;
    G::ActorActive[0] = 1;
    G::ActorHighWater = 1;
  }
  void TearDown() override {
    // The result-line test sets this global to "zh". Clearing it here keeps the matched layout out
    // of later tests even when that test stops early.
    vmf::Language::PackCode.Set(rt::String());
    CloseStack();
    PainterRecord::TearDown();
  }
  // Matches a substring, so a test can check text and position without spelling out the colour
  // that ends the logged line.
  static bool HasPiece(const std::vector<std::string>& lines, const std::string& piece) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(piece) != std::string::npos; });
  }
  // Counts lines, not occurrences: a line holding the piece twice still counts once.
  static int CountPiece(const std::vector<std::string>& lines, const std::string& piece) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(piece) != std::string::npos; }));
  }
  // One paint of state 14 at tick t; the log and the buttons.
  std::vector<std::string> PaintAt(int32_t t) {
    // The tick must be set before the paint because the timeline is read from it. Buttons are
    // drained so they don't pile up across a loop, while fields the paint wrote stay in place for
    // the caller to check.
    G::TickCount = t;
    Paint();
    TakeButtons();
    return Take();
  }
};

TEST_F(MenuWindows, TwentyWithoutARowDrawsNothingAndFifteenItsWindow) {
  std::vector<std::string> seen;
  static std::vector<std::string>* sink = nullptr;
  // Assigned apart from the declaration because a static's initialiser runs once per process. The
  // static pointer lets a lambda without captures reach the local vector.
  sink = &seen;
  game::InGameMenuPainter::OnPainter = [](const char* name) { sink->push_back(name); };
  G::MenuState = 20;
  Paint();
  // Moving the origin draws nothing, so Translate calls are the one kind of line accepted here.
  for (const std::string& l : Take()) EXPECT_EQ(l.rfind("Translate", 0), 0u) << "drawn: " << l;
  EXPECT_TRUE(TakeButtons().empty());
  EXPECT_TRUE(seen.empty());
  G::MenuState = 15;
  Paint();
  EXPECT_TRUE(HasPiece(Take(), U(texts::PaintMessageTitle)));
  // The whole list is compared, so state 15 must report exactly one painter name and state 20 must
  // have added none.
  EXPECT_EQ(seen, (std::vector<std::string>{"question"}));
}

// Frame title, picture and buttons by sub-mode; 5 and above draw the panel only.
TEST_F(MenuWindows, SubModesTitlesPicturesAndButtons) {
  struct Row {
    int32_t mode;
    texts::Key title;
    bool kindPicture, stage;
    std::vector<std::string> buttons;
  };
  // Sub-mode 0 asks a question and needs two answer buttons; 1 to 4 register one button over the
  // whole 240 x 320 screen, so a press anywhere continues.
  const std::vector<Row> rows = {
      {0, texts::PaintResultTitle0, true, false, {"Add 3 65 185 38 14 0xd0000", "Add 3 137 185 38 14 0xd0001"}},
      {1, texts::PaintResultTitle0, true, false, {"Add 2 0 0 240 320 0x0"}},
      {2, texts::PaintResultTitle1, false, true, {"Add 2 0 0 240 320 0x0"}},
      {3, texts::PaintResultTitle2, false, true, {"Add 2 0 0 240 320 0x0"}},
      {4, texts::PaintResultTitle2, false, true, {"Add 2 0 0 240 320 0x0"}},
  };
  G::MenuState = 14;
  // Kind 3 leads to sprite 7, logged as "kind7". Its width of 40 puts the picture at x 100,
  // centred on the screen: 100 + 40 / 2 = 120.
  G::ViewField18 = 3;
  G::BuildingKindSpriteId[3] = 7;
  G::BuildingKindWidth[3] = 40;
  G::BuildingKindHeight[3] = 30;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    G::MenuField13 = r.mode;
    Paint();
    const std::vector<std::string> lines = Take();
    EXPECT_TRUE(HasPiece(lines, U(r.title)));
    EXPECT_EQ(Has(lines, "DrawRegion kind7 0 0 40 30 100 142"), r.kindPicture);
    EXPECT_EQ(HasPiece(lines, "FillRect 28 91 182 82"), r.stage);  // the stage's border
    EXPECT_EQ(TakeButtons(), r.buttons);
  }
  G::MenuField13 = 5;
  Paint();
  const std::vector<std::string> lines = Take();
  // These negative checks would also hold for a paint that made no calls, which is why the last
  // check demands a non-empty log.
  EXPECT_FALSE(HasPiece(lines, "DrawString"));
  EXPECT_FALSE(HasPiece(lines, "kind7"));
  EXPECT_TRUE(TakeButtons().empty());
  EXPECT_FALSE(lines.empty());  // the panel
}

TEST_F(MenuWindows, AnswerHighlightStepsBy72AndThePointerBy60) {
  G::MenuState = 14;
  G::MenuField13 = 0;
  G::MenuField21 = 1;
  for (int32_t fc : {0, 5, 10, 15}) {
    G::FrameCounter = fc;
    Paint();
    const std::vector<std::string> lines = Take();
    EXPECT_TRUE(Has(lines, "FillRect 131 185 50 16 FFAFAFFF"));
    // The pointer moves one pixel left every 5 frames and wraps after 15: frames 0, 5, 10 and 15
    // give x 173, 172, 171 and 173.
    EXPECT_TRUE(Has(lines, "DrawRegion panel 66 0 16 10 " + std::to_string(173 - (fc / 5) % 3) + " 188"));
  }
  // Answer 0 puts the bar at x 59, and 59 + 72 is the 131 seen for answer 1.
  G::MenuField21 = 0;
  Paint();
  EXPECT_TRUE(Has(Take(), "FillRect 59 185 50 16 FFAFAFFF"));
}

TEST_F(MenuWindows, ArrivalCountsActiveActorsAndBlinksTheContinueMark) {
  G::MenuState = 14;
  G::MenuField13 = 2;
  // Slot 0 is active from SetUp, so slots 0 and 3 make up the expected count of 2.
  G::ActorHighWater = 4;
  G::ActorActive[1] = 2;  // not counted: only 1 is active
  G::ActorActive[3] = 1;
  G::ActorActive[5] = 1;  // above the high water
  G::FrameCounter = 4;
  Paint();
  std::vector<std::string> lines = Take();
  EXPECT_TRUE(
      HasPiece(lines, "DrawStringAnchored " +
                          game::GameScreenBase::FormatText(Text(texts::PaintResultCount), rt::String("2")).ToUtf8() +
                          " 2 120 191"));
  EXPECT_TRUE(Has(lines, "DrawRegion panel 60 0 6 3 202 207"));
  G::FrameCounter = 8;
  Paint();
  EXPECT_FALSE(Has(Take(), "DrawRegion panel 60 0 6 3 202 207"));
}

// An item used on character 1 whose parameter 1 was 40 before: the timeline tick by tick.
class ItemTimeline : public MenuWindows {
 protected:
  void SetUp() override {
    MenuWindows::SetUp();
    G::MenuState = 14;
    G::MenuField13 = 3;
    // The item is read from table row 2. Its icon 4 selects the source column at 4 * 13 = 52, and
    // its id 2 stands for the parameter at index 1.
    G::ItemRow = 2;
    G::TableIId[2] = 2;
    G::TableIIcon[2] = 4;
    G::ItemEffectBefore = 40;
    G::ItemEffectKind = 35;
    G::TableITextKey[2] = rt::String("Tonic");
  }
};

TEST_F(ItemTimeline, IconSoundBoxTagLineAndWritesFallOnTheirTicks) {
  G::ImagesField16 = Sheet("items");
  for (int32_t t = 0; t <= 90; ++t) {
    SCOPED_TRACE(t);
    // Reset before each paint so that a write shows up on the tick that made it. The 50 differs
    // from the 2 written at tick 70, so an untouched counter can be told from a written one.
    G::FrameCounter = 50;
    G::EventsField13 = 0;
    G::MenuField15 = 0;
    const std::vector<std::string> lines = PaintAt(t);
    // Steady through tick 24, then blinking in pairs: 25 shown, 26 and 27 hidden, 28 and 29 shown,
    // 30 and 31 hidden, 32 and 33 shown, 34 hidden.
    const bool icon = t < 25 || (t <= 34 && (t / 2) % 2 == 0);
    EXPECT_EQ(HasPiece(lines, "DrawRegion items 52 0 13 13 113 "), icon);
    // Taking the sounds after every paint ties sound 6 to tick 36 alone; a repeat on a later tick
    // would fail there.
    const std::vector<std::string> sounds = Played();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "6"), t == 36 ? 1 : 0);
    EXPECT_EQ(HasPiece(lines, "DrawRegion rings2 "), t >= 36 && t <= 67);
    // The tag rises one pixel a tick, from y 116 at tick 46 to y 110 at tick 52, and rests there
    // until 77.
    const int d = std::min(t - 46, 6);
    EXPECT_EQ(Has(lines, "DrawRegion tabs 28 124 36 17 101 " + std::to_string(116 - d)), t >= 46 && t <= 77);
    EXPECT_EQ(Has(lines, "DrawRegion tabs 81 114 21 21 110 113"), t == 48 || t == 49);
    // The counter and event writes belong to tick 70 alone, whereas MenuField15 is set by every
    // paint after 85.
    EXPECT_EQ(G::FrameCounter, t == 70 ? 2 : 50);
    EXPECT_EQ(G::EventsField13, t == 70 ? 1 : 0);
    EXPECT_EQ(G::MenuField15, t > 85 ? 1 : 0);
    EXPECT_EQ(CountPiece(lines, " 2 120 191 "), t >= 70 ? 1 : 0);  // the result line
  }
  // The falling icon: 80 + 2t + 12 early, then t + 107, then 126 from y0 114 on.
  EXPECT_TRUE(HasPiece(PaintAt(5), "DrawRegion items 52 0 13 13 113 102"));
  // 18 + 107 = 125 is still on the slope. At tick 19 the slope and the resting place both give
  // 126, so the icon lands without a jump.
  EXPECT_TRUE(HasPiece(PaintAt(18), "DrawRegion items 52 0 13 13 113 125"));
  EXPECT_TRUE(HasPiece(PaintAt(19), "DrawRegion items 52 0 13 13 113 126"));
  // A building's box turns its phase icon from 36 to 63 instead.
  G::MenuField13 = 4;
  // Ticks 35 and 64 lie just outside the range, pinning both of its ends.
  for (int32_t t : {35, 36, 63, 64}) {
    const std::vector<std::string> lines = PaintAt(t);
    EXPECT_EQ(HasPiece(lines, "DrawRegion rings0 "), t >= 36 && t <= 63) << t;
    EXPECT_FALSE(HasPiece(lines, "DrawRegion rings2 ")) << t;
  }
  Played();
}

TEST_F(ItemTimeline, WithoutEffectNoTagAndTheNoEffectWriteOnEveryPaint) {
  G::ItemEffectBefore = 0;
  G::ItemEffectKind = -1;
  for (int32_t t : {46, 50, 70, 71, 86, 120}) {
    SCOPED_TRACE(t);
    // Cleared for every tick, so the 2 found at 71, 86 and 120 proves the write is repeated,
    // unlike the single write at 70 when there is an effect.
    G::EventsField13 = 0;
    G::FrameCounter = 50;
    const std::vector<std::string> lines = PaintAt(t);
    EXPECT_FALSE(HasPiece(lines, "DrawRegion tabs 28 124"));
    EXPECT_EQ(HasPiece(lines, "DrawStringAnchored " + U(texts::PaintResultNoEffect) + " 2 120 191"), t >= 70);
    EXPECT_EQ(G::EventsField13, t >= 70 ? 2 : 0);
    EXPECT_EQ(G::FrameCounter, 50);
    // MenuField15 is not reset in this loop, so the ticks must stay in ascending order; a tick up
    // to 85 placed after 86 could find the 1 left behind.
    EXPECT_EQ(G::MenuField15, t > 85 ? 1 : 0);
  }
}

TEST_F(ItemTimeline, NoticeResultWritesOnceAndTheKindLabelComesAfter85) {
  // Id 8 shows the text already stored in NoticeLines[0], drawn twice: a light copy one pixel
  // lower, then the dark one.
  G::TableIId[2] = 8;
  G::NoticeLines[0] = rt::String("Renamed!");
  G::FrameCounter = 50;
  std::vector<std::string> lines = PaintAt(70);
  EXPECT_TRUE(Has(lines, "DrawStringAnchored Renamed! 2 120 192 FFDCF0FF"));
  EXPECT_TRUE(Has(lines, "DrawStringAnchored Renamed! 2 120 191 FF1E46AA"));
  EXPECT_EQ(G::FrameCounter, 0);
  EXPECT_EQ(G::EventsField13, 4);
  G::FrameCounter = 50;
  G::EventsField13 = 0;
  PaintAt(71);
  EXPECT_EQ(G::FrameCounter, 50);
  EXPECT_EQ(G::EventsField13, 0);
  // The label of row 35 in sub-mode 3 at y 117 from t 86 on; with -1 none, and the confirm is ready all the same.
  const std::string label = "SetColor FF0C45FB";  // the label's colour
  EXPECT_FALSE(HasPiece(PaintAt(85), label));
  EXPECT_TRUE(HasPiece(PaintAt(86), label));
  G::ItemEffectKind = -1;
  // Cleared because the paint at 86 has already set it; the 1 checked below must come from the
  // paint without a label.
  G::MenuField15 = 0;
  EXPECT_FALSE(HasPiece(PaintAt(86), label));
  EXPECT_EQ(G::MenuField15, 1);
}

// The result line of an effect by sub-mode, id and language.
TEST_F(ItemTimeline, ResultLinePerIdAndLanguage) {
  // FormatText receives its arguments as one string parted by "|", for instance name|40|now.
  const auto sep = [](const std::string& a, const std::string& b) { return a + "|" + b; };
  const auto with = [](texts::Key key, const std::string& args) {
    return game::GameScreenBase::FormatText(Text(key), rt::String::FromUtf8(args)).ToUtf8();
  };
  const auto money = [](int64_t v) {
    return game::GameScreenBase::FormatMoney(Text(texts::PaintMoneyUnit), v).ToUtf8();
  };
  // The viewed kind and the kind of building 0 are both 2, so BuildingKindClass[2] decides the
  // money text below.
  G::ViewField18 = 2;
  G::FreeBuildingSlot = 0;
  G::BuildingKind[0] = 2;
  G::ItemEffectBefore = 40;
  const std::string season = game::GameScreenBase::GetText(G::MenuItemsField04[1]).ToUtf8();
  // Sub-mode 3, parameter 2 (id 2): name, before and now.
  G::TableIId[2] = 2;
  // Taken from the game's own lookup, so the test checks the wording and placement of the line,
  // not how the parameter is computed.
  const std::string now = std::to_string(G::GetCharacterParam(1, 1));
  EXPECT_TRUE(Has(PaintAt(70), "DrawStringAnchored " + with(texts::PaintResultParam, sep(sep(season, "40"), now)) +
                                   " 2 120 191 FF1E1E1E"));
  // Sub-mode 3 with a money id: no line.
  G::TableIId[2] = 5;
  EXPECT_EQ(CountPiece(PaintAt(70), " 120 191 "), 0);
  // Sub-mode 4, parameter: the name left of the marks; in the matched languages the stored entry first.
  G::MenuField13 = 4;
  G::TableIId[2] = 2;
  std::vector<std::string> lines = PaintAt(70);
  EXPECT_TRUE(HasPiece(lines, "DrawString " + with(texts::PaintResultKindParam, season) + " 21 191 "));
  EXPECT_TRUE(HasPiece(lines, "DrawString " + U(texts::PaintResultKindFrom) + " 165 191 "));
  EXPECT_TRUE(HasPiece(lines, "DrawString " + U(texts::PaintResultKindTo) + " 216 191 "));
  // With this pack the name is the stored entry itself, not the GetText result. It moves from x 21
  // to 32, and the "from" mark moves from 165 to 160.
  vmf::Language::PackCode.Set(rt::String("zh"));
  lines = PaintAt(70);
  EXPECT_TRUE(HasPiece(lines, "DrawString " + G::MenuItemsField04[1].ToUtf8() + " 32 191 "));
  EXPECT_TRUE(HasPiece(lines, " 96 191 "));
  EXPECT_TRUE(HasPiece(lines, "DrawString " + U(texts::PaintResultKindFrom) + " 160 191 "));
  vmf::Language::PackCode.Set(rt::String());
  // Sub-mode 4, money: one line in the base language; wrapped into the notice lines in the others, every paint.
  G::TableIId[2] = 5;
  G::BuildingKindClass[2] = 1;
  Language(0);
  const std::string pair = sep(money(40), money(G::GetTileBuildingInfo(G::BuildingRow[0], G::BuildingCol[0])));
  EXPECT_TRUE(HasPiece(PaintAt(70), "DrawStringAnchored " + with(texts::PaintResultMoneyHome, pair) + " 2 120 191 "));
  Language(1);
  // A fresh array holds only null strings, so a filled first entry must have come from the
  // wrapping in the next paint.
  G::NoticeLines = rt::Array<rt::String>(32);
  lines = PaintAt(72);
  ASSERT_FALSE(G::NoticeLines[0].IsNull());
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + G::NoticeLines[0].ToUtf8() + " 2 120 187 FF1E1E1E"));
  // The marker must be gone after one more paint, which shows that the text is wrapped again each
  // time and not just at tick 70.
  G::NoticeLines[0] = rt::String("stale");
  PaintAt(73);
  EXPECT_NE(G::NoticeLines[0].ToUtf8(), "stale");
  // The other building classes take the second money key; id 7 the rank.
  G::BuildingKindClass[2] = 3;
  Language(0);
  EXPECT_TRUE(HasPiece(PaintAt(70), with(texts::PaintResultMoneyShop, pair)));
  G::TableIId[2] = 7;
  EXPECT_TRUE(HasPiece(PaintAt(70), with(texts::PaintResultMoneyRank, sep(money(40), money(G::ComputeRank(0))))));
}

class QuestionWindow : public MenuWindows {
 protected:
  void SetUp() override {
    MenuWindows::SetUp();
    G::MenuState = 15;
  }
  // Paints message m and returns its anchored texts in drawing order, without the title. The last
  // word, the colour, is cut off, so results compare as text, anchor, x and y.
  std::vector<std::string> Texts(int32_t m) {
    G::MenuField20 = m;
    Paint();
    std::vector<std::string> out;
    for (const std::string& l : Take())
      if (l.rfind("DrawStringAnchored ", 0) == 0 && l.find(U(texts::PaintMessageTitle)) == std::string::npos)
        out.push_back(l.substr(0, l.rfind(' ')));
    return out;
  }
};

TEST_F(QuestionWindow, LinesByMessageNumber) {
  // Two-line messages stand at y 105 and 123; a single line takes the middle, 114.
  const auto at = [](texts::Key key, int y) { return "DrawStringAnchored " + U(key) + " 2 120 " + std::to_string(y); };
  const std::string ok = "DrawStringAnchored " + U(texts::PaintMessageOk) + " 2 120 156";
  // The answers are centred on their buttons: 65 + 38 / 2 = 84 for yes and 137 + 38 / 2 = 156 for
  // no.
  const std::string yes = "DrawStringAnchored " + U(texts::PaintResultYes) + " 2 84 156";
  const std::string no = "DrawStringAnchored " + U(texts::PaintResultNo) + " 2 156 156";
  EXPECT_EQ(Texts(1), (std::vector<std::string>{at(texts::PaintMessage1a, 105), at(texts::PaintMessage1b, 123), ok}));
  EXPECT_EQ(Texts(6), (std::vector<std::string>{at(texts::PaintMessage6a, 105), at(texts::PaintMessage5b, 123), ok}));
  EXPECT_EQ(Texts(57), (std::vector<std::string>{at(texts::PaintMessage57, 114), ok}));
  EXPECT_EQ(Texts(51), (std::vector<std::string>{at(texts::PaintMessage51b, 114), ok}));
  // Message 51 has two wordings: this field at 1 selects 51a, while the check before it got 51b.
  G::Profile936 = 1;
  EXPECT_EQ(Texts(51), (std::vector<std::string>{at(texts::PaintMessage51a, 114), ok}));
  EXPECT_EQ(Texts(150), (std::vector<std::string>{at(texts::PaintMessage150, 114), yes, no}));
  EXPECT_EQ(Texts(151),
            (std::vector<std::string>{at(texts::PaintMessage151a, 105), at(texts::PaintMessage151b, 123), yes, no}));
  // Without text: 152 shows the answers only, 0, 8 and 53 the acknowledge only.
  EXPECT_EQ(Texts(152), (std::vector<std::string>{yes, no}));
  for (int32_t m : {0, 8, 53}) EXPECT_EQ(Texts(m), (std::vector<std::string>{ok})) << m;
  // 100: the post of the character's role.
  G::CharacterFlag[1] = 4;
  G::RoleTextKey[4] = rt::String("Chef");
  EXPECT_EQ(Texts(100),
            (std::vector<std::string>{
                "DrawStringAnchored " +
                    game::GameScreenBase::FormatText(Text(texts::PaintMessageRole), rt::String("Chef")).ToUtf8() +
                    " 2 120 114",
                ok}));
  // The base language joins both answers in one text.
  Language(0);
  const std::vector<std::string> lines = Texts(154);
  EXPECT_EQ(lines.back(), "DrawStringAnchored " + U(texts::PaintMessageAnswers) + " 2 120 156");
}

TEST_F(QuestionWindow, QuestionButtonsAndHighlightVersusAcknowledge) {
  G::MenuField20 = 150;
  G::MenuField21 = 1;
  Paint();
  EXPECT_TRUE(Has(Take(), "FillRect 131 154 50 16 FFAFAFFF"));
  EXPECT_EQ(TakeButtons(), (std::vector<std::string>{"Add 3 65 155 38 14 0xd0000", "Add 3 137 155 38 14 0xd0001"}));
  G::MenuField20 = 59;
  Paint();
  // MenuField21 is still 1 here, yet the bar sits at x 101, centred on 120: an acknowledge window
  // ignores the chosen answer.
  EXPECT_TRUE(Has(Take(), "FillRect 101 155 38 14 FFFFB19F"));
  EXPECT_EQ(TakeButtons(), (std::vector<std::string>{"Add 2 0 0 240 320 0x0"}));
}

TEST_F(QuestionWindow, SlotQuestionShowsTheSlotsDate) {
  G::ListCursor = 1;
  G::ProfileField11[1] = rt::String("East");
  const std::string lead = "East" + U(texts::PaintMessageSlotYear);
  // A year has 48 weeks and a month 4, all counted from 1. Week 101 is 2 full years plus 5 weeks,
  // so year 3; 5 / 4 + 1 gives month 2 and 5 % 4 + 1 gives week 2.
  for (const auto& [weeks, date] :
       std::vector<std::pair<int32_t, std::string>>{{0, "1|1|1"}, {47, "1|12|4"}, {48, "2|1|1"}, {101, "3|2|2"}}) {
    SCOPED_TRACE(weeks);
    G::ProfileField12[1] = weeks;
    const std::vector<std::string> lines = Texts(153);
    // Two message lines and two answers. The size is asserted because the indexing below depends
    // on it.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0],
              "DrawStringAnchored " +
                  game::GameScreenBase::FormatText(Text(texts::PaintMessageSlot), rt::String::FromUtf8(lead + date))
                      .ToUtf8() +
                  " 2 120 105");
    EXPECT_EQ(lines[1], "DrawStringAnchored " + U(texts::PaintMessage153b) + " 2 120 123");
  }
}

TEST_F(MenuWindows, SubMenuFitsTheHostAndDrawsItsBadgesAtTheOrigin) {
  G::MenuState = 16;
  Host(240, 252);
  window->AnchorX = 0;
  window->AnchorY = 0;
  Language(0);
  G::RoleCount = 3;
  G::RoleTableField09[2] = 2;
  G::TableCCount = 2;
  G::MapFlagsB[1] = 3;  // shown already: no badge
  G::FrameCounter = 0;
  // Painted from an origin of (10, 20), which the badges leave for (0, 0) and restore.
  const auto paint = [&](int32_t anchorY) {
    // Both anchors are set again for every paint because the painter writes the fitted position
    // back into the window.
    window->AnchorX = 40;
    window->AnchorY = anchorY;
    g->Translate(10, 20);
    // Drops the Translate logged just above, so the returned lines hold the painter's own calls.
    Take();
    game::InGameMenuPainter::DrawWindow(*window, g);
    return Take();
  };
  std::vector<std::string> lines = paint(200);
  // An anchor of 200 would run past the 252-pixel host and is pulled up to 114; the 100 used later
  // fits and stays.
  EXPECT_EQ(window->AnchorY, 114);
  EXPECT_TRUE(Has(TakeButtons(), "Add 9 37 116 76 27 0x20000"));
  const auto badge = std::find(lines.begin(), lines.end(), "DrawRegion panel 0 49 23 12 38 193");
  ASSERT_NE(badge, lines.end());
  // The origin is reset right before the badge, so 38 and 193 are screen coordinates and not
  // relative to (10, 20).
  EXPECT_EQ(*(badge - 1), "Translate 0 0");
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("DrawRegion panel 0 49") == 0; }),
            1);
  G::MapFlagsB[1] = 1;
  lines = paint(100);
  EXPECT_EQ(window->AnchorY, 100);
  // This badge belongs to the next entry down: 206 - 100 = 106 below the anchor against 193 - 114
  // = 79 before, a difference of one 27-pixel entry.
  EXPECT_TRUE(Has(lines, "DrawRegion panel 0 49 23 12 38 206"));
  EXPECT_EQ(lines.back(), "Translate 10 20");
  // With both causes cleared no badge is left; a map flag of 0 gives none, just like the 3 above.
  G::RoleTableField09[2] = 0;
  G::MapFlagsB[1] = 0;
  EXPECT_FALSE(HasPiece(paint(100), "DrawRegion panel 0 49"));
}

}  // namespace
}  // namespace game_test
