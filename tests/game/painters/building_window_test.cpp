// The building detail window (its set-up, overview, kind, goods and staff pages) and the kind
// detail window, from the call log, the buttons and the fields each paint writes.
#include <gtest/gtest.h>

#include <sstream>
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
namespace texts = game::texts;

std::string Tx(texts::Key key) { return game::Text(key).ToUtf8(); }
std::string WithN(texts::Key key, int64_t n) {
  return game::GameScreenBase::FormatText(game::Text(key), rt::String(std::to_string(n).c_str())).ToUtf8();
}

// Slot 3 holds a building of kind 5 (a shop of level 1 unless a test says otherwise) at tile (0, 0).
class BuildingWindow : public PainterRecord {
 protected:
  static constexpr int32_t kSlot = 3, kKind = 5;
  void SetUp() override {
    PainterRecord::SetUp();
    OpenOnStack();
    Language(0);
    G::MenuState = 10;
    G::SelectedObjectKind = kSlot;
    G::BuildingKind[kSlot] = kKind;
    G::BuildingInUse[kSlot] = 1;
    G::BuildingName[kSlot] = "Corner";
    G::BuildingKindTextKey[kKind] = "Stall";
    Kind(2, 106);
  }
  void TearDown() override {
    CloseStack();
    PainterRecord::TearDown();
  }
  static void Kind(int32_t kindClass, int32_t id) {
    G::BuildingKindClass[kKind] = static_cast<int16_t>(kindClass);
    G::BuildingKindId[kKind] = id;
  }
  void Page(int32_t page) {
    G::MenuField14 = page;
    Paint();
  }
  static int32_t Containing(const std::vector<std::string>& lines, const std::string& piece) {
    int32_t n = 0;
    for (const std::string& l : lines) n += l.find(piece) != std::string::npos;
    return n;
  }
  // The last two numbers of the first line with the prefix: where the image region went.
  static std::pair<int, int> At(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& l : lines) {
      if (l.rfind(prefix, 0) != 0) continue;
      std::istringstream in(l);
      std::vector<std::string> words;
      for (std::string w; in >> w;) words.push_back(w);
      return {std::stoi(words[words.size() - 2]), std::stoi(words.back())};
    }
    return {-1, -1};
  }
};

// The map's selection can leave the building while its window is open: the window keeps the building
// it showed, and with none to show it draws nothing instead of failing every paint.
TEST_F(BuildingWindow, ASelectionOffTheBuildingKeepsTheShownOne) {
  Paint();
  ASSERT_EQ(G::FreeBuildingSlot, kSlot);
  for (const int32_t gone : {-1, 1 << 20, kSlot + 1}) {
    G::SelectedObjectKind = gone;  // slot kSlot + 1 is not in use
    EXPECT_NO_THROW(Paint()) << gone;
    EXPECT_EQ(G::FreeBuildingSlot, kSlot) << gone;
  }
  G::FreeBuildingSlot = -1;
  G::SelectedObjectKind = -1;
  EXPECT_NO_THROW(Paint());
  EXPECT_EQ(G::FreeBuildingSlot, -1);
}

TEST_F(BuildingWindow, PagesListsAndSlotAreRewrittenOnEveryPaint) {
  G::TableCCount = 20;
  G::RoleCount = 20;
  struct Case {
    int32_t kindClass, goods, staff, pages;
  };
  // (n - 1) / 6 + 3 and (n - 1) / 12 + 2 truncate toward zero: empty lists still give 3 and 2.
  const Case cases[] = {{2, 0, 0, 3}, {2, 6, 0, 3}, {2, 7, 0, 4}, {3, 0, 0, 2}, {3, 0, 12, 2},
                        {3, 0, 13, 3}, {5, 7, 13, 1}, {4, 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kindClass) + " " + std::to_string(c.goods) + " " + std::to_string(c.staff));
    Kind(c.kindClass, 106);
    for (int32_t r = 0; r < 20; ++r) {
      // Goods on every other row from row 1; a byte of -1 or 0 does not count.
      G::BuildingsField16[kSlot][r] = static_cast<int8_t>(r % 2 == 1 && r / 2 < c.goods ? 1 + r : r % 2 ? 0 : -1);
      // Staff rows: in use and posted here; row 19 is posted elsewhere, row 18 not in use.
      G::RoleTableField06[r] = static_cast<int8_t>(r < c.staff || r == 19 ? 1 : 0);
      G::RoleTableField08[r] = static_cast<int16_t>(r == 19 ? kSlot + 1 : kSlot);
    }
    G::FreeBuildingSlot = -1;
    G::MenuField30 = 99;
    G::ViewField24 = 50;
    Paint();
    EXPECT_EQ(G::FreeBuildingSlot, kSlot);
    EXPECT_EQ(G::MenuField30, c.pages);
    EXPECT_EQ(G::ViewField24, std::min(c.goods, 10));
    EXPECT_EQ(G::RoleTableField11, c.staff);
    if (c.goods > 1) EXPECT_EQ(G::ViewField15[1], 3);
    if (c.staff > 12) EXPECT_EQ(G::ProfileField15[12], 12);
    // One drag strip, one page a position.
    EXPECT_TRUE(Has(TakeButtons(), "Add 12 220 85 3 110 0x40000 flags 4 data " + std::to_string(c.pages) + " 1 131072"));
    Take();
  }
}

TEST_F(BuildingWindow, TitleNamesTheKindAndTheLevelOfAShopOnlyAndMirrorsThePage) {
  G::BuildingKindLevel[kKind] = 2;
  G::TableCCount = 20;
  for (int32_t r = 0; r < 9; ++r) G::BuildingsField16[kSlot][r] = 1;
  G::ListCursor = 0;
  Page(1);
  const std::string sep = Tx(texts::BldTitleSeparator);
  EXPECT_EQ(Containing(Take(), "DrawStringAnchored " + Tx(texts::BldTitle) + sep + "Stall" + sep + WithN(texts::BldLevel, 3) +
                                   " 2 120 "),
            1);
  // The page is mirrored into the window's copies.
  EXPECT_EQ(window->PageTop, 1);
  EXPECT_EQ(window->Selection, 1);
  Kind(3, 7);
  Page(0);
  EXPECT_EQ(Containing(Take(), "DrawStringAnchored " + Tx(texts::BldTitle) + sep + "Stall 2 120 "), 1);
  EXPECT_EQ(window->PageTop, 0);
}

TEST_F(BuildingWindow, OverviewBodyByClassFirstThenId) {
  struct Case {
    int32_t kindClass, id;
    std::string line;  // a line only this body draws
    int32_t a;         // the preview's x
  };
  const Case cases[] = {
      {2, 106, "FillRect 114 94 95 16 FFE0FFE0", 41},
      {3, 7, "DrawString " + Tx(texts::BldUpkeep) + " 120 100 FF3C64C8", 41},
      {4, 9, "DrawStringAnchored " + Tx(texts::BldGateNoteA) + " 2 120 176 FF1E1E1E", 84},
      // A class-5 kind with id 81 shows the id-81 notes, not the age.
      {5, 81, "DrawStringAnchored " + Tx(texts::BldTowerNoteB) + " 2 120 198 FF1E1E1E", 84},
      {5, 10, "DrawString " + Tx(texts::BldAge) + " 120 70 FF3C64C8", 41},
      {6, 28, "DrawStringAnchored " + Tx(texts::BldBoardNote) + " 2 120 176 FF1E1E1E", 84},
      {7, 12, "", 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kindClass) + " " + std::to_string(c.id));
    Kind(c.kindClass, c.id);
    Paint();
    const std::vector<std::string> lines = Take();
    if (!c.line.empty()) EXPECT_TRUE(Has(lines, c.line));
    EXPECT_EQ(Containing(lines, Tx(texts::BldTowerNoteA)), c.id == 81 ? 1 : 0);
    EXPECT_EQ(Containing(lines, Tx(texts::BldAge) + " "), c.kindClass == 5 && c.id != 81 ? 1 : 0);
    EXPECT_TRUE(Has(lines, "FillRect " + std::to_string(c.a - 13) + " 94 81 53 FFFFFFDC"));
    EXPECT_TRUE(Has(lines, "FillRect " + std::to_string(c.a - 13) + " 148 81 17 FFFFFFDC"));
    EXPECT_TRUE(Has(lines, "DrawString " + Tx(texts::BldRating) + " " + std::to_string(c.a - 7) + " 150 FF3C64C8"));
    EXPECT_EQ(Count(TakeButtons(), "Add 3 114 172 95 14 0x20000"), c.kindClass == 2 ? 1 : 0);
  }
}

TEST_F(BuildingWindow, ShopOverviewMoneyColourLevelGaugeAndAction) {
  G::FrameCounter = 10;  // the arrow two steps right
  G::TableEGridA[kKind][0] = 10;
  G::TableEGridA[kKind][1] = 30;
  G::TableEGridA[kKind][2] = 30;
  G::BuildingKindTableField04[kKind] = 4;
  struct Case {
    int32_t money, level;
    bool red;
    std::string gauge;  // the fill, or none
    int32_t left;       // points still to go
  };
  // Level 0 counts from 0; level 2 has a zero step (30 to 30) and no fill; level 4 shows no gauge.
  const Case cases[] = {{-1, 0, true, "DrawRegion panel 149 69 34 7 118 133", 6},
                        {0, 1, false, "DrawRegion panel 149 69 -25 7 118 133", 26},
                        {5, 2, false, "DrawRegion panel 149 69 0 7 118 133", 26},
                        {5, 4, false, "", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.money) + " " + std::to_string(c.level));
    G::BuildingsField01[kSlot] = c.money;
    G::BuildingKindLevel[kKind] = static_cast<int8_t>(c.level);
    Paint();
    const std::vector<std::string> lines = Take();
    EXPECT_EQ(Has(lines, "SetColorRgb FFFF1E1E"), c.red);
    EXPECT_TRUE(Has(lines, "DrawRegion panel 66 0 16 10 205 174"));
    EXPECT_TRUE(Has(lines, "DrawStringAnchored " + Tx(texts::BldItemsButton) + " 2 161 173 FF1E1E1E"));
    if (c.gauge.empty()) {
      EXPECT_TRUE(Has(lines, "DrawString " + Tx(texts::BldTopLevel) + " 120 124 FF3C64C8"));
      EXPECT_EQ(Count(lines, "DrawRegion panel 149 61"), 0);
      EXPECT_EQ(Containing(lines, Tx(texts::BldPointsLeft)), 0);
    } else {
      EXPECT_TRUE(Has(lines, "DrawRegion panel 149 61 86 7 118 133"));
      EXPECT_TRUE(Has(lines, c.gauge));
      EXPECT_TRUE(Has(lines, "DrawStringAnchored " + WithN(texts::BldPoints, c.left) + " 4 204 146 FF1E1E1E"));
    }
  }
  // A level byte above 4 is brought to 4 by the rank each paint, and stays so.
  G::BuildingKindLevel[kKind] = 6;
  Paint();
  EXPECT_EQ(G::BuildingKindLevel[kKind], 4);
}

TEST_F(BuildingWindow, PriceAloneOrJoinedAndRegularsUnitByNumber) {
  const std::string base = game::GameScreenBase::FormatMoney(game::Text(texts::PaintMoneyUnit), 7).ToUtf8();
  const std::string now = game::GameScreenBase::FormatMoney(game::Text(texts::PaintMoneyUnit), 12).ToUtf8();
  EXPECT_EQ(InGameMenuPainter::BuildingPriceText(7, 7).ToUtf8(), base);
  EXPECT_EQ(InGameMenuPainter::BuildingPriceText(7, 12).ToUtf8(), base + Tx(texts::BldPriceJoin) + now);
  Language(1);
  EXPECT_EQ(InGameMenuPainter::RegularsText(1).ToUtf8(), "1" + Tx(texts::BldRegularOne));
  EXPECT_EQ(InGameMenuPainter::RegularsText(0).ToUtf8(), "0" + Tx(texts::BldRegularMany));
  EXPECT_EQ(InGameMenuPainter::RegularsText(2).ToUtf8(), "2" + Tx(texts::BldRegularMany));
  EXPECT_NE(Tx(texts::BldRegularOne), Tx(texts::BldRegularMany));
}

TEST_F(BuildingWindow, AgeInMonthsUntilFortyEightWeeksThenYears) {
  Kind(5, 10);
  G::Week = 200;
  G::FrameCounter = 25;  // the arrows' third frame
  const std::pair<int32_t, std::string> cases[] = {{0, WithN(texts::BldAgeMonths, 1)},
                                                   {47, WithN(texts::BldAgeMonths, 12)},
                                                   {48, WithN(texts::BldAgeYears, 1)},
                                                   {100, WithN(texts::BldAgeYears, 2)}};
  for (const auto& [age, text] : cases) {
    SCOPED_TRACE(age);
    G::BuildingsField03[kSlot] = 200 - age;
    Paint();
    EXPECT_TRUE(Has(Take(), "DrawStringAnchored " + text + " 4 210 70 FF1E1E1E"));
  }
  // No arrows, the second note and no bonus text for a bonus item above 3.
  G::TableEParamBonus[kKind][0][0] = 4;
  Paint();
  std::vector<std::string> lines = Take();
  EXPECT_EQ(Count(lines, "DrawRegion tabs"), 0);
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + Tx(texts::BldParkNoteB) + " 2 120 176 FF1E1E1E"));
  EXPECT_EQ(Containing(lines, " 2 120 198 "), 0);
  // Both arrows, the first note and the raised item's text.
  G::TableEGridB[kKind][0] = 3;
  G::TableEParamBonus[kKind][2][0] = 1;
  G::TableEExtraBonus[kKind][3][0] = 1;
  G::TableEParamBonus[kKind][0][0] = 2;
  Paint();
  lines = Take();
  EXPECT_TRUE(Has(lines, "DrawRegion tabs 18 124 9 12 180 120"));
  EXPECT_TRUE(Has(lines, "DrawRegion tabs 18 124 9 12 180 140"));
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + Tx(texts::BldParkNoteA) + " 2 120 176 FF1E1E1E"));
  const std::string item = game::GameScreenBase::GetText(G::MenuItemsField02[2]).ToUtf8();
  EXPECT_TRUE(Has(lines,
                  "DrawStringAnchored " +
                      game::GameScreenBase::FormatText(game::Text(texts::BldParkBonus), rt::String::FromUtf8(item)).ToUtf8() +
                      " 2 120 198 FF1E1E1E"));
  // A negative bonus item names nothing rather than reading before the texts.
  G::TableEParamBonus[kKind][0][0] = -1;
  Paint();
  EXPECT_EQ(Containing(Take(), " 2 120 198 "), 0);
}

TEST_F(BuildingWindow, PreviewShiftsByFootprintAndTheRatingBoxTakesTheFlag) {
  Kind(7, 12);
  G::BuildingKindFootprint[kKind] = 0;
  Paint();
  const auto plain = At(Take(), "DrawRegion kind");
  ASSERT_NE(plain.first, -1);
  const std::pair<int32_t, std::pair<int, int>> cases[] = {{1, {15, 0}}, {2, {-15, 0}}, {3, {0, 12}}};
  for (const auto& [footprint, shift] : cases) {
    SCOPED_TRACE(footprint);
    G::BuildingKindFootprint[kKind] = static_cast<int8_t>(footprint);
    Paint();
    const auto at = At(Take(), "DrawRegion kind");
    EXPECT_EQ(at.first - plain.first, shift.first);
    EXPECT_EQ(at.second - plain.second, shift.second);
  }
  // Money display mode 1 draws the rating in hundreds: no unit cell after the digits.
  App().Settings->Ints[game::settings_slot::kMoneyMode] = 0;
  Paint();
  EXPECT_EQ(Count(Take(), "DrawRegion digits 127 "), 1);
  App().Settings->Ints[game::settings_slot::kMoneyMode] = 1;
  Paint();
  EXPECT_EQ(Count(Take(), "DrawRegion digits 127 "), 0);
}

TEST_F(BuildingWindow, KindPageCountsShareBadgeAndKindBlock) {
  G::ViewField18 = 0;
  G::BuildingsField10[kSlot] = 3;
  G::BuildingsField11[kSlot] = 1;
  G::BuildingKindIcon[kKind] = 2;
  G::BuildingKindParams[kKind][0] = 60;  // step mark +3
  G::BuildingKindExtras[kKind][1] = 9;   // capped at five icons
  Page(1);
  TakeButtons();
  std::vector<std::string> lines = Take();
  EXPECT_TRUE(Has(lines, "DrawRegion digits 115 49 " + std::to_string(G::MarkWidths[2]) + " 9 72 118"));
  EXPECT_EQ(G::ViewField18, kKind);
  EXPECT_TRUE(Has(lines, "DrawRegion badges 0 24 54 14 107 69"));
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + WithN(texts::BldRegulars, 1) + " 4 188 70 FF1E1E1E"));
  EXPECT_TRUE(Has(lines, "DrawStringAnchored 33" + Tx(texts::BldPercent) + " 4 218 70 FF1E1E1E"));
  EXPECT_TRUE(Has(lines, "DrawRegion panel 31 84 15 15 32 197"));
  EXPECT_EQ(Count(lines, "DrawRegion tabs 16 16 16 16 "), 5);
  EXPECT_TRUE(Has(lines, "DrawRegion tabs 16 16 16 16 186 132"));
  EXPECT_EQ(Count(lines, "DrawRegion tabs 0 16 "), 0);
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + Tx(texts::BldParams) + " 4 104 98 FF3C64C8"));
  EXPECT_TRUE(Has(lines, "DrawString " + Tx(texts::BldExtras) + " 124 98 FF3C64C8"));
  // No visits: no share. A wide-text language leaves the outline settings as they were.
  G::BuildingsField10[kSlot] = 0;
  G::BuildingKindIcon[kKind] = 6;
  Language(1);
  Page(1);
  lines = Take();
  EXPECT_EQ(Containing(lines, Tx(texts::BldPercent) + " 4 218 70"), 0);
  EXPECT_EQ(Containing(lines, " 4 188 70 "), 0);
  EXPECT_EQ(Count(lines, "DrawRegion panel 91 84"), 0);
  EXPECT_EQ(Count(lines, "DrawRegion badges"), 0);
  EXPECT_EQ(vmf::DrawContext::GetStaticMode(), 0);
  EXPECT_EQ(vmf::DrawContext::GetGlobalAlpha(), 1.0f);
  EXPECT_EQ(TakeButtons().size(), 1u);  // the strip alone
}

TEST_F(BuildingWindow, GoodsPagesOfSixRowsWithTheirTotalOrTheEmptyNote) {
  // Names with a tag go through the rich-text path, whose hand-off the log shows.
  g->PushTextMode(true);
  G::TableCCount = 10;
  for (int32_t r = 0; r < 10; ++r) G::TableCTextKey[r] = rt::String(("<Group" + std::to_string(r) + ">").c_str());
  for (int32_t r = 0; r < 7; ++r) G::BuildingsField16[kSlot][r + 2] = 1;
  const auto row = [](int32_t r, int32_t y) {
    return "text \"<Group" + std::to_string(r) + ">\" 28," + std::to_string(y) + " anchor 17 #FF1E1E1E";
  };
  Page(2);
  std::vector<std::string> lines = Take();
  for (int32_t k = 0; k < 6; ++k) EXPECT_TRUE(Has(lines, row(k + 2, 96 + 16 * k))) << k;
  EXPECT_EQ(Containing(lines, "text \"<Group8>"), 0);
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + WithN(texts::BldGoodsTotal, 7) + " 2 120 198 FF3C64C8"));
  Page(3);
  lines = Take();
  EXPECT_TRUE(Has(lines, row(8, 96)));
  EXPECT_EQ(Containing(lines, "text \"<Group"), 1);
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + WithN(texts::BldGoodsTotal, 7) + " 2 120 198 FF3C64C8"));
  for (int32_t r = 0; r < 10; ++r) G::BuildingsField16[kSlot][r] = 0;
  TakeButtons();
  Page(2);
  lines = Take();
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + Tx(texts::BldGoodsNone) + " 2 120 94 FF46325A"));
  EXPECT_EQ(Containing(lines, "<Group"), 0);
  EXPECT_EQ(Containing(lines, " 2 120 198 "), 0);
  EXPECT_EQ(TakeButtons().size(), 1u);
  g->PopTextMode();
}

TEST_F(BuildingWindow, StaffPagesOfTwelveCellsInTwoColumns) {
  Kind(3, 7);
  G::RoleCount = 13;
  for (int32_t r = 0; r < 13; ++r) {
    G::RoleTableField06[r] = 1;
    G::RoleTableField08[r] = kSlot;
    G::RoleTextKey[r] = rt::String(("Post" + std::to_string(r)).c_str());
  }
  Page(1);
  std::vector<std::string> lines = Take();
  EXPECT_TRUE(Has(lines, "DrawString Post0 28 96 FF1E1E1E"));
  EXPECT_TRUE(Has(lines, "DrawString Post1 122 96 FF1E1E1E"));
  EXPECT_TRUE(Has(lines, "DrawString Post11 122 176 FF1E1E1E"));
  EXPECT_EQ(Containing(lines, "Post12"), 0);
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + WithN(texts::BldStaffTotal, 13) + " 2 120 198 FF3C64C8"));
  Page(2);
  lines = Take();
  EXPECT_TRUE(Has(lines, "DrawString Post12 28 96 FF1E1E1E"));
  EXPECT_EQ(Containing(lines, "DrawString Post"), 1);
  G::RoleCount = 0;
  Page(1);
  EXPECT_TRUE(Has(Take(), "DrawStringAnchored " + Tx(texts::BldStaffNone) + " 2 120 94 FF46325A"));
  // A page after 0 of a building of another class draws nothing past the set-up.
  Kind(5, 10);
  Page(1);
  lines = Take();
  EXPECT_EQ(Containing(lines, " 120 94 "), 0);
  EXPECT_EQ(Containing(lines, " 120 198 "), 0);
  EXPECT_EQ(Count(lines, "DrawRegion"), Count(lines, "DrawRegion frame"));
}

TEST_F(BuildingWindow, KindDetailWindowShowsTheKindUnderTheUntranslatedTitle) {
  G::MenuState = 35;
  G::ViewField18 = kKind;
  G::BuildingKindLevel[kKind] = 1;
  G::BuildingKindIcon[kKind] = 6;
  Language(1);
  Paint();
  const std::vector<std::string> lines = Take();
  const std::string base = rt::String(texts::Lookup(texts::BldTitle, 0)).ToUtf8();
  EXPECT_NE(base, Tx(texts::BldTitle));
  EXPECT_EQ(Containing(lines, "DrawStringAnchored " + base + " 2 120 "), 1);
  const std::string heading = game::GameScreenBase::FormatText(game::Text(texts::BldKindHeading),
                                                               rt::String::FromUtf8("Stall" + Tx(texts::BldFieldSeparator) + "2"))
                                  .ToUtf8();
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + heading + " 2 120 70 FF1E1E1E"));
  // Profile 6 as a plain string at x 30, no icon; the page-1 lines and the slot stay untouched.
  EXPECT_TRUE(Has(lines, "DrawString " + G::ProfileTexts[6].ToUtf8() + " 30 198 FF1E1E1E"));
  EXPECT_EQ(Count(lines, "DrawRegion badges"), 0);
  EXPECT_EQ(G::FreeBuildingSlot, 0);
  EXPECT_TRUE(TakeButtons().empty());
}

}  // namespace
}  // namespace game_test
