// The indicators over the map sprites: the label, parameter change and item slots exclude each
// other, the value counts to its new level, items land one after another, the gauge fills to its
// badge, the money plates and coins over buildings, and the sprites left out of the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "tests/game/support/draw_kit_record.h"

namespace game_test {
namespace {

std::string R(const std::string& tag, int sx, int sy, int w, int h, int x, int y) {
  return "DrawRegion " + tag + " " + std::to_string(sx) + " " + std::to_string(sy) + " " + std::to_string(w) + " " +
         std::to_string(h) + " " + std::to_string(x) + " " + std::to_string(y);
}

class MapIndicators : public DrawKitRecord {
 protected:
  // One walker sprite at (100, 100), 20 x 30, lifted by 4: centre line 110, top 96, bottom 126.
  void SetUp() override {
    DrawKitRecord::SetUp();
    Language(0);
    G::ScrollX = G::ScrollY = 0;
    G::ViewWidthLogical = 240;
    G::ViewHeightLogical = 280;
    G::SimMode = 0;
    G::MapSpriteHighWater = 1;
    G::MapSpritesField02[0] = 0;
    G::MapSpriteInUse[0] = 1;
    G::MapSpriteX[0] = 100;
    G::MapSpriteY[0] = 100;
    G::MapSpritesField11[0] = 20;
    G::MapSpritesField12[0] = 30;
    G::MapSpritesField15[0] = 4;
    G::MapSpritesField04[0] = 0;
    G::LabelTextKey[3] = rt::String("Inn");
  }
  void TearDown() override {
    Language(-1);
    DrawKitRecord::TearDown();
  }
  void Slot(int k, int type, int timer, int amount) {
    G::MapSpritesField16[0][k] = static_cast<int16_t>(type);
    G::MapSpritesField17[0][k] = static_cast<int16_t>(timer);
    G::MapSpritesField20[0][k] = amount;
  }
  std::vector<std::string> Run(int moneyMode = 0) {
    Take();
    G::RenderIndicators(g, moneyMode);
    return Take();
  }
  // What the kit draws for the given calls, to compare a pass with.
  std::vector<std::string> Kit(const std::function<void()>& draw) {
    Take();
    draw();
    return Take();
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
  }
  // True when the lines of part appear in lines in order, one after another.
  static bool Contains(const std::vector<std::string>& lines, const std::vector<std::string>& part) {
    return !part.empty() && std::search(lines.begin(), lines.end(), part.begin(), part.end()) != lines.end();
  }
};

TEST_F(MapIndicators, LabelParameterAndItemSlotsExcludeEachOther) {
  const std::string plate = R("tabs", 28, 124, 53, 17, 84, 72);
  const std::vector<std::string> label = Kit([&] { G::DrawKindLabel(g, 110, 75, 3); });
  ASSERT_FALSE(label.empty());
  Slot(0, 3, 1, 0);
  Slot(1, 2, 5, 4);
  Slot(2, 1, 10, 1);
  std::vector<std::string> lines = Run();
  EXPECT_EQ(lines, label);
  EXPECT_EQ(G::SimTraceMarker, 10003);
  // Labels are suppressed while placing or moving: the parameter change shows instead.
  for (int mode : {3, 4}) {
    G::SimMode = mode;
    lines = Run();
    EXPECT_TRUE(Has(lines, plate)) << mode;
    EXPECT_FALSE(Contains(lines, label)) << mode;
  }
  G::SimMode = 0;
  Slot(0, 0, 1, 0);  // type 0 is no label
  EXPECT_TRUE(Has(Run(), plate));
  Slot(1, 2, 0, 4);
  lines = Run();
  EXPECT_FALSE(Has(lines, plate));
  EXPECT_TRUE(Has(lines, R("tabs", 16, 16, 16, 16, 98, 89 - G::ItemPopHeights[10])));  // the item slot's icon, landed
  // Slots 3 and 4 show beside a label.
  Slot(0, 3, 1, 0);
  Slot(4, 1, 12, 50);
  lines = Run();
  EXPECT_TRUE(Contains(lines, label));
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("DrawRegion panel 66 11 16 15 ", 0) == 0; }));
}

TEST_F(MapIndicators, ParameterChangeCountsToTheNewValue) {
  G::MapSpritesField03[0] = 2;
  G::ActorCharacter[2] = 1;
  G::CharacterBaseParams[1][3] = 40;
  const int p = G::GetCharacterParam(1, 3);
  const auto digits = [&](int value, int row, int y) { return Kit([&] { G::DrawDigits(g, 132, y, value, 0, 1, row); }); };
  // +12 at 25: the first burst and the value halfway, p - 6, in colour row 1; at 40 the value p.
  Slot(1, 13, 25, 12);
  std::vector<std::string> lines = Run();
  EXPECT_EQ(lines.front(), R("tabs", 28, 124, 53, 17, 84, 72));
  EXPECT_TRUE(Has(lines, R("tabs", 81, 114, 21, 21, 113, 70)));
  EXPECT_TRUE(Contains(lines, digits(p - 6, 1, 76)));
  Slot(1, 13, 40, 12);
  lines = Run();
  EXPECT_TRUE(Contains(lines, digits(p, 1, 76)));
  EXPECT_FALSE(Has(lines, R("tabs", 81, 114, 21, 21, 113, 70)));
  // At 10 the up arrow's last frame and the change itself.
  Slot(1, 13, 10, 12);
  lines = Run();
  EXPECT_TRUE(Has(lines, R("tabs", 18, 124, 9, 12, 110, 74)));
  EXPECT_TRUE(Contains(lines, digits(12, 0, 76)));
  // A fall: the other plate, the down arrow one pixel lower at 14 and the number one lower at 15.
  Slot(1, 13, 14, -7);
  lines = Run();
  EXPECT_EQ(lines.front(), R("tabs", 28, 106, 53, 17, 84, 72));
  EXPECT_TRUE(Has(lines, R("tabs", 18, 106, 9, 12, 110, 76)));
  EXPECT_TRUE(Contains(lines, digits(-7, 0, 76)));
  Slot(1, 13, 15, -7);
  EXPECT_TRUE(Contains(Run(), digits(-7, 0, 77)));
  // No change: plate and caption only while it shows, then bursts and the value p.
  Slot(1, 13, 12, 0);
  const std::vector<std::string> tab = Kit([&] { G::DrawTab(g, 88, 76, 3, 0, 0); });
  EXPECT_EQ(Run().size(), 1 + tab.size());
  Slot(1, 13, 27, 0);
  lines = Run();
  EXPECT_TRUE(Has(lines, R("tabs", 103, 107, 35, 35, 106, 63)));
  EXPECT_TRUE(Contains(lines, digits(p, 1, 76)));
}

TEST_F(MapIndicators, ItemsLandOneAfterAnotherWithTheirCount) {
  // Five items at 6: steps 6 and 2, one landed, the count 1 beside them.
  Slot(2, 4, 6, 5);
  std::vector<std::string> lines = Run();
  std::vector<std::string> icons;
  for (const std::string& l : lines)
    if (l.rfind("DrawRegion tabs 64 16 16 16 98 ", 0) == 0) icons.push_back(l);
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icons[0], R("tabs", 64, 16, 16, 16, 98, 89 - G::ItemPopHeights[6]));
  EXPECT_EQ(icons[1], R("tabs", 64, 16, 16, 16, 98, 89 - G::ItemPopHeights[2]));
  EXPECT_TRUE(Contains(lines, Kit([&] { G::DrawDigits(g, 116, 75, 1, 0, 0, 0); })));
  // None landed yet: no count; late enough, the badge under them.
  Slot(2, 4, 3, 5);
  EXPECT_FALSE(Contains(Run(), Kit([&] { G::DrawDigits(g, 116, 75, 1, 0, 0, 0); })));
  Slot(2, 4, 40, 5);
  lines = Run();
  EXPECT_TRUE(Contains(lines, Kit([&] { G::DrawDigits(g, 116, 75, 5, 0, 0, 0); })));
  EXPECT_TRUE(Contains(lines, Kit([&] { G::DrawBadge(g, 107, 87, 1); })));
  // Over a building the items rise from its bottom, after a ring while young.
  G::MapSpritesField04[0] = 2;
  Slot(2, 4, 6, 1);
  lines = Run();
  const std::vector<std::string> ring = Kit([&] { G::DrawPhaseIcon(g, 108, 79, 6, 3); });
  EXPECT_TRUE(Contains(lines, ring));
  EXPECT_TRUE(Has(lines, R("tabs", 64, 16, 16, 16, 100, 91 - G::ItemPopHeights[6])));
}

TEST_F(MapIndicators, GaugeFillsAndBadgesAtOneHundred) {
  G::MapSpritesField19[0][3] = 95;
  Slot(3, 4, 12, 10);  // u 2: 95 + 2 = 97, a bar of 41
  std::vector<std::string> lines = Run();
  EXPECT_EQ(lines.front(), R("tabs", 28, 124, 44, 17, 87, 65));
  EXPECT_TRUE(Contains(lines, Kit([&] { G::DrawDigits(g, 129, 69, 97, 0, 1, 1); })));
  EXPECT_TRUE(Contains(lines, Kit([&] { G::DrawDigits(g, 129, 63, 10, 2, 1, 0); })));
  EXPECT_TRUE(Has(lines, R("panel", 149, 84, 41, 7, 89, 83)));
  EXPECT_TRUE(Has(lines, R("panel", 230, 84, 1, 7, 129, 83)));
  Slot(3, 4, 15, 10);  // u 5: 100
  lines = Run();
  EXPECT_TRUE(Contains(lines, Kit([&] { G::DrawDigits(g, 129, 69, 100, 0, 1, 3); })));
  EXPECT_TRUE(Contains(lines, Kit([&] { G::DrawTypeBadge(g, 2, 86, 82); })));
  EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("panel 149") != l.npos; }));
}

TEST_F(MapIndicators, MoneyOverBuildingsByAmountAndTimer) {
  // A building whose origin cell (5, 3), flat: tx 60, ty 120, centre line 90, by 94.
  G::MapSpritesField04[0] = 1;
  G::MapSpritesField06[0] = 4;
  G::BuildingRow[4] = 5;
  G::BuildingCol[4] = 3;
  G::HeightGrid[5][3] = 0;
  // A small income at 2: the coin's first frame, no plate yet.
  Slot(3, 0, 2, 7);
  EXPECT_EQ(Run(), std::vector<std::string>{R("rings2", 30, 0, 30, 37, 73, 110)});
  // A large one at 9: the glow's second frame one pixel up, the plate of width 47 and the amount.
  Slot(3, 0, 9, 25);
  std::vector<std::string> lines = Run();
  const int h = static_cast<int8_t>(G::IncomeBounceHeights[5] - 10);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], R("rings1", 0, 28, 60, 29, 60, 119));
  EXPECT_EQ(lines[1], R("tabs", 0, 88, 32, 17, 59, 106 - h));
  EXPECT_EQ(lines[2], R("tabs", 17, 88, 30, 17, 90, 106 - h));
  EXPECT_TRUE(Contains(lines, Kit([&] { G::DrawMoneyBox(g, 84, 109 - h, 25, G::MoneyAlignLeft, 3, 0); })));
  // Zero is an expense: the wider plate at once, in colour row 1.
  Slot(3, 0, 1, 0);
  lines = Run();
  const int e = static_cast<int8_t>(G::ExpenseBounceHeights[1] + 2);
  EXPECT_EQ(lines[0], R("tabs", 0, 88, 31, 17, 60, 105 - e));
  EXPECT_TRUE(Contains(lines, Kit([&] { G::DrawMoneyBox(g, 89, 109 - e, 0, G::MoneyAlignLeft, 1, 0); })));
  // A badge plate on a building after its glow; none on a construction site.
  Slot(3, 1, 16, 0);
  lines = Run();
  const int b = static_cast<int8_t>(G::BadgeBounceHeights[0] + 6);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], R("rings1", 0, 98, 60, 47, 60, 101));
  EXPECT_EQ(lines[1], R("tabs", 0, 88, 27, 17, 65, 94 - b));
  EXPECT_TRUE(Has(lines, R("tabs", 114, 45, 11, 11, 60, 94 - b - 2)));
  EXPECT_TRUE(Has(lines, R("tabs", 114, 45, 11, 11, 106, 94 - b + 10)));
  G::MapSpritesField04[0] = 2;
  EXPECT_TRUE(Run().empty());
}

// Every cell of the digit sheet a money plate draws lies on the plate's pieces, in both languages, in
// both money modes, for short and long incomes and expenses.
TEST_F(MapIndicators, MoneyPlatesHoldTheirAmounts) {
  G::MapSpritesField04[0] = 1;
  G::MapSpritesField06[0] = 4;
  G::BuildingRow[4] = 5;
  G::BuildingCol[4] = 3;
  G::HeightGrid[5][3] = 0;
  // "DrawRegion TAG SX SY W H X Y" as its tag and its x span on the screen.
  struct Cell {
    std::string tag;
    int left = 0, right = 0;
  };
  const auto cell = [](const std::string& line) {
    std::istringstream in(line);
    std::string word;
    Cell c;
    int sx = 0, sy = 0, w = 0, h = 0, x = 0;
    in >> word >> c.tag >> sx >> sy >> w >> h >> x;
    c.left = x;
    c.right = x + w;
    return c;
  };
  for (int language : {0, 1})
    for (int mode : {0, 1})
      for (int amount : {5, 25, 99, 0, -3, -25}) {
        Language(language);
        Slot(3, 0, 12, amount);
        int plateLeft = 1 << 20, plateRight = -(1 << 20), digits = 0;
        std::vector<Cell> cells;
        for (const std::string& line : Run(mode)) {
          if (line.rfind("DrawRegion ", 0) != 0) continue;
          const Cell c = cell(line);
          if (c.tag == "tabs") plateLeft = std::min(plateLeft, c.left), plateRight = std::max(plateRight, c.right);
          if (c.tag == "digits" || c.tag == "unit") cells.push_back(c);
        }
        for (const Cell& c : cells) {
          ++digits;
          EXPECT_GE(c.left, plateLeft) << "language " << language << ", mode " << mode << ", amount " << amount;
          EXPECT_LE(c.right, plateRight - 2) << "language " << language << ", mode " << mode << ", amount " << amount;
        }
        EXPECT_GT(digits, 0) << "language " << language << ", mode " << mode << ", amount " << amount;
      }
}

TEST_F(MapIndicators, RisingMoneyAndThePurse) {
  Slot(4, 2, 5, 300);  // 150 so far, rising over the walker
  const int rise = 26 + G::MoneyRiseOffsets[5];
  std::vector<std::string> lines = Run();
  int w = 0;
  const std::vector<std::string> money =
      Kit([&] { w = G::DrawMoney(g, 112, 126 - rise - 11, 150, G::MoneyAlignCentre, 0, 0, 1, 6); });
  EXPECT_TRUE(Contains(lines, Kit([&] { G::DrawPhaseIcon(g, 112, 92, 5, 2); })));
  EXPECT_TRUE(Contains(lines, money));
  EXPECT_EQ(lines.back(), R("tabs", 114, 11, 11, 11, 110 - w / 2 - 15, 126 - rise - 12));
  // The purse in front of the coin from 10 on, behind it before.
  for (int t : {4, 12}) {
    Slot(4, 1, t, 80);
    lines = Run();
    ASSERT_GE(lines.size(), 2u);
    const bool purseLast = lines.back().rfind("DrawRegion panel 66 11 16 15 ", 0) == 0;
    EXPECT_EQ(purseLast, t >= 10) << t;
  }
}

TEST_F(MapIndicators, SpritesOutsideTheViewOrIdleShowNothing) {
  Slot(0, 3, 1, 0);
  Slot(4, 1, 12, 50);
  const struct {
    int x, y;
    bool shown;
  } cases[] = {{-20, 100, false}, {-19, 100, true}, {240, 100, false}, {239, 100, true},
               {100, -8, false},  {100, -7, true},  {100, 280, false}, {100, 279, true}};
  for (const auto& c : cases) {
    G::MapSpriteX[0] = c.x;
    G::MapSpriteY[0] = c.y;
    EXPECT_EQ(!Run().empty(), c.shown) << c.x << " " << c.y;
  }
  G::MapSpriteX[0] = G::MapSpriteY[0] = 100;
  G::MapSpriteInUse[0] = 0;
  EXPECT_TRUE(Run().empty());
}

}  // namespace
}  // namespace game_test
