// Glyph numbers and sprite parts of the application object, read from the drawing context's call
// log: glyph places under every anchor, both forms of the minus, parts drawn from their own set's
// images with the overrides of the region form, and the paging arrows of the window layout.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "framework/media/sprite_pack.h"
#include "game/app/app_manager.h"
#include "game/app/game_screen_base.h"
#include "game/app/screen_manager.h"
#include "tests/game/support/draw_kit_record.h"
#include "tools/archive_writer/archive_writer.h"
#include "tools/sprite_set_writer/sprite_set_writer.h"

namespace game {
namespace {

// One layer of keys, one per listed frame.
std::vector<uint8_t> SetBytes(int32_t frameCount, const std::vector<vmf_tools::SpriteKey>& keys) {
  vmf_tools::SpriteSetWriter w;
  w.frameCount = frameCount;
  w.AddLayer().keys = keys;
  return w.Build();
}

// A glyph font of 6 x 8 cells: frame f is the cell at 6f of image 0; the digits 0-9 and, with
// 46 frames, the minus at 45.
std::vector<uint8_t> Font(int32_t frameCount) {
  std::vector<vmf_tools::SpriteKey> keys;
  for (int32_t f = 0; f < frameCount; ++f) {
    if (f > 9 && f != 45) continue;
    vmf_tools::SpriteKey k;
    k.frame = f, k.kind = 0, k.sx = 6 * f, k.w = 6, k.h = 8;
    keys.push_back(k);
  }
  return SetBytes(frameCount, keys);
}

// A pack of the sets, its images named tag0, tag1, ...
rt::Ref<vmf::SpritePack> Pack(const std::vector<std::vector<uint8_t>>& sets, const std::string& tag) {
  vmf_tools::ArchiveWriter w;
  std::string list;
  for (size_t i = 0; i < sets.size(); ++i) list += "s" + std::to_string(i) + ".spr\n";
  w.Add("sprites.lst", list);
  for (size_t i = 0; i < sets.size(); ++i)
    w.Add(vmf_tools::ArchiveEntry{"s" + std::to_string(i) + ".spr", sets[i], false, std::nullopt, 0, std::nullopt});
  auto pack = rt::New<vmf::SpritePack>();
  pack->Load(rt::ByteArray::FromVector(w.Build()));
  rt::Array<rt::Ref<vmf::PixelImage>> images(2);
  for (int32_t i = 0; i < images.Length(); ++i) {
    images[i] = rt::New<vmf::PixelImage>(0, 0);
    images[i]->SetTag(rt::String::FromUtf8(tag + std::to_string(i)));
  }
  pack->set_Images(images);
  return pack;
}

std::string Cell(int32_t frame, int32_t x, int32_t y) {
  return "DrawRegion glyph0 " + std::to_string(6 * frame) + " 0 6 8 " + std::to_string(x) + " " + std::to_string(y);
}

class GlyphDraw : public game_test::DrawKitRecord {
 protected:
  void SetUp() override {
    DrawKitRecord::SetUp();
    // Font 0 has no minus frame; font 3 is the glyph font with one.
    App().GlyphPack = Pack({Font(10), Font(10), Font(10), Font(46)}, "glyph");
  }
  std::vector<std::string> Drawn() {
    std::vector<std::string> out;
    for (const std::string& c : Take())
      if (c.rfind("DrawRegion", 0) == 0 || c.rfind("DrawStringAnchored", 0) == 0) out.push_back(c);
    return out;
  }
};

TEST_F(GlyphDraw, NumbersArePlacedByTheirAnchorWithEitherMinus) {
  struct Case {
    const char* name;
    int32_t font;
    const char* prefix;
    int64_t value;
    const char* suffix;
    int32_t spacing, anchor;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"left top", 3, "", 42, "", 0, 1, {Cell(4, 100, 50), Cell(2, 106, 50)}},
      {"spacing between glyphs", 3, "", 42, "", 2, 1, {Cell(4, 100, 50), Cell(2, 108, 50)}},
      {"right: the minus frame", 3, "", -7, "", 1, 4, {Cell(45, 87, 50), Cell(7, 94, 50)}},
      {"centred, truncated half", 3, "", 123, "", 1, 2, {Cell(1, 90, 50), Cell(2, 97, 50), Cell(3, 104, 50)}},
      {"middle", 3, "", 5, "", 0, 0x20, {Cell(5, 100, 46)}},
      {"bottom", 3, "", 5, "", 0, 0x40, {Cell(5, 100, 42)}},
      {"prefix, its space and suffix", 3, "1 ", 9, "0", 0, 1,
       {Cell(1, 100, 50), Cell(9, 112, 50), Cell(0, 118, 50)}},
      {"no minus frame: a shadowed text minus", 0, "", -3, "", 0, 1,
       {"DrawStringAnchored - 17 101 51 FFFFFFFF", "DrawStringAnchored - 17 100 50 FF000000", Cell(3, 106, 50)}},
      {"the most negative value", 3, "", INT64_MIN, "", 0, 1, {}},
  };
  for (const Case& c : cases) {
    App().DrawSpriteNumber(g, c.font, c.prefix, c.value, c.suffix, 100, 50, c.spacing, c.anchor);
    std::vector<std::string> lines = Drawn();
    if (c.value == INT64_MIN) {
      // 20 glyphs: the minus, then 9223372036854775808 digit by digit.
      ASSERT_EQ(lines.size(), 20u) << c.name;
      EXPECT_EQ(lines[0], Cell(45, 100, 50));
      EXPECT_EQ(lines[1], Cell(9, 106, 50));
      EXPECT_EQ(lines[19], Cell(8, 214, 50));
      continue;
    }
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

std::string Part(const std::string& image, int sx, int sy, int sw, int sh, int x, int y, int w, int h) {
  return "DrawRegionScaled " + image + " " + std::to_string(sx) + " " + std::to_string(sy) + " " + std::to_string(sw) +
         " " + std::to_string(sh) + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
         std::to_string(h);
}

TEST_F(GlyphDraw, PartsComeFromTheirOwnSetsImagesWithTheOverrides) {
  // Frame 0 of a set of another pack: three layers, the middle one a primitive (no image).
  vmf_tools::SpriteSetWriter w;
  vmf_tools::SpriteKey a, b, c;
  a.kind = 1, a.sx = 2, a.sy = 3, a.w = 4, a.h = 5, a.x = 6, a.y = 7;
  b.kind = -2, b.w = b.h = 3;
  c.kind = 0, c.sx = 10, c.sy = 11, c.w = 12, c.h = 13, c.x = 14, c.y = 15;
  for (const auto& k : {a, b, c}) w.AddLayer().keys = {k};
  App().ResourcePack2 = Pack({w.Build()}, "other");
  const rt::Ref<vmf::SpriteSet> set = App().ResourcePack2->GetSet(0);
  struct Case {
    const char* name;
    std::function<void()> draw;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"own sizes",
       [&] { App().DrawSpriteParts(g, 100, 50, set, 0, -1, -1); },
       {Part("other1", 2, 3, 4, 5, 106, 57, 4, 5), Part("other0", 10, 11, 12, 13, 114, 65, 12, 13)}},
      {"given sizes",
       [&] { App().DrawSpriteParts(g, 100, 50, set, 0, 20, 30); },
       {Part("other1", 2, 3, 4, 5, 106, 57, 20, 30), Part("other0", 10, 11, 12, 13, 114, 65, 20, 30)}},
      {"source overrides for every part",
       [&] { App().DrawSpritePartsRegion(g, 100, 50, -1, 9, set, 0, 1, -1, 8, -1); },
       {Part("other1", 1, 3, 8, 5, 106, 57, 4, 9), Part("other0", 1, 11, 8, 13, 114, 65, 12, 9)}},
      {"one part", [&] { App().DrawFramePart(g, 100, 50, -1, -1, set, 0, 2, -1, 0, -1, -1); },
       {Part("other0", 10, 0, 12, 13, 114, 65, 12, 13)}},
      {"a part without an image", [&] { App().DrawFramePart(g, 100, 50, -1, -1, set, 0, 1, -1, -1, -1, -1); }, {}},
  };
  for (const Case& k : cases) {
    k.draw();
    EXPECT_EQ(Drawn(), k.lines) << k.name;
  }
}

TEST_F(GlyphDraw, PagingArrowsBobBesideTheWindowOfTheTopSceneOnly) {
  using S = GameScreenBase;
  auto screen = rt::New<S>(7);
  ScreenManager* stack = ScreenManager::Instance();
  stack->Push(screen);
  screen->DrawCount = 7;  // bob 1
  // A window 100 x 160: arrows at y (240 - 160) / 2 + 8 = 48, frame 3 left, frame 1 right.
  struct Case {
    const char* name;
    int32_t flags, pageCount;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"two pages: both arrows", 0, 2, {Cell(3, 84, 48), Cell(1, 151, 48)}},
      {"one page: none", 0, 1, {}},
      {"left by its flag", S::ArrowLeft, -1, {Cell(3, 84, 48)}},
      {"right by its flag", S::ArrowRight, 0, {Cell(1, 151, 48)}},
  };
  for (const Case& c : cases) {
    screen->LayoutPagedWindow(g, 100, 160, "t", 0, 0, 0, c.flags, 0, c.pageCount);
    EXPECT_EQ(Drawn(), c.lines) << c.name;
  }
  screen->DrawCount = 19;  // bob 3: each arrow two pixels further out
  screen->LayoutPagedWindow(g, 100, 160, "t", 0, 0, 0, 0, 0, 2);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{Cell(3, 82, 48), Cell(1, 153, 48)}));
  // Under another scene the layout is made and nothing is drawn.
  stack->Push(rt::New<S>(8));
  const rt::Array<int32_t> l = screen->LayoutPagedWindow(g, 100, 160, "t", 0, 0, 0, 0, 0, 2);
  EXPECT_EQ(l[S::LayoutLeft], 70);
  EXPECT_TRUE(Drawn().empty());
  stack->FinishAll();
  for (int32_t i = 0; i < 4 && stack->get_Count() > 0; ++i) stack->ProcessLifecycle();
}

}  // namespace
}  // namespace game
