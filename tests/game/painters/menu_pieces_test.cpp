// The choice box, the event stage, the side bar with its summary and the build menu, from the
// call log and the buttons of each paint through the window's Paint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/screen_manager.h"
#include "tests/game/painters/painter_record.h"

namespace game_test {
namespace {

using game::InGameMenuPainter;

class MenuPieces : public PainterRecord {
 protected:
  void SetUp() override {
    PainterRecord::SetUp();
    OpenOnStack();
  }
  void TearDown() override {
    CloseStack();
    PainterRecord::TearDown();
  }
  // Log lines with the clip of the context when they were written.
  void RecordClip() {
    g->Recorder = [this](const std::string& line) {
      const rt::Array<int32_t>& c = g->GetClip();
      calls.push_back(line + " @" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) +
                      "," + std::to_string(c[3]));
    };
  }
  static std::vector<std::string> With(const std::vector<std::string>& lines, const std::string& part) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
  }
};

TEST_F(MenuPieces, ChoiceBoxRevealsByThirdsAndKeepsItsHighlightWhole) {
  RecordClip();
  const rt::Array<rt::String> labels({"a", "b", "c"});
  const std::pair<int, int> clips[] = {{32, 11}, {65, 22}, {98, 33}, {98, 33}};
  for (const auto& [w, h] : clips) {
    InGameMenuPainter::DrawChoiceBox(*window, g, labels, 50, 40, 1, 1);
    const std::vector<std::string> lines = Take();
    EXPECT_EQ(With(lines, "DrawRegionScaled frame0 106 65 66 24 47 40 76 31")[0],
              "DrawRegionScaled frame0 106 65 66 24 47 40 76 31 @47,40," + std::to_string(w) + "," + std::to_string(h));
    EXPECT_EQ(With(lines, "DrawRegionScaled frame0 106 116 66 3 47 123 76 3").size(), 1u);
    EXPECT_EQ(With(lines, "DrawRegionScaled frame0 106 92 66 21 47 69 76 27 @0,0,240,280").size(), 1u);
    EXPECT_EQ(TakeButtons(), (std::vector<std::string>{"Add 9 47 42 76 27 0x20000", "Add 9 47 69 76 27 0x20001",
                                                       "Add 9 47 96 76 27 0x20002"}));
  }
  EXPECT_EQ(G::MenuField17, 3);
  // One label: the top tile alone; the arrow steps every seven ticks.
  G::FrameCounter = 7;
  InGameMenuPainter::DrawChoiceBox(*window, g, rt::Array<rt::String>({"a"}), 50, 40, 0, 1);
  const std::vector<std::string> one = Take();
  EXPECT_EQ(Count(one, "DrawRegionScaled frame0 106"), 2);
  EXPECT_EQ(With(one, "DrawRegion panel 66 0 16 10 115 46").size(), 1u);
  // Mode 0 centres a 240 x 240 area: (40, 120) in a 320 x 480 panel.
  host->SetSize(320, 480);
  InGameMenuPainter::DrawChoiceBox(*window, g, labels, 50, 40, 0, 0);
  EXPECT_EQ(With(Take(), "PushTranslate")[0].rfind("PushTranslate 40 120", 0), 0u);
  EXPECT_EQ(g->GetTranslateX(), 0);
}

TEST_F(MenuPieces, EventStageJumpsClampsAndCountsEveryCall) {
  // The fixture's jump table: J[0] = 200 as a signed byte (-56), J[24] = 12.
  G::ImagesField13[0] = Sheet("stage");
  G::EventsField07 = 0;
  G::EventsField12 = 1;
  G::EventsField09 = 20;
  G::EventsField08[0] = -3;
  G::EventsField08[1] = 80;
  G::EventsField08[2] = 500;
  InGameMenuPainter::DrawEventStage(*window, g, 30, 75);
  const std::vector<std::string> lines = Take();
  EXPECT_TRUE(Has(lines, "DrawRegion stage 0 105 42 111 58 44"));
  EXPECT_TRUE(Has(lines, "DrawRegion stage 42 105 42 43 100 112"));
  EXPECT_TRUE(Has(lines, "DrawRegion stage 84 105 43 43 142 112"));
  EXPECT_EQ(G::EventsField08[0], -2);
  EXPECT_EQ(G::EventsField08[1], 81);
  EXPECT_EQ(G::EventsField09, 21);
  // Curtains from t 14: (t - 10) / 4 mod 2 picks the piece.
  EXPECT_TRUE(Has(lines, "DrawRegion stage 0 160 80 25 0 110"));
  EXPECT_TRUE(Has(lines, "DrawRegion stage 80 160 80 25 80 95"));
  // Mode 3: the kind card 3 higher and the front rail last; the counter still steps.
  G::EventsField07 = 3;
  G::EventsField10 = 0;
  InGameMenuPainter::DrawEventStage(*window, g, 30, 75);
  const std::vector<std::string> lifted = Take();
  EXPECT_TRUE(Has(lifted, "DrawRegion frame6 0 0 110 75 65 77"));
  EXPECT_EQ(lifted.back(), "DrawRegion stage 0 80 180 38 30 117");
  EXPECT_EQ(G::EventsField09, 22);
  // A character not on the stage shows no card.
  G::EventsField10 = -1;
  G::EventsField11 = 1;
  G::CharacterState[1] = 2;
  InGameMenuPainter::DrawEventStage(*window, g, 30, 75);
  EXPECT_FALSE(Has(Take(), "DrawRegion frame6 0 0 110 75 65 77"));
}

// The side bar of four entries as the menu's paint draws it.
class SideBar : public MenuPieces {
 protected:
  void SetUp() override {
    MenuPieces::SetUp();
    G::InputBlocked = 1;
    G::MenuItemCount = 4;
    for (int32_t i = 0; i < 4; ++i) G::MenuItemIds[i] = i;
    G::MenuField16 = 2;
  }
};

TEST_F(SideBar, TilesGrowByThirdsTheAnchorFollowsTheSelection) {
  const std::pair<int, int> widths[] = {{22, 26}, {44, 52}, {66, 78}};
  for (const auto& [sw, dw] : widths) {
    Paint();
    const std::vector<std::string> lines = Take();
    EXPECT_TRUE(Has(lines, "DrawRegionScaled frame0 174 65 " + std::to_string(sw) + " 24 8 30 " + std::to_string(dw) +
                               " 31"));
    EXPECT_TRUE(Has(lines, "DrawRegionScaled frame0 174 116 " + std::to_string(sw) + " 3 8 140 " +
                               std::to_string(dw) + " 3"));
    EXPECT_TRUE(Has(lines, "DrawRegionScaled frame0 174 92 66 21 8 86 78 27"));
  }
  EXPECT_EQ(window->AnchorX, 88);
  EXPECT_EQ(window->AnchorY, 84);
  const std::vector<std::string> pressed = TakeButtons();
  ASSERT_GE(pressed.size(), 5u);
  EXPECT_EQ(pressed[pressed.size() - 5], "Add 4 0 0 240 320 0x16 flags 2");
  EXPECT_EQ(pressed.back(), "Add 8 8 113 78 27 0xc0003");
}

TEST_F(SideBar, BadgesByItemAndThePanelsOnlyOnTheMap) {
  G::BuildingKindCount = 4;
  G::BuildingKindFlagA[1] = 2;  // item 1
  G::TableICount = 2;
  G::TableIField02[1] = 3;      // not new: item 2 has none
  G::RoleCount = 1;
  G::RoleTableField09[0] = 1;   // item 3
  G::BuildingKindTableField03[0] = 5;  // row 0 alone: no kind panel
  G::ProgressField27 = 1;
  G::ProgressField28 = 0;
  G::ProgressField42[0] = 0;
  Paint();
  const std::vector<std::string> lines = Take();
  EXPECT_EQ(With(lines, "DrawRegion panel 0 49 23 12 0").size(), 2u);
  EXPECT_TRUE(Has(lines, "DrawRegion panel 0 49 23 12 0 59"));
  EXPECT_TRUE(Has(lines, "DrawRegion panel 0 49 23 12 0 113"));
  EXPECT_FALSE(Has(lines, "DrawRegion tabs 54 59 13 14 93 68"));
  EXPECT_TRUE(Has(lines, "DrawRegionScaled frame0 0 199 160 20 87 92 151 20"));
  EXPECT_TRUE(Has(lines, "DrawRegion frame0 37 95 0 3 85 287"));  // an empty gauge
  EXPECT_TRUE(Has(lines, "DrawRegion frame0 0 120 159 49 78 268"));
  G::BuildingKindTableField03[3] = 2;
  Paint();
  EXPECT_TRUE(Has(Take(), "DrawRegion tabs 54 59 13 14 93 68"));
  // Away from the map: the bar alone.
  G::MenuState = 1;
  G::InputBlocked = 1;
  Paint();
  const std::vector<std::string> away = Take();
  EXPECT_FALSE(Has(away, "DrawRegion panel 0 49 23 12 0 59"));
  EXPECT_FALSE(Has(away, "DrawRegion frame0 0 120 159 49 78 268"));
}

// The build menu with n kinds of tab 0.
class BuildMenu : public MenuPieces {
 protected:
  void Kinds(int32_t n) {
    G::BuildingKindCount = n;
    for (int32_t k = 0; k < n; ++k) {
      G::BuildingKindUnlockStage[k] = 3;
      G::BuildingKindSpare[k] = 0;
      G::BuildingKindId[k] = 100 + k;
      G::BuildingKindSpriteId[k] = -4;
      G::BuildingKindTextKey[k] = rt::String(("K" + std::to_string(k)).c_str());
      G::BuildingKindPlacedCount[k] = -1;
    }
    G::MenuState = 1;
  }
};

TEST_F(BuildMenu, ScrollBoundEntriesAndOpeningSteps) {
  const std::pair<int, int> bounds[] = {{0, 0}, {6, 0}, {7, 1}, {8, 1}, {9, 2}, {110, 52}};
  for (const auto& [n, bound] : bounds) {
    Kinds(n);
    Paint();
    EXPECT_EQ(G::MenuEntryCount, n);
    EXPECT_EQ(G::MenuField12, bound) << n;
    Take();
    const std::vector<std::string> pressed = TakeButtons();
    EXPECT_TRUE(Has(pressed, "Add 14 191 52 5 157 0x40000 flags 2 data " + std::to_string(bound + 3) + " 3 131072"));
  }
  // Step 1 after opening: a third of the sizes, in integers.
  Kinds(3);
  G::MenuField19[1] = 0;
  G::ListTop = 1;
  Paint();
  const std::vector<std::string> first = Take();
  EXPECT_TRUE(Has(first, "FillRect 51 52 22 17 FFF7F7F7"));
  EXPECT_TRUE(Has(first, "DrawRect 50 51 23 17 FFD7DEEA"));
  EXPECT_TRUE(Has(first, "DrawRegion frame5 0 0 64 48 122 54"));
  EXPECT_EQ(G::MenuField19[1], 1);
  // Empty and filled cells, the ids from the top row at the moment they are drawn.
  const std::vector<std::string> pressed = TakeButtons();
  EXPECT_TRUE(Has(pressed, "Add 11 52 53 66 50 0x20000 flags 16 rect 0 0 0 0"));
  EXPECT_TRUE(Has(pressed, "Add 11 122 106 64 48 0x20003 rect 0 0 0 0"));
}

TEST_F(BuildMenu, MarksLimitsAndTheKind28Picture) {
  Kinds(4);
  G::BuildingKindId[1] = 28;
  G::BuildingKindId[2] = 3;
  G::BuildingKindRowOfId[3] = 2;
  G::BuildingKindSpriteId[1] = 0;
  G::BuildingKindSpriteId[2] = 5;
  G::BuildingKindWidth[1] = 40;
  G::BuildingKindHeight[1] = 30;
  G::BuildingKindPlacedCount[0] = 2;
  G::BuildingKindCounts[100] = 2;
  G::BuildingKindFlagB[3] = 1;
  G::BuildingKindCount = 5;
  G::BuildingKindFlagB[4] = 2;  // not listed (tab 1), still counted by its tab
  G::BuildingKindSpare[4] = 1;
  Paint();
  const std::vector<std::string> lines = Take();
  EXPECT_TRUE(Has(lines, "DrawRegion kind5 0 0 40 30 124 70"));  // kind 3's picture
  EXPECT_TRUE(Has(lines, "DrawRegion digits 108 0 9 10 90 91"));
  EXPECT_EQ(G::BuildingKindFlagB[3], 2);
  EXPECT_TRUE(Has(lines, "DrawRegion panel 0 49 23 12 125 107"));  // the new kind's badge
  EXPECT_TRUE(Has(lines, "DrawRegion panel 0 49 23 12 95 21"));   // tab 1 counts the unlisted kind
  EXPECT_TRUE(Has(lines, "DrawString K0 27 302 FF1E1E1E"));  // two above the strip's foot
}

}  // namespace
}  // namespace game_test
