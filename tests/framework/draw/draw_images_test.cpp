// Images and regions drawn through the real path onto the screen, checked pixel by pixel.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "framework/app/config.h"
#include "framework/draw/matrix3.h"
#include "framework/media/pixel_image.h"
#include "framework/media/texture_atlas.h"
#include "tools/part_table_encoder/part_table_encoder.h"
#include "tests/framework/draw/draw_fixture.h"

namespace vmf::testing {
namespace {

using ImageDraw = DrawTest;

// 4 x 4 opaque image whose pixel (x, y) has red 40 x + 1 and green 40 y + 1.
rt::Ref<PixelImage> Ramp() {
  auto img = PixelImage::CreateEmpty(4, 4, 5, 0);
  rt::Array<int32_t> px(16);
  for (int32_t i = 0; i < 16; ++i) px[i] = static_cast<int32_t>(0xFF000000u | (40u * (i % 4) + 1) << 16 | (40u * (i / 4) + 1) << 8);
  img->SetPixelsArgb(0, 0, 4, 4, px, 0);
  return img;
}

uint32_t At(int32_t x, int32_t y) { return 0xFF000000u | (40u * x + 1) << 16 | (40u * y + 1) << 8; }

constexpr uint32_t kBack = 0xFF202020u;

TEST_F(ImageDraw, WholeImagesRegionsAndCrops) {
  struct Probe {
    int32_t x, y;
    uint32_t expected;
  };
  struct Case {
    const char* name;
    std::function<void(DrawContext&, const rt::Ref<PixelImage>&)> draw;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"own size", [](DrawContext& g, const rt::Ref<PixelImage>& i) { g.DrawImage(i, 10, 10); },
       {{10, 10, At(0, 0)}, {13, 13, At(3, 3)}, {13, 10, At(3, 0)}, {14, 10, kBack}, {10, 14, kBack}}},
      {"logical size",
       [](DrawContext& g, const rt::Ref<PixelImage>& i) {
         i->SetLogicalSize(8, 8);
         g.DrawImage(i, 10, 10);
       },
       {{11, 11, At(0, 0)}, {17, 17, At(3, 3)}, {18, 10, kBack}}},
      // A region over the image's edge is cut to the image: its part inside lands where it would.
      {"negative source x", [](DrawContext& g, const rt::Ref<PixelImage>& i) { g.DrawRegion(i, -2, 0, 4, 4, 20, 0); },
       {{20, 0, kBack}, {21, 0, kBack}, {22, 0, At(0, 0)}, {23, 0, At(1, 0)}, {24, 0, kBack}}},
      {"source past the bottom", [](DrawContext& g, const rt::Ref<PixelImage>& i) { g.DrawRegion(i, 0, 2, 1, 4, 40, 0); },
       {{40, 0, At(0, 2)}, {40, 1, At(0, 3)}, {40, 2, kBack}}},
      {"source wholly outside", [](DrawContext& g, const rt::Ref<PixelImage>& i) { g.DrawRegion(i, 0, -6, 2, 4, 44, 0); },
       {{44, 0, kBack}, {45, 3, kBack}}},
      {"mirrored cut", [](DrawContext& g, const rt::Ref<PixelImage>& i) {
         g.SetFlags(1);
         g.DrawRegion(i, -2, 0, 4, 1, 50, 0);
         g.SetFlags(0);
       },
       {{50, 0, At(1, 0)}, {51, 0, At(0, 0)}, {52, 0, kBack}, {53, 0, kBack}}},
      {"scaled", [](DrawContext& g, const rt::Ref<PixelImage>& i) { g.DrawRegionScaled(i, 2, 1, 2, 2, 0, 0, 8, 8); },
       {{0, 0, At(2, 1)}, {7, 7, At(3, 2)}, {4, 0, At(3, 1)}}},
      // The current colour does not tint images.
      {"untinted",
       [](DrawContext& g, const rt::Ref<PixelImage>& i) {
         g.SetColor(static_cast<int32_t>(0xFF0000FFu));
         g.DrawRegion(i, 1, 1, 1, 1, 30, 30);
       },
       {{30, 30, At(1, 1)}}},
      // Horizontal crop of a 4-unit region at x = 10 to [11, 13): texels 1 and 2, or mirrored 1 and 2.
      {"crop",
       [](DrawContext& g, const rt::Ref<PixelImage>& i) {
         g.CropRect = {11, std::nanf(""), 2, std::nanf("")};
         g.DrawRegion(i, 0, 0, 4, 1, 10, 0);
       },
       {{10, 0, kBack}, {11, 0, At(1, 0)}, {12, 0, At(2, 0)}, {13, 0, kBack}}},
      {"vertical crop",
       [](DrawContext& g, const rt::Ref<PixelImage>& i) {
         g.CropRect = {std::nanf(""), 2, std::nanf(""), 1};
         g.DrawRegion(i, 0, 0, 1, 4, 0, 0);
       },
       {{0, 1, kBack}, {0, 2, At(0, 2)}, {0, 3, kBack}}},
      // Everything cropped away: nothing.
      {"empty crop",
       [](DrawContext& g, const rt::Ref<PixelImage>& i) {
         g.CropRect = {40, std::nanf(""), 2, std::nanf("")};
         g.DrawRegion(i, 0, 0, 4, 4, 0, 0);
       },
       {{0, 0, kBack}, {3, 3, kBack}}},
      // Mirrored horizontally about the region's centre.
      {"flag 1",
       [](DrawContext& g, const rt::Ref<PixelImage>& i) {
         g.SetFlags(1);
         g.DrawRegion(i, 0, 0, 4, 1, 0, 0);
         g.SetFlags(0);
       },
       {{0, 0, At(3, 0)}, {3, 0, At(0, 0)}}},
      {"null image", [](DrawContext& g, const rt::Ref<PixelImage>&) { g.DrawImage(rt::Ref<PixelImage>(), 0, 0); },
       {{0, 0, kBack}}},
  };
  for (const Case& c : cases) {
    for (bool batched : {false, true}) {
      auto g = Screen();
      if (batched) g->Flush(true);
      c.draw(*g, Ramp());
      if (batched) g->EndFrame(false);
      for (const Probe& p : c.probes)
        EXPECT_EQ(Pixel(p.x, p.y), p.expected) << c.name << (batched ? " batched" : "") << " at " << p.x << "," << p.y;
    }
  }
}


// A context scaled to 200 % (a pixel-art screen at twice its logical size) draws every region,
// mirrored ones too, where the unscaled context draws it, both coordinates doubled; also inside a
// translation pushed by the caller.
TEST_F(ImageDraw, MirroredRegionsUnderAScaleLandWhereTheUnscaledOnesDoTimesTheScale) {
  struct Case {
    const char* name;
    int32_t flags;
    bool pushed;
  };
  const Case cases[] = {{"plain", 0, false},      {"mirrored x", 1, false},        {"mirrored y", 2, false},
                        {"mirrored both", 3, false}, {"mirrored x, pushed", 1, true}, {"plain, pushed", 0, true}};
  for (const Case& c : cases) {
    for (bool batched : {false, true}) {
      auto draw = [&](float scale) {
        auto g = Screen();
        if (batched) g->Flush(true);
        g->SetScale(scale);
        if (c.pushed) g->PushMatrix(Matrix3::SharedTranslation(3, 2));
        g->SetFlags(c.flags);
        g->DrawRegion(Ramp(), 0, 0, 4, 4, 5, 6);
        g->SetFlags(0);
        if (c.pushed) g->PopMatrix();
        g->SetScale(100);
        if (batched) g->EndFrame(false);
        return Frame();
      };
      const engine::RgbaImage one = draw(100), two = draw(200);
      for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x)
          ASSERT_EQ(two.Argb(x, y), one.Argb(x / 2, y / 2))
              << c.name << (batched ? " batched" : "") << " at " << x << "," << y;
    }
  }
}
TEST_F(ImageDraw, RepeatWrapsTheTexture) {
  auto g = Screen();
  auto img = Ramp();
  g->DrawImageRepeat(img, 2, 0, 8, 1);
  EXPECT_EQ(img->GetTexture()->wrapMode(), engine::TextureWrapMode::Repeat);
  for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(Pixel(x, 0), At((x + 2) % 4, 0)) << x;
}

// Grey of one ramp texel: the mean of its channels in every channel.
uint32_t GreyAt(int32_t x, int32_t y) {
  const uint32_t m = ((40u * x + 1) + (40u * y + 1)) / 3;
  return 0xFF000000u | m << 16 | m << 8 | m;
}

TEST_F(ImageDraw, AtlasRegionsDrawTheImagesPixels) {
  auto atlas = TextureAtlas::Create(0, 32, 32, -1, -1);
  auto filler = PixelImage::CreateEmpty(5, 3, 5, 0);
  filler->Fill(static_cast<int32_t>(0xFFFFFFFFu));
  auto img = Ramp();
  filler->SetAtlasIndex(0), img->SetAtlasIndex(0);
  atlas->GetOrAdd(filler);
  ASSERT_TRUE(atlas->GetOrAdd(img)->IsValid());
  ASSERT_NE(atlas->GetRegion(img)->x, 0);
  for (bool batched : {false, true}) {
    SCOPED_TRACE(batched);
    auto g = Screen();
    if (batched) g->Flush(true);
    g->DrawImage(img, 10, 10);
    g->DrawRegion(img, 2, 1, 2, 2, 30, 30);
    if (batched) g->EndFrame(false);
    EXPECT_EQ(Pixel(10, 10), At(0, 0));
    EXPECT_EQ(Pixel(13, 13), At(3, 3));
    EXPECT_EQ(Pixel(14, 10), kBack);
    EXPECT_EQ(Pixel(30, 30), At(2, 1));
    EXPECT_EQ(Pixel(31, 31), At(3, 2));
    EXPECT_EQ(Pixel(32, 30), kBack);
  }
  atlas->Destroy();
}

TEST_F(ImageDraw, TiledImagesOnTheirGridAndThroughKeyedRows) {
  using vmf_tools::PartRecord;
  // Grid: two 2 x 2 cells. Cell 0 shows the owner's texels (2, 2)-(3, 3); cell 1 holds a 1-pixel
  // wide part at x 1 of the cell from texel (0, 0) of the other image.
  vmf_tools::GridTable grid;
  grid.cellWidth = grid.cellHeight = 2;
  grid.columns = 2, grid.rows = 1;
  grid.cells = {{{PartRecord{-1, 0, 0, 2, 2, 2, 2}}}, {{PartRecord{0, 1, 0, 0, 0, 1, 2}}}};
  auto other = Ramp();
  auto tiled = Ramp();
  tiled->ReadPartTable(rt::Array<uint8_t>::FromVector(vmf_tools::EncodeGrid(grid)),
                       rt::Array<rt::Ref<PixelImage>>{other});
  // Keyed: the region (0, 0, 4, 4) is drawn from two parts; other regions draw nothing.
  std::vector<vmf_tools::KeyedRow> rows(1);
  rows[0].key = {0, 0, 4, 4};
  rows[0].parts = {PartRecord{-1, 0, 0, 2, 0, 2, 2}, PartRecord{-1, 2, 2, 0, 0, 2, 2}};
  auto keyed = Ramp();
  keyed->ReadPartTable(rt::Array<uint8_t>::FromVector(vmf_tools::EncodeKeyed(rows)), nullptr);
  // A part naming an image the table was not given draws nothing, like an empty cell.
  vmf_tools::GridTable stray;
  stray.cellWidth = stray.cellHeight = 2;
  stray.columns = stray.rows = 1;
  stray.cells = {{{PartRecord{3, 0, 0, 0, 0, 2, 2}}}};
  auto strayImage = Ramp();
  strayImage->ReadPartTable(rt::Array<uint8_t>::FromVector(vmf_tools::EncodeGrid(stray)),
                            rt::Array<rt::Ref<PixelImage>>{other});

  for (bool batched : {false, true}) {
    SCOPED_TRACE(batched);
    auto g = Screen();
    if (batched) g->Flush(true);
    g->DrawImage(tiled, 0, 0);
    g->DrawRegion(tiled, 2, 0, 2, 2, 10, 0);  // cell 1 alone
    g->DrawRegion(keyed, 0, 0, 4, 4, 20, 0);
    g->DrawRegion(keyed, 0, 0, 2, 2, 30, 0);  // matches no row
    g->DrawImage(strayImage, 40, 0);
    g->CropRect = {21, std::nanf(""), 1, std::nanf("")};  // crops are ignored for keyed tables
    g->DrawRegion(keyed, 0, 0, 4, 4, 20, 10);
    g->CropRect = {std::nanf(""), std::nanf(""), std::nanf(""), std::nanf("")};
    if (batched) g->EndFrame(false);
    const struct {
      int32_t x, y;
      uint32_t expected;
    } probes[] = {
        {0, 0, At(2, 2)}, {1, 1, At(3, 3)}, {2, 0, kBack}, {3, 0, At(0, 0)}, {3, 1, At(0, 1)}, {4, 0, kBack},
        {10, 0, kBack},   {11, 1, At(0, 1)}, {20, 0, At(2, 0)}, {21, 1, At(3, 1)}, {22, 0, kBack},
        {22, 2, At(0, 0)}, {23, 3, At(1, 1)}, {20, 2, kBack}, {30, 0, kBack}, {31, 1, kBack},
        {21, 10, At(3, 0)}, {20, 10, At(2, 0)}, {23, 13, At(1, 1)}, {40, 0, kBack}, {41, 1, kBack},
    };
    for (const auto& p : probes) EXPECT_EQ(Pixel(p.x, p.y), p.expected) << p.x << "," << p.y;
  }
}

TEST_F(ImageDraw, GreyDrawingMakesOneCopyPerRegion) {
  auto img = Ramp();
  const int32_t before = DrawContext::GreyCopies;
  auto g = Screen();
  g->SetColorFilter(3, 0);
  g->DrawRegion(img, 1, 1, 2, 2, 0, 0);
  g->DrawRegion(img, 1, 1, 2, 2, 10, 0);
  EXPECT_EQ(DrawContext::GreyCopies, before + 1);
  g->DrawRegion(img, 0, 0, 2, 2, 20, 0);
  EXPECT_EQ(DrawContext::GreyCopies, before + 2);
  g->SetColorFilter(0, 0);
  EXPECT_EQ(Pixel(0, 0), GreyAt(1, 1));
  EXPECT_EQ(Pixel(11, 1), GreyAt(2, 2));
  EXPECT_EQ(Pixel(21, 0), GreyAt(1, 0));
}

TEST_F(ImageDraw, PieSectors) {
  auto img = PixelImage::CreateEmpty(16, 16, 5, 0);
  img->Fill(static_cast<int32_t>(0xFFFFFFFFu));
  const uint32_t white = 0xFFFFFFFFu;
  struct Case {
    float start, sweep;
    std::vector<std::pair<int32_t, int32_t>> drawn, empty;  // points relative to the image
  } cases[] = {
      {0, 90, {{12, 3}, {14, 1}}, {{3, 3}, {3, 12}, {12, 12}}},     // top right
      {0, -90, {{12, 12}, {14, 14}}, {{12, 3}, {3, 3}, {3, 12}}},  // 270 to 360: bottom right
      {45, 180, {{3, 3}, {2, 12}, {1, 8}}, {{14, 14}, {12, 4}}},  // above the anti-diagonal
      {0, 360, {{1, 1}, {14, 14}, {1, 14}, {14, 1}}, {}},
      {0, 0.05f, {}, {{12, 3}, {3, 3}, {8, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sweep);
    auto g = Screen();
    g->DrawImagePie(img, 20, 10, c.start, c.sweep);
    for (auto [x, y] : c.drawn) EXPECT_EQ(Pixel(20 + x, 10 + y), white) << x << "," << y;
    for (auto [x, y] : c.empty) EXPECT_EQ(Pixel(20 + x, 10 + y), kBack) << x << "," << y;
  }
}

TEST(PieFillOrder, AnglesAscendWithNaNLastAndEqualAnglesKeepTheirOrder) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float p, q;
    int32_t result;
  } cases[] = {{1, 2, -1}, {2, 1, 1}, {5, 5, 0}, {nan, 3, 1}, {3, nan, -1}, {nan, nan, 0}, {-0.0f, 0.0f, 0}};
  for (const auto& c : cases) {
    rt::Array<float> p(3), q(3);
    p[2] = c.p, q[2] = c.q;
    EXPECT_EQ(DrawContext::AngleComparer(p, q), c.result) << c.p << " " << c.q;
  }
  EXPECT_EQ(&DrawContext::GetAngleComparer(), &DrawContext::GetAngleComparer());
  // (30, NaN, -10, 30), tagged by their place, and a fifth point past the count left alone.
  const float angles[] = {30, nan, -10, 30, -50};
  rt::Array<rt::Array<float>> points(5);
  for (int32_t i = 0; i < 5; ++i) {
    points[i] = rt::Array<float>(5);
    points[i][0] = static_cast<float>(i);
    points[i][2] = angles[i];
  }
  DrawContext::SortFanPoints(points, 4);
  std::vector<int32_t> order;
  for (int32_t i = 0; i < 5; ++i) order.push_back(static_cast<int32_t>(points[i][0]));
  EXPECT_EQ(order, (std::vector<int32_t>{2, 0, 3, 1, 4}));
}

TEST_F(ImageDraw, StatisticsCountEachQuadAndEachTextureOncePerFrame) {
  const bool count = Config::CountDraws;
  Config::CountDraws = true;
  Config::StatImageDraws = Config::StatDrawnPixels = Config::StatUsedTexturePixels = 0;
  Config::DrawFrame = 77;
  auto img = Ramp();
  auto g = Screen();
  g->DrawImage(img, 0, 0);
  g->DrawRegion(img, 0, 0, 2, 2, 10, 0);
  EXPECT_EQ(Config::StatImageDraws, 2);
  EXPECT_EQ(Config::StatDrawnPixels, 16 + 4);
  EXPECT_EQ(Config::StatUsedTexturePixels, 16);
  Config::DrawFrame = 78;
  g->DrawImage(img, 0, 0);
  EXPECT_EQ(Config::StatImageDraws, 3);
  EXPECT_EQ(Config::StatUsedTexturePixels, 32);
  Config::CountDraws = count;
  Config::DrawFrame = 0;
}


// The immediate screen hands opaque quads to the GUI drawing; a pushed matrix and the batched
// screen take the passes. All three must leave the same pixels.
TEST_F(ImageDraw, GuiFastPathAndPassPathGiveTheSamePixels) {
  auto img = Ramp();
  auto draw = [&](DrawContext& g) {
    g.DrawImage(img, 3, 5);
    g.DrawRegionScaled(img, 1, 0, 3, 4, 20, 2, 9, 13);
    img->SetLogicalSize(8, 8);
    g.DrawRegion(img, 2, 2, 6, 6, 40, 30);
    img->SetLogicalSize(0, 0);
  };
  enum Path { kGui, kMatrix, kBatched };
  std::vector<engine::RgbaImage> frames;
  for (Path path : {kGui, kMatrix, kBatched}) {
    SCOPED_TRACE(path);
    auto g = Screen();
    engine::DrawLog::Clear();
    engine::DrawLog::enabled = true;
    const Matrix3 identity;
    if (path == kMatrix) g->PushMatrix(&identity);
    if (path == kBatched) g->Flush(true);
    draw(*g);
    if (path == kBatched) g->EndFrame(false);
    if (path == kMatrix) g->PopMatrix();
    engine::DrawLog::enabled = false;
    size_t gui = 0, passes = 0;
    for (const auto& e : engine::DrawLog::Entries())
      if (e.kind == engine::DrawLogEntry::Texture)
        ++gui;
      else if (e.minX > 1 || e.maxX < kW - 1)  // the batched frame's own clears span the screen
        ++passes;
    EXPECT_EQ(gui, path == kGui ? 3u : 0u);
    EXPECT_EQ(passes == 0, path == kGui);
    frames.push_back(Frame());
  }
  for (size_t i = 1; i < frames.size(); ++i)
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x)
        ASSERT_EQ(frames[i].Argb(x, y), frames[0].Argb(x, y)) << "path " << i << " at " << x << "," << y;
}

// A change of state between quads of one run, and the changes every reuse test makes.
struct StateChange {
  const char* name;
  std::function<void(DrawContext&)> change;
};
std::vector<StateChange> StateChanges(std::vector<StateChange> more) {
  std::vector<StateChange> all = {
      {"nothing", [](DrawContext&) {}},
      {"two-pass blend", [](DrawContext& g) { g.SetBlend(1, 100, 100); }},
      {"filter", [](DrawContext& g) { g.SetColorFilter(2, static_cast<int32_t>(0xFF80FF40u)); }},
      {"queue offset", [](DrawContext& g) { g.SetRenderQueueOffset(5); }},
  };
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

// A run of quads from one texture reuses what the first worked out, from one source rectangle
// or from several; any change of state between them must give what a fresh context draws.
TEST_F(ImageDraw, RunsOfOneRegionReuseTheirPassesUntilTheStateChanges) {
  auto img = Ramp();
  const auto cases = StateChanges({
      // The same texture and region, now of another transparency kind.
      {"translucent pixels",
       [&](DrawContext&) {
         img->Fill(static_cast<int32_t>(0x80FF0000u));
         img->SetOpacityClass(-1);
       }},
  });
  const bool count = Config::CountDraws;
  Config::CountDraws = true;
  // Quad i of a run reads the first region, or the two in turn (both 3 x 2 texels).
  const int32_t regions[2][2] = {{1, 1}, {0, 2}};
  for (const bool alternate : {false, true})
    for (const StateChange& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (alternate ? ", two regions" : ", one region"));
      auto draw = [&](DrawContext& g, int32_t i, float y) {
        const int32_t* r = regions[alternate ? i % 2 : 0];
        g.DrawRegion(img, r[0], r[1], 3, 2, 4.0f + 6.0f * i, y);
      };
      auto frame = [&](bool run) {
        img = Ramp();
        auto g = Screen();
        g->Flush(true);
        Config::StatImageDraws = Config::StatDrawnPixels = 0;
        if (run)
          for (int32_t i = 0; i < 4; ++i) draw(*g, i, 4);
        c.change(*g);
        for (int32_t i = 0; i < 4; ++i) draw(*g, i, 20);
        g->EndFrame(false);
        EXPECT_EQ(Config::StatImageDraws, run ? 8 : 4);
        EXPECT_EQ(Config::StatDrawnPixels, (run ? 8 : 4) * 6);
        return Frame();
      };
      const engine::RgbaImage fresh = frame(false), after = frame(true);
      for (int32_t y = 16; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) ASSERT_EQ(after.Argb(x, y), fresh.Argb(x, y)) << x << "," << y;
      // The run itself: every quad of the run drawn, the same as the first from its region; the
      // texels where the change leaves them (the batch is drawn after the change).
      const bool texels = std::string(c.name) != "translucent pixels";
      for (int32_t i = 0; i < 4; ++i) {
        const int32_t* r = regions[alternate ? i % 2 : 0];
        const int32_t first = alternate ? i % 2 : 0;
        for (int32_t y = 0; y < 2; ++y)
          for (int32_t x = 0; x < 3; ++x) {
            const uint32_t got = after.Argb(4 + 6 * i + x, 4 + y);
            EXPECT_EQ(got, after.Argb(4 + 6 * first + x, 4 + y)) << i << ": " << x << "," << y;
            if (texels) {
              EXPECT_EQ(got, At(r[0] + x, r[1] + y)) << i << ": " << x << "," << y;
            }
          }
      }
      EXPECT_NE(after.Argb(4, 4), kBack);
    }
  Config::CountDraws = count;
}


// Images of one atlas, opaque, translucent, cut-out and mixed in an uneven turn: each kind's
// passes come back when the kind does, until the state changes; the batches must hold what images
// that look everything up again get.
TEST_F(ImageDraw, AtlasKindsInTurnGiveWhatFreshLookUpsGive) {
  auto atlas = TextureAtlas::Create(0, 32, 32, -1, -1);
  auto opaque = Ramp();
  auto translucent = PixelImage::CreateEmpty(3, 5, 5, -1);
  translucent->Fill(static_cast<int32_t>(0x80FF4020u));
  auto cutOut = PixelImage::CreateEmpty(4, 4, 5, -1);
  cutOut->Fill(static_cast<int32_t>(0xFF20A040u));
  cutOut->FillRect(0, 0, 2, 4, 0);
  auto mixed = PixelImage::CreateEmpty(4, 3, 5, -1);
  mixed->Fill(static_cast<int32_t>(0xFF4080C0u));
  mixed->FillRect(2, 0, 2, 3, static_cast<int32_t>(0x80C08040u));
  const rt::Ref<PixelImage> images[] = {opaque, translucent, cutOut, mixed};
  for (const auto& image : images) {
    image->SetAtlasIndex(0);
    ASSERT_TRUE(atlas->GetOrAdd(image)->IsValid());
  }
  // Which image each draw takes: kinds come back after one, two and three others.
  const int32_t turn[12] = {0, 1, 0, 2, 3, 1, 0, 3, 2, 2, 1, 3};
  const auto cases = StateChanges({
      {"material sweep", [](DrawContext&) { MaterialCache::Instance()->Sweep(); }},
  });
  for (const StateChange& c : cases) {
    SCOPED_TRACE(c.name);
    // fresh: every image looks its passes up again (setting no effect marks the state changed).
    auto frame = [&](bool fresh) {
      auto g = Screen();
      g->Flush(true);
      auto draw = [&](int32_t i) {
        if (fresh) g->SetEffect(nullptr);
        g->DrawImage(images[turn[i]], static_cast<float>(2 + 7 * (i % 8)), static_cast<float>(2 + 8 * (i / 8)));
      };
      for (int32_t i = 0; i < 5; ++i) draw(i);
      c.change(*g);
      for (int32_t i = 5; i < 12; ++i) draw(i);
      auto held = BatchContents(*g);
      g->EndFrame(false);
      return std::make_pair(held, Frame());
    };
    const auto fresh = frame(true), reused = frame(false);
    EXPECT_GE(fresh.first.first.size(), 3u);
    ExpectSameFrame(reused, fresh);
  }
  atlas->Destroy();
}

}  // namespace
}  // namespace vmf::testing
