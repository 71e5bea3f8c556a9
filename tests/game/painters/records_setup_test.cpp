// The map records, the message log, the new-game setup pages, the staff summary and the
// evaluation and opening ceremony, from the call log and buttons of each paint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/app/screen_manager.h"
#include "game/state/state_text.h"
#include "tests/game/painters/painter_record.h"

namespace game_test {
namespace {

using game::InGameMenuPainter;
namespace texts = game::texts;

std::string Utf8(texts::Key key) { return game::Text(key).ToUtf8(); }
// The log's colour of (r, g, b).
std::string Colour(int r, int gr, int b) {
  // Eight digits and the terminator fit easily while each channel is 0 to 255, so (255, 30, 30)
  // gives FFFF1E1E, the form the call log uses.
  char buf[16];
  std::snprintf(buf, sizeof buf, "FF%02X%02X%02X", r, gr, b);
  return buf;
}

// A figure's pose number in red at (x - 7, y - 2) while the debug captions are on: where the walkers stand.
std::vector<std::string> Figures(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.rfind("DrawString 3 ", 0) == 0 && l.find(Colour(255, 30, 30)) != std::string::npos) {
      int x = 0, y = 0;
      std::sscanf(l.c_str(), "DrawString 3 %d %d", &x, &y);
      // A caption logged at 68 136 becomes "75,138".
      out.push_back(std::to_string(x + 7) + "," + std::to_string(y + 2));
    }
  return out;
}

// Shared setup for the record, setup, summary and ceremony pages. A test writes the game's global
// state directly, calls Paint, then reads Take for the drawing calls and TakeButtons for the
// buttons. Both logs gather over several paints until they are taken, so a test that counts
// entries must empty them first.
class RecordsSetup : public PainterRecord {
 protected:
  void SetUp() override {
    PainterRecord::SetUp();
    // The base fixture has to be set up before the window is opened, and TearDown goes in reverse:
    // the window is closed while the base fixture still stands.
    OpenOnStack();
    G::LabelTextKey[38] = rt::String("Label38");  // the kind label of the setup pages and the ceremony
  }
  void TearDown() override {
    CloseStack();
    PainterRecord::TearDown();
  }
  // Finds a fragment anywhere in a line, for checks where the whole line is not known or where the
  // fragment must be absent from the entire log.
  static bool Contains(const std::vector<std::string>& lines, const std::string& piece) {
    for (const std::string& l : lines)
      if (l.find(piece) != std::string::npos) return true;
    return false;
  }
  // n active walkers in slots 0, 2, 4, ... (the odd slots idle), each of character 1.
  static void Walkers(int32_t n) {
    // The high-water mark counts idle slots too: n = 3 gives 6, with slots 0, 2 and 4 active. A
    // count that ignored the active flag would give twice the number expected.
    G::ActorHighWater = 2 * n;
    for (int32_t i = 0; i < 2 * n; ++i) {
      G::ActorActive[i] = i % 2 == 0 ? 1 : 0;
      G::ActorCharacter[i] = 1;
    }
  }
};

TEST_F(RecordsSetup, MapRecordsNumberedFromOneWithRedNoRecordAndBlueValues) {
  Language(1);
  G::MenuState = 21;
  G::TableMCount = 3;
  for (int i = 0; i < 3; ++i) {
    G::TableMTextKey[i] = rt::String(("Map" + std::to_string(i)).c_str());
    G::TableMTextKey2[i] = rt::String(("Note" + std::to_string(i)).c_str());
  }
  G::MenuField14 = 0;
  // Zero is the value that reads as no record and turns red. The -5 in row 2 is still drawn as a
  // blue number, so the check is for zero and not for a positive value.
  G::SystemArray800[0] = 0;
  // Too large for 32 bits, so the value must stay 64-bit all the way to the formatted text.
  G::SystemArray800[1] = 123456789012LL;
  G::SystemArray800[2] = -5;
  G::ListCursor = 4;  // on an empty row: the bar, no footer
  Paint();
  std::vector<std::string> lines = Take(), pressed = TakeButtons();
  // Rows are 18 apart: row 0's text is at y 88 and its bar at 87, so the bar of row 4 is at 87 + 4
  // x 18 = 159.
  EXPECT_TRUE(Has(lines, "FillRect 24 159 189 14 " + Colour(255, 177, 159)));
  const std::string map1 = game::GameScreenBase::GetText(G::TableMTextKey[0]).ToUtf8();
  EXPECT_TRUE(Has(lines, "DrawString 1" + Utf8(texts::RecMapsPoint) + map1 + " 30 88 " + Colour(30, 30, 30)));
  EXPECT_TRUE(Has(lines, "SetColorRgb " + Colour(205, 26, 39)));
  for (int64_t v : {123456789012LL, -5LL}) {
    const int y = v < 0 ? 124 : 106;
    EXPECT_TRUE(Has(lines, "DrawStringAnchored " + G::FormatInt(v).ToUtf8() + Utf8(texts::RecMapsUnit) + " 4 210 " +
                               std::to_string(y) + " " + Colour(60, 100, 200)));
  }
  EXPECT_EQ(Count(pressed, "Add 11 24 "), 3);
  EXPECT_TRUE(Has(pressed, "Add 11 24 121 189 16 0x20002 flags 16 rect 20 20 1 1"));
  EXPECT_FALSE(Contains(lines, " 2 120 187 "));
  // With the cursor on a filled row, that row's second text appears as the footer.
  G::ListCursor = 1;
  Paint();
  EXPECT_TRUE(Has(Take(), "DrawStringAnchored " + G::TableMTextKey2[1].ToUtf8() + " 2 120 187 " + Colour(60, 100, 200)));
}

TEST_F(RecordsSetup, MessageLogDateOfTheSelectedEntryAndTheEmptyLog) {
  Language(1);
  G::MenuState = 22;
  G::MessageLogCount = 0;
  Paint();
  std::vector<std::string> lines = Take();
  EXPECT_TRUE(Has(lines, "DrawString " + Utf8(texts::RecLogEmpty) + " 38 94 " + Colour(70, 50, 90)));
  EXPECT_FALSE(Contains(lines, Utf8(texts::RecLogDateLabel)));
  // The scroll bar is still added for an empty log, with an entry count of 0.
  EXPECT_TRUE(Has(TakeButtons(), "Add 12 220 86 3 107 0x40000 flags 4 data 0 6 131072"));

  G::MessageLogCount = 2;
  G::MessageLogTextA[0] = rt::String("first");
  G::MessageLogTextA[1] = rt::String("second");
  // Weeks count from 0, with 4 to a month and 48 to a year: 95 / 48 = 1 gives year 2, the
  // remaining 47 / 4 = 11 gives month 12, and the last 3 gives week 4.
  G::MessageLogValue[1] = 95;
  G::MenuField14 = 0;
  G::ListCursor = 1;
  Paint();
  lines = Take();
  EXPECT_TRUE(Has(lines, "DrawString second 28 110 " + Colour(70, 50, 90)));
  EXPECT_TRUE(Has(lines, "DrawStringAnchored 2" + Utf8(texts::RecLogYear) + "12" + Utf8(texts::RecLogMonth) + "4" +
                             Utf8(texts::RecLogWeek) + " 4 210 70 " + Colour(30, 30, 30)));
  EXPECT_FALSE(Contains(lines, Utf8(texts::RecLogEmpty)));
  const std::vector<std::string> pressed = TakeButtons();
  EXPECT_TRUE(Has(pressed, "Add 11 24 108 189 16 0x20001 flags 16 rect 20 20 0 0"));
  // The paint copies the list cursor into the window's selection.
  EXPECT_EQ(window->Selection, 1);
}

TEST_F(RecordsSetup, SetupFormWithAndWithoutSavedData) {
  Language(0);
  G::MenuState = 23;
  G::MenuField13 = 0;
  G::ListCursor = 1;
  // With no stored name the form has two rows, and the prompt stands in the row at y 142.
  G::SelectionLong = rt::String::Empty();
  Paint();
  std::vector<std::string> lines = Take(), pressed = TakeButtons();
  EXPECT_TRUE(Has(pressed, "Add 3 111 98 84 14 0x20000"));
  EXPECT_TRUE(Has(pressed, "Add 3 37 142 158 14 0x20001"));
  EXPECT_EQ(Count(pressed, "Add 3 37 158"), 0);
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + Utf8(texts::RecSetupPrompt) + " 4 190 142 " + Colour(30, 30, 30)));
  EXPECT_TRUE(Has(lines, "FillRect 37 142 158 14 " + Colour(255, 177, 159)));
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + Utf8(texts::RecSetupHelp2) + " 2 120 59 " + Colour(30, 30, 30)));

  // A stored name takes over the row at 142 and pushes the prompt down to 158, which becomes a
  // third button with index 2.
  G::SelectionLong = rt::String("Hana");
  G::ListCursor = 0;
  Paint();
  lines = Take();
  pressed = TakeButtons();
  EXPECT_TRUE(Has(pressed, "Add 3 37 158 158 14 0x20002"));
  EXPECT_TRUE(Contains(lines, "Hana 4 190 142 "));
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + Utf8(texts::RecSetupPrompt) + " 4 190 158 " + Colour(30, 30, 30)));
  EXPECT_TRUE(Has(lines, "FillRect 111 98 84 14 " + Colour(255, 177, 159)));
  // Other languages move the name field down.
  Language(1);
  Paint();
  EXPECT_TRUE(Has(TakeButtons(), "Add 3 111 104 84 14 0x20000"));
}

TEST_F(RecordsSetup, CharacterPageNameBarFollowsTheMeasuredName) {
  Language(0);
  G::MenuState = 23;
  G::MenuField13 = 1;
  G::ListCursor = 0;
  for (const char* name : {"A", "Mayor Longname"}) {
    G::CharacterTextKey[0] = rt::String(name);
    Paint();
    // The width includes the suffix and is measured with the same graphics object the paint uses.
    // The bar is 12 wider than the text and centred on x 120: a width of 40 gives x 94 and width
    // 52, ending at 146.
    const int w = g->StringWidth(rt::String(name) + game::Text(texts::RecSetupSuffix));
    EXPECT_TRUE(Has(Take(), "FillRect " + std::to_string(114 - w / 2) + " 59 " + std::to_string(w + 12) + " 14 " +
                                Colour(255, 177, 159)))
        << name;
  }
  // Drops the buttons left by the two paints above; otherwise the counts of five below would
  // include them.
  TakeButtons();
  // Row 3: its value box highlighted, no pointer.
  G::ListCursor = 3;
  Paint();
  const std::vector<std::string> lines = Take(), pressed = TakeButtons();
  // Value boxes are 20 apart, so row 3 is at 62 + 3 x 20 = 122 and row 5 at 162.
  EXPECT_TRUE(Has(lines, "FillRect 171 122 25 14 " + Colour(255, 177, 159)));
  EXPECT_FALSE(Contains(lines, "DrawRegion panel 66 0 16 10"));
  EXPECT_EQ(Count(pressed, "Add 24 "), 5);
  EXPECT_EQ(Count(pressed, "Add 23 "), 5);
  EXPECT_TRUE(Has(pressed, "Add 24 159 85 0 8 0x20001 rect 45 25 15 15 value 65552"));
  EXPECT_TRUE(Has(pressed, "Add 23 203 145 0 8 0x20004 rect 25 45 15 15 value 65554"));
  EXPECT_TRUE(Has(pressed, "Add 3 171 162 25 14 0x20005"));
  EXPECT_TRUE(Contains(pressed, "Add 2 77 188 86 14 0x20006"));
  // Past the last row: the OK highlight and its pointer.
  G::ListCursor = 6;
  // The pointer is nudged by the frame counter, so the counter is fixed to make its x predictable.
  G::FrameCounter = 8;
  Paint();
  const std::vector<std::string> ok = Take();
  EXPECT_TRUE(Has(ok, "FillRect 77 188 86 14 " + Colour(255, 177, 159)));
  EXPECT_TRUE(Contains(ok, "DrawRegion panel 66 0 16 10 164 192"));
}

TEST_F(RecordsSetup, SavedPageCountsSavedValuesAndSubModeThreeDrawsFrameOnly) {
  Language(1);
  G::MenuState = 23;
  G::MenuField13 = 2;
  G::ListCursor = 1;
  G::SelectionLong = rt::String("Hana");
  // The values 1, 7 and 2 are counted and -1 is not, which gives the 3 expected in the caption.
  G::ProfileField07[0] = 1;
  G::ProfileField07[5] = 7;
  G::ProfileField07[9] = -1;
  G::ProfileField07[15] = 2;
  G::RoleTextKey[3] = rt::String("RoleKey");
  // Picks the role by row, so the page shows the text key of row 3.
  G::ProfileField04 = 3;
  Paint();
  std::vector<std::string> lines = Take(), pressed = TakeButtons();
  EXPECT_TRUE(Contains(lines, "DrawStringAnchored " +
                                  game::GameScreenBase::FormatText(game::Text(texts::RecSetupCount), rt::String("3"))
                                      .ToUtf8() +
                                  " 2 166 84 "));
  EXPECT_TRUE(Has(lines, "DrawStringAnchored RoleKey 2 72 158 " + Colour(60, 100, 200)));
  EXPECT_TRUE(Has(pressed, "Add 2 77 188 86 14 0x20001"));
  EXPECT_TRUE(Has(lines, "FillRect 77 188 86 14 " + Colour(255, 177, 159)));

  // This sub-page has neither buttons, highlight nor pointer, although the cursor and the stored
  // name are unchanged.
  G::MenuField13 = 3;
  Paint();
  lines = Take();
  EXPECT_TRUE(TakeButtons().empty());
  EXPECT_FALSE(Contains(lines, Colour(255, 177, 159)));
  EXPECT_FALSE(Contains(lines, "DrawRegion panel 66 0 16 10"));
}

TEST_F(RecordsSetup, StaffSummaryCountsEveryWorkingCharacterAndShowsSixFaces) {
  G::MenuState = 24;
  const int32_t kind = 5;
  G::BuildingKindClass[kind] = 1;
  G::BuildingKindClass[6] = 2;
  G::BuildingKindQuad[kind][0] = 30;
  G::BuildingSlots = 3;
  G::BuildingKind[0] = kind;
  G::BuildingKind[1] = 6;  // not a workplace
  G::BuildingKind[2] = kind;
  G::ActorHighWater = 12;
  for (int32_t l = 0; l < 12; ++l) {
    G::ActorActive[l] = 1;
    // Even slots work at building 0 and odd slots at building 2. The exceptions below overwrite
    // single slots, so they have to follow this loop.
    G::ActorsField13[l] = static_cast<int16_t>(l % 2 == 0 ? 0 : 2);
  }
  G::ActorActive[3] = 2;      // active value 2 still works
  G::ActorsField13[10] = -1;  // no building
  G::ActorsField13[11] = 1;   // class 2
  G::ActorActive[9] = 0;      // idle
  // Read from the game's own lookup, so the expected sum follows the tile state instead of a fixed
  // number.
  const int32_t info0 = G::GetTileBuildingInfo(G::BuildingRow[0], G::BuildingCol[0]);
  const int32_t info2 = G::GetTileBuildingInfo(G::BuildingRow[2], G::BuildingCol[2]);
  // Working: 0-8 (9 idle, 10 without a building, 11 at a shop); even slots at building 0.
  EXPECT_EQ(InGameMenuPainter::StaffWorkingCount(), 9);
  // The division by 100 is done per worker, before adding up. With an info value of 5, each worker
  // gives 150 / 100 = 1, so five give 5 and not 7.
  EXPECT_EQ(InGameMenuPainter::StaffKindSum(kind), 5 * (info0 * 30 / 100) + 4 * (info2 * 30 / 100));
  G::MenuEntryCount = 1;
  G::MenuEntries[0] = kind;
  G::MenuField14 = 0;
  // Turns on the debug captions that Figures reads.
  G::ConstantsField03 = 1;
  Paint();
  const std::vector<std::string> pressed = TakeButtons();
  EXPECT_TRUE(Has(pressed, "Add 12 220 86 3 108 0x40000 flags 4 data 1 3 131072"));
  // Six faces of the nine, in slot order along the row.
  EXPECT_EQ(Figures(Take()), (std::vector<std::string>{"118,91", "134,91", "150,91", "166,91", "182,91", "198,91"}));
}

TEST_F(RecordsSetup, EvaluationTalliesAndRevealsTheNextButtonFromStep65) {
  Language(1);
  G::MenuState = 25;
  G::MenuField01 = 0;
  G::MenuField13 = 0;
  G::MenuField02 = 0;
  Walkers(3);
  G::ActorsField20[0] = 10;
  G::ActorsField20[2] = 5;
  // Left out of the total: 10 + 5 from slots 0 and 2, and nothing from slot 4, gives 15.
  G::ActorsField20[1] = 99;  // idle
  // All three walkers are character 1, so this one flag and the role id below apply to each of
  // them and the senior count is 3.
  G::CharacterFlag[1] = 2;
  G::RoleId[2] = 5;
  G::BuildingSlots = 2;
  G::BuildingInUse[0] = 1;
  G::BuildingInUse[1] = 0;
  G::BuildingKind[0] = 4;
  G::BuildingKindClass[4] = 2;
  G::TableCCount = 3;
  G::BuildingsField16[0][2] = 1;
  // Must not reach the tally, which therefore stays at 1 from building 0.
  G::BuildingsField16[1][1] = 1;  // not in use
  G::BuildingKindCount = 2;
  G::BuildingKindUnlockStage[0] = 3;
  G::BuildingKindLevel[0] = 2;
  G::BuildingKindId[1] = 7;
  G::BuildingKindCounts[7] = 0;
  const InGameMenuPainter::EvaluationTally t = InGameMenuPainter::TallyEvaluation();
  EXPECT_EQ(t.walkers, 3);
  EXPECT_EQ(t.walkerTotal, 15);
  EXPECT_EQ(t.seniors, 3);
  EXPECT_EQ(t.class2, 1);
  EXPECT_EQ(t.tableC, 1);
  EXPECT_EQ(t.levels, 3);
  // 100 + 200 + 300 + 400 gives the 1000 in the total line, which is drawn from the first step on.
  for (int i = 0; i < 4; ++i) G::ProgressField49[i] = 100 * (i + 1);
  const std::string total = Utf8(texts::RecEvalTotal) + Utf8(texts::RecEvalSep3) + G::FormatInt(1000).ToUtf8() +
                            Utf8(texts::RecEvalPoints) + " 2 96 198 ";
  // Each paint advances MenuField02 by one, so the loop value is also the step just painted. Step
  // 66 shows that the button stays after it appears.
  for (int step = 1; step <= 66; ++step) {
    // Cleared before each paint, so the check below sees what this paint wrote and not a 1 from
    // the step before.
    G::MenuField15 = 0;
    Paint();
    const std::vector<std::string> lines = Take(), pressed = TakeButtons();
    ASSERT_EQ(G::MenuField02, step);
    ASSERT_TRUE(Contains(lines, total)) << step;
    const bool shown = step >= 65;
    ASSERT_EQ(Has(pressed, "Add 3 160 197 40 14 0x20000"), shown) << step;
    ASSERT_EQ(G::MenuField15, shown ? 1 : 0) << step;
    ASSERT_EQ(Contains(lines, "DrawStringAnchored " + Utf8(texts::RecEvalNext) + " 2 180 198"), shown) << step;
  }
  // Sub-page 1's final line; any other sub-page only the frame, the panel and the button.
  G::MenuField13 = 1;
  G::ProgressField44 = 4321;
  Paint();
  EXPECT_TRUE(Contains(Take(), Utf8(texts::RecEvalFinal) + Utf8(texts::RecEvalSep3) + G::FormatInt(4321).ToUtf8() +
                                   Utf8(texts::RecEvalFinalSuffix) + " 2 96 198 "));
  G::MenuField13 = 2;
  Paint();
  EXPECT_FALSE(Contains(Take(), " 2 96 198 "));
  EXPECT_TRUE(Has(TakeButtons(), "Add 3 160 197 40 14 0x20000"));
}

TEST_F(RecordsSetup, CeremonyTimelineForZeroOneFiveAndTwelveWalkers) {
  Language(1);
  // Walkers stand in rows of five, 16 apart, with the last row at y 138 and earlier rows 9 higher
  // each. Every second row is shifted right by 9. The start x is centred by the size of a full
  // row: one walker stands at 107 and five start at 75, but the two left over from twelve also
  // start at 75.
  const std::vector<std::pair<int32_t, std::vector<std::string>>> cases = {
      {0, {}},
      {1, {"107,138"}},
      {5, {"75,138", "91,138", "107,138", "123,138", "139,138"}},
      {12, {"75,120", "91,120", "107,120", "123,120", "139,120", "84,129", "100,129", "116,129", "132,129", "148,129",
            "75,138", "91,138"}},
  };
  for (const auto& [n, figures] : cases) {
    SCOPED_TRACE(n);
    // Clears the state of the previous case, so the sheets and the label from SetUp have to be put
    // back afterwards.
    Reset();
    InstallSheets();
    G::LabelTextKey[38] = rt::String("Label38");
    G::ConstantsField03 = 1;
    G::MenuState = 25;
    G::MenuField01 = 1;
    G::MenuField02 = 0;
    G::MenuField04[0] = 0;
    // The three 77s are markers: the first paint must set these fields to 0.
    G::MenuField05[0] = 77;
    G::MenuField06[0] = 77;
    G::MenuField03[0] = 77;
    Walkers(n);
    // Throws away sounds recorded before the first step, so that the jingle check sees only the
    // ceremony's own.
    Played();
    const std::string banner = Utf8(texts::RecCeremonyStart);
    for (int step = 1; step <= 2 * n + 60; ++step) {
      Paint();
      const std::vector<std::string> lines = Take(), pressed = TakeButtons(), sounds = Played();
      ASSERT_EQ(G::MenuField02, step);
      const std::vector<std::string> shown = Figures(lines);
      // One more walker appears every second step from step 12. With five walkers the count
      // reaches 5 at step 20 and stays there.
      ASSERT_EQ(static_cast<int>(shown.size()), std::min(std::max((step - 10) / 2, 0), n)) << step;
      if (step == 2 * n + 60) EXPECT_EQ(shown, figures);
      if (step == 1) {
        ASSERT_EQ(G::MenuField03[0], 0);
        ASSERT_EQ(G::MenuField05[0], 0);
        ASSERT_EQ(G::MenuField06[0], 0);
      }
      // The crowd starts once all walkers are in place, at step 2n + 15. It reaches 46 at most in
      // this loop, so the wrap at 58 needs its own test.
      const int crowd = step - 2 * n - 14;
      ASSERT_EQ(G::MenuField04[0], crowd >= 1 ? crowd : 0) << step;
      if (crowd >= 1 && crowd < 29) {
        ASSERT_EQ(G::MenuField06[0], -crowd) << step;
        ASSERT_EQ(G::MenuField05[0], 200 + crowd) << step;
      }
      // The closing part starts at step 2n + 25: with five walkers the jingle sounds at step 35
      // alone, the caption shows from then on, and the button and banner follow at step 66.
      const int d = step - 2 * n - 24;
      ASSERT_EQ(std::find(sounds.begin(), sounds.end(), "jingle 9") != sounds.end(), d == 1) << step;
      ASSERT_EQ(Contains(lines, " 2 120 174 "), d >= 1) << step;
      ASSERT_EQ(Has(pressed, "Add 3 71 197 98 14 0x20000"), d >= 32) << step;
      ASSERT_EQ(Contains(lines, "DrawStringAnchored " + banner + " 2 120 198"), d >= 32) << step;
    }
    // Unlike the evaluation, the ceremony shows its button without setting this field.
    EXPECT_EQ(G::MenuField15, 0);
  }
}

TEST_F(RecordsSetup, CeremonyCrowdIndexWrapsEveryFiftyEightSteps) {
  G::MenuState = 25;
  G::MenuField01 = 1;
  G::MenuField02 = 100;  // past the crowd's start with no walkers
  // Each paint adds one to this field and then takes it mod 58 as k. The test writes it directly
  // to jump to the edges of the ranges.
  G::MenuField04[0] = 57;
  G::MenuField05[0] = 1;
  G::MenuField06[0] = 2;
  Paint();  // k = 58 mod 58 = 0: both unchanged
  EXPECT_EQ(G::MenuField04[0], 58);
  EXPECT_EQ(G::MenuField05[0], 1);
  EXPECT_EQ(G::MenuField06[0], 2);
  Paint();  // k = 1
  EXPECT_EQ(G::MenuField05[0], 201);
  EXPECT_EQ(G::MenuField06[0], -1);
  // 86 becomes 87, and 87 mod 58 = 29, the first k at which MenuField06 no longer moves while
  // MenuField05 still does.
  G::MenuField04[0] = 58 + 28;
  Paint();  // k = 29: the frame only
  EXPECT_EQ(G::MenuField05[0], 229);
  EXPECT_EQ(G::MenuField06[0], -1);
  // 109 becomes 110, so k = 52, the last value at which MenuField05 is updated.
  G::MenuField04[0] = 58 + 51;
  Paint();  // k = 52
  EXPECT_EQ(G::MenuField05[0], 252);
  Paint();  // k = 53: neither
  Paint();  // k = 54
  // 114 becomes 115, so k = 57, the end of the pause before the wrap. Both fields must still hold
  // their earlier values.
  G::MenuField04[0] = 58 + 56;
  Paint();  // k = 57
  EXPECT_EQ(G::MenuField05[0], 252);
  EXPECT_EQ(G::MenuField06[0], -1);
}

TEST_F(RecordsSetup, TheCeremonyDrawsItsOwnStateAndStatesThirtyOneAndThirtyThreeNothing) {
  for (int32_t state : {31, 33}) {
    G::MenuState = state;
    // Calls the painter directly instead of through the window's Paint. For these two states, the
    // check is that no buttons are added.
    InGameMenuPainter::DrawWindow(*window, g);
    EXPECT_TRUE(TakeButtons().empty());
  }
  G::MenuState = 25;
  G::MenuField01 = 1;
  G::MenuField02 = 0;
  InGameMenuPainter::DrawWindow(*window, g);
  // The step counter moving from 0 to 1 shows that the ceremony's own paint ran.
  EXPECT_EQ(G::MenuField02, 1);
}

}  // namespace
}  // namespace game_test
