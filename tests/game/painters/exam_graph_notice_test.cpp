// The role exam, the history graph and TableC entries, the event notice and building finder, the role
// list and the two-entry sub-menu, from the call log and the buttons of each paint. The exam's result
// page is painted as a sequence from a reset counter, its side effects checked on every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "framework/media/sprite_pack.h"
#include "framework/text/language.h"
#include "game/app/game_screen_base.h"
#include "game/app/screen_manager.h"
#include "game/app/settings_slots.h"
#include "game/state/state_text.h"
#include "tests/game/painters/painter_record.h"

namespace game_test {
namespace {

using game::Text;
namespace texts = game::texts;

std::string U(const rt::String& s) { return s.ToUtf8(); }
std::string U(texts::Key k) { return Text(k).ToUtf8(); }

class ExamGraphNotice : public PainterRecord {
 protected:
  void SetUp() override {
    PainterRecord::SetUp();
    OpenOnStack();
    for (int32_t i = 33; i <= 38; ++i) G::LabelTextKey[i] = rt::String(("Label" + std::to_string(i)).c_str());
    for (int32_t e = 0; e < 8; ++e) G::RoleTextKey[e] = rt::String(("Role" + std::to_string(e)).c_str());
    G::CharacterName[3] = rt::String("Ann");
  }
  void TearDown() override {
    vmf::Language::PackCode.Set(rt::String());
    CloseStack();
    PainterRecord::TearDown();
  }
  static int32_t Containing(const std::vector<std::string>& lines, const std::string& piece) {
    int32_t n = 0;
    for (const std::string& l : lines)
      if (l.find(piece) != std::string::npos) ++n;
    return n;
  }
  // The walker of slot 0, character 3, wanting role row 2 from role row 1.
  static void Exam(int32_t page) {
    G::MenuState = 26;
    G::FreeActorSlot = 0;
    G::ActorCharacter[0] = 3;
    G::CharacterActor[3] = -1;
    G::CharacterFlag[3] = 1;
    G::RoleTableField01 = 2;
    G::MenuField13 = page;
  }
};

// ---- role exam, page 0

TEST_F(ExamGraphNotice, ExamMarksFollowTheRequirementInIntegers) {
  struct Case {
    int32_t requirement, value, mark;
  };
  // Requirement 50: mark 2 below 42 (50 x 84 / 100), mark 1 below 60; a requirement of 0 never marks;
  // 7 x 84 / 100 is 5 in integers, so 5 is not short of 7.
  const Case cases[] = {{0, 0, 0}, {50, 41, 2}, {50, 42, 1}, {50, 59, 1}, {50, 60, 0}, {0, 5, 0}, {7, 4, 2}, {7, 5, 1}};
  Exam(0);
  for (size_t first = 0; first < std::size(cases); first += 4) {
    for (int32_t i = 0; i < 4; ++i) {
      G::CharacterBaseParams[3][i] = static_cast<int8_t>(cases[first + i].value);
      G::RoleRequirements[2][i] = static_cast<int8_t>(cases[first + i].requirement);
    }
    Paint();
    const std::vector<std::string> lines = Take();
    for (int32_t i = 0; i < 4; ++i) {
      const Case& c = cases[first + i];
      SCOPED_TRACE(std::to_string(c.requirement) + " " + std::to_string(c.value));
      EXPECT_TRUE(Has(lines, "DrawRegion tabs " + std::to_string(70 + 13 * c.mark) + " 88 13 13 160 " +
                                 std::to_string(99 + 18 * i)));
    }
  }
}

TEST_F(ExamGraphNotice, ExamChanceColourAndChoice) {
  Exam(0);
  // The chance is red below 30, blue from 30.
  G::RoleTableField04 = 29;
  Paint();
  std::vector<std::string> lines = Take();
  EXPECT_TRUE(Has(lines, "SetColorRgb FFE63C3C"));
  G::RoleTableField04 = 30;
  Paint();
  lines = Take();
  EXPECT_FALSE(Has(lines, "SetColorRgb FFE63C3C"));
  EXPECT_TRUE(Has(lines, "SetColorRgb FF3C64C8"));
  // "No" chosen: the box moves 72, the pointer 60.
  G::ListTop = 1;
  Paint();
  lines = Take();
  EXPECT_TRUE(Has(lines, "FillRect 131 197 50 16 FFAFAFFF"));
  EXPECT_TRUE(Has(lines, "DrawRegion panel 66 0 16 10 173 200"));
  const std::vector<std::string> pressed = TakeButtons();
  EXPECT_TRUE(Has(pressed, "Add 3 65 197 38 14 0xf0000"));
  EXPECT_TRUE(Has(pressed, "Add 3 137 197 38 14 0xf0001"));
  EXPECT_EQ(Count(pressed, "Add 2"), 0);
}

TEST_F(ExamGraphNotice, ExamPageOneShowsOnlyTheFrame) {
  Exam(1);
  Paint();
  const std::vector<std::string> lines = Take();
  EXPECT_EQ(Containing(lines, "DrawRegion tabs"), 0);
  EXPECT_EQ(Containing(lines, "DrawRegion panel"), 0);
  EXPECT_TRUE(TakeButtons().empty());
}

// ---- role exam, the result page as a timeline

class ExamResult : public ExamGraphNotice {
 protected:
  void SetUp() override {
    ExamGraphNotice::SetUp();
    auto pack = rt::New<vmf::SpritePack>();
    rt::Array<rt::Ref<vmf::PixelImage>> images(4);
    for (int32_t i = 0; i < 4; ++i) images[i] = Sheet("exam" + std::to_string(i));
    pack->set_Images(images);
    App().ResourcePack8 = pack;
    G::ImagesField13[0] = images[0];
    Exam(2);
    G::MenuField02 = 0;
    TakeSounds();
  }
  struct Step {
    std::vector<std::string> lines, sounds;
    int32_t frame = 0, jump = 0, ready = 0, swapped = 0;
  };
  // Paints steps 1 to `last`, each from a known state of the fields the painter writes.
  std::vector<Step> Run(int32_t last) {
    std::vector<Step> steps(1);
    for (int32_t t = 1; t <= last; ++t) {
      G::FrameCounter = 77;
      G::EventsField07 = 0;
      G::MenuField15 = 0;
      Paint();
      Step s;
      s.lines = Take();
      s.sounds = TakeSounds();
      s.frame = G::MenuField05[0];
      s.jump = G::MenuField06[0];
      s.ready = G::MenuField15;
      s.swapped = G::EventsField07;
      EXPECT_EQ(G::FrameCounter == 0, s.swapped == 1) << t;
      steps.push_back(s);
    }
    return steps;
  }
  static bool Played(const Step& s, int32_t clip) {
    return Containing(s.sounds, "start silent " + std::to_string(clip)) > 0;
  }
};

TEST_F(ExamResult, PassedExamSoundCrowdAndReadyFlagOnTheirSteps) {
  G::RoleTableField02 = 1;
  const std::vector<Step> s = Run(180);
  for (int32_t t = 1; t <= 180; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(Played(s[t], 8), t == 130);
    EXPECT_EQ(s[t].swapped, 0);
    EXPECT_EQ(s[t].ready, t >= 170 ? 1 : 0);
    EXPECT_EQ(Has(s[t].lines, "DrawStringAnchored " + U(texts::ExamPassed) + " 2 120 168 FF4040FF"), t >= 130);
  }
  // The gauge fills by 52 / 50 per step, full from step 51, gone from step 60.
  EXPECT_TRUE(Has(s[26].lines, "DrawRegion panel 12 19 27 8 94 186"));
  EXPECT_TRUE(Has(s[51].lines, "DrawRegion panel 12 19 52 8 94 186"));
  EXPECT_TRUE(Has(s[59].lines, "DrawRegion panel 12 19 52 8 94 186"));
  EXPECT_EQ(Containing(s[60].lines, "DrawRegion panel 12 11 52 8"), 0);
  // The crowd steps its table index every second paint from step 130: index 0, then 1 (a negative frame).
  EXPECT_EQ(s[129].frame, 0);
  EXPECT_EQ(s[130].frame, 0);
  EXPECT_EQ(s[131].frame, -1);
  EXPECT_EQ(s[131].jump, -1);
  EXPECT_EQ(s[133].frame, 2);
  EXPECT_EQ(s[133].jump, -2);
  // A negative frame takes the right figure unmirrored at 17 f + 119; the others are mirrored.
  EXPECT_TRUE(Has(s[131].lines, "DrawRegion animated -17 0 17 26 55 123"));
  EXPECT_TRUE(Has(s[131].lines, "DrawRegion animated 102 0 17 26 168 123"));
  EXPECT_TRUE(Has(s[133].lines, "DrawRegion animated 34 0 17 26 184 126 mirrored"));
  EXPECT_TRUE(Has(s[133].lines, "DrawRegion panel 101 0 14 4 185 152"));
  // The final line names the new role from step 170.
  const std::string newRole = "DrawStringAnchored " +
                              U(game::GameScreenBase::FormatText(Text(texts::ExamNewRole), rt::String("Role2"))) +
                              " 2 120 184 FF1E1E1E";
  EXPECT_FALSE(Has(s[169].lines, newRole));
  EXPECT_TRUE(Has(s[170].lines, newRole));
}

TEST_F(ExamResult, CrowdTableIndexWrapsEvery58Steps) {
  G::RoleTableField02 = 1;
  G::MenuField02 = 140;
  struct Case {
    int32_t counter, frame, jump;
  };
  // Index (counter / 2) mod 58: 0 leaves both, 29 to 52 only the frame, 53 to 57 neither.
  const Case cases[] = {{115, 9, 9}, {55, 28, -28}, {59, 30, 9}, {103, 52, 9}, {105, 9, 9}, {113, 9, 9}, {117, -1, -1}};
  for (const Case& c : cases) {
    G::MenuField04[0] = c.counter;
    G::MenuField05[0] = 9;
    G::MenuField06[0] = 9;
    Paint();
    EXPECT_EQ(G::MenuField04[0], c.counter + 1);
    EXPECT_EQ(G::MenuField05[0], c.frame) << c.counter;
    EXPECT_EQ(G::MenuField06[0], c.jump) << c.counter;
  }
}

TEST_F(ExamResult, FailedExamSwapsTheImageOnlyOnStep170) {
  G::RoleTableField02 = 0;
  G::RoleTableField03 = 6;
  const std::vector<Step> s = Run(175);
  for (int32_t t = 1; t <= 175; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(Played(s[t], 11), t == 130);
    EXPECT_EQ(s[t].swapped, t == 170 ? 1 : 0);
    EXPECT_EQ(Containing(s[t].lines, "DrawRegion panel 12 11 52 8"), t < 60 ? 1 : 0);
  }
  EXPECT_EQ(G::ImagesField13[0].Get(), App().ResourcePack8->get_Images()[1].Get());
  // Let down, the crowd shows frames 5 and 6 by the tick and does not count steps.
  EXPECT_EQ(s[129].frame, 0);
  EXPECT_EQ(s[150].frame, 6);  // tick 77
  G::FrameCounter = 8 * 4;
  Paint();
  EXPECT_EQ(G::MenuField05[0], 5);
  EXPECT_EQ(G::MenuField04[0], 0);
  // The penalty names parameter 6 mod 4 and its points.
  const std::string penalty = U(game::GameScreenBase::FormatText(
      Text(texts::ExamPenalty),
      game::GameScreenBase::GetText(G::MenuItemsField04[2]) + Text(texts::ExamSeparator4) + rt::String("6")));
  EXPECT_TRUE(Has(s[170].lines, "DrawStringAnchored " + penalty + " 2 120 184 FF1E1E1E"));
  EXPECT_FALSE(Has(s[169].lines, "DrawStringAnchored " + penalty + " 2 120 184 FF1E1E1E"));
  // Without a penalty the final line is the no-penalty text.
  G::RoleTableField03 = 0;
  G::MenuField02 = 171;
  TakeButtons();
  Paint();
  EXPECT_TRUE(Has(Take(), "DrawStringAnchored " + U(texts::ExamNoPenalty) + " 2 120 184 FF1E1E1E"));
  EXPECT_EQ(Count(TakeButtons(), "Add 2"), 1);
}

// ---- history graph

TEST_F(ExamGraphNotice, GraphOfZerosHasFlatBarsNoLineAndTheNoDataText) {
  G::MenuState = 27;
  struct Case {
    int32_t language, moneyMode;
    const char* code;
    texts::Key text;
  };
  const Case cases[] = {
      {0, 0, nullptr, texts::GraphNoDataBase},
      {1, 0, nullptr, texts::GraphNoDataOther},
      {0, 1, nullptr, texts::GraphNoDataMoneyMode},
      {1, 1, nullptr, texts::GraphNoDataMoneyMode},
      {1, 0, "ko", texts::GraphNoData},
  };
  for (const Case& c : cases) {
    Language(c.language);
    vmf::Language::PackCode.Set(c.code ? rt::String(c.code) : rt::String());
    App().Settings->Ints[game::settings_slot::kMoneyMode] = c.moneyMode;
    Paint();
    const std::vector<std::string> lines = Take();
    SCOPED_TRACE(U(c.text));
    EXPECT_EQ(Containing(lines, "DrawStringAnchored " + U(Text(c.text)) + " 4 208 198 "), 1);
    EXPECT_EQ(Containing(lines, " 4 208 70 "), 0);
    EXPECT_EQ(Containing(lines, "DrawLine"), 0);
    EXPECT_EQ(Containing(lines, "DrawRegion panel 137 0 7 0 "), 15);
    EXPECT_EQ(Containing(lines, " 3 3 FF1E1EFF"), 2) << "the legend's two dots only";
  }
  const std::vector<std::string> pressed = TakeButtons();
  EXPECT_TRUE(Has(pressed, "Add 25 194 100 7 80 0xf0000 rect 2 2 15 35"));
  EXPECT_TRUE(Has(pressed, "Add 25 40 100 7 80 0xf000e rect 2 2 15 35"));
}

TEST_F(ExamGraphNotice, GraphLineBreaksAtZerosAndStartsFromTheBaseline) {
  G::MenuState = 27;
  const int32_t line[15] = {50, 100, 0, 80, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const int32_t bars[15] = {10, 20, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int32_t i = 0; i < 15; ++i) {
    G::ProgressField46[i] = line[i];
    G::ProgressField45[i] = bars[i];
  }
  G::ListTop = 2;
  Paint();
  const std::vector<std::string> lines = Take();
  EXPECT_EQ(Containing(lines, "DrawLine"), 3);
  EXPECT_TRUE(Has(lines, "DrawLine 197 140 186 100 2 FF1E40FF"));
  EXPECT_TRUE(Has(lines, "DrawLine 175 180 164 116 2 FF1E40FF"));
  EXPECT_TRUE(Has(lines, "DrawLine 164 116 153 148 2 FF1E40FF"));
  // Dots only where the line has a value; bars scaled by the largest bar.
  EXPECT_TRUE(Has(lines, "FillRect 185 99 3 3 FF1E1EFF"));
  EXPECT_EQ(Containing(lines, "FillRect 174 "), 0);
  EXPECT_TRUE(Has(lines, "DrawRegion panel 137 0 7 80 172 100"));
  EXPECT_TRUE(Has(lines, "DrawRegion panel 137 0 7 20 194 160"));
  // Column 2 selected: its bar's money above, the marker above and below it, no line value.
  EXPECT_EQ(Containing(lines, " 4 208 70 FF1E1E1E"), 1);
  EXPECT_TRUE(Has(lines, "DrawRegion panel 122 0 10 16 173 84"));
  EXPECT_TRUE(Has(lines, "DrawRegion panel 82 4 8 4 171 183"));
  EXPECT_TRUE(Has(lines, "DrawString " +
                             U(game::GameScreenBase::FormatText(Text(texts::GraphPeriodsAgo), rt::String("2"))) +
                             " 68 70 FF3C64C8"));
  for (const auto& [top, key] :
       {std::pair<int32_t, texts::Key>{0, texts::GraphThisPeriod}, {1, texts::GraphLastPeriod}}) {
    G::ListTop = top;
    Paint();
    EXPECT_TRUE(Has(Take(), "DrawString " + U(key) + " 68 70 FF3C64C8"));
  }
}

// ---- TableC entries

class TableCEntries : public ExamGraphNotice {
 protected:
  void SetUp() override {
    ExamGraphNotice::SetUp();
    G::MenuState = 28;
    G::MenuEntries[0] = 5;
    G::MenuEntryCount = 1;
    G::TableCTextKey[5] = rt::String("Combo");
    G::TableCId[5] = 9;
    Language(0);
  }
  // Kind row `row` of the given class, id and column 4, with `count` buildings.
  static void Kind(int32_t row, int32_t id, int32_t kindClass, int32_t unlockStage, int32_t count) {
    G::BuildingKindRowOfId[id] = static_cast<int16_t>(row);
    G::BuildingKindId[row] = id;
    G::BuildingKindClass[row] = kindClass;
    G::BuildingKindUnlockStage[row] = static_cast<int8_t>(unlockStage);
    G::BuildingKindCounts[id] = static_cast<int16_t>(count);
    G::BuildingKindTextKey[row] = rt::String(("Kind" + std::to_string(id)).c_str());
  }
  static void Quad(int32_t a, int32_t b, int32_t c, int32_t d) {
    const int32_t ids[4] = {a, b, c, d};
    for (int32_t i = 0; i < 4; ++i) G::TableCQuad[5][i] = static_cast<int16_t>(ids[i]);
  }
  bool Complete() {
    Paint();
    const std::vector<std::string> lines = Take();
    const bool complete =
        Containing(lines, U(texts::BrowseCompleteBase) + " ") > 0 && Containing(lines, "FF0024AA") > 0;
    const bool incomplete = Containing(lines, U(texts::BrowseIncompleteBase) + " ") > 0;
    EXPECT_NE(complete, incomplete);
    return complete;
  }
};

TEST_F(TableCEntries, RequirementsByClassAndIdAndTheCompletenessRule) {
  Kind(1, 20, 2, 2, 0);  // class 2 with column 4 at 2
  Kind(2, 21, 2, 1, 5);  // class 2 below it
  Kind(3, 30, 4, 0, 0);  // class 4
  Kind(4, 7, 3, 0, 0);   // class 3, id 7
  Kind(5, 67, 3, 0, 0);  // class 3, id 67 without buildings
  Kind(6, 38, 0, 0, 0);  // id 38 counts through 110
  Kind(7, 40, 1, 0, 1);  // class 1 with a building
  Kind(8, 41, 0, 0, 1);  // class 0 with a building: not counted
  Kind(9, 12, 6, 0, 0);  // id 12 of any other class
  Kind(0, 50, 5, 0, 0);  // row 0 never counts
  G::BuildingKindCounts[110] = 1;
  struct Case {
    int32_t a, b, c, d;
    bool complete;
  };
  const Case cases[] = {
      {20, 30, 7, 0, true},   {21, 30, 7, 0, false},  {20, 30, 67, 0, false},
      {20, 30, 67, 38, true}, {40, 12, 41, 7, true},  {40, 41, 7, 7, false},
      {50, 30, 7, 7, false},  {20, 149, 7, 7, false}, {20, 30, 41, 67, false},
  };
  for (const Case& c : cases) {
    Quad(c.a, c.b, c.c, c.d);
    EXPECT_EQ(Complete(), c.complete) << c.a << " " << c.b << " " << c.c << " " << c.d;
  }
  G::BuildingKindCounts[67] = 1;
  Quad(20, 30, 67, 0);
  EXPECT_TRUE(Complete());
}

TEST_F(TableCEntries, StatusColouredAtTheMeasuredOffsetAndTheNewMark) {
  Kind(1, 20, 4, 0, 0);
  Quad(20, 20, 20, 0);
  G::MapFlagsB[5] = 1;
  Paint();
  EXPECT_EQ(G::MapFlagsB[5], 2);
  const std::vector<std::string> lines = Take();
  const rt::String status = Text(texts::BrowseCompleteBase), name = rt::String("Combo");
  auto style = g->GetStyle(nullptr);
  const int32_t x = 120 - style->StringWidth(name + status) / 2 + style->StringWidth(name);
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + U(name + status) + " 2 120 70 FF1E1E1E"));
  EXPECT_TRUE(Has(lines, "DrawString " + U(status) + " " + std::to_string(x) + " 70 FF0024AA"));
  // Shown once, the mark stays seen; 0 and 3 show nothing and stay.
  Paint();
  EXPECT_EQ(G::MapFlagsB[5], 2);
  G::MapFlagsB[5] = 3;
  Paint();
  EXPECT_EQ(G::MapFlagsB[5], 3);
}

TEST_F(TableCEntries, ThirdCellAlternatesOverEightyTicks) {
  Kind(1, 20, 4, 0, 0);
  Kind(2, 21, 4, 0, 0);
  Kind(3, 22, 4, 0, 0);
  Kind(4, 23, 4, 0, 0);
  const std::pair<int32_t, const char*> ticks[] = {{0, "Kind22"}, {29, "Kind22"}, {30, "or"},
                                                   {39, "or"},    {40, "Kind23"}, {69, "Kind23"},
                                                   {70, "or"},    {79, "or"},     {80, "Kind22"}};
  Quad(20, 21, 22, 23);
  for (const auto& [tick, shown] : ticks) {
    G::FrameCounter = tick;
    Paint();
    const std::vector<std::string> lines = Take();
    const bool orShown = std::string(shown) == "or";
    EXPECT_EQ(Has(lines, "DrawStringAnchored " + U(texts::BrowseOr) + " 2 178 125 FF3C64C8"), orShown) << tick;
    EXPECT_EQ(Containing(lines, "DrawText Kind22 "), std::string(shown) == "Kind22" ? 1 : 0) << tick;
    EXPECT_EQ(Containing(lines, "DrawText Kind23 "), std::string(shown) == "Kind23" ? 1 : 0) << tick;
  }
  // Without an alternative (row 0) the third cell always shows entry 2.
  Quad(20, 21, 22, 50);
  Kind(0, 50, 4, 0, 0);
  G::FrameCounter = 30;
  Paint();
  EXPECT_EQ(Containing(Take(), "DrawText Kind22 "), 1);
}

// ---- event notice

class EventNotice : public ExamGraphNotice {
 protected:
  void SetUp() override {
    ExamGraphNotice::SetUp();
    G::MenuState = 29;
    G::NoticeLines = rt::Array<rt::String>(80);
    for (int32_t i = 0; i < 80; ++i) G::NoticeLines[i] = rt::String::Empty();
  }
  void Lines(int32_t count) {
    for (int32_t i = 0; i < count; ++i) G::NoticeLines[i] = rt::String(("line" + std::to_string(i)).c_str());
    G::NoticeLineCount = count;
  }
  // The y of the first line drawn (its dark copy).
  int32_t FirstLineY(const std::vector<std::string>& lines) {
    const std::string prefix = "DrawStringAnchored line" + std::to_string(3 * G::NoticeScroll) + " 2 120 ";
    for (const std::string& l : lines)
      if (l.rfind(prefix, 0) == 0 && l.find("FF1E46AA") != std::string::npos) return std::stoi(l.substr(prefix.size()));
    return -1;
  }
};

TEST_F(EventNotice, RevealMarkerReadyFlagAndDefaultTitle) {
  Lines(7);
  G::EventsField06 = -1;
  G::EventsField04 = rt::String::Empty();
  for (int32_t paint = 1; paint <= 36; ++paint) {
    G::MenuField15 = 0;
    G::FrameCounter = 0;
    Paint();
    const std::vector<std::string> lines = Take();
    EXPECT_EQ(G::EventsField01, paint);
    EXPECT_EQ(G::MenuField15, paint > 34 ? 1 : 0) << paint;
    EXPECT_EQ(Has(lines, "DrawRegion panel 60 0 6 3 208 213"), paint > 34) << paint;
    EXPECT_EQ(Count(TakeButtons(), "Add 2"), 1);
    if (paint == 1) EXPECT_EQ(Containing(lines, U(texts::EventNoticeTitle)), 1);
  }
  // The marker blinks with the tick.
  G::FrameCounter = 8;
  Paint();
  EXPECT_FALSE(Has(Take(), "DrawRegion panel 60 0 6 3 208 213"));
  G::EventsField04 = rt::String("Fair");
  Paint();
  const std::vector<std::string> lines = Take();
  EXPECT_EQ(Containing(lines, U(texts::EventNoticeTitle)), 0);
  EXPECT_GE(Containing(lines, "Fair"), 1);
}

TEST_F(EventNotice, ShortLinesAreCentredAndTheLastPageAsks) {
  struct Case {
    int32_t count, page, answer, y;
  };
  // One line at 176, two at 168, three at 160; on a question's last page always from 160.
  const Case cases[] = {{1, 0, -1, 176}, {2, 0, -1, 168}, {3, 0, -1, 160}, {4, 1, -1, 176},
                        {5, 1, -1, 168}, {1, 0, 0, 160},  {8, 0, 1, 160},  {8, 2, 1, 160}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count * 10 + c.page);
    Lines(c.count);
    G::NoticeScroll = c.page;
    G::EventsField06 = c.answer;
    G::EventsField01 = 0;
    Paint();
    const std::vector<std::string> lines = Take(), pressed = TakeButtons();
    EXPECT_EQ(FirstLineY(lines), c.y);
    // The light copy one unit below.
    EXPECT_TRUE(Has(lines, "DrawStringAnchored line" + std::to_string(3 * c.page) + " 2 120 " +
                               std::to_string(c.y + 1) + " FFDCF0FF"));
    const bool asks = c.answer >= 0 && c.page >= (c.count - 1) / 3;
    EXPECT_EQ(Has(pressed, "Add 3 70 191 40 14 0xe0000"), asks);
    EXPECT_EQ(Has(pressed, "Add 3 130 191 40 14 0xe0001"), asks);
    EXPECT_EQ(Count(pressed, "Add 2"), asks ? 0 : 1);
    if (asks) {
      EXPECT_TRUE(Has(lines, "FillRect " + std::to_string(70 + 60 * c.answer) + " 191 40 14 FF9FBDFF"));
      EXPECT_EQ(G::MenuField15, 1);
    }
    // A question with at most six lines is revealed at once: 50 a paint.
    EXPECT_EQ(G::EventsField01, c.answer >= 0 && c.count <= 6 ? 50 : 1);
  }
}

// ---- building finder

TEST_F(ExamGraphNotice, FinderRowsScrollBarAndModes) {
  G::MenuState = 30;
  G::TableIField05 = 8;
  for (int32_t i = 0; i < 8; ++i) {
    G::TableIField06[i] = 10 + i;
    G::BuildingKind[10 + i] = 3;
    G::BuildingName[10 + i] = rt::String(("B" + std::to_string(i)).c_str());
    G::BuildingsField07[10 + i] = 0;
    G::BuildingsField05[10 + i] = static_cast<int16_t>(70 + 40 * i);
  }
  G::BuildingKindTextKey[3] = rt::String("Shop");
  G::ActorCharacter[0] = 2;
  G::CharacterName[2] = rt::String("Ann");
  G::MenuField14 = 3;
  G::ListCursor = 1;
  Paint();
  std::vector<std::string> pressed = TakeButtons();
  EXPECT_EQ(window->PageTop, 3);
  EXPECT_EQ(window->Selection, 4);
  EXPECT_TRUE(Has(pressed, "Add 12 220 86 3 107 0x40000 flags 4 data 8 6 131072"));
  // Rows 3 to 7: five rows, the sixth left empty without a touch.
  EXPECT_EQ(Count(pressed, "Add 11 24 "), 5);
  EXPECT_TRUE(Has(pressed, "Add 11 24 156 189 16 0x20007 rect 20 20 0 0"));
  std::vector<std::string> lines = Take();
  EXPECT_TRUE(Has(lines, "FillRect 24 109 189 14 FFFFB19F"));
  EXPECT_EQ(Containing(lines, "Ann"), 0);
  // Mode 1 names the walker and draws its figure.
  G::MenuField13 = 1;
  Paint();
  lines = Take();
  EXPECT_EQ(Containing(lines, U(texts::FinderWalkersTitle)), 1);
  EXPECT_EQ(Containing(lines, U(texts::FinderFooterWalkers)), 1);
}

// ---- role list

class RoleList : public ExamGraphNotice {
 protected:
  void SetUp() override {
    ExamGraphNotice::SetUp();
    G::MenuState = 32;
    G::FreeActorSlot = 0;
    G::ActorCharacter[0] = 3;
    G::CharacterActor[3] = -1;
    G::CharacterFlag[3] = 1;
    for (int32_t e = 0; e < 8; ++e) {
      G::MenuEntries[e] = e;
      G::RoleId[e] = e;
      G::RoleTextKey[e] = rt::String(("Role" + std::to_string(e)).c_str());
    }
  }
};

TEST_F(RoleList, ScrollFlagFromSevenEntriesAndNewMarksOnShownRows) {
  for (int32_t n : {6, 7}) {
    G::MenuEntryCount = n;
    Paint();
    const std::vector<std::string> pressed = TakeButtons();
    EXPECT_EQ(Has(pressed, "Add 12 220 86 3 108 0x40000 flags 4 data " + std::to_string(n) + " 6 131072"), n >= 7);
    EXPECT_EQ(Has(pressed, "Add 12 220 86 3 108 0x40000 data " + std::to_string(n) + " 6 131072"), n < 7);
    EXPECT_EQ(Count(pressed, "Add 11 24 "), 6);
  }
  G::MenuEntryCount = 8;
  G::RoleTableField09[1] = 1;
  G::RoleTableField09[7] = 1;
  Paint();
  EXPECT_EQ(G::RoleTableField09[1], 2);
  EXPECT_EQ(G::RoleTableField09[7], 1);  // not shown
}

// The list is the menu's shared one: an entry another window left there, past the role table, is
// passed over (its row still takes touches) and the paint goes on.
TEST_F(RoleList, EntriesOutsideTheRoleTableArePassedOver) {
  G::MenuEntryCount = 3;
  G::MenuEntries[1] = G::RoleTextKey.Length() + 50;
  G::MenuEntries[2] = -1;
  G::ListCursor = 1;
  EXPECT_NO_THROW(Paint());
  EXPECT_EQ(Count(TakeButtons(), "Add 11 24 "), 3);
}

// Browsing from the side bar names no walker: with none chosen the list still paints.
TEST_F(RoleList, BrowsingNeedsNoWalker) {
  G::MenuEntryCount = 3;
  G::MenuCursor = 0;
  G::FreeActorSlot = -1;
  EXPECT_NO_THROW(Paint());
  EXPECT_EQ(Count(TakeButtons(), "Add 11 24 "), 3);
}

TEST_F(RoleList, PageZeroColumnsAndFooters) {
  G::MenuEntryCount = 3;
  G::RoleActorCounts[0] = 0;
  G::RoleActorCounts[1] = 4;
  G::RoleTableField07[0] = 0;
  G::RoleTableField07[1] = 5;
  G::RoleTableField07[2] = 120;
  G::ListCursor = 0;
  Paint();
  std::vector<std::string> lines = Take();
  // A role without walkers: no count, the vacant footer in grey.
  EXPECT_TRUE(Has(lines, "SetColorRgb FF646464"));
  EXPECT_EQ(Containing(lines, "DrawText " + U(texts::RoleNoLevel) + " "), 1);
  EXPECT_EQ(Containing(lines, "DrawText " + U(texts::RoleNoLevel) + " 107.5 94 FF1E1EFF"), 1);
  G::ListCursor = 1;
  Paint();
  lines = Take();
  EXPECT_FALSE(Has(lines, "SetColorRgb FF646464"));
}

TEST_F(RoleList, ExamModeMarksTheCurrentRoleAndColoursTheChance) {
  G::MenuEntryCount = 3;
  G::MenuCursor = 1;
  G::ListCursor = 1;  // the current role
  Paint();
  std::vector<std::string> lines = Take();
  EXPECT_TRUE(Has(lines, "SetColorRgb FFAF1A27"));
  EXPECT_EQ(Containing(lines, "DrawText Role1 "), 1);
  EXPECT_EQ(Containing(lines, " 110 FF1E1E1E"), 1);  // its name stays dark
  // Another role: the chance from CountQualifiedParams, red below 30 and blue from 30.
  G::ListCursor = 2;
  for (int32_t i = 0; i < 4; ++i) G::RoleRequirements[2][i] = 0;
  for (int32_t i = 0; i < 4; ++i) G::CharacterBaseParams[3][i] = 0;
  Paint();  // four parameters met by 0: 4 x 15 + 3 = 63
  lines = Take();
  EXPECT_TRUE(Has(lines, "SetColorRgb FF0000FA"));
  G::RoleRequirements[2][0] = 50;
  Paint();  // three met: 15
  EXPECT_TRUE(Has(Take(), "SetColorRgb FFE63C3C"));
}

TEST_F(RoleList, PageOneIconsAndTheBadge) {
  G::MenuEntryCount = 2;
  G::ListTop = 1;
  G::RoleQuadB[0][1] = 1;
  G::RoleQuadB[0][3] = 2;
  Language(0);
  Paint();
  const std::vector<std::string> lines = Take();
  EXPECT_TRUE(Has(lines, "DrawRegion tabs 48 17 16 15 165 93"));
  EXPECT_TRUE(Has(lines, "DrawRegion tabs 16 17 16 15 125 93"));
  EXPECT_EQ(Containing(lines, "DrawRegion tabs 0 17 16 15"), 0);
  EXPECT_EQ(Containing(lines, "DrawRegion tabs 0 42 23 9 187 96"), 1);
  EXPECT_EQ(Containing(lines, "DrawRegion tabs 0 42 23 9"), 1);
}

// ---- two-entry sub-menu

TEST_F(ExamGraphNotice, TwoEntryMenuBadgesAtTheAnchorFromTheOrigin) {
  G::MenuState = 34;
  G::BuildingKindCount = 3;
  G::TableJCount = 2;
  struct Case {
    int32_t kindFlag, rowFlag, badges;
  };
  // Flags 1 and 2 are waiting rows; 0 and 3 show nothing.
  const Case cases[] = {{0, 0, 0}, {3, 3, 0}, {1, 0, 1}, {0, 2, 1}, {2, 1, 2}};
  for (const Case& c : cases) {
    G::BuildingKindFlagA[2] = static_cast<int8_t>(c.kindFlag);
    G::TableJState[1] = static_cast<int8_t>(c.rowFlag);
    Paint();
    const std::vector<std::string> lines = Take();
    const std::string x = std::to_string(window->AnchorX - 2);
    const bool kinds = c.kindFlag == 1 || c.kindFlag == 2, rows = c.rowFlag == 1 || c.rowFlag == 2;
    EXPECT_EQ(Count(lines, "DrawRegion panel 0 49 23 12 "), c.badges);
    EXPECT_EQ(Has(lines, "DrawRegion panel 0 49 23 12 " + x + " " + std::to_string(window->AnchorY - 2)), kinds);
    EXPECT_EQ(Has(lines, "DrawRegion panel 0 49 23 12 " + x + " " + std::to_string(window->AnchorY + 25)), rows);
    // The badges are drawn from the host's origin (0, 0); the window's origin is put back after them.
    if (c.badges > 0) {
      size_t first = 0;
      while (lines[first].rfind("DrawRegion panel 0 49", 0) != 0) ++first;
      EXPECT_EQ(lines[first - 1], "Translate 0 0");
      EXPECT_EQ(lines[first + c.badges], "Translate 0 34");
    }
    EXPECT_EQ(G::BuildingKindFlagA[2], c.kindFlag);
    EXPECT_EQ(G::TableJState[1], c.rowFlag);
    EXPECT_EQ(Count(TakeButtons(), "Add 9 "), 2);
  }
}

}  // namespace
}  // namespace game_test
