// Lines, outlines, filled arcs and triangles: coverage read from the screen, tessellation read from
// the engine's draw log, counts from the shape counter.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/config.h"
#include "framework/draw/material_cache.h"
#include "framework/draw/sprite_batch.h"
#include "tests/framework/draw/draw_fixture.h"

namespace vmf::testing {
namespace {

constexpr uint32_t kBack = 0xFF202020u, kRed = 0xFFFF0000u;

class Shapes : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    savedCount = Config::CountDraws;
    Config::CountDraws = true;
    Config::StatShapeDraws = 0;
  }
  void TearDown() override {
    Config::CountDraws = savedCount;
    DrawTest::TearDown();
  }
  rt::Ref<DrawContext> Red() {
    auto g = Screen();
    g->SetColor(static_cast<int32_t>(kRed));
    return g;
  }
  // Rows [y0, y1] of column x that are red, as a bit string top-down.
  static std::string Column(int32_t x, int32_t y0, int32_t y1) {
    auto img = Frame();
    std::string s;
    for (int32_t y = y0; y <= y1; ++y) s += img.Argb(x, y) == kRed ? '#' : '.';
    return s;
  }
  static int32_t RedCount() {
    auto img = Frame();
    int32_t n = 0;
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) n += img.Argb(x, y) == kRed;
    return n;
  }
  bool savedCount = false;
};

TEST_F(Shapes, AxisLinesOfWidthOneAreSignedFills) {
  struct Case {
    float x1, y1, x2, y2;
    int32_t minX, maxX, minY, maxY;  // the red box, inclusive; minX > maxX for none
  } cases[] = {
      {10, 5, 20, 5, 10, 20, 5, 5},   // rightwards: FillRect(10, 5, 11, 1)
      {20, 5, 10, 5, 11, 19, 5, 5},   // leftwards: FillRect(20, 5, -9, 1) reaches back to 11
      {3, 3, 3, 3, 3, 3, 3, 3},       // a single unit
      {7, 2, 7, 9, 7, 7, 2, 9},       // downwards
  };
  for (const auto& c : cases) {
    auto g = Red();
    Config::StatShapeDraws = 0;
    g->DrawLine(c.x1, c.y1, c.x2, c.y2, 1);
    EXPECT_EQ(Config::StatShapeDraws, 1) << c.x1 << "," << c.x2;
    int32_t n = 0;
    auto img = Frame();
    for (int32_t y = 0; y < kH; ++y) {
      for (int32_t x = 0; x < kW; ++x) {
        const bool in = x >= c.minX && x <= c.maxX && y >= c.minY && y <= c.maxY;
        if (img.Argb(x, y) == kRed) ++n;
        if (in) {
          EXPECT_EQ(img.Argb(x, y), kRed) << x << "," << y;
        }
      }
    }
    EXPECT_EQ(n, (c.maxX - c.minX + 1) * (c.maxY - c.minY + 1)) << c.x1 << "," << c.x2;
  }
}

TEST_F(Shapes, BandsLieOnTheSideOfTheNormal) {
  // A rightward line's normal points up: width 1 lies above it, 2 spans one unit each side, 3 puts
  // the extra unit above. A slight slant takes the quad path.
  struct Case {
    float width;
    const char* column;  // rows 6..13 of column 20
  } cases[] = {{1, "...#...."}, {2, "...##..."}, {3, "..###..."}};
  for (const auto& c : cases) {
    auto g = Red();
    g->DrawLine(0, 10, 60, 10.001f, c.width);
    EXPECT_EQ(Column(20, 6, 13), c.column) << c.width;
  }
  // Zero length, width 2: four coinciding vertices, nothing covered, still drawn and counted.
  auto g = Red();
  engine::DrawLog::enabled = true;
  engine::DrawLog::Clear();
  Config::StatShapeDraws = 0;
  g->DrawLine(3, 3, 3, 3, 2);
  EXPECT_EQ(Config::StatShapeDraws, 1);
  ASSERT_FALSE(engine::DrawLog::Entries().empty());
  EXPECT_EQ(engine::DrawLog::Entries().back().vertexCount, 4);
  EXPECT_EQ(RedCount(), 0);
}

TEST_F(Shapes, OutlineFormsCoverTheSameRing) {
  auto expectRing = [&](const char* form) {
    auto img = Frame();
    for (int32_t y = 0; y <= 6; ++y)
      for (int32_t x = 0; x <= 11; ++x) {
        const bool edge = (x == 0 || x == 9 || y == 0 || y == 4) && x <= 9 && y <= 4;
        EXPECT_EQ(img.Argb(x + 1, y + 1) == kRed, edge) << form << " " << x << "," << y;
      }
  };
  auto g = Red();
  g->DrawRect(1, 1, 9, 4);
  expectRing("DrawRect");
  g = Red();
  g->DrawRectInclusive(1, 1, 10, 5);
  expectRing("DrawRectInclusive");
  g = Red();
  g->DrawRectCorners(1, 1, 11, 6);
  expectRing("DrawRectCorners");
  EXPECT_EQ(Config::StatShapeDraws, 3);
}

TEST_F(Shapes, BatchedOutlineUsesTheSharedIndexList) {
  auto g = Red();
  g->Batched = true;
  g->DrawRect(2, 2, 5, 5);
  g->FlushBatched(false);
  // The 24-index list paints the same ring as the immediate quads.
  EXPECT_EQ(Column(2, 1, 8), ".######.");
  EXPECT_EQ(Column(4, 1, 8), ".#....#.");
}

TEST_F(Shapes, ColourFormsRestoreTheColour) {
  auto g = Screen();
  g->SetColor(0x11223344);
  g->DrawLine(0, 0, 5, 0, 1, static_cast<int32_t>(kRed));
  g->DrawRect(0, 2, 3, 3, static_cast<int32_t>(kRed));
  g->FillRect(10, 10, 2, 2, static_cast<int32_t>(kRed));
  g->FillRectCorners(20, 20, 22, 22, static_cast<int32_t>(kRed));
  g->FillArc(30, 0, 10, 10, 0, 360, static_cast<int32_t>(kRed));
  g->FillRoundRect(40, 20, 10, 10, 2, static_cast<int32_t>(kRed));
  g->FillTriangle(0, 30, 10, 30, 0, 40, static_cast<int32_t>(kRed));
  EXPECT_EQ(g->GetColor(), 0x11223344);
  EXPECT_EQ(Pixel(3, 0), kRed);
  EXPECT_EQ(Pixel(21, 21), kRed);
  EXPECT_EQ(Pixel(35, 5), kRed);
  // FillRectCorners(2, 2, 2, 8) has width 0.
  auto h = Red();
  h->FillRectCorners(2, 2, 2, 8);
  EXPECT_EQ(RedCount(), 0);
}

TEST_F(Shapes, ArcTessellation) {
  struct Case {
    float start, sweep;
    int32_t triangles;
  } cases[] = {
      {0, 90, 11},      // 0, 16, 24 .. 88, 90
      {0, 360, 44},     // a full disc
      {0, 720, 44},     // the sweep is clamped
      {90, -90, 11},    // turned around: the same sector as (0, 90)
      {450, 90, 11},    // starts at 90
      {-30, 60, 7},     // 330 to 390: 344, 352 .. 384, 390
      {0, 0, 0},
      {0, std::nanf(""), 0},
  };
  for (const auto& c : cases) {
    auto g = Red();
    engine::DrawLog::enabled = true;
    engine::DrawLog::Clear();
    Config::StatShapeDraws = 0;
    g->FillArc(0, 0, 20, 10, c.start, c.sweep);
    ASSERT_FALSE(engine::DrawLog::Entries().empty()) << c.start << " " << c.sweep;
    EXPECT_EQ(engine::DrawLog::Entries().back().vertexCount, 3 * c.triangles) << c.start << " " << c.sweep;
    EXPECT_EQ(Config::StatShapeDraws, 1);
  }
  // The quarter (0, 90) lies in the upper right of the box; (90, -90) covers the same pixels.
  auto g = Red();
  g->FillArc(0, 0, 40, 40, 0, 90);
  const int32_t quarter = RedCount();
  EXPECT_EQ(Pixel(30, 10), kRed);
  EXPECT_NE(Pixel(10, 10), kRed);
  EXPECT_NE(Pixel(30, 30), kRed);
  g = Red();
  g->FillArc(0, 0, 40, 40, 90, -90);
  EXPECT_EQ(RedCount(), quarter);
}

TEST_F(Shapes, RoundRectIsSevenPrimitives) {
  auto g = Red();
  g->FillRoundRect(4, 4, 30, 20, 5);
  EXPECT_EQ(Config::StatShapeDraws, 7);
  EXPECT_EQ(Pixel(19, 14), kRed);
  EXPECT_EQ(Pixel(5, 14), kRed);   // left band
  EXPECT_EQ(Pixel(4, 4), kBack);   // the rounded corner leaves its outer point
  EXPECT_EQ(Pixel(33, 23), kBack);
  // Radius 0: the middle band alone covers the rectangle; all seven still count.
  g = Red();
  Config::StatShapeDraws = 0;
  g->FillRoundRect(4, 4, 10, 6, 0);
  EXPECT_EQ(Config::StatShapeDraws, 7);
  EXPECT_EQ(RedCount(), 60);
}

TEST_F(Shapes, FoldedPrimitivesLandAsUnfolded) {
  // Under pushed translations and a rotation every primitive lands where the plain transform puts
  // it, and the transform afterwards is unchanged.
  auto draw = [](DrawContext& g) {
    g.DrawLine(2, 3, 30, 9, 2);
    g.DrawRect(5, 12, 10, 6);
    g.FillArc(20, 14, 12, 12, 30, 200);
    g.FillTriangle(3, 30, 20, 28, 8, 40);
    g.FillTriangle(40, 30, 50, 30, 40, 40);
  };
  auto plain = Red();
  plain->Translate(6, 2);
  draw(*plain);
  const auto expected = Frame();

  auto g = Red();
  g->PushMatrix(Matrix3::SharedTranslation(4, 0));
  g->PushMatrix(Matrix3::SharedTranslation(2, 2));
  const Matrix3 before = g->Transform;
  draw(*g);
  EXPECT_EQ(g->Transform.values, before.values);
  const auto folded = Frame();
  int32_t differ = 0;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) differ += expected.Argb(x, y) != folded.Argb(x, y);
  EXPECT_EQ(differ, 0);

  // Under a quarter turn a triangle turns about its first point: it equals the turned corners
  // drawn by the int form under a plain translation.
  g = Red();
  g->PushMatrix(Matrix3::SharedTranslation(30, 10));
  g->PushMatrix(Matrix3::SharedRotation(90));
  const Matrix3 turnedBefore = g->Transform;
  g->FillTriangle(0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 10.0f);
  EXPECT_EQ(g->Transform.values, turnedBefore.values);
  const auto turned = Frame();
  auto h = Red();
  h->Translate(30, 10);
  h->FillTriangle(0, 0, 0, 10, -10, 0);
  const auto direct = Frame();
  differ = 0;
  int32_t red = 0;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      differ += turned.Argb(x, y) != direct.Argb(x, y);
      red += direct.Argb(x, y) == kRed;
    }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(red, 30);
}

// Batched flat shapes in one state reuse the first one's passes and batches, each with its own
// colour; any change of state between them must hand the batches what a shape that looks
// everything up again gets.
TEST_F(Shapes, BatchedShapesInOneStateGiveWhatFreshLookUpsGive) {
  struct Case {
    const char* name;
    std::function<void(DrawContext&)> change;
  } cases[] = {
      {"nothing", [](DrawContext&) {}},
      {"translucent colour", [](DrawContext& g) { g.SetColor(static_cast<int32_t>(0x80123456u)); }},
      {"two-pass blend", [](DrawContext& g) { g.SetBlend(1, 100, 100); }},
      {"mixing filter", [](DrawContext& g) { g.SetColorFilter(1, static_cast<int32_t>(0x8040FF80u)); }},
      {"mixing filter suspended by the blend",
       [](DrawContext& g) {
         g.SetColorFilter(1, static_cast<int32_t>(0x8040FF80u));
         g.SetBlend(1, 0, 200);
       }},
      {"multiplying filter", [](DrawContext& g) { g.SetColorFilter(2, static_cast<int32_t>(0xFF80FF40u)); }},
      {"queue offset", [](DrawContext& g) { g.SetRenderQueueOffset(5); }},
      {"clip", [](DrawContext& g) { g.SetClip(6, 4, 30, 20); }},
      {"material sweep", [](DrawContext&) { MaterialCache::Instance()->Sweep(); }},
  };
  // Each shape in a colour of its own, or all in one (what the passes made of the last colour
  // must not outlive a change either).
  for (bool oneColour : {false, true})
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (oneColour ? ", one colour" : ""));
    // fresh: every shape looks its passes up again (setting no effect marks the state changed).
    auto frame = [&](bool fresh) {
      auto g = Screen();
      g->Flush(true);
      g->SetColor(static_cast<int32_t>(0xFFFF0000u));
      auto shape = [&](int32_t i) {
        if (fresh) g->SetEffect(nullptr);
        // A colour of its own, the alpha kept.
        g->SetColor(static_cast<int32_t>((static_cast<uint32_t>(g->GetColor()) & 0xFF000000u) |
                                         (0x1F3D5Bu * static_cast<uint32_t>(oneColour ? 1 : i + 1) & 0xFFFFFFu)));
        const float x = static_cast<float>(2 + 7 * (i % 8)), y = static_cast<float>(2 + 12 * (i / 8));
        if (i % 2)
          g->FillRect(x, y, 5, 6);
        else
          g->DrawLine(x, y, x, y + 8, 1);
      };
      for (int32_t i = 0; i < 3; ++i) shape(i);
      c.change(*g);
      for (int32_t i = 3; i < 9; ++i) shape(i);
      auto held = BatchContents(*g);
      g->EndFrame(false);
      return std::make_pair(held, Frame());
    };
    const auto fresh = frame(true), reused = frame(false);
    EXPECT_FALSE(fresh.first.second.empty());
    ExpectSameFrame(reused, fresh);
  }
}

}  // namespace
}  // namespace vmf::testing
