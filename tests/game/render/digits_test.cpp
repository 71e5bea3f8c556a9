// Digits, numbers and money from the digit sheet: cells and their places, read from the call log.
#include <gtest/gtest.h>

#include <climits>

#include "tests/game/support/draw_kit_record.h"

namespace game_test {
namespace {

std::string R(const std::string& tag, int sx, int sy, int w, int h, int x, int y) {
  return "DrawRegion " + tag + " " + std::to_string(sx) + " " + std::to_string(sy) + " " + std::to_string(w) + " " +
         std::to_string(h) + " " + std::to_string(x) + " " + std::to_string(y);
}
std::string D(int sx, int sy, int w, int h, int x, int y) { return R("digits", sx, sy, w, h, x, y); }
// Digit d of colour row y at x.
std::string Dig(int d, int x, int row = 0) { return D(9 + 8 * d, row, 8, 10, x, 50); }

class Digits : public DrawKitRecord {};

TEST_F(Digits, EveryStyleAndAlignmentPlacesItsCells) {
  struct Case {
    const char* name;
    int value, style, align, row;
    std::vector<std::string> lines;
    int width;
  };
  const Case cases[] = {
      {"plain", 123, 0, 0, 0, {Dig(3, 116), Dig(2, 108), Dig(1, 100)}, 24},
      {"zero with the sign", 0, 2, 0, 0, {D(92, 0, 8, 10, 100, 50), Dig(0, 109)}, 17},
      {"separators after the fourth and seventh digit",
       1234567,
       0,
       0,
       0,
       {Dig(7, 148), Dig(6, 140), Dig(5, 132), Dig(4, 124), D(89, 6, 3, 4, 130, 55), Dig(3, 116), Dig(2, 108),
        Dig(1, 100), D(89, 6, 3, 4, 106, 55)},
       56},
      {"negative: row 20 for every cell", -5, 2, 0, 1, {D(100, 20, 8, 10, 100, 50), Dig(5, 109, 20)}, 17},
      {"centred, no glyphs", 123, 0, -1, 0, {Dig(3, 102), Dig(2, 94), Dig(1, 86)}, 24},
      {"centred with the sign", 123, 2, -1, 0, {D(92, 0, 8, 10, 82, 50), Dig(3, 107), Dig(2, 99), Dig(1, 91)}, 33},
      {"right with the sign", 12, 2, 1, 0, {D(92, 0, 8, 10, 75, 50), Dig(2, 92), Dig(1, 84)}, 25},
      {"right with the leading glyph", 12, 1, 1, 0, {D(0, 0, 9, 10, 74, 50), Dig(2, 91), Dig(1, 83)}, 16},
      {"sign then leading glyph", 7, 3, 0, 0, {D(0, 0, 9, 10, 109, 50), D(92, 0, 8, 10, 100, 50), Dig(7, 118)}, 17},
      {"colour row 3", 4, 0, 0, 3, {Dig(4, 100, 30)}, 8},
      {"colour row 4 is row 0", 4, 0, 0, 4, {Dig(4, 100, 0)}, 8},
      {"the smallest int draws nothing", INT_MIN, 3, 0, 0, {}, -1},
  };
  for (const Case& c : cases) {
    const int width = G::DrawDigits(g, 100, 50, c.value, c.style, c.align, c.row);
    EXPECT_EQ(width, c.width) << c.name;
    EXPECT_EQ(Take(), c.lines) << c.name;
  }
}

TEST_F(Digits, NumberTakesLeadingGlyphBAndNumberBReservesItsTrailingGlyph) {
  EXPECT_EQ(G::DrawNumber(g, 100, 50, 12, 1, 0, 0), 16);
  EXPECT_EQ(Take(), (std::vector<std::string>{D(142, 0, 9, 10, 100, 50), Dig(2, 117), Dig(1, 109)}));
  // Right-aligned: style 0 ends its digits at x - 8 and the trailing glyph at x.
  EXPECT_EQ(G::DrawNumberB(g, 100, 50, 5, 0, 1, 0), 8);
  EXPECT_EQ(Take(), (std::vector<std::string>{Dig(5, 84), D(152, 0, 8, 10, 92, 50)}));
  // Style 1: the digits end at x - 9, the trailing glyph at x - 1.
  EXPECT_EQ(G::DrawNumberB(g, 100, 50, 5, 1, 1, 0), 8);
  EXPECT_EQ(Take(), (std::vector<std::string>{D(0, 0, 9, 10, 74, 50), Dig(5, 83), D(152, 0, 8, 10, 91, 50)}));
  EXPECT_EQ(G::DrawNumberB(g, 100, 50, 5, 0, -1, 0), 8);
  EXPECT_EQ(Take(), (std::vector<std::string>{Dig(5, 90), D(152, 0, 8, 10, 98, 50)}));
}

TEST_F(Digits, MoneyFormatsInOrderWithTheirUnitCells) {
  Language(0);
  // F4, left: sign at x, digits from x + 9, the unit right after the last digit.
  EXPECT_EQ(G::DrawMoney(g, 100, 50, 12, G::MoneyAlignLeft, 0, 0, 0, 0), 25);
  EXPECT_EQ(Take(), (std::vector<std::string>{D(92, 0, 8, 10, 100, 50), Dig(2, 117), Dig(1, 109),
                                              D(127, 0, 7, 10, 125, 50)}));
  // Centred: digits from x - 4n - 2, the unit at x + 4n; right: the unit at x.
  EXPECT_EQ(G::DrawMoney(g, 100, 50, 12, G::MoneyAlignCentre, 0, 0, 0, 0), 16);
  EXPECT_EQ(Take(), (std::vector<std::string>{Dig(2, 98), Dig(1, 90), D(127, 0, 7, 10, 108, 50)}));
  EXPECT_EQ(G::DrawMoney(g, 100, 50, 12, G::MoneyAlignRight, 0, 0, 1, 0), 16);
  EXPECT_EQ(Take(), (std::vector<std::string>{Dig(2, 92), Dig(1, 84), D(127, 0, 14, 10, 100, 50)}));
  // The unit cell's row is 10 x colourRow, unclamped, while the digits take row 0.
  G::DrawMoney(g, 100, 50, 4, G::MoneyAlignRight, 4, 0, 0, 0);
  EXPECT_EQ(Take(), (std::vector<std::string>{Dig(4, 92, 0), D(127, 40, 7, 10, 100, 50)}));
  // The placement is compared with the statics, not literals.
  G::MoneyAlignLeft = 7;
  G::DrawMoney(g, 100, 50, 4, 7, 0, 0, 0, 0);
  EXPECT_EQ(Take().front(), D(92, 0, 8, 10, 100, 50));
  G::MoneyAlignLeft = 1;
  // F2: the hundreds flag scales by 100 and moves right by shift + 10, with leading glyph B.
  EXPECT_EQ(G::DrawMoney(g, 100, 50, 1234, G::MoneyAlignRight, 0, 1, 0, 5), 48);
  std::vector<std::string> f2 = Take();
  ASSERT_EQ(f2.size(), 8u);
  EXPECT_EQ(f2[0], D(142, 0, 9, 10, 57, 50));
  EXPECT_EQ(f2[1], Dig(0, 106));
  EXPECT_EQ(f2.back(), Dig(1, 66));
  // F3 outside the base language: by 10, with the trailing glyph.
  Language(1);
  EXPECT_EQ(G::DrawMoney(g, 100, 50, 1234, G::MoneyAlignRight, 0, 0, 0, 5), 40);
  std::vector<std::string> f3 = Take();
  EXPECT_EQ(f3.front(), D(0, 0, 9, 10, 57, 50));
  EXPECT_EQ(f3.back(), D(152, 0, 8, 10, 106, 50));
  // The hundreds flag wins over the language.
  G::DrawMoney(g, 100, 50, 1, G::MoneyAlignRight, 0, 1, 0, 0);
  EXPECT_EQ(Take().front(), D(142, 0, 9, 10, 76, 50));
}

TEST_F(Digits, AlternativeFormatUnitCellAlsoForTheSmallestInt) {
  vmf::Language::PackCode = rt::String("fr");
  EXPECT_EQ(G::DrawMoney(g, 100, 50, 12, G::MoneyAlignLeft, 0, 1, 0, 0), 25);
  EXPECT_EQ(Take().back(), R("unit", 37, 54, 9, 10, 125, 50));
  const std::pair<int, int> placements[] = {{1, 99}, {2, 100}, {0, 100}};
  for (const auto& [placement, x] : placements) {
    EXPECT_EQ(G::DrawMoney(g, 100, 50, INT_MIN, placement, 0, 0, 0, 0), -1);
    EXPECT_EQ(Take(), (std::vector<std::string>{R("unit", 37, 54, 9, 10, x, 50)})) << placement;
  }
  // No loader fills the unit image: its cell draws nothing and raises nothing.
  G::MoneyUnitImage = nullptr;
  EXPECT_EQ(G::DrawMoney(g, 100, 50, 3, G::MoneyAlignRight, 0, 0, 0, 0), 8);
  EXPECT_EQ(Take().back(), "DrawRegion null 37 54 9 10 100 50");
  vmf::Language::PackCode = nullptr;
}

TEST_F(Digits, MoneyPlateLayoutsByFormatForBothKinds) {
  struct Case {
    const char* name;
    int language;  // 0 base, 1 other, 2 the alternative format
    int kind, hundreds;
    std::vector<std::string> pieces;  // panel and badge cells in order
    std::string firstValueCell;
  };
  const auto P = [](int sx, int w, int x) { return R("panel", sx, 49, w, 18, x, 20); };
  const std::string tail = R("panel", 119, 49, 5, 5, 18, 36);
  const Case cases[] = {
      {"kind 0 C", 0, 0, 0, {P(47, 57, 10), P(112, 7, 67), R("badges", 58, 24, 40, 12, 17, 23), tail}, D(65, 0, 8, 10, 52, 24)},
      {"kind 0 D", 0, 0, 1, {P(47, 57, 10), P(112, 7, 97), P(53, 60, 37), R("badges", 58, 24, 40, 12, 17, 23), tail},
       D(142, 0, 9, 10, 64, 24)},
      {"kind 0 B", 1, 0, 0, {P(47, 57, 10), P(112, 7, 105), P(53, 60, 45), tail}, D(0, 0, 9, 10, 72, 24)},
      {"kind 0 A", 2, 0, 0, {P(47, 57, 10), P(112, 7, 97), P(53, 60, 37), tail}, D(65, 0, 8, 10, 80, 24)},
      {"kind 1 C", 0, 1, 0, {P(47, 53, 10), P(79, 40, 49), R("badges", 58, 36, 40, 12, 17, 23), tail}, D(65, 0, 8, 10, 65, 24)},
      {"kind 1 D", 0, 1, 1, {P(47, 53, 10), P(79, 40, 69), P(53, 60, 16), R("badges", 58, 36, 40, 12, 17, 23), tail},
       D(142, 0, 9, 10, 67, 24)},
      {"kind 1 B: the tail moves right", 1, 1, 0,
       {P(47, 53, 10), P(79, 40, 75), P(53, 60, 22), R("panel", 119, 49, 5, 5, 23, 36)}, D(0, 0, 9, 10, 75, 24)},
      {"kind 1 A", 2, 1, 0, {P(47, 53, 10), P(79, 40, 69), P(53, 60, 16), tail}, D(65, 0, 8, 10, 85, 24)},
      // The base language is tested before the hundreds flag: B, and the value in F2.
      {"kind 0 B with the hundreds flag", 1, 0, 1, {P(47, 57, 10), P(112, 7, 105), P(53, 60, 45), tail},
       D(142, 0, 9, 10, 72, 24)},
  };
  for (const Case& c : cases) {
    Language(c.language == 1 ? 1 : 0);
    vmf::Language::PackCode = c.language == 2 ? rt::String("fr") : rt::String();
    G::DrawMoneyPlate(g, c.kind, 10, 20, 7, c.hundreds);
    std::vector<std::string> pieces;
    std::string value;
    bool caption = false;
    for (const std::string& line : Take()) {
      if (line.rfind("DrawRegion panel", 0) == 0 || line.rfind("DrawRegion badges", 0) == 0) pieces.push_back(line);
      if (line.rfind("DrawRegion digits", 0) == 0 && value.empty()) value = line;
      if (line.rfind("DrawText ", 0) == 0) caption = true;
    }
    EXPECT_EQ(pieces, c.pieces) << c.name;
    EXPECT_EQ(value, c.firstValueCell) << c.name;
    EXPECT_EQ(caption, c.language != 0) << c.name;
  }
  vmf::Language::PackCode = nullptr;
  G::DrawMoneyPlate(g, 2, 10, 20, 7, 0);
  EXPECT_TRUE(Take().empty());
}

}  // namespace
}  // namespace game_test
