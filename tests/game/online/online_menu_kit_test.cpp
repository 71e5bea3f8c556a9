// The online menu's drawing kit: the calls each box makes, pillars, gradients, numbers from the
// digit sets of the shipped pack, the pack's one load and the entry badge.
#include "game/online_scenes/online_menu_kit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/resources.h"
#include "framework/draw/draw_context.h"
#include "framework/media/resource_loader.h"
#include "framework/storage/file_storage.h"
#include "framework/text/language.h"
#include "tests/support/temp_folder.h"

namespace game {
namespace {

using K = OnlineMenuKit;
// Four opaque colours with no byte in common except the alpha, so a swapped colour argument shows
// up in the recorded text.
constexpr int32_t kA = static_cast<int32_t>(0xFF112233), kB = static_cast<int32_t>(0xFF445566),
                  kC = static_cast<int32_t>(0xFF778899), kD = static_cast<int32_t>(0xFFAABBCC);

// The sprite pack, the language and the resource folder are statics that outlive a test, so SetUp
// and TearDown put them back around each one. A test draws into g and compares the lines that
// collect in calls.
class MenuKit : public ::testing::Test {
 protected:
  void SetUp() override {
    vmf::Language::ResetForTests();
    // Index 0 gives the Japanese texts that the badge test expects.
    vmf::Language::ForcedIndex = 0;
    g = rt::New<vmf::DrawContext>(240, 240);
    // The lambda keeps a pointer to this fixture. TearDown clears it because calls is declared
    // after g and so is destroyed before it.
    g->Recorder = [this](const std::string& line) { calls.push_back(line); };
  }
  void TearDown() override {
    g->Recorder = nullptr;
    K::Sprites = nullptr;
    // One test points the loader at a temporary folder whose object is gone by the time this runs,
    // so the shipped folder is set again here.
    UseResources(std::string(VMF_BUILT_DATA_DIR) + "/resources");
    vmf::Language::ResetForTests();
  }
  // Changes the folder and resets the loader and the storage statics with it. Switch folders
  // through this helper rather than by SetFolder alone.
  static void UseResources(const std::string& folder) {
    engine::Resources::SetFolder(folder);
    vmf::ResourceLoader::ResetForTests();
    vmf::FileStorage::InitStatics();
  }
  static void LoadShippedPack() {
    UseResources(std::string(VMF_BUILT_DATA_DIR) + "/resources");
    // LoadSprites keeps a pack that is already there, so the reference is dropped first to force a
    // real load.
    K::Sprites = nullptr;
    K::LoadSprites();
    // A fatal assertion needs a void function and returns from this helper only; the calling test
    // goes on.
    ASSERT_TRUE(K::Sprites);
  }
  // The calls since the last take, colour changes left out unless asked for.
  std::vector<std::string> Take(bool colours = false) {
    std::vector<std::string> out;
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    for (const std::string& line : calls)
      if (colours || line.rfind("SetColor", 0) != 0) out.push_back(line);
    // Everything recorded is dropped, including the colour changes filtered out above, so the next
    // take starts empty.
    calls.clear();
    return out;
  }
  rt::Ref<vmf::DrawContext> g;
  std::vector<std::string> calls;
};

TEST_F(MenuKit, BoxesDrawTheirOutlinesAndFillsInOrder) {
  // DrawRect's far edges lie at x + w and y + h, while FillRect stops one short of them. The
  // framed boxes therefore pass 29 for a width of 30: the outline runs from 10 to 39, and the fill
  // of 28 from 11 covers 11 to 38. The double and triple outlines pass the full width and shrink
  // by 2 for each step inwards. The hatch starts a line every 3 pixels, each leaning 1 to the
  // right.
  struct Case {
    const char* name;
    std::function<void()> draw;
    std::vector<std::string> calls;
  } cases[] = {
      {"box", [&] { K::DrawBox(g, 10, 20, 30, 40, kA); }, {"DrawRect 10 20 30 40 FF112233"}},
      {"fill", [&] { K::FillBox(g, 10, 20, 30, 40, kA); }, {"FillRect 10 20 30 40 FF112233"}},
      {"framed", [&] { K::DrawFramedBox(g, 10, 20, 30, 40, kA, kB); },
       {"DrawRect 10 20 29 39 FF112233", "FillRect 11 21 28 38 FF445566"}},
      {"framed3", [&] { K::DrawFramedBox3(g, 10, 20, 30, 40, kA, kB, kC); },
       {"DrawRect 10 20 29 39 FF112233", "DrawRect 11 21 27 37 FF445566", "FillRect 12 22 26 36 FF778899"}},
      {"framed4", [&] { K::DrawFramedBox4(g, 10, 20, 30, 40, kA, kB, kC, kD); },
       {"DrawRect 10 20 29 39 FF112233", "DrawRect 11 21 27 37 FF445566", "DrawRect 12 22 25 35 FF778899",
        "FillRect 13 23 24 34 FFAABBCC"}},
      {"double", [&] { K::DrawDoubleOutline(g, 10, 20, 30, 40, kA, kB); },
       {"DrawRect 10 20 30 40 FF112233", "DrawRect 11 21 28 38 FF445566"}},
      {"triple", [&] { K::DrawTripleOutline(g, 10, 20, 30, 40, kA, kB, kC); },
       {"DrawRect 10 20 30 40 FF112233", "DrawRect 11 21 28 38 FF445566", "DrawRect 12 22 26 36 FF778899"}},
      {"shadow", [&] { K::DrawShadowBox(g, 10, 20, 30, 40, kA, kB, kC); },
       {"DrawRect 10 20 29 39 FF112233", "DrawLine 11 58 38 58 1 FF445566", "DrawLine 38 21 38 58 1 FF445566",
        "FillRect 11 21 27 37 FF778899"}},
      {"line", [&] { K::DrawLine(g, 1, 2, 3, 4, kA); }, {"DrawLine 1 2 3 4 1 FF112233"}},
      {"hatch", [&] { K::DrawHatch(g, 0, 5, 7, 9, kA); },
       {"DrawLine 0 5 1 9 1 FF112233", "DrawLine 3 5 4 9 1 FF112233", "DrawLine 6 5 7 9 1 FF112233"}},
      {"band", [&] { K::DrawBand(g, 10, 20, 30, 8, kA, kB); },
       {"FillRect 10 20 30 1 FF112233", "FillRect 10 21 30 6 FF445566", "FillRect 10 27 30 1 FF112233"}},
  };
  for (const Case& c : cases) {
    calls.clear();
    c.draw();
    // The whole list is compared, so an extra call or a changed order fails as well as a wrong
    // number.
    EXPECT_EQ(Take(), c.calls) << c.name;
  }
}

TEST_F(MenuKit, PillarsByHeight) {
  // Each end piece is 5 tall and the lower one starts at y + h - 5, which for height 6 is 11, one
  // row below the upper. The rows between take kB at both edges and kC inside: height 12 leaves
  // two rows, both kB, and 13 is the first with a kC row.
  struct Case {
    int32_t h;
    std::vector<std::string> calls;
  } cases[] = {
      {5, {}},
      {6, {"FillRect 0 10 20 5 FF112233", "FillRect 0 11 20 5 FF112233"}},  // the end pieces overlap
      {12,
       {"FillRect 0 10 20 5 FF112233", "FillRect 0 15 20 1 FF445566", "FillRect 0 16 20 1 FF445566",
        "FillRect 0 17 20 5 FF112233"}},
      {13,
       {"FillRect 0 10 20 5 FF112233", "FillRect 0 15 20 1 FF445566", "FillRect 0 16 20 1 FF778899",
        "FillRect 0 17 20 1 FF445566", "FillRect 0 18 20 5 FF112233"}},
  };
  for (const Case& c : cases) {
    calls.clear();
    K::DrawPillar(g, 0, 10, 20, c.h, kA, kB, kC);
    EXPECT_EQ(Take(), c.calls) << c.h;
  }
}

TEST_F(MenuKit, GradientBands) {
  // Bands are 4 tall, and the colour step is the difference divided by height / 4 + 1. Height 6
  // gives 90 / 2 = 45, or 2D. Phase 6 skips one whole band and 2 rows of the next, so the bands
  // are 2, 4 and 2 tall and the colours 30, 60 and 90.
  struct Case {
    int32_t phase, height;
    std::vector<std::string> calls;
  } cases[] = {
      // height 8: three steps of 30, two bands
      {0, 8, {"FillRect 5 10 50 4 FF000000", "FillRect 5 14 50 4 FF1E1E1E"}},
      // the last band is cut at the bottom
      {0, 6, {"FillRect 5 10 50 4 FF000000", "FillRect 5 14 50 2 FF2D2D2D"}},
      // phase 6: one step in, the first band 2 tall
      {6, 8, {"FillRect 5 10 50 2 FF1E1E1E", "FillRect 5 12 50 4 FF3C3C3C", "FillRect 5 16 50 2 FF5A5A5A"}},
      {0, 0, {}},
  };
  for (const Case& c : cases) {
    calls.clear();
    K::DrawGradient(g, 5, 10, c.phase, 50, c.height, 0, 0, 0, 90, 90, 90);
    EXPECT_EQ(Take(), c.calls) << c.phase << " " << c.height;
  }
  calls.clear();
  // Here the width is zero and the height is not; nothing may be drawn.
  K::DrawGradient(g, 5, 10, 0, 0, 8, 0, 0, 0, 90, 90, 90);
  EXPECT_TRUE(Take().empty());
  // Channels past the range are clamped.
  K::DrawGradient(g, 0, 0, 40, 1, 4, 250, 10, 0, 400, -200, 0);
  // Two steps make red rise by 75 and green fall by 105 a band. Phase 40 is ten bands in, so red
  // reaches 1000 and green -1040, which become 255 and 0.
  EXPECT_EQ(Take(), (std::vector<std::string>{"FillRect 0 0 1 4 FFFF0000"}));
}

// The shipped pack is read as the menu reads it: the file's bytes of storage kind 3 into a pack.
TEST_F(MenuKit, TheShippedPackLoadsOnceAndAFailedLoadIsTriedAgain) {
  vmf_test::TempFolder empty("vmf_online_menu");
  UseResources(empty.path().string());
  K::Sprites = nullptr;
  // With no pack in the folder the load leaves the reference null, and a later call can still
  // succeed.
  K::LoadSprites();
  EXPECT_FALSE(K::Sprites);
  LoadShippedPack();
  const rt::Ref<vmf::SpritePack> loaded = K::Sprites;
  K::LoadSprites();
  // Compares references, not contents: the second call must leave the very same pack in place.
  EXPECT_TRUE(K::Sprites == loaded);
  const struct {
    int32_t set, frames;
  } sets[] = {{0, 1}, {1, 3}, {2, 1}, {3, 1}, {4, 4}, {5, 1}, {7, 8}, {8, 6}, {9, 6},
              {11, 6}, {12, 6}, {13, 6}, {15, 6}, {16, 8}, {17, 46}, {18, 1}};
  for (const auto& s : sets) {
    // Stops the test before the next line dereferences a missing set.
    ASSERT_TRUE(loaded->GetSet(s.set)) << s.set;
    EXPECT_EQ(loaded->GetSet(s.set)->GetLoopLength(), s.frames) << s.set;
  }
}

TEST_F(MenuKit, SpriteNumbersAnchorAndSign) {
  LoadShippedPack();
  // Set 17: 8 x 11 digits, frame d at (8 d, 0) of the sheet, the minus frame at (80, 0).
  auto digit = [](int32_t sx, int32_t x, int32_t y) {
    return "DrawRegion image " + std::to_string(sx) + " 0 8 11 " + std::to_string(x) + " " + std::to_string(y);
  };
  // With spacing 1, 123 is 3 * 8 + 2 * 1 = 26 wide, as no spacing follows the last digit.
  // Right-anchored it starts at 100 - 26 = 74, centred at 100 - 13 = 87. Vertically, bottom is 50
  // - 11 = 39 and middle 50 - 5 = 45, the half rounded down.
  struct Case {
    int32_t value, spacing, anchor;
    std::vector<std::string> calls;
  } cases[] = {
      {0, 0, 1, {digit(0, 100, 50)}},
      {123, 1, 4, {digit(8, 74, 50), digit(16, 83, 50), digit(24, 92, 50)}},   // ends at x: starts 26 left
      {123, 1, 6, {digit(8, 87, 50), digit(16, 96, 50), digit(24, 105, 50)}},  // centre wins over right
      {45, 0, 0x40, {digit(32, 100, 39), digit(40, 108, 39)}},                 // bottom
      {45, 0, 0x60, {digit(32, 100, 45), digit(40, 108, 45)}},                 // middle wins over bottom
      {-7, 0, 1, {digit(80, 100, 50), digit(56, 108, 50)}},                    // the set's own minus frame
  };
  for (const Case& c : cases) {
    calls.clear();
    K::DrawSpriteNumber(g, 17, c.value, 100, 50, c.spacing, c.anchor);
    std::vector<std::string> regions;
    for (const std::string& line : Take())
      if (line.rfind("DrawRegion", 0) == 0) regions.push_back(line);
    EXPECT_EQ(regions, c.calls) << c.value << " " << c.anchor;
  }
  // A set shorter than the minus frame: the minus is drawn as text, white under black, two steps
  // wide (set 16's frame 0 part is 16 wide).
  calls.clear();
  // The set has 8 frames, so it can draw the 7 but has no frame 10 for the minus.
  K::DrawSpriteNumber(g, 16, -7, 100, 50, 0, 1);
  std::vector<std::string> texts;
  // Colour changes are kept here because their order matters: white goes down first, one pixel
  // right and below, and black over it. The digit's own region is left out.
  for (const std::string& line : Take(true))
    if (line.rfind("DrawString", 0) == 0 || line.rfind("SetColor", 0) == 0) texts.push_back(line);
  EXPECT_EQ(texts, (std::vector<std::string>{"SetColor FFFFFFFF", "DrawString - 101 51 FFFFFFFF", "SetColor FF000000",
                                             "DrawString - 100 50 FF000000"}));
}

TEST_F(MenuKit, TheBadgeNeedsThePackAndAnEntry) {
  K::Sprites = nullptr;
  UseResources(std::string(VMF_BUILT_DATA_DIR) + "/resources");
  // A null entry gives a null rectangle and draws nothing, yet the pack is still loaded.
  EXPECT_EQ(K::DrawEntryBadge(g, 120, 40, nullptr), nullptr);
  EXPECT_TRUE(K::Sprites);  // the badge loads the pack
  const std::vector<std::string> none = Take();
  EXPECT_TRUE(none.empty());

  // 125 minutes are 2 hours and 5 minutes, shown as 2:5 with no leading zero.
  const BadgeEntry entry{"ミナ", 125};
  const std::array<int32_t, 4>* rect = K::DrawEntryBadge(g, 120, 40, &entry);
  ASSERT_NE(rect, nullptr);
  // Left, top, width and height: the badge is centred on x, so 120 - 150 / 2 = 45. The outline
  // below is drawn with 148 and 51, two less each way.
  EXPECT_EQ(*rect, (std::array<int32_t, 4>{45, 40, 150, 53}));
  std::vector<std::string> lines;
  // The DrawString prefix also lets DrawStringAnchored through; fills are not compared.
  for (const std::string& line : Take())
    if (line.rfind("DrawString", 0) == 0 || line.rfind("DrawRect", 0) == 0 || line.rfind("DrawRegion", 0) == 0)
      lines.push_back(line);
  // Both set 1 lines name the same source region, so only their x, 49 or 174, tells them apart.
  // Their y is the standing line less the height, 90 - 10 = 80.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "DrawRect 45 40 148 51 FF5C3268",
                       "DrawStringAnchored ミナのタウン 2 120 44 FFFFFFFF",
                       "DrawStringAnchored プレイ時間 2:5 2 120 60 FFFFFFFF",
                       "DrawRegion image 58 12 10 10 49 80",   // set 1 frame 2, mirrored, standing on (49, 90)
                       "DrawRegion image 58 12 10 10 174 80",  // set 1 frame 1 on (174, 90)
                       "DrawRegion image 0 12 24 24 87 29",    // set 0 frame 0
                   }));
}

}  // namespace
}  // namespace game
