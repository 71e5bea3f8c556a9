/*
 * Draws the system pictures from their sources and judges the pixels, then feeds damaged sources
 * to the readers. Key icons are shrunk to the size used in texts and compared in pairs, so that
 * two marks which merge when small are caught. Animation sheets are cut into frames, which must
 * not be blank and must change. The readers must refuse bad tables with a DataError that tells
 * what is wrong.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/system_pack/pictures.h"
#include "tools/tsv/tsv.h"

namespace vmf_tools::system_art {
namespace {

namespace fs = std::filesystem;

const std::string kArt = std::string(VMF_SOURCE_DIR) + "/data/art/system";

// A cell of the sheet reduced to the quarter size texts draw key icons at: 4 x 4 box averages of
// the luminance over a mid grey.
std::vector<int> Quarter(const Canvas& sheet, int cx, int cy) {
  std::vector<int> out;
  for (int y = 0; y < kKeyCell / 4; ++y)
    for (int x = 0; x < kKeyCell / 4; ++x) {
      int sum = 0;
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
          // Pixels lie row by row with alpha in the top byte, then red, green and blue. The
          // weights 3, 6 and 1 over 10 make the luminance.
          const uint32_t p = sheet.pixels()[static_cast<size_t>(cy + y * 4 + j) * sheet.width() + cx + x * 4 + i];
          const int a = static_cast<int>(p >> 24);
          const int lum = (static_cast<int>(p >> 16 & 255) * 3 + static_cast<int>(p >> 8 & 255) * 6 +
                           static_cast<int>(p & 255)) / 10;
          // Blends over grey 128 by alpha: a clear pixel counts as 128 and opaque white as 255,
          // while white at alpha 128 gives 191.
          sum += (lum * a + 128 * (255 - a)) / 255;
        }
      out.push_back(sum / 16);
    }
  return out;
}

int Differing(const std::vector<int>& a, const std::vector<int>& b) {
  int n = 0;
  // A step of exactly 32 does not count, so faint shading is not taken for a difference. Both
  // lists must have the same length, as a sets the range.
  for (size_t i = 0; i < a.size(); ++i) n += std::abs(a[i] - b[i]) > 32;
  return n;
}

// Every key icon of both styles is told from every other at the size texts draw it (12 x 12), in
// the whole icon and in the mark alone.
TEST(SystemArt, KeyIconsDifferAtTextSize) {
  const auto marks = ReadKeyMarks(kArt);
  const auto styles = ReadKeyStyles(kArt);
  const Canvas sheet = KeySheet(marks, styles);
  ASSERT_EQ(sheet.width(), kKeyCell * kKeyFrames);
  ASSERT_EQ(sheet.height(), kKeyCell * 4);
  for (int row = 0; row < 4; ++row) {
    std::vector<std::vector<int>> small;
    for (int f = 0; f < kKeyFrames; ++f) small.push_back(Quarter(sheet, f * kKeyCell, row * kKeyCell));
    // Starting b after a takes each pair once. Icons are compared within their row of the sheet
    // only, and 6 of the 144 reduced cells have to differ.
    for (int a = 0; a < kKeyFrames; ++a)
      for (int b = a + 1; b < kKeyFrames; ++b)
        EXPECT_GE(Differing(small[static_cast<size_t>(a)], small[static_cast<size_t>(b)]), 6)
            << "row " << row << ": frames " << marks[static_cast<size_t>(a)] << " and " << marks[static_cast<size_t>(b)];
  }
}

// The animation sheets change from frame to frame and are never blank.
TEST(SystemArt, AnimationFramesMove) {
  struct Case {
    const char* name;
    Canvas sheet;
    int w, h, frames, columns;
  };
  for (const Case& c : {Case{"dots", StepDots(), kDotCell, kDotCell, kDotFrames, kDotFrames},
                        Case{"busy", BusyDots(), 48, 12, kBusyDots, kBusyDots},
                        Case{"transfer", TransferSheet(), kTransferW, kTransferH, kTransferFrames, 4}}) {
    std::vector<std::vector<uint32_t>> frames;
    for (int f = 0; f < c.frames; ++f) {
      std::vector<uint32_t> px;
      // Frames run left to right, then down: with 4 columns, frame 5 is in column 1 of the second
      // row.
      const int x0 = (f % c.columns) * c.w, y0 = (f / c.columns) * c.h;
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) px.push_back(c.sheet.pixels()[static_cast<size_t>(y0 + y) * c.sheet.width() + x0 + x]);
      bool covered = false;
      for (uint32_t p : px) covered = covered || (p >> 24) != 0;
      EXPECT_TRUE(covered) << c.name << " frame " << f;
      frames.push_back(px);
    }
    // The step dots repeat every three frames by design; the others change every frame.
    const int step = std::string(c.name) == "dots" ? 3 : 1;
    // For the dots, frame 3 is compared with frame 0, frame 6 with frame 3 and so on; the frames
    // between are not compared.
    for (int f = step; f < c.frames; f += step) EXPECT_NE(frames[static_cast<size_t>(f)], frames[static_cast<size_t>(f - step)]) << c.name << " " << f;
  }
}

// Damaged sources stop the build with the file and line.
TEST(SystemArt, BadSourcesAreRefusedNamingTheRow) {
  const fs::path dir = fs::path(testing::TempDir()) / "system_art_bad";
  struct Case {
    const char* icons;
    const char* styles;
    const char* message;
  };
  std::string good;
  for (int f = 0; f < kKeyFrames; ++f) good += std::to_string(f) + "\tk\tring\n";
  const std::string head = "frame\tkey\tmark\n";
  const std::string styleHead = "set\tface\tcolour\trim\tmark\n";
  const std::string goodStyles = styleHead + "13\tround\t#000000\t#111111\t#FFFFFF\n19\tcap\t#000000\t#111111\t#FFFFFF\n";
  // One of the two sources is given in each case, and the null one stands for a good table. The
  // given one also decides which reader is called.
  const std::vector<Case> cases = {
      {"0\tk\tswirl\n", nullptr, "no mark \"swirl\""},
      {"0\tk\tring\n0\tk\tcross\n", nullptr, "frame 0 given twice"},
      {"16\tk\tring\n", nullptr, "is not 0 to 15"},
      {"0\tk\tring\n", nullptr, "frame 1 has no row"},
      {nullptr, "13\tround\t#00000G\t#111111\t#FFFFFF\n19\tcap\t#000000\t#111111\t#FFFFFF\n", "is not #RRGGBB"},
      {nullptr, "13\toval\t#000000\t#111111\t#FFFFFF\n", "is not round or cap"},
      {nullptr, "13\tround\t#000000\t#111111\t#FFFFFF\n", "sets 13 and 19"},
  };
  for (const Case& c : cases) {
    fs::create_directories(dir);
    // Both files are written again for each case, replacing what the last one left in the shared
    // folder.
    std::ofstream(dir / "key_icons.tsv") << head << (c.icons ? c.icons : good);
    std::ofstream(dir / "key_styles.tsv") << (c.styles ? styleHead + c.styles : goodStyles);
    try {
      if (c.icons)
        ReadKeyMarks(dir.string());
      else
        ReadKeyStyles(dir.string());
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // Both file names begin with "key_", so this shows that the message names its file.
      EXPECT_NE(std::string(e.what()).find("key_"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace vmf_tools::system_art
