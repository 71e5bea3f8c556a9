/*
 * Checks the art tool from table text to pixels. Palettes and layouts are parsed from strings in
 * the tests, DrawSheet turns a parsed sheet into an RGBA image, and the tests read single pixels
 * or count covered ones. Bad input is expected to throw DataError with a message that names the
 * table line or the fault. Where a test checks where something is drawn, it uses positions worked
 * out from the cell's place and size.
 */
#include "tools/art/art.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_folder.h"

namespace vmf_tools::art {
namespace {

const char* kPalette =
    "name\trgb\tnote\n"
    "grass\t#6fae4a\t\nplaster\t#e6dcc6\t\ntile_red\t#c4503c\t\nglass\t#7ab4d8\t\nwindow_lit\t#f6e08a\t\n";

Palette TestPalette() { return Palette::Parse(kPalette, "palette.tsv"); }

std::vector<Sheet> Layout(const std::string& rows) {
  return ParseLayout(ParseTsv("layout.tsv", "sheet\tcell\tx\ty\tw\th\tcols\trows\trecipe\targs\n" + rows));
}

// Counts pixels with any alpha at all, so a faint pixel weighs as much as a solid one. The
// rectangle is not clipped and has to lie inside the image.
int Covered(const engine::RgbaImage& img, int x0, int y0, int w, int h) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) n += img.At(x, y)[3] != 0;
  return n;
}

TEST(ArtPalette, BadRowsNameTheirLine) {
  const struct {
    const char* rows;
    const char* message;
  } cases[] = {
      {"grass\t#12345\t\n", "palette.tsv:2: colour \"#12345\" is not #RRGGBB"},
      {"grass\t#12345g\t\n", "is not #RRGGBB"},
      {"grass\t#123456\t\ngrass\t#654321\t\n", "palette.tsv:3: colour \"grass\" given twice"},
      {"\t#123456\t\n", "a colour needs a name"},
  };
  for (const auto& c : cases) {
    try {
      Palette::Parse(std::string("name\trgb\tnote\n") + c.rows, "palette.tsv");
      // Reached when Parse accepts the bad row. An exception of another type is not caught here
      // and fails the whole test.
      ADD_FAILURE() << c.rows;
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(TestPalette().Get("nothing"), DataError);
  // Get also takes a literal #RRGGBB in place of a name, with hex digits in either case.
  const Rgb hex = TestPalette().Get("#0a0B0c");
  // Packing the channels as r * 65536 + g * 256 + b lets one comparison cover all three.
  EXPECT_EQ(hex.r * 65536 + hex.g * 256 + hex.b, 0x0A0B0C);
}

TEST(ArtPalette, ShadesStepLighterAndDarker) {
  const Rgb base{100, 120, 140};
  const Rgb lit = Palette::Shade(base, 1), dark = Palette::Shade(base, -1);
  EXPECT_GT(lit.r + lit.g + lit.b, base.r + base.g + base.b);
  EXPECT_LT(dark.r + dark.g + dark.b, base.r + base.g + base.b);
  // Steps add up: two steps down at once must give the same colour as one step down taken twice.
  const Rgb darker = Palette::Shade(base, -2), again = Palette::Shade(dark, -1);
  EXPECT_EQ(darker.r * 65536 + darker.g * 256 + darker.b, again.r * 65536 + again.g * 256 + again.b);
}

TEST(ArtLayout, BadRowsAreRefusedWithTheirLine) {
  const struct {
    const char* rows;
    const char* message;
  } cases[] = {
      {"s\tc\t0\t0\t60\t29\t1\t1\tnothing\t\n", "layout.tsv:2: unknown recipe \"nothing\""},
      {"s\tc\t0\t0\t60\t29\t1\t1\tground\tc\n", "argument \"c\" is not key=value"},
      {"s\tc\t0\t0\t0\t29\t1\t1\tground\t\n", "out of range"},
      {"s\tc\t-1\t0\t6\t29\t1\t1\tground\t\n", "out of range"},
      {"s\tc\t0\t0\t60\tq\t1\t1\tground\t\n", "column h: \"q\" is not a number"},
      {"s\tc\t0\t0\t60\t29\t1\t1\tground\t\ns\tc\t0\t0\t60\t29\t1\t1\tground\t\n", "layout.tsv:3: cell \"c\" given twice"},
      {"\tc\t0\t0\t60\t29\t1\t1\tground\t\n", "needs a sheet and a cell name"},
  };
  for (const auto& c : cases) {
    try {
      Layout(c.rows);
      ADD_FAILURE() << c.rows;
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(ArtLayout, SheetsReachAsFarAsTheirCellsAndRepeatsSubstitute) {
  // Sheet "a" has two rows with another sheet's row between them, and both must land in one sheet.
  // Its grid ends at 3 * 16 = 48 by 2 * 16 = 32 and the other cell at 60 + 10 = 70 by 40 + 10 =
  // 50, so it is 70 x 50. Empty cols and rows count as 1, which makes "b" 10 + 60 = 70 by 5 + 29 =
  // 34.
  const auto sheets = Layout(
      "a\tgrid\t0\t0\t16\t16\t3\t2\tfill\tc=grass\n"
      "b\tone\t10\t5\t60\t29\t\t\tground\t\n"
      "a\tmore\t60\t40\t10\t10\t1\t1\tfill\tc=plaster\n");
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].name, "a");
  EXPECT_EQ(sheets[0].width, 70);
  EXPECT_EQ(sheets[0].height, 50);
  EXPECT_EQ(sheets[1].width, 70);
  EXPECT_EQ(sheets[1].height, 34);
  // $c, $r and $i reach the recipe: glyph index $c draws the digits 0, 1, 2 side by side.
  const auto digits = Layout("d\tdigits\t0\t0\t8\t10\t3\t1\tglyph\tchars=012 index=$c c=plaster\n");
  const engine::RgbaImage img = DrawSheet(digits[0], TestPalette(), "");
  EXPECT_NE(Covered(img, 0, 0, 8, 10), Covered(img, 8, 0, 8, 10));  // 0 and 1 differ
  // Four columns make $c reach 3, past the last index 2 of "012". The layout still parses; the
  // error comes when the cell is drawn.
  const auto bad = Layout("d\tdigits\t0\t0\t8\t10\t4\t1\tglyph\tchars=012 index=$c\n");
  EXPECT_THROW(DrawSheet(bad[0], TestPalette(), ""), DataError);
}

TEST(ArtDraw, EveryRecipeDrawsAndTheSameSourceGivesTheSamePixels) {
  Palette palette = Palette::Parse(
      std::string(kPalette) +
          "water\t#3f86c8\t\nroad\t#8c8c88\t\nleaf\t#4c9a3c\t\nbark\t#7a5234\t\nflower\t#f07080\t\nstone\t#9a9a94\t\n"
          "shirt\t#d05a48\t\ncloth_dark\t#3c4252\t\nskin\t#f2c8a0\t\nhair_dark\t#3a2a22\t\neye\t#20202a\t\n"
          "paint_red\t#d8483c\t\ntyre\t#2a2a30\t\nsail\t#f4f0e4\t\nframe\t#6a84b8\t\npanel\t#20304c\t\nink\t#f4f4f0\t\n"
          "gold\t#f0c040\t\nwhite\t#ffffff\t\ncursor\t#f8f070\t\nglow\t#fff0a0\t\ngauge\t#70d070\t\n"
          "panel_dark\t#141c2c\t\ndust\t#d8d0c0\t\nsky\t#9ccff0\t\n",
      "palette.tsv");
  // The list comes from the tool itself, so a newly added recipe is tested too. It then has to
  // draw with the colours of this palette.
  for (const std::string& recipe : RecipeNames()) {
    // Left out because the loop asks every recipe for at least one covered pixel.
    if (recipe == "size" || recipe == "clear") continue;
    const auto sheets = Layout("s\tc\t0\t0\t60\t44\t1\t1\t" + recipe + "\tlift=1010\n");
    const engine::RgbaImage a = DrawSheet(sheets[0], palette, ""), b = DrawSheet(sheets[0], palette, "");
    EXPECT_GT(Covered(a, 0, 0, 60, 44), 0) << recipe;
    EXPECT_EQ(a.pixels, b.pixels) << recipe;
  }
  // The seed changes the picture; the cell's name seeds it too.
  const auto one = Layout("s\tc\t0\t0\t60\t29\t1\t1\tground\tc=grass\n");
  const auto two = Layout("s\tc\t0\t0\t60\t29\t1\t1\tground\tc=grass seed=7\n");
  EXPECT_NE(DrawSheet(one[0], palette, "").pixels, DrawSheet(two[0], palette, "").pixels);
}

TEST(ArtDraw, GroundIsADiamondAndBuildingsAreOutlinedOneShadeDarker) {
  const Palette palette = TestPalette();
  const auto ground = Layout("s\tc\t0\t0\t60\t29\t1\t1\tground\tc=grass\n");
  const engine::RgbaImage g = DrawSheet(ground[0], palette, "");
  // In a 60 x 29 cell the diamond's middle row is 14 and its middle column is about 30. Opposite
  // corners must be clear, while pixels just inside the left and top points must be covered.
  EXPECT_EQ(g.At(0, 0)[3], 0);
  EXPECT_EQ(g.At(59, 28)[3], 0);
  EXPECT_NE(g.At(30, 14)[3], 0);
  EXPECT_NE(g.At(1, 14)[3], 0);
  EXPECT_NE(g.At(30, 1)[3], 0);
  // The left foot corner of a building is an outline pixel of its lit wall: one step darker.
  const auto house = Layout("s\tc\t0\t0\t60\t60\t1\t1\tbuilding\twall=plaster roof=tile_red style=flat\n");
  const engine::RgbaImage h = DrawSheet(house[0], palette, "");
  const Rgb edge = Palette::Shade(palette.Get("plaster"), -1);
  // 60 - 15 = 45 is the middle row of a 29-row diamond standing on the bottom edge (rows 31 to
  // 59). Two rows above it, at x = 0, is the wall's left edge.
  const uint8_t* p = h.At(0, 60 - 15 - 2);
  EXPECT_EQ(p[0] * 65536 + p[1] * 256 + p[2], edge.r * 65536 + edge.g * 256 + edge.b);
}

// Cells packed over an earlier, larger one: "clear" empties its rectangle and a tint with "clear"
// keeps only its diamond, so the picture does not carry the backdrop in its corners.
TEST(ArtDraw, ClearedCellsDropWhatAnEarlierCellDrewThere) {
  const Palette palette = TestPalette();
  const auto sheets = Layout(
      "s\tback\t0\t0\t40\t20\t1\t1\tfill\tc=plaster\n"
      "s\troom\t0\t0\t10\t20\t1\t1\tclear\t\n"
      "s\ttile\t20\t0\t11\t9\t1\t1\ttint\tc=grass alpha=255 clear=1\n"
      "s\tkept\t20\t10\t11\t9\t1\t1\ttint\tc=grass alpha=255\n");
  const engine::RgbaImage img = DrawSheet(sheets[0], palette, "");
  EXPECT_EQ(Covered(img, 0, 0, 10, 20), 0);
  // All 10 * 20 = 200 pixels beside the cleared cell are still there, so clearing stops at the
  // cell's own edge.
  EXPECT_EQ(Covered(img, 10, 0, 10, 20), 200);
  EXPECT_EQ(img.At(20, 0)[3], 0);    // a corner of the cleared tile
  EXPECT_NE(img.At(25, 4)[3], 0);    // its diamond
  EXPECT_NE(img.At(20, 10)[3], 0);   // the plain tint leaves the backdrop in its corner
}

// The map's sprite sheets are drawn in depth order through cut-outs: a texel neither clear nor
// solid puts its sheet before the others, where its quads' depth hides the sprites behind it.
// Ground kinds cover the tile under them, which the ground pass leaves empty.
TEST(ArtDraw, MapSpritePicturesAreCutOutsAndGroundKindsCoverTheirTile) {
  const Palette palette = Palette::Parse(std::string(kPalette) +
                                             "leaf\t#4c9a3c\t\nbark\t#7a5234\t\nstone\t#9a9a94\t\nflower\t#f07080\t\n",
                                         "palette.tsv");
  for (const char* row : {"decor\tpart=patch c=grass", "glow\tc=leaf frame=1", "tree\tc=leaf on=grass", "bush\tc=leaf bloom=flower on=grass",
                          "rock\tc=stone on=grass"}) {
    const auto sheets = Layout(std::string("s\tc\t0\t0\t60\t50\t1\t1\t") + row + "\n");
    const engine::RgbaImage img = DrawSheet(sheets[0], palette, "");
    int partial = 0;
    // Counts alpha from 1 to 254; a cut-out has just 0 and 255.
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 60; ++x) partial += img.At(x, y)[3] != 0 && img.At(x, y)[3] != 255;
    EXPECT_EQ(partial, 0) << row;
    // Rows without "on=" draw no ground, so the tile checks below do not apply to them.
    if (std::string(row).find("on=") == std::string::npos) continue;
    // The tile's diamond fills the bottom 29 rows: its left, right and bottom points, not the cell's corners.
    EXPECT_EQ(img.At(2, 35)[3], 255) << row;
    EXPECT_EQ(img.At(57, 35)[3], 255) << row;
    EXPECT_EQ(img.At(30, 48)[3], 255) << row;
    // In a 50-row cell the diamond takes rows 21 to 49 with its middle at 35. These two pixels lie
    // in the corners of that 29-row band, outside the diamond.
    EXPECT_EQ(img.At(0, 49)[3], 0) << row;
    EXPECT_EQ(img.At(59, 21)[3], 0) << row;
  }
}

TEST(ArtDraw, APngNamedAfterTheCellReplacesIt) {
  vmf_test::TempFolder folder("vmf_art");
  engine::RgbaImage png(4, 2);
  // Pixels are four bytes each in RGBA order. All 4 * 2 = 8 of them become opaque with red 200,
  // which tells them from the palette's grass, whose red is 0x6f = 111.
  for (int i = 0; i < 8; ++i) png.pixels[static_cast<size_t>(i * 4 + 3)] = 255, png.pixels[static_cast<size_t>(i * 4)] = 200;
  // The file name is made of sheet name, cell name and extension, which is how the drawing finds
  // the picture for cell "hand" of sheet "s".
  engine::WritePngFile((folder.path() / "s.hand.png").string(), png);
  // One picture stands for the whole repeated grid: 2 columns of 2 pixels by 1 row of 2 need a 4 x
  // 2 picture. Placed at (2, 1), its last pixel falls on (5, 2).
  const auto sheets = Layout("s\thand\t2\t1\t2\t2\t2\t1\tfill\tc=grass\ns\tother\t0\t4\t2\t2\t1\t1\tfill\tc=grass\n");
  const engine::RgbaImage img = DrawSheet(sheets[0], TestPalette(), folder.path().string());
  EXPECT_EQ(img.At(2, 1)[0], 200);
  EXPECT_EQ(img.At(5, 2)[0], 200);
  EXPECT_NE(img.At(0, 4)[0], 200);  // other cells stay generated
  // A 3 x 2 cell does not match the 4 x 2 picture, which must be an error and not a crop or a
  // stretch.
  const auto wrong = Layout("s\thand\t0\t0\t3\t2\t1\t1\tfill\tc=grass\n");
  EXPECT_THROW(DrawSheet(wrong[0], TestPalette(), folder.path().string()), DataError);
}

}  // namespace
}  // namespace vmf_tools::art
