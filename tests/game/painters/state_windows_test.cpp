// The options menu and settings window, the overview, the character window and the guide and
// notice windows, from the call log and the buttons of each paint through the window's Paint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/config.h"
#include "framework/text/language.h"
#include "game/app/game_screen_base.h"
#include "game/app/screen_manager.h"
#include "game/app/settings_slots.h"
#include "game/state/state_text.h"
#include "tests/game/painters/painter_record.h"

namespace game_test {
namespace {

using game::InGameMenuPainter;

class StateWindows : public PainterRecord {
 protected:
  void SetUp() override {
    PainterRecord::SetUp();
    OpenOnStack();
    logged = vmf::Config::LogEnabled;
  }
  void TearDown() override {
    vmf::Config::LogEnabled = logged;
    CloseStack();
    PainterRecord::TearDown();
  }
  bool logged = true;
  // The recorded calls that carry the piece of text.
  static int32_t Containing(const std::vector<std::string>& lines, const std::string& piece) {
    int32_t n = 0;
    for (const std::string& l : lines)
      if (l.find(piece) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(StateWindows, OptionsBoxMovesUpToFitTheHost) {
  G::InputBlocked = 1;
  G::MenuState = 2;
  G::MenuItemCount = 6;
  G::MenuField16 = 5;  // anchor y 165
  host->SetSize(240, 200);
  Paint();
  EXPECT_EQ(window->AnchorY, 62);
  EXPECT_TRUE(Has(TakeButtons(), "Add 9 85 64 76 27 0x20000"));
  host->SetSize(240, 400);
  Paint();
  EXPECT_EQ(window->AnchorY, 165);
}

TEST_F(StateWindows, SettingsRowsByLanguageInversionLockAndSlider) {
  // The rows' setting ids read 0 here; the fixture layout: x0 20, first row y 40, xr 210, yd 180.
  vmf::Config::LogEnabled = false;
  G::MenuState = 3;
  window->Selection = 1;
  App().Settings->Ints[game::settings_slot::kFinalSeen] = 0;
  Language(1);
  vmf::Language::PackCode.Set(rt::String("fr"));  // a language pack's code: row 4 is not shown
  Paint();
  std::vector<std::string> lines = Take(), pressed = TakeButtons();
  // Row 1 selected: its highlight 56 wide outside the base language.
  EXPECT_TRUE(Has(lines, "FillRect 29 63 56 14 FF9FBDFF"));
  // Rows 0 and 1 are inverted: 0 shows as option 1.
  const auto ab = App().LayoutSpacing(95, 195, 2, 1, 2);
  const int mid1 = ab[0] + (ab[1] - ab[0]) / 2;
  EXPECT_TRUE(Has(lines, "FillRect " + std::to_string(mid1 - 27) + " 39 54 14 FF9FBDFF"));
  // Row 1's first option greyed and storing 0 while settings int 11 is 0.
  EXPECT_TRUE(Has(lines, "SetColorRgb FF808080"));
  EXPECT_TRUE(Has(pressed, "Add 6 -120 58 180 24 0x20001"));
  EXPECT_TRUE(Has(pressed, "Add 6 60 58 " + std::to_string(App().LayoutSpacing(95, 195, 2, 0, 2)[1] - 38 - 20) +
                               " 24 0x70000 value 131073"));
  // The number rows: minus, plus and the slider over the translate origin (0, 34).
  EXPECT_TRUE(Has(pressed, "Add 21 60 82 55 24 0x20002 value 65552"));
  EXPECT_TRUE(Has(pressed, "Add 20 175 82 240 24 0x20002 value 65554"));
  EXPECT_TRUE(Has(pressed, "Add 19 120 82 50 24 0x80000 flags 4 grid 120 34 50 0 6 0 value 131074"));
  // Row 5 takes row 4's place, keeping its index; option 0 of the orientation row gives -1.
  EXPECT_TRUE(Has(pressed, "Add 6 -120 130 180 24 0x20005"));
  EXPECT_TRUE(Has(pressed, "Add 6 60 130 " + std::to_string(App().LayoutSpacing(95, 195, 2, 0, 2)[1] - 58) +
                               " 24 0xbffff value 131077"));
  EXPECT_EQ(Count(pressed, "Add 6 -120"), 5);
  // Row 1's description: its second line in red.
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + game::Text(game::texts::PaintSetDesc1b).ToUtf8() +
                             " 17 35 202 FFC80000"));
  vmf::Language::PackCode.Set(rt::String());
  Paint();  // "en": six rows, the money row among them
  EXPECT_EQ(Count(TakeButtons(), "Add 6 -120"), 6);
  Take();
  Language(0);  // "ja": six rows
  Paint();
  EXPECT_EQ(Count(TakeButtons(), "Add 6 -120"), 6);
  Take();
  window->Selection = 7;
  Paint();
  EXPECT_FALSE(Has(Take(), "SetColorRgb FFC80000"));
}

TEST_F(StateWindows, OverviewTilesLiftsBorderAndFrame) {
  G::MenuState = 4;
  G::MapRows = 6;
  G::MapCols = 6;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) G::TileGrid[r][c] = 9;  // no picture
  G::TileGrid[2][2] = 0;
  G::TileGrid[2][3] = 1;
  G::TileGrid[3][2] = 3;
  G::ObjectGrid[3][2] = 4;
  G::BuildingKind[4] = 1;
  G::BuildingKindClass[1] = 3;
  G::HeightGrid[2][2] = 19;
  G::HeightGrid[2][3] = 20;
  G::HeightGrid[3][2] = -20;
  G::TileGrid[0][0] = 0;  // the border: never drawn
  G::ZoomPercent = 0;
  Paint();
  const std::vector<std::string> lines = Take();
  // ox = 120; tile (r, c) at (114 - 4c + 4r, 99 + 2c + 2r) lifted by 2 (h / 20).
  EXPECT_TRUE(Has(lines, "DrawRegion tabs 1 32 11 9 114 107"));
  EXPECT_TRUE(Has(lines, "DrawRegion tabs 34 32 11 9 110 107"));
  EXPECT_TRUE(Has(lines, "DrawRegion tabs 45 32 11 9 118 111"));
  EXPECT_EQ(Count(lines, "DrawRegion tabs"), 3);
  EXPECT_EQ(G::MenuField11, 1);
  // Zoom 0: the frame has no size; the cross shows.
  EXPECT_TRUE(Has(lines, "DrawRect 118 100 0 0 FF717CFF"));
  EXPECT_TRUE(Has(lines, "DrawRect 114 137 0 4 FF717CFF"));
  // The map box's bands: A + (B - A) x i / n of the fixture colours.
  const int n = (320 - 82) / 2;
  EXPECT_TRUE(Has(lines, "SetColorRgb " + [&] {
    char buf[16];
    std::snprintf(buf, sizeof buf, "FF%02X%02X%02X", 10 + 100 * 5 / n, 20 + 100 * 5 / n, 30 + 100 * 5 / n);
    return std::string(buf);
  }()));
  EXPECT_TRUE(Has(TakeButtons(), "Add 17 0 0 240 263 0x0"));
  window->MiniMapHit = true;
  Paint();
  EXPECT_TRUE(Has(Take(), "DrawRect 118 100 0 0 FFFF7C71"));
}

// A walker of character 1 working at building 0.
class CharacterWindow : public StateWindows {
 protected:
  void SetUp() override {
    StateWindows::SetUp();
    G::MenuState = 6;
    G::FreeActorSlot = 0;
    G::ActorCharacter[0] = 1;
    G::ActorsField13[0] = 0;
    G::BuildingKind[0] = 2;
    G::ActorBonusRow[0] = 0;
    G::ParamBonusId[0] = 1;
    G::ParamBonusBadge[0] = 1;
    G::ImagesField06[1] = Sheet("bonus");
  }
};

TEST_F(CharacterWindow, WalkerBadgeMirroredAndHeldItemsOnlyOnTheSecondAction) {
  // The fixture walk frames {0, 1, 0, 2}: w = 6 at FC 0, so n = 2 and the badge is mirrored.
  G::FrameCounter = 0;
  G::TableICount = 3;
  G::TableIField01[2] = 1;
  G::TableIField03 = 7;
  Paint();
  std::vector<std::string> lines = Take();
  EXPECT_TRUE(Has(lines, "DrawRegion bonus 0 19 18 19 64 120 mirrored"));
  EXPECT_EQ(G::TableIField03, 7);  // cursor on the first action: the list is kept
  G::FrameCounter = 22;            // walked: o = 10
  G::ListCursor = 1;
  Paint();
  lines = Take();
  EXPECT_TRUE(Has(lines, "DrawRegion bonus 36 19 18 19 54 125 mirrored"));
  EXPECT_EQ(G::TableIField03, 1);
  EXPECT_EQ(G::TableIField04[0], 2);
  EXPECT_TRUE(Has(TakeButtons(), "Add 3 119 172 85 14 0x20001"));
  // Without a building: no sprite and no rating box, and the paint goes through.
  G::ActorsField13[0] = -1;
  G::ListCursor = 0;
  Paint();
  EXPECT_FALSE(Has(Take(), "DrawRegion digits"));
  G::MenuField14 = 1;
  Paint();
  EXPECT_TRUE(Has(TakeButtons(), "Add 3 17 85 202 110 0x20000"));
}

TEST_F(CharacterWindow, HeldEntriesTakeEightOrTenCells) {
  G::MenuField14 = 2;
  G::TableGCount = 16;
  for (int32_t id = 0; id < 16; ++id) G::TableGRowOfId[id] = id;
  Paint();
  std::vector<std::string> lines = Take();
  EXPECT_TRUE(Has(lines, "FillRect 30 104 84 16 FFFFFFDC"));
  EXPECT_EQ(Count(lines, "FillRect 30 "), 4);
  G::ActorsField36[0][11] = 1;
  Paint();
  lines = Take();
  EXPECT_TRUE(Has(lines, "FillRect 30 94 84 16 FFFFFFDC"));
  EXPECT_EQ(Count(lines, "FillRect 30 "), 5);
  EXPECT_EQ(window->PageTop, 2);
}

// The best rating at the game's cap of 999 reads as the maximum text, one below it as the number.
TEST_F(CharacterWindow, BestRatingAtTheCapShowsTheMaximumText) {
  // The character's own 10 and the second row of table G, which the walker holds.
  G::TableGCount = 2;
  G::ActorsField36[0][1] = 1;
  G::CharacterBaseValue[1] = 10;
  G::ActorsField40[0] = 0;
  G::SelectedTableJRow = -1;
  const rt::String max = game::Text(game::texts::PaintCharMax);
  const rt::String rating = game::GameScreenBase::FormatText(game::Text(game::texts::PaintCharRating), "998");
  const std::pair<int32_t, rt::String> cases[] = {{5000, max}, {989, max}, {988, rating}};
  for (const auto& [row, text] : cases) {
    SCOPED_TRACE(row);
    G::TableGCompositeBonus[1] = row;
    EXPECT_EQ(InGameMenuPainter::BestRatingText(0), text);
    // Both pages that show it paint through.
    for (int32_t page : {0, 2}) {
      G::MenuField14 = page;
      Paint();
      EXPECT_FALSE(Take().empty());
    }
  }
}

TEST_F(StateWindows, GuidePagesTitlesAndTheClosingPage) {
  G::MenuState = 7;
  G::ProgressField21 = 0;
  G::ImagesField13[0] = Sheet("stage");
  Paint();
  const std::string title =
      game::Text(game::texts::PaintPageTitle).ToUtf8() + game::Text(game::texts::PaintPageSeparator).ToUtf8();
  EXPECT_TRUE(Has(Take(), "DrawStringAnchored " + title + "1" + game::Text(game::texts::PaintPageClose).ToUtf8() +
                              " 2 120 43 FFFEFDF8"));
  G::ProgressField21 = 35;
  G::LabelTextKey[28] = "Label";
  Paint();
  const std::vector<std::string> closing = Take();
  EXPECT_TRUE(Has(closing, "DrawRegion stage 15 0 150 80 45 90"));
  EXPECT_TRUE(Has(closing, "FillRect 44 89 152 82 FFC5D0D3"));
}

// Guide lines marked by the skip marker: in the special languages the mark on the key alone blanks
// the line, whatever its translation; elsewhere only a translation that starts with the mark does.
TEST_F(StateWindows, GuideLinesSkippedByTheMarkOnTheKeyInTheSpecialLanguages) {
  G::MenuState = 7;
  G::ProgressField21 = 7;
  const std::string skip = game::Text(game::texts::PaintPageSkip).ToUtf8();
  const rt::String line3 = rt::String(game::texts::Lookup(game::texts::Key{game::texts::PaintPage049.Index + 3, nullptr}, 0));
  ASSERT_TRUE(line3.StartsWith(rt::String(skip.c_str())));  // page 8 has three lines of text
  struct Case {
    int32_t index;
    const char* pack;  // a language pack's code, or none
    int32_t x, drawn;
  };
  // ja and en are special; "fr" is not, and there the four marked lines draw the translation below.
  const Case cases[] = {{0, nullptr, 44, 3}, {1, nullptr, 46, 3}, {1, "fr", 46, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pack ? c.pack : "") + std::to_string(c.index));
    Language(c.index);
    vmf::Language::CachedIndex = -1;
    vmf::Language::PackCode.Set(c.pack ? rt::String(c.pack) : rt::String());
    vmf::Language::ClearCache();
    vmf::Language::StoreCached(line3, rt::String(), rt::String("Shown elsewhere"));
    Paint();
    const std::vector<std::string> lines = Take();
    int32_t drawn = 0;
    for (int32_t i = 0; i < 7; ++i)
      drawn += Containing(lines, " " + std::to_string(c.x) + " " + std::to_string(78 + 18 * i) + " ");
    EXPECT_EQ(drawn, c.drawn);
    EXPECT_EQ(Containing(lines, "Shown elsewhere"), c.drawn - 3);
    EXPECT_EQ(Containing(lines, " " + skip + " "), 0);
  }
  vmf::Language::PackCode.Set(rt::String());
  vmf::Language::ClearCache();
}

TEST_F(StateWindows, NoticeTypesPerPaintAndMarksTheEnd) {
  EXPECT_EQ(InGameMenuPainter::NoticeCounts({5, 5, 5, 5}, 12), (std::array<int32_t, 4>{5, 5, 2, 0}));
  EXPECT_EQ(InGameMenuPainter::NoticeCounts({5, 5, 5, 5}, 3), (std::array<int32_t, 4>{3, 0, 0, 0}));
  EXPECT_EQ(InGameMenuPainter::NoticeCounts({0, 0, 0, 4}, 4), (std::array<int32_t, 4>{0, 0, 0, 4}));
  G::MenuState = 8;
  G::NoticeScroll = 0;
  G::NoticeLines = rt::Array<rt::String>(80);
  G::NoticeLines[0] = "abcdefg";
  G::UiTextField02 = 0;
  G::NoticeX = -1;
  G::NoticeY = -1;
  Language(0);
  Paint();
  EXPECT_EQ(G::UiTextField02, 3);
  std::vector<std::string> lines = Take();
  EXPECT_TRUE(Has(lines, "DrawRegion tabs 0 58 15 28 187 155"));
  EXPECT_EQ(Count(lines, "DrawRegion panel 60 0"), 0);
  Language(1);
  Paint();
  EXPECT_EQ(G::UiTextField02, 7);  // 8 clamped to the page
  EXPECT_EQ(Count(Take(), "DrawRegion panel 60 0"), 1);
  EXPECT_TRUE(Has(TakeButtons(), "Add 2 0 0 240 320 0x0"));
  // One speaker value negative: a figure, not the default portrait.
  G::NoticeX = 3;
  Paint();
  EXPECT_FALSE(Has(Take(), "DrawRegion tabs 0 58 15 28 187 155"));
  // Every speaker paints the whole window; a speaker without a body has no portrait at all.
  const struct {
    int32_t x, y;
    bool defaultPortrait;
  } speakers[] = {{-1, -1, true}, {3, -1, false}, {-1, 3, false}, {3, 4, false}};
  for (const auto& c : speakers) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
    G::NoticeX = c.x;
    G::NoticeY = c.y;
    Take();
    TakeButtons();
    ASSERT_NO_THROW(Paint());
    EXPECT_EQ(Has(Take(), "DrawRegion tabs 0 58 15 28 187 155"), c.defaultPortrait);
    EXPECT_TRUE(Has(TakeButtons(), "Add 2 0 0 240 320 0x0"));
  }
}

}  // namespace
}  // namespace game_test
