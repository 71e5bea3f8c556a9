// Balloon labels: the layout from the measured text width, fitting, obstacles and bounds, the
// queued copy on an image and its replay where the image is drawn, the tiled parts, and the
// obstacles the drawing context hands to queued balloons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/draw/balloon_label.h"
#include "framework/draw/offscreen_layer.h"
#include "framework/media/pixel_image.h"
#include "framework/media/sprite_set.h"
#include "framework/media/system_images.h"
#include "tests/framework/draw/draw_fixture.h"

namespace vmf::testing {
namespace {

// Fixture for balloon tests: the balloon's callback copies what it receives into a plain struct
// that the test then compares.
class Balloons : public DrawTest {
 protected:
  // The left box (ll, lt, lr, lb), the sides of the right box (rl, rr), the text's top and the
  // clip. called stays false when the balloon is hidden or only queued.
  struct Seen {
    bool called = false;
    float ll = 0, lt = 0, lr = 0, lb = 0, rl = 0, rr = 0, textTop = 0;
    std::array<int32_t, 4> clip{};
  };
  // A balloon whose callback notes what it was handed and the clip in force.
  static rt::Ref<DrawState> Make(const char* text, Seen& seen) {
    auto b = DrawState::Create(text, static_cast<int32_t>(0xFF000000u));
    // The callback holds seen by reference, so the struct must live as long as the balloon can
    // still be drawn.
    b->Init(0, 0, 0, 0, [&seen](const rt::Ref<DrawContext>& g, const rt::Ref<EdgeRectF>& l,
                                const rt::Ref<EdgeRectF>& r, float top) {
      seen.called = true;
      seen.ll = l->left, seen.lt = l->top, seen.lr = l->right, seen.lb = l->bottom;
      seen.rl = r->left, seen.rr = r->right, seen.textTop = top;
      // GetClip hands out a reference to the context's own list, so the four values are copied
      // while they still hold.
      const auto& c = g->GetClip();
      seen.clip = {c[0], c[1], c[2], c[3]};
    });
    return b;
  }
  // Measures with the balloon's own style, so the expected numbers follow the font in use instead
  // of being fixed here.
  static int32_t Measured(const rt::Ref<DrawState>& b) { return b->Style->MeasureString(nullptr, b->GetText()); }
};

TEST_F(Balloons, LayoutFollowsTheMeasuredWidth) {
  auto g = Screen();
  struct Case {
    const char* text;
    bool frame;
  };
  for (const Case& c : {Case{"A", false}, Case{"ABC", false}, Case{"A", true}, Case{"ABCD", true}}) {
    Seen seen;
    auto b = Make(c.text, seen);
    // Without a tag the balloon has no frame, so its edges count as zero.
    if (!c.frame) b->SetTag(nullptr);
    const int32_t edge = c.frame ? 7 : 0;  // the system frame's parts are 7 x 7
    b->Apply(g, 30, 40);
    ASSERT_TRUE(seen.called) << c.text;
    const int32_t w = Measured(b);
    // The inner width is the text width less 3, rounded down to an even number, and never below
    // zero: a width of 10 gives 6, a width of 2 gives 0.
    const int32_t e = w < 3 ? 0 : (w - 3) / 2 * 2;
    // Half of what the text is wider than the inner part. For 10 and 6 this is 2, and the text
    // reaches that far into the edges on both sides.
    const float gap = (w - e) * 0.5f;
    const int32_t W = e + 2 * edge, H = 2 * edge;
    // With a text width of 10 and a frame, W is 20, left0 is -11 and right0 is 9. The text then
    // runs from -11 + 7 - 2 = -6 to 9 - 7 + 2 = 4, again 10 wide.
    const int32_t left0 = -(W / 2) - 1, right0 = left0 + W;
    EXPECT_FLOAT_EQ(seen.ll, left0 + edge - gap) << c.text;
    EXPECT_FLOAT_EQ(seen.lr, seen.ll) << c.text;  // no icon space
    EXPECT_FLOAT_EQ(seen.rl, right0 - edge + gap) << c.text;
    // For the framed case H is 14, so the text box reaches from -13 to -4 and the text starts at
    // -12, all measured from the anchor.
    EXPECT_FLOAT_EQ(seen.lt, -H - 2 + edge - 4) << c.text;
    EXPECT_FLOAT_EQ(seen.lb, -2 - edge + 5) << c.text;
    EXPECT_FLOAT_EQ(seen.textTop, -H + 2) << c.text;
    EXPECT_EQ(b->GetDrawCount(), 1);
    // Both stacks must be balanced again, or later drawing on this context would inherit the
    // balloon's style and matrix.
    EXPECT_EQ(g->get_StyleDepth(), 0);
    EXPECT_EQ(g->get_MatrixDepth(), 0);
    EXPECT_EQ(g->GetColor(), static_cast<int32_t>(0xFF000000u));  // left at the text colour
  }
}

TEST_F(Balloons, FrameTailAndTextGoWhereTheLayoutSays) {
  auto g = Screen();
  Seen seen;
  auto b = Make("ABCD", seen);
  // A shadow colour different from the text colour, so that the two SetColor lines can be told
  // apart in the recording.
  b->SetShadow(true, static_cast<int32_t>(0xFF808080u));
  g->Recording = true;
  b->Apply(g, 30, 40);
  const int32_t w = Measured(b), e = (w - 3) / 2 * 2;
  // The same rule as in the layout test, with 14 for the two 7 pixel edges.
  const int32_t left0 = -((e + 14) / 2) - 1;
  // True when a recorded call contains the text; the calls are kept as plain lines.
  auto has = [&](const std::string& part) {
    for (auto& line : g->Calls)
      if (line.find(part) != std::string::npos) return true;
    return false;
  };
  // The frame's top is its height of 14 plus the 2 pixels between frame and anchor, hence -16.
  const std::string at0 = " at " + std::to_string(left0) + ",-16";
  EXPECT_TRUE(has("frame 0 part -1" + at0)) << at0;
  EXPECT_TRUE(has("frame 9 part -1 at -5,-6"));
  EXPECT_TRUE(has("SetColor FF808080"));
  EXPECT_TRUE(has("SetColor FF000000"));
}

TEST_F(Balloons, FittingStopsAtTheSmallestSize) {
  auto g = Screen();
  struct Case {
    int32_t maxWidth;
    std::string size;
  };
  // A maximum of 0 means no limit, so the size stays 9. A width of 1 can never hold the text, and
  // shrinking ends at 5 instead of going on; 1000 fits at once.
  for (const Case& c : {Case{0, "SetFontSize 9"}, Case{1, "SetFontSize 5"}, Case{1000, "SetFontSize 9"}}) {
    Seen seen;
    auto b = Make("ABCDEFGH", seen);
    b->SetMaxWidth(c.maxWidth);
    // Cleared first, so that only this balloon's font sizes are searched.
    g->Calls.clear();
    g->Recording = true;
    b->Apply(g, 30, 40);
    g->Recording = false;
    bool found = false;
    for (auto& line : g->Calls) found = found || line == c.size;
    EXPECT_TRUE(found) << c.maxWidth;
  }
}

TEST_F(Balloons, ObstaclesCutOrHideTheBalloon) {
  auto g = Screen();
  // The framed "A" about (32, 40): box edges relative to the anchor, then in screen pixels.
  Seen probe;
  auto first = Make("A", probe);
  first->Apply(g, 32, 40);
  const int32_t w = Measured(first), e = w < 3 ? 0 : (w - 3) / 2 * 2;
  // The box expected to meet obstacles is e + 12 wide, 2 less than the whole frame. For a text
  // width of 10, e is 6, left0 is -10 and right0 is 8, so on screen it spans x 22 to 40 and y 26
  // to 40.
  const int32_t left0 = -((e + 12) / 2) - 1, right0 = left0 + e + 12;
  const int32_t bl = 32 + left0, br = 32 + right0, bt = 40 - 14, bb = 40;
  const std::array<int32_t, 4> whole{0, 0, kW, kH};
  struct Case {
    const char* what;
    int32_t x, y, w, h;
    bool hidden;
    std::array<int32_t, 4> clip;
  };
  // An obstacle over the full height cuts from the side and one over the full width cuts from
  // above or below. One lying inside the box at full height hides the balloon although it is 2
  // pixels wide, while the wider "right part" runs past the right edge and leaves the left piece.
  // An obstacle that lies only to the left still moves the clip's left edge to its own right side,
  // but a diagonal one changes nothing. Hidden cases carry no clip.
  const Case cases[] = {
      {"covers all", bl - 2, bt - 2, br - bl + 4, bb - bt + 4, true, {}},
      {"inside at full height", bl + 2, bt - 2, 2, bb - bt + 4, true, {}},
      {"right part at full height", bl + 2, bt - 2, 60, bb - bt + 4, false, {0, 0, bl + 2, kH}},
      {"lower part", bl - 2, bt + 4, br - bl + 4, 20, false, {0, 0, kW, bt + 4}},
      {"upper part", bl - 2, 0, br - bl + 4, bt + 3, false, {0, bt + 3, kW, kH - bt - 3}},
      {"diagonal", 0, 0, bl - 3, bt - 3, false, whole},
      {"straight left", 0, bt + 1, bl - 3, 4, false, {bl - 3, 0, kW - bl + 3, kH}},
  };
  for (const Case& c : cases) {
    Seen seen;
    auto b = Make("A", seen);
    b->AddClip(c.x, c.y, c.w, c.h);
    b->Apply(g, 32, 40);
    EXPECT_EQ(!seen.called, c.hidden) << c.what;
    EXPECT_EQ(b->GetDrawCount(), 1) << c.what;  // counted also when hidden
    // A hidden balloon never reaches the callback, so there is no clip to compare.
    if (!c.hidden) {
      EXPECT_EQ(seen.clip, c.clip) << c.what;
    }
    // Checked for hidden balloons too: leaving early must not skip the pop of the style.
    EXPECT_EQ(g->get_StyleDepth(), 0) << c.what;
  }
}

TEST_F(Balloons, BoundsLimitTheClip) {
  auto g = Screen();
  Seen seen;
  auto b = Make("A", seen);
  // Given as position and size, and taken over unchanged as the clip, since no obstacle narrows
  // it.
  b->SetBounds(10, 5, 40, 30);
  b->Apply(g, 32, 40);
  ASSERT_TRUE(seen.called);
  EXPECT_EQ(seen.clip, (std::array<int32_t, 4>{10, 5, 40, 30}));
}

TEST_F(Balloons, ImageContextsQueueACopyThatTheImageDrawReplays) {
  auto image = PixelImage::CreateRenderTarget(32, 32);
  auto ig = rt::New<DrawContext>(image, nullptr);
  ig->Reset();
  ig->SetScale(200);
  Seen seen;
  auto b = Make("A", seen);
  b->SetScale(1.5f);
  // Becomes the bounds of the queued copy, stored as edges: left 2, bottom 3 + 10 = 13.
  ig->SetCropRect(2, 3, 20, 10);
  b->Apply(ig, 4, 6);
  EXPECT_FALSE(seen.called);  // nothing drawn into the image
  EXPECT_EQ(b->GetDrawCount(), 1);
  ASSERT_EQ(image->GetBalloonTaskCount(), 1);
  const BalloonRenderTask t = image->GetBalloonTasks()[0];  // the list is replaced as it grows
  ASSERT_TRUE(t.Balloon);
  EXPECT_NE(t.Balloon.Get(), b.Get());
  // The position is kept as passed to Apply, without the context's 200 percent; the scale travels
  // in the copy.
  EXPECT_FLOAT_EQ(t.X, 4);
  EXPECT_FLOAT_EQ(t.Y, 6);
  EXPECT_FLOAT_EQ(t.Balloon->GetScale(), 3.0f);  // the transform's scale times its own
  EXPECT_TRUE(t.Balloon->HasBounds);
  EXPECT_FLOAT_EQ(t.Balloon->Bounds->left, 2);
  EXPECT_FLOAT_EQ(t.Balloon->Bounds->bottom, 13);

  // Rectangles drawn afterwards reach the queued copy only.
  ig->AddObstacle(1, 2, 3, 4);
  ASSERT_EQ(t.Balloon->Obstacles.size(), 1u);
  // Obstacles are stored as edges, also unscaled: right is 1 + 3, bottom is 2 + 4.
  EXPECT_EQ(t.Balloon->Obstacles[0]->right, 4);
  EXPECT_EQ(t.Balloon->Obstacles[0]->bottom, 6);
  EXPECT_TRUE(b->Obstacles.empty());
  rt::New<DrawContext>(40, 40)->AddObstacle(0, 0, 1, 1);  // no target image: nothing

  // With the stencil clip on, the clip becomes the bounds.
  ig->ClearCropRect();
  ig->SetStencilClip(true);
  ig->SetClip(1, 2, 8, 9);
  b->Apply(ig, 0, 0);
  ASSERT_EQ(image->GetBalloonTaskCount(), 2);
  // The clip's left 1 plus its width 8.
  EXPECT_FLOAT_EQ(image->GetBalloonTasks()[1].Balloon->Bounds->right, 9);

  // Drawing the image on the screen draws the queued balloons, each counting its draws.
  auto g = Screen();
  EXPECT_EQ(t.Balloon->GetDrawCount(), 0);  // copied before the original counted its draw
  // t is a copy of the task, but it refers to the same balloon object as the image's list, so the
  // draw shows up in its count.
  g->DrawImage(image, 0, 0);
  EXPECT_EQ(t.Balloon->GetDrawCount(), 1);
  EXPECT_FLOAT_EQ(t.Balloon->ViewScale, 1.0f);  // the image's scale is not kept
  EXPECT_EQ(g->get_StyleDepth(), 0);
}

TEST_F(Balloons, QueuedTextsAreDrawnWhereTheImageIs) {
  auto image = PixelImage::CreateRenderTarget(32, 32);
  auto ig = rt::New<DrawContext>(image, nullptr);
  ig->Reset();
  // Image and screen get different colours, so the test can tell that the text keeps its own and
  // that the screen's colour is put back.
  ig->SetColor(static_cast<int32_t>(0xFF112233u));
  ig->DrawString("Q", 3, 4);
  ASSERT_EQ(image->GetTextTaskCount(), 1);
  auto g = Screen();
  g->SetColor(static_cast<int32_t>(0xFF445566u));
  // Switched on only around the draw, so the log holds nothing from the preparation above.
  engine::DrawLog::enabled = true;
  g->DrawRegionScaled(image, 0, 0, 32, 32, 10, 20, 64, 64);  // twice the size
  engine::DrawLog::enabled = false;
  std::vector<engine::DrawLogEntry> labels;
  // The image itself is logged as well, so only the label entries are kept.
  for (auto& e : engine::DrawLog::Entries())
    if (e.kind == engine::DrawLogEntry::Label) labels.push_back(e);
  ASSERT_EQ(labels.size(), 1u);
  // At (10 + 2 x 3, 20 + 2 x 4), inside the label group the image's clip opened at (10, 20).
  EXPECT_FLOAT_EQ(labels[0].minX, 6);
  EXPECT_FLOAT_EQ(labels[0].minY, 8);
  EXPECT_EQ(DrawContext::ColorToArgb(labels[0].firstColor), static_cast<int32_t>(0xFF112233u));
  EXPECT_EQ(g->GetColor(), static_cast<int32_t>(0xFF445566u));
  EXPECT_EQ(g->get_StyleDepth(), 0);
}

TEST_F(Balloons, DrawTiledCutsTheLastRowAndColumn) {
  auto g = Screen();
  auto set = SystemImages::GetSprite(DrawState::kFrameSetIndex);
  ASSERT_TRUE(set);
  struct Case {
    int32_t w, h;
    std::vector<std::string> regions;
  };
  // A region reads as source x, y, width, height, then target x, y. Part 4 starts at 7, 7 in the
  // sheet. A 16 x 9 area from (1, 2) takes columns at 1, 8 and 15, the last cut to 16 - 14 = 2,
  // and rows at 2 and 9, the last cut to 9 - 7 = 2. A size of -1 draws one whole part, and a width
  // of 0 draws nothing.
  const Case cases[] = {
      {16, 9,
       {"7 7 7 7 1 2", "7 7 7 7 8 2", "7 7 2 7 15 2", "7 7 7 2 1 9", "7 7 7 2 8 9", "7 7 2 2 15 9"}},
      {-1, -1, {"7 7 7 7 1 2"}},
      {0, 5, {}},
  };
  for (const Case& c : cases) {
    g->Calls.clear();
    g->Recording = true;
    DrawState::DrawTiled(g, c.w, c.h, set, 4, 1, 2);
    g->Recording = false;
    std::vector<std::string> regions;
    // Keeps the lines that begin with the prefix and strips its 17 characters, leaving only the
    // numbers.
    for (auto& line : g->Calls)
      if (line.rfind("DrawRegion image ", 0) == 0) regions.push_back(line.substr(17));
    EXPECT_EQ(regions, c.regions) << c.w << " x " << c.h;
  }
}

}  // namespace
}  // namespace vmf::testing
