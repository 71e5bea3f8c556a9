// The developer's windows: the viewer's trigger and its place under the debug menu, the debug
// menu's pages, the three inspectors and the map-object gallery, from the call log of each paint.
// Every pose row draws its body region with the pose as the source x, so a figure's line reads
// "DrawRegion body<B> <pose> 0 16 16 <x> <y>".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/app/screen_manager.h"
#include "game/state/state_text.h"
#include "tests/game/painters/painter_record.h"

namespace game_test {
namespace {

using game::InGameMenuPainter;
namespace texts = game::texts;

std::string Say(texts::Key key) { return game::Text(key).ToUtf8(); }

class DebugWindows : public PainterRecord {
 protected:
  void SetUp() override {
    PainterRecord::SetUp();
    OpenOnStack();
    Language(1);
    for (int32_t p = 0; p < G::SpriteFrameRows.Length(); ++p) {
      rt::Array<int16_t> row = G::SpriteFrameRows[p];
      const int16_t values[15] = {1, 2, static_cast<int16_t>(p), 0, 16, 16, 0, 0, 0, 0, 0, 0, 0, 0, -1};
      for (int32_t i = 0; i < 15; ++i) row[i] = values[i];
    }
  }
  void TearDown() override {
    CloseStack();
    PainterRecord::TearDown();
  }
  static std::string Figure(int32_t body, int32_t pose, int32_t x, int32_t y) {
    return "DrawRegion body" + std::to_string(body) + " " + std::to_string(pose) + " 0 16 16 " + std::to_string(x) +
           " " + std::to_string(y);
  }
  static std::string At(const std::string& text, int32_t x, int32_t y) {
    return "DrawString " + text + " " + std::to_string(x) + " " + std::to_string(y) + " ";
  }
  static std::string RightAt(const std::string& text, int32_t x, int32_t y) {
    return "DrawStringAnchored " + text + " 4 " + std::to_string(x) + " " + std::to_string(y) + " ";
  }
  // A recorded call that starts with the text (the colour or the mirroring after it left open).
  static bool Drawn(const std::vector<std::string>& lines, const std::string& prefix) {
    return Count(lines, prefix) > 0;
  }
  static int32_t Containing(const std::vector<std::string>& lines, const std::string& piece) {
    return static_cast<int32_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(piece) != std::string::npos; }));
  }
  static int32_t IndexOf(const std::vector<std::string>& lines, const std::string& prefix) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(prefix, 0) == 0) return static_cast<int32_t>(i);
    return -1;
  }
  std::vector<std::string> PaintDirect(void (*draw)(game::PopupWindow&, const InGameMenuPainter::Ctx&,
                                                    const InGameMenuPainter::PaintArgs&)) {
    Take();
    draw(*window, g, InGameMenuPainter::PaintArgs{});
    return Take();
  }
};

TEST_F(DebugWindows, ViewerOnItsOwnTriggerUnderTheMenuWindows) {
  const std::string white = "FillRect 0 0 240 240 FFFFFFFF", dark = "FillRect 0 0 240 240 FF1E1E1E";
  G::CapacitiesField03 = 2;
  G::CapacitiesField01 = 2;
  // Menu state 0: the viewer alone, on every paint while the game is in viewer mode.
  G::GameRunning = 99;
  G::MenuState = 0;
  Paint();
  std::vector<std::string> lines = Take();
  EXPECT_EQ(Count(lines, white), 1);
  EXPECT_EQ(Count(lines, dark), 0);
  // With the debug menu open its dark fill comes after, over the viewer.
  G::MenuState = 99;
  Paint();
  lines = Take();
  ASSERT_GE(IndexOf(lines, white), 0);
  EXPECT_GT(IndexOf(lines, dark), IndexOf(lines, white));
  // An inspector is drawn over it too.
  G::MenuState = 95;
  Paint();
  lines = Take();
  EXPECT_GT(IndexOf(lines, At(Say(texts::DebugGridTotal), 30, 198)), IndexOf(lines, white));
  // Any other mode of the game: no viewer, whatever the menu state.
  for (int32_t running : {0, 1, 98}) {
    G::GameRunning = running;
    for (int32_t state : {0, 99}) {
      G::MenuState = state;
      Paint();
      EXPECT_EQ(Count(Take(), white), 0) << running << " " << state;
    }
  }
}

TEST_F(DebugWindows, ViewerDrawsEveryPairAndHeadingsOnlyForIndexesFromZero) {
  G::CapacitiesField03 = 5;  // faces
  G::CapacitiesField01 = 3;  // bodies
  G::DebugOffsetX = -3;
  G::DebugOffsetY = 1;
  G::GameRunning = 99;
  Paint();
  const std::vector<std::string> lines = Take();
  // Pair (a, b) at ((a + 3) x 20, (b - 1) x 28): the grid moved 60 to the right, row 0 above the area.
  for (int32_t a = 0; a < 5; ++a)
    for (int32_t b = 0; b < 3; ++b) EXPECT_TRUE(Drawn(lines, Figure(b, 6, 20 * (a + 3), 28 * (b - 1)))) << a << b;
  EXPECT_EQ(Count(lines, "DrawRegion body"), 15);
  // Headings: columns for -3 + i of 0 and 1 only (two one-digit numbers), rows for 1 to 3.
  const int32_t start = IndexOf(lines, "SetColorRgb FF1E1EFF");
  ASSERT_GE(start, 0);
  int32_t digits = 0;
  for (size_t i = start; i < lines.size(); ++i)
    if (lines[i].rfind("DrawRegion digits", 0) == 0) ++digits;
  EXPECT_EQ(digits, 2 + 3);
}

TEST_F(DebugWindows, MenuPageZeroSwitchesNumbersChoicesAndLabelPreview) {
  G::MenuState = 99;
  G::MenuField14 = 0;
  G::ConstantsField01 = 4;
  G::DrawConstants10[0] = 1;
  G::DrawConstants10[1] = 0;
  G::DrawConstants10[3] = 10;
  G::DrawConstants10[4] = 0;
  G::LabelCount = 30;
  G::Const388 = 9;
  G::LabelTextKey[9] = rt::String("PaintMoneyUnit");
  G::LabelTextKey[10] = rt::String("PaintMoneyUnit");
  G::DebugUnlockMode = 2;
  G::DebugCheatMode = 8;  // no such choice
  Paint();
  std::vector<std::string> lines = Take();
  EXPECT_TRUE(Drawn(lines, "FillRect 10 95 196 15 FF414191"));
  EXPECT_TRUE(Drawn(lines, "DrawString " + Say(texts::DebugPageLabel) + "1 69 12 FFFFFFFF"));
  // Switch 0 on: the box on the left half; switch 1 off: on the right.
  EXPECT_TRUE(Drawn(lines, "FillRect 139 50 24 15 FF914141"));
  EXPECT_TRUE(Drawn(lines, "FillRect 175 65 24 15 FF914141"));
  EXPECT_TRUE(Drawn(lines, "FillRect 190 80 8 15 FF914141"));
  EXPECT_TRUE(Drawn(lines, "FillRect 70 95 8 15 FF914141"));
  // The label line joins label, number, separator, count and closing text with nothing between.
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugLabelRow) + "10" + Say(texts::DebugOf) + "30" +
                                Say(texts::DebugLabelClose), 20, 38) + "FFFFFFFF"));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugUnlock2), 38, 113) + "FFFFFFFF"));
  EXPECT_EQ(Containing(lines, " 38 128 "), 0);  // choice 8: none
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugRowDo), 20, 113)));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugRowDo), 20, 128)));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugRow7), 38, 143)));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugRow11), 38, 203) + "FFFFFFFF"));
  // Label 9: no preview, even with its key set.
  EXPECT_EQ(Count(lines, "DrawRegion labels"), 0);
  // Label 10 with a key: the label and its plate; the rows go on without setting the colour again.
  G::Const388 = 10;
  Paint();
  lines = Take();
  const int32_t row1 = IndexOf(lines, At(Say(texts::DebugRowDrawCount), 20, 53));
  ASSERT_GT(row1, 0);
  EXPECT_EQ(lines[row1 - 1], "DrawRegion panel 119 49 5 5 178 26");
  EXPECT_EQ(Count(lines, "DrawRegion labels"), 1);
  // An empty key shows none.
  G::LabelTextKey[10] = rt::String("");
  Paint();
  EXPECT_EQ(Count(Take(), "DrawRegion labels"), 0);
}

TEST_F(DebugWindows, MenuPagesOneTwoAndAPageOutsideTheThree) {
  G::MenuState = 99;
  G::ConstantsField01 = 0;
  G::MenuField14 = 1;
  Paint();
  std::vector<std::string> lines = Take();
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugPage1Row0), 38, 38)));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugPage1Row11), 38, 203)));
  G::MenuField14 = 2;
  G::MenuField22 = 4;
  G::DebugEventPick = 12;
  G::MenuField23 = 0;
  G::ConstantsField09 = 3;
  G::MapRows = 22;
  G::MapCols = 31;
  Paint();
  lines = Take();
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugEvent9) + "5", 20, 38)));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugEvent11) + "13" + Say(texts::DebugEvent11Close), 20, 53)));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugEvent8) + "1" + Say(texts::DebugEvent8Close), 20, 68)));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugRowDo), 20, 83)));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugVisit3), 38, 83)));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugMapRows) + "22", 20, 173)));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugMapCols) + "31", 20, 188)));
  G::ConstantsField09 = 4;
  Paint();
  EXPECT_EQ(Count(Take(), "DrawString " + Say(texts::DebugVisit0).substr(0, 3)), 0);
  // Page 3: the fill, the page line and the cursor bar only.
  G::MenuField14 = 3;
  Paint();
  lines = Take();
  const int32_t from = IndexOf(lines, "FillRect 0 0 240 240 FF1E1E1E");
  ASSERT_GE(from, 0);
  const std::vector<std::string> menu(lines.begin() + from, lines.end());
  EXPECT_EQ(Count(menu, "DrawString"), 1);
  EXPECT_EQ(Count(menu, "FillRect"), 2);
}

TEST_F(DebugWindows, GridTotalsAddEveryRowAsSignedInts) {
  G::MenuState = 95;
  G::ListTop = 1;
  rt::Array<rt::Array<int16_t>> t = G::ValueGrid[1];
  for (int32_t r = 0; r < 4; ++r) t[r][0] = static_cast<int16_t>(r + 1);
  for (int32_t r = 0; r < 5; ++r) t[r][1] = 30000;  // beyond 16 bits together
  t[4][2] = -7;                                     // a row not shown still counts
  t[0][3] = -32768;
  Paint();
  const std::vector<std::string> lines = Take();
  EXPECT_TRUE(Drawn(lines, "DrawStringAnchored " + Say(texts::DebugGridTitle) + "2" + Say(texts::DebugOf) + "3 2 120 "));
  EXPECT_TRUE(Drawn(lines, At("1" + Say(texts::DebugGridTable), 120, 70) + "FF3C64C8"));
  EXPECT_TRUE(Drawn(lines, RightAt(G::MenuItemsField03[0].ToUtf8(), 114, 94)));
  EXPECT_TRUE(Drawn(lines, RightAt("4", 114, 158)));
  EXPECT_TRUE(Drawn(lines, RightAt("10", 114, 198)));
  EXPECT_TRUE(Drawn(lines, RightAt("150000", 144, 198)));
  EXPECT_TRUE(Drawn(lines, RightAt("-7", 174, 198)));
  EXPECT_TRUE(Drawn(lines, RightAt("-32768", 204, 110)));
  EXPECT_TRUE(Drawn(lines, RightAt("-32768", 204, 198)));
  // A heading too long for its column is drawn smaller, and every size set is taken off again.
  EXPECT_GT(Count(lines, "SetFontSize"), 0);
  EXPECT_EQ(Count(lines, "SetFontSize"), Count(lines, "PopStyle"));
}

class KindInspector : public DebugWindows {
 protected:
  void SetUp() override {
    DebugWindows::SetUp();
    G::MenuState = 96;
    G::MenuEntries[0] = 3;
    G::MenuEntries[1] = kind;
    G::MenuEntryCount = 2;
    G::ListTop = 1;
    G::BuildingKindClass[kind] = 2;
    G::BuildingKindId[kind] = 40;
    G::BuildingKindCounts[40] = 6;
    G::BuildingKindLevel[kind] = 0;
    G::BuildingKindTextKey[kind] = rt::String("PaintMoneyUnit");
    for (int32_t l = 0; l < 5; ++l) {
      G::TableEGridA[kind][l] = 100 + l;
      G::TableEGridB[kind][l] = 1000 * (l + 1);
    }
    G::BuildingKindParams[kind][0] = 40;
    G::TableEParamBonus[kind][0][2] = 50;  // 90 at level 2: a step of 6
    G::BuildingKindExtras[kind][1] = 2;
    G::TableEExtraBonus[kind][1][2] = 1;
    G::BuildingKindIcon[kind] = 7;  // no badge
  }
  static constexpr int32_t kind = 12;
};

TEST_F(KindInspector, PreviewsTheChosenLevelAndPutsTheStoredOneBack) {
  G::MenuField14 = 2;
  Paint();
  const std::vector<std::string> lines = Take();
  EXPECT_EQ(G::ViewField18, kind);
  EXPECT_EQ(G::BuildingKindLevel[kind], 0);
  EXPECT_TRUE(Drawn(lines, "DrawStringAnchored " + Say(texts::DebugKindTitle) + "2" + Say(texts::DebugOf) + "2 2 120 "));
  EXPECT_TRUE(Drawn(lines, At(game::GameMain::GetText(rt::String("PaintMoneyUnit")).ToUtf8() + " Lv3", 26, 70)));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugKindId) + "40" + Say(texts::DebugKindRow) + "12", 30, 198)));
  // Values of level 2, the money line ending with the stored level's money.
  EXPECT_TRUE(Drawn(lines, At(game::GameScreenBase::FormatText(game::Text(texts::DebugKindPoints), rt::String("102"))
                                .ToUtf8(),
                            30, 176)));
  const std::string unit = Say(texts::DebugMoneyUnit);
  EXPECT_TRUE(Drawn(lines, RightAt(game::GameScreenBase::FormatMoney(rt::String(unit.c_str()), 1000).ToUtf8() +
                                     Say(texts::DebugKindMoneyJoin) +
                                     game::GameScreenBase::FormatMoney(rt::String(unit.c_str()), 1000).ToUtf8(),
                                 204, 70)));
  EXPECT_TRUE(Drawn(lines, "FillRect 220 86 3 107 FF53451A"));
  // Icons: none in row 0 (extra 0), three in row 1 at level 2.
  EXPECT_EQ(Count(lines, "DrawRegion tabs 0 16 16 16"), 0);
  EXPECT_EQ(Count(lines, "DrawRegion tabs 16 16 16 16"), 3);
  EXPECT_TRUE(Drawn(lines, "DrawRegion tabs 16 16 16 16 154 116"));
  EXPECT_EQ(Count(lines, "DrawRegion panel 106 84"), 0);  // badge index 7: nothing
  // The stored level is read back as the level 0 money even when the preview is 4.
  G::BuildingKindLevel[kind] = 1;
  G::MenuField14 = 4;
  Paint();
  EXPECT_TRUE(Drawn(Take(), RightAt(game::GameScreenBase::FormatMoney(rt::String(unit.c_str()), 1000).ToUtf8() +
                                      Say(texts::DebugKindMoneyJoin) +
                                      game::GameScreenBase::FormatMoney(rt::String(unit.c_str()), 2000).ToUtf8(),
                                  204, 70)));
  EXPECT_EQ(G::BuildingKindLevel[kind], 1);
}

TEST_F(KindInspector, StoredLevelComesBackWhenThePaintFails) {
  // A kind table one level short: the paint fails at the previewed level's value.
  G::TableEGridA[kind] = rt::Array<int32_t>(3);
  G::BuildingKindLevel[kind] = 1;
  G::MenuField14 = 4;
  EXPECT_ANY_THROW(InGameMenuPainter::DrawKindInspector(*window, g, InGameMenuPainter::PaintArgs{}));
  EXPECT_EQ(G::BuildingKindLevel[kind], 1);
  EXPECT_EQ(G::ViewField18, kind);
}

TEST_F(KindInspector, NatureKindReadsItsTablesDirectly) {
  G::BuildingKindClass[kind] = 5;
  G::TableEParamBonus[kind][0][0] = 3;
  G::TableEParamBonus[kind][2][0] = -4;
  G::TableEExtraBonus[kind][2][0] = 2;
  G::MenuField14 = 0;
  std::vector<std::string> lines = PaintDirect(&InGameMenuPainter::DrawKindInspector);
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugKindClass5), 120, 70) + "FF3C64C8"));
  EXPECT_TRUE(Drawn(lines, RightAt(G::MenuItemsField02[3].ToUtf8(), 204, 70) + "FF1E1E1E"));
  EXPECT_TRUE(Drawn(lines, At("1000", 60, 112)));
  EXPECT_TRUE(Drawn(lines, At("-4", 60, 130)));
  EXPECT_EQ(Count(lines, "DrawRegion tabs 32 16 16 16"), 2);
  EXPECT_EQ(Count(lines, "DrawRegion tabs"), 2);
  G::TableEParamBonus[kind][0][0] = 4;
  lines = PaintDirect(&InGameMenuPainter::DrawKindInspector);
  EXPECT_EQ(Count(lines, "DrawStringAnchored " + G::MenuItemsField02[4].ToUtf8()), 0);
}

TEST_F(DebugWindows, CharacterWalkPreviewWrapsAndClassBytesPickTheBody) {
  G::MenuState = 97;
  G::MenuEntries[0] = 5;
  G::MenuEntryCount = 1;
  G::ListTop = 0;
  G::CharacterValue[5] = 13;
  G::CharacterIcon[5] = 7;
  G::CharacterType[5] = 1;
  G::CharacterParams[5][2] = -3;
  G::CharacterTextKey[5] = rt::String("Person5");
  G::FrameCounter = 0;  // walk frame 0: pose 6
  G::CapacitiesField01 = 56;
  std::vector<int32_t> steps;
  std::vector<std::string> lines;
  for (int32_t p = 0; p < 82; ++p) {
    lines = PaintDirect(&InGameMenuPainter::DrawCharacterInspector);
    steps.push_back(G::WalkPreviewStep);
    if (G::WalkPreviewStep == 7) EXPECT_TRUE(Drawn(lines, Figure(7, 6, 45, 130)));
    if (G::WalkPreviewStep == 20 || G::WalkPreviewStep == 80) EXPECT_TRUE(Drawn(lines, Figure(7, 6, 38, 134)));
  }
  EXPECT_EQ(steps[0], 1);
  EXPECT_EQ(steps[79], 80);
  EXPECT_EQ(steps[80], 0);
  EXPECT_EQ(steps[81], 1);
  EXPECT_TRUE(Drawn(lines, Figure(7, 6, 48, 129)));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugCharRow) + "5", 30, 70)));
  EXPECT_TRUE(Drawn(lines, RightAt("Person5", 210, 70)));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugClass1), 30, 96)));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugFace) + "13", 80, 96)));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugBody) + "7", 122, 96)));
  EXPECT_TRUE(Drawn(lines, RightAt("-3", 200, 148) + "FF1E1E1E"));
  // Class bytes 2 and 3 walk in bodies 26 and 44; another byte shows the fifth text.
  G::FrameCounter = 6;  // walk frame 1: pose 7
  for (auto [cls, body] : {std::pair{2, 26}, std::pair{3, 44}, std::pair{9, 7}}) {
    G::CharacterType[5] = static_cast<int8_t>(cls);
    lines = PaintDirect(&InGameMenuPainter::DrawCharacterInspector);
    EXPECT_EQ(Count(lines, "DrawRegion body" + std::to_string(body) + " 7 0"), 1) << cls;
  }
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugClassOther), 30, 96)));
}

class Gallery : public DebugWindows {
 protected:
  void SetUp() override {
    DebugWindows::SetUp();
    G::MenuState = 98;
    G::DebugViewSet = 4;
    G::DebugViewItem = 9;
    G::DebugViewStep = 0;
    G::CapacitiesField01 = 56;
  }
  std::vector<std::string> Page(int32_t page, int32_t fc) {
    G::ConstantsField02 = page;
    G::FrameCounter = fc;
    return PaintDirect(&InGameMenuPainter::DrawObjectGallery);
  }
};

TEST_F(Gallery, PageZeroLayoutSidePanelAndVariantLine) {
  G::ConstantsField01 = 3;
  G::ConstTableA66[9] = 1;
  G::ConstTableB66[9] = 0;
  G::ConstantsField04 = 2;
  G::ConstantsField03 = 0;
  G::DebugViewToggleB = 1;
  std::vector<std::string> lines = Page(0, 10);  // p = 2
  EXPECT_TRUE(Drawn(lines, Figure(9, 0, 16, 40)));
  EXPECT_TRUE(Drawn(lines, Figure(9, 11, 48, 127)));
  EXPECT_TRUE(Drawn(lines, Figure(9, 16, 84, 40)));
  EXPECT_TRUE(Drawn(lines, Figure(9, 23, 100, 127)));
  EXPECT_TRUE(Drawn(lines, Figure(9, 27, 116, 127)));
  EXPECT_EQ(Count(lines, "DrawRegion body9"), 24);
  EXPECT_EQ(Count(lines, "DrawRegion glow"), 0);
  EXPECT_TRUE(Drawn(lines, "FillRect 178 176 40 14 FFFFB19F"));
  EXPECT_TRUE(Drawn(lines, "DrawRegion frame0 0 89 8 12 167 176"));
  EXPECT_TRUE(Drawn(lines, "DrawRegion frame0 8 89 8 12 222 176"));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugFace) + "4", 180, 134) + "FF000000"));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugBody) + "9", 180, 148)));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugMarkerNone), 180, 162)));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugGalleryMode) + "2", 180, 176)));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugNumbersOff), 180, 190)));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugToggleOn), 180, 204)));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugClass1), 28, 202)));
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugVariantWork), 60, 202)));
  // Marker 3: its label and number, and every figure drawn with the glow.
  G::DebugViewStep = 3;
  G::ConstTableA66[9] = 3;
  G::ConstTableB66[9] = 1;
  lines = Page(0, 10);
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugMarker) + "3", 180, 162)));
  EXPECT_EQ(Count(lines, "DrawRegion glow"), 24);
  EXPECT_EQ(Count(lines, "DrawString " + Say(texts::DebugVariantLabel) + " 16 202"), 1);
  EXPECT_EQ(IndexOf(lines, "DrawString " + Say(texts::DebugClass0) + " 28 202"), -1);
  EXPECT_EQ(IndexOf(lines, "DrawString " + Say(texts::DebugVariantBoth) + " 28 202"), -1);
  EXPECT_TRUE(Drawn(lines, At(Say(texts::DebugVariantBoth), 60, 202)));
}

TEST_F(Gallery, BlinkingOverlaysAndAnimationsFollowTheFrameCounter) {
  // FC 30: overlays on; the two-frame animations on frame (30 / 7) mod 2 = 0.
  std::vector<std::string> lines = Page(1, 30);
  EXPECT_TRUE(Drawn(lines, Figure(9, 121, 182, 40)));
  EXPECT_TRUE(Drawn(lines, Figure(9, 130, 182, 148)));
  EXPECT_TRUE(Drawn(lines, Figure(9, 9, 182, 148)));
  EXPECT_TRUE(Drawn(lines, Figure(9, 6, 90, 190)));
  EXPECT_TRUE(Drawn(lines, Figure(9, 142, 154, 190)));
  EXPECT_TRUE(Drawn(lines, Figure(9, 217, 210, 148)));
  const int32_t on = Count(lines, "DrawRegion body9");
  // FC 21: off, and the animations on their second frame.
  lines = Page(1, 21);
  EXPECT_EQ(Count(lines, "DrawRegion body9"), on - 8);
  EXPECT_TRUE(Drawn(lines, Figure(9, 131, 182, 148)));
  // Page 3 at FC 50: 162 + 4 x 2 + 1.
  lines = Page(3, 50);
  EXPECT_TRUE(Drawn(lines, Figure(9, 171, 190, 60)));
  EXPECT_TRUE(Drawn(lines, Figure(9, 175, 150, 198)));
  EXPECT_FALSE(Drawn(lines, Figure(9, 9, 150, 198)));  // FC 50: the overlays off
  EXPECT_TRUE(Drawn(lines, "DrawRegion panel 144 0 19 5 188 81"));
  // Page 4: the sequence's entry (FC / 6) mod 23 (fixture: 0 1 2 3 4 5 4 ...), the two-frame prop.
  lines = Page(4, 6 * 25);
  EXPECT_TRUE(Drawn(lines, Figure(9, 252, 200, 120)));
  EXPECT_TRUE(Drawn(lines, Figure(9, 257, 200, 180)));
  EXPECT_TRUE(Drawn(lines, Figure(9, 6, 200, 120)));
  EXPECT_TRUE(Drawn(lines, Figure(9, 207, 150, 180)));
  // Page 5: the overlay follows groups of four entries.
  lines = Page(5, 0);
  EXPECT_TRUE(Drawn(lines, Figure(9, 223, 30, 86)));
  EXPECT_TRUE(Drawn(lines, Figure(9, 0, 30, 86)));
  EXPECT_TRUE(Drawn(lines, Figure(9, 224, 70, 86)));
  EXPECT_TRUE(Drawn(lines, Figure(9, 3, 70, 86)));
  EXPECT_TRUE(Drawn(lines, Figure(9, 247, 190, 178)));
  // Page 2: the lamps' cycle and the thirty small figures.
  lines = Page(2, 21);
  EXPECT_TRUE(Drawn(lines, Figure(9, 94, 176, 180)));
  EXPECT_TRUE(Drawn(lines, Figure(9, 98, 176, 210)));
  EXPECT_EQ(Count(lines, "DrawRegion animated"), 30);
  // Page 6, and page 7 with the frame only.
  lines = Page(6, 0);
  EXPECT_TRUE(Drawn(lines, Figure(9, 285, 180, 120)));
  EXPECT_EQ(Count(lines, Figure(9, 3, 150, 50)), 1);
  lines = Page(7, 0);
  EXPECT_EQ(Count(lines, "DrawRegion body"), 0);
  EXPECT_TRUE(Drawn(lines, "FillRect 232 33 3 191 FF53451A"));
}

}  // namespace
}  // namespace game_test
