// Single-line text read from the deferred records of a buffering screen: placement, the transform's
// font scale, the blend tint, numbers and the epilogue on error.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/frame_output.h"
#include "engine/gfx/draw_log.h"
#include "engine/gfx/raster.h"
#include "framework/app/config.h"
#include "tests/framework/draw/draw_fixture.h"

namespace vmf::testing {
namespace {

using Strings = DrawTest;

rt::Ref<DrawContext> Buffering(rt::Ref<DrawContext> g) {
  g->Batched = true;
  g->SetColor(static_cast<int32_t>(0xFFFFFFFFu));
  return g;
}

TEST_F(Strings, PlacementScaleTintAndNumbers) {
  auto g = Buffering(Screen());
  ASSERT_GT(g->CurrentStyle->GetSize(), 0);
  const int32_t p = g->CurrentStyle->GetSize();
  const float w = g->CurrentStyle->MeasureText("Ab");

  // Anchors: left/top, centre, right/bottom.
  struct Case {
    int32_t anchor;
    float dx, dy;
  } cases[] = {{17, 0, 0}, {2 | 0x20, -0.5f * w, -0.5f * p}, {4 | 0x40, -w, -1.0f * p}};
  for (const auto& c : cases) {
    g->DeferredTextCount = 0;
    g->DrawStringAnchored("Ab", c.anchor, 10, 20);
    ASSERT_EQ(g->DeferredTextCount, 1);
    EXPECT_FLOAT_EQ(g->DeferredTexts[0].x, 10 + c.dx) << c.anchor;
    EXPECT_FLOAT_EQ(g->DeferredTexts[0].y, 20 + c.dy) << c.anchor;
    EXPECT_EQ(g->DeferredTexts[0].fontSize, p);
  }

  // A pushed scale of 2 doubles the font size; the point is folded, so the scale acts about it.
  g->DeferredTextCount = 0;
  g->PushMatrix(Matrix3::SharedScale(2, 2));
  g->DrawString("Ab", 3, 4);
  g->PopMatrix();
  ASSERT_EQ(g->DeferredTextCount, 1);
  EXPECT_EQ(g->DeferredTexts[0].fontSize, 2 * p);
  EXPECT_FLOAT_EQ(g->DeferredTexts[0].x, 3);
  EXPECT_FLOAT_EQ(g->DeferredTexts[0].y, 4);
  EXPECT_EQ(g->OffsetDepth, 0);

  // Blend mode 0 with a below 255 darkens the colour, mode 1 lowers its alpha; the context's colour
  // is left as it was.
  g->DeferredTextCount = 0;
  g->SetBlend(0, 51, 0);
  g->DrawString("x", 0, 0);
  g->SetBlend(1, 51, 204);
  g->DrawString("x", 0, 0);
  g->ResetBlend();
  ASSERT_EQ(g->DeferredTextCount, 2);
  EXPECT_NEAR(g->DeferredTexts[0].colour.r, 0.2f, 1e-5);
  EXPECT_NEAR(g->DeferredTexts[0].colour.a, 1.0f, 1e-5);
  EXPECT_NEAR(g->DeferredTexts[1].colour.r, 1.0f, 1e-5);
  EXPECT_NEAR(g->DeferredTexts[1].colour.a, 0.2f, 1e-5);
  EXPECT_FLOAT_EQ(g->EngineStyle->normal.textColor.r, 1.0f);

  // Numbers are plain decimal text; a null text draws nothing; the colour form restores the colour.
  g->DeferredTextCount = 0;
  g->DrawNumber(static_cast<int64_t>(-9007199254740993LL), 0, 0);
  g->DrawString(rt::String(), 0, 0);
  g->DrawStringAnchored("c", 17, static_cast<int32_t>(0xFF00FF00u), 0, 0);
  ASSERT_EQ(g->DeferredTextCount, 2);
  EXPECT_EQ(g->DeferredTexts[0].text.ToUtf8(), "-9007199254740993");
  EXPECT_NEAR(g->DeferredTexts[1].colour.r, 0.0f, 1e-5);
  EXPECT_EQ(g->GetColor(), static_cast<int32_t>(0xFFFFFFFFu));
}

TEST_F(Strings, EpilogueRunsOnErrorAndOtherContextsDrawNothing) {
  auto g = Buffering(Screen());
  const int32_t size = g->CurrentStyle->GetStyle();
  g->PushMatrix(Matrix3::SharedScale(2, 2));
  EXPECT_THROW(g->DrawString("x", std::nanf(""), 0), rt::ArgumentException);
  EXPECT_EQ(g->OffsetDepth, 0);
  EXPECT_EQ(g->CurrentStyle->GetStyle(), size);
  EXPECT_FALSE(TextStyle::ShrinkSuspended);
  EXPECT_EQ(g->DeferredTextCount, 0);
  g->PopMatrix();

  // A zero pixel size draws nothing (no division by the style's size).
  g->CurrentStyle->PixelSize = 0;
  g->DrawString("x", 0, 0);
  EXPECT_EQ(g->DeferredTextCount, 0);
}

// A frame whose pixels are thrown away places no single line, unless a log or recorder watches the
// draws; the text count is kept either way.
TEST_F(Strings, ThrownAwayFramesPlaceTextOnlyWhileWatched) {
  struct Restore {
    ~Restore() {
      engine::Rasterizer::SetDiscarding(false);
      engine::FrameOutput::CaptureDrawLog = false;
      engine::FrameOutput::DrawLog.clear();
      engine::DrawLog::enabled = false;
      engine::DrawLog::Entries().clear();
    }
  } restore;
  struct Case {
    const char* name;
    bool discarding, frameLog, engineLog, recording;
    int32_t placed;
  } cases[] = {{"kept frame", false, false, false, false, 1},
               {"thrown away", true, false, false, false, 0},
               {"thrown away, frame log", true, true, false, false, 1},
               {"thrown away, engine log", true, false, true, false, 1},
               {"thrown away, recorded", true, false, false, true, 1}};
  for (const auto& c : cases) {
    auto g = Buffering(Screen());
    engine::Rasterizer::SetDiscarding(c.discarding);
    engine::FrameOutput::CaptureDrawLog = c.frameLog;
    engine::DrawLog::enabled = c.engineLog;
    g->Recording = c.recording;
    const int32_t counted = Config::StatTextDraws;
    g->DeferredTextCount = 0;
    g->DrawStringAnchored("Ab", 4, 10, 20);
    EXPECT_EQ(g->DeferredTextCount, c.placed) << c.name;
    EXPECT_EQ(g->Unobserved(), c.placed == 0) << c.name;
    if (Config::CountDraws) EXPECT_EQ(Config::StatTextDraws, counted + 1) << c.name;
  }
}

}  // namespace
}  // namespace vmf::testing
