// Text routes beyond the plain label: rich text, line-spaced text, image fonts and text tasks; the
// one-line boxes; outlined and shadowed copies and what they leave behind.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/gfx/gui.h"
#include "framework/app/draw_adjust.h"
#include "framework/draw/offscreen_layer.h"
#include "framework/media/pixel_image.h"
#include "framework/platform/platform_bridge.h"
#include "framework/text/language.h"
#include "framework/text/text_box.h"
#include "runtime/exceptions.h"
#include "tests/framework/draw/draw_fixture.h"

namespace vmf::testing {
namespace {

// Both colours have full alpha and red and differ in green and blue, so the tests below tell a
// copy from the main text by green alone: 0 in a red copy, 1 in the white text.
constexpr int32_t kWhite = static_cast<int32_t>(0xFFFFFFFFu);
constexpr int32_t kRed = static_cast<int32_t>(0xFFFF0000u);

// Textured draws of the engine log (the stencil writes of the clip are left out).
std::vector<engine::DrawLogEntry> ImageDraws() {
  // Reads everything logged since the last clear, so a test that draws twice has to clear the log
  // in between to count the second draw alone. The entries are copies and outlive such a clear.
  std::vector<engine::DrawLogEntry> out;
  for (const auto& e : engine::DrawLog::Entries())
    if (e.pass.ToUtf8().find("Tex") != std::string::npos) out.push_back(e);
  return out;
}

// Text settings, the image hook and the image cache are static and outlive a context, so the
// fixture pins them before each test and puts them back afterwards. Width 1 with mode 0 gives a
// single ring of copies one unit out, which the tests take as their starting point.
class Text : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    savedWidth = DrawContext::GetOutlineWidth();
    savedRings = DrawContext::GetStaticMode();
    DrawContext::SetOutlineWidth(1);
    DrawContext::SetStaticMode(0);
    // Starts with an empty cache, since the image font test counts how often the renderer is asked
    // and an image left by another test would lower that count.
    DrawContext::ClearTextImages();
  }
  void TearDown() override {
    DrawContext::SetOutlineWidth(savedWidth);
    DrawContext::SetStaticMode(savedRings);
    // These two go back to a fixed 0, the mode without rich routing or extra line spacing, while
    // width and rings return to the values found in SetUp.
    DrawContext::SetStaticInt(0);
    DrawContext::SetDefaultTextMode(0);
    // The image font test installs a hook that refers to a local vector. A failed ASSERT leaves
    // that test early with the hook still in place, so it is dropped here before anything can call
    // it.
    PlatformBridge::TextImageHook = nullptr;
    DrawContext::ClearTextImages();
    DrawTest::TearDown();
  }
  // A buffering screen in white: every label becomes a deferred record.
  rt::Ref<DrawContext> Buffering() {
    auto g = Screen();
    g->Batched = true;
    g->SetColor(kWhite);
    return g;
  }
  // Lines of the call log that start with the prefix.
  static std::vector<std::string> Lines(const rt::Ref<DrawContext>& g, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : g->Calls)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  float savedWidth = 1;
  int32_t savedRings = 0;
};

// Two things send a label to the text box: rich mode with a '<' in the text, even a lone one that
// opens no tag, or a line spacing other than 0 with a line break. Rich mode on "plain" and a line
// break at spacing 0 both stay ordinary labels.
TEST_F(Text, RoutingToRichTextAndLineSpacing) {
  auto g = Buffering();
  g->Recording = true;
  struct Case {
    bool rich;
    int32_t spacing;
    const char* text;
    bool toRich;
  } cases[] = {
      {true, 0, "a <b> c", true}, {true, 0, "a < c", true},  {false, 0, "a <b>", false},
      {false, 5, "a\nb", true},   {false, 0, "a\nb", false}, {true, 0, "plain", false},
  };
  for (const auto& c : cases) {
    g->Calls.clear();
    g->DeferredTextCount = 0;
    DrawContext::SetDefaultTextMode(c.rich ? 1 : 0);
    DrawContext::SetStaticInt(c.spacing);
    g->DrawStringAnchored(c.text, 0x22, 7, 9);
    // The trailing space in the prefix matters: it keeps the "textbox " lines of the box draws out
    // of the match.
    const auto rich = Lines(g, "text ");
    EXPECT_EQ(rich.size(), c.toRich ? 1u : 0u) << c.text;
    // A routed text never becomes one label: every label is a run the text box drew.
    const auto runs = Lines(g, "DrawText ");
    // A routed text may be split into several runs, so the count of runs is compared with the
    // count of records and not with a fixed number. A plain label writes no "DrawText " line here.
    EXPECT_EQ(runs.size(), static_cast<size_t>(c.toRich ? g->DeferredTextCount : 0)) << c.text;
    if (c.toRich) {
      EXPECT_GT(g->DeferredTextCount, 0) << c.text;
    } else {
      ASSERT_EQ(g->DeferredTextCount, 1) << c.text;
      EXPECT_EQ(g->DeferredTexts[0].text.ToUtf8(), c.text);
    }
    if (c.toRich && !rich.empty()) {
      // The log prints the anchor in decimal, so 0x22 appears as 34.
      EXPECT_NE(rich[0].find(" 7,9 anchor 34 "), std::string::npos) << rich[0];
    }
  }
}

// Positions are compared between two draws and not with fixed numbers, because the placed y
// depends on the style. With the language as found, the styled draw must land where the plain one
// does; with index 1 forced, it must land where a plain draw with anchor and point adjusted by
// hand does.
TEST_F(Text, AdjustmentsApplyOnlyOutsideThePrimaryLanguage) {
  auto g = Buffering();
  auto adjust = rt::New<DrawAdjust>(rt::String(",+5,-3,4"));
  const int32_t size = g->get_CurrentStyle()->GetStyle();
  g->DrawStringStyled(adjust, "Ab", 10, 20);
  g->DrawString("Ab", 10, 20);
  ASSERT_EQ(g->DeferredTextCount, 2);
  EXPECT_FLOAT_EQ(g->DeferredTexts[0].x, g->DeferredTexts[1].x);
  EXPECT_FLOAT_EQ(g->DeferredTexts[0].y, g->DeferredTexts[1].y);

  const int32_t savedIndex = Language::ForcedIndex;
  Language::ForcedIndex = 1;
  g->DeferredTextCount = 0;
  g->DrawStringStyled(adjust, "Ab", 10, 20);
  g->DrawStringAnchored("Ab", adjust->ApplyAnchor(17), adjust->AdjustX(10), adjust->AdjustY(20));
  ASSERT_EQ(g->DeferredTextCount, 2);
  EXPECT_FLOAT_EQ(g->DeferredTexts[0].x, g->DeferredTexts[1].x);
  EXPECT_FLOAT_EQ(g->DeferredTexts[0].y, g->DeferredTexts[1].y);
  // Guards against an empty pass: the two records would also agree if neither of them had been
  // adjusted, but then x would still be 10.
  EXPECT_NE(g->DeferredTexts[0].x, 10.0f);
  // The rich draw passes its adjustment on to the text layer.
  g->DeferredTextCount = 0;
  g->DrawValue(adjust, "Ab", 10, 20);
  g->DrawValue(nullptr, "Ab", adjust->ApplyAnchor(17), adjust->AdjustX(10), adjust->AdjustY(20));
  ASSERT_EQ(g->DeferredTextCount, 2);
  EXPECT_FLOAT_EQ(g->DeferredTexts[0].x, g->DeferredTexts[1].x);
  EXPECT_FLOAT_EQ(g->DeferredTexts[0].y, g->DeferredTexts[1].y);
  // A size of its own holds for the call only.
  g->DeferredTextCount = 0;
  g->DrawStringStyled(rt::New<DrawAdjust>(rt::String("2,,,")), "Ab", 10, 20);
  g->DrawString("Ab", 10, 20);
  ASSERT_EQ(g->DeferredTextCount, 2);
  EXPECT_NE(g->DeferredTexts[0].fontSize, g->DeferredTexts[1].fontSize);
  // The style must read the same as before the first styled draw, so the size taken from the
  // adjustment was undone and cannot leak into later labels.
  EXPECT_EQ(g->get_CurrentStyle()->GetStyle(), size);
  Language::ForcedIndex = savedIndex;
}

TEST_F(Text, ImageFontsDrawCachedImagesAtThePlacedPoint) {
  auto g = Screen();
  g->SetColor(kWhite);
  std::vector<int32_t> widths;
  // The hook stands in for the platform's text renderer. It notes the outline width of each
  // request, so the length of the vector is the number of images rendered, and it returns an 8 by
  // 4 image whose size the positions below rely on.
  PlatformBridge::TextImageHook = [&](const rt::String&, int32_t, int32_t, int32_t outline) {
    widths.push_back(outline);
    return PixelImage::CreateEmpty(8, 4, 5, -1);
  };
  g->PushImageFont(true);
  engine::DrawLog::enabled = true;
  g->DrawString("Ab", 10, 20);
  ASSERT_EQ(widths.size(), 1u);
  // An outline of -1 asks for the plain image without an outline.
  EXPECT_EQ(widths[0], -1);
  ASSERT_EQ(ImageDraws().size(), 1u);
  const auto e = ImageDraws()[0];
  EXPECT_NEAR(e.minX, 10, 0.5);
  // The image is 8 wide and starts at the given x, so it ends at 10 + 8 = 18.
  EXPECT_NEAR(e.maxX, 18, 0.5);
  EXPECT_EQ(g->DeferredTextCount, 0);

  // Outlined: the outline image first, up and left by the width, then the plain image (cached).
  engine::DrawLog::Clear();
  DrawContext::SetOutlineWidth(2);
  g->DrawText(nullptr, "Ab", kRed, 17, 10, 20);
  // Two images are drawn but only one new request is made, for the outline of width 2. The plain
  // "Ab" comes from the cache filled by the first draw.
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_EQ(widths[1], 2);
  ASSERT_EQ(ImageDraws().size(), 2u);
  // The outline image starts at 10 - 2 = 8. Its top is 20 - 2 = 18 from the upper edge, which is
  // kH - 18 when counted from the bottom, hence the check on maxY.
  EXPECT_NEAR(ImageDraws()[0].minX, 8, 0.5);
  EXPECT_NEAR(ImageDraws()[0].maxY, static_cast<float>(kH) - 18, 0.5);  // y flipped on the target
  EXPECT_NEAR(ImageDraws()[1].minX, 10, 0.5);
  EXPECT_FALSE(g->OutlinePass);
  EXPECT_EQ(g->GetColor(), kWhite);

  // No images from the renderer: nothing drawn, nothing cached.
  engine::DrawLog::Clear();
  // Without this the cached "Ab" images would be drawn and the new hook would not be asked at all.
  DrawContext::ClearTextImages();
  PlatformBridge::TextImageHook = [](const rt::String&, int32_t, int32_t, int32_t) { return rt::Ref<PixelImage>(); };
  g->DrawText(nullptr, "Ab", kRed, 17, 10, 20);
  EXPECT_TRUE(ImageDraws().empty());
  EXPECT_TRUE(DrawContext::TextImages.empty());
  g->PopImageFont();
}

// A context on an image does not draw text at once but adds a task to the image. The task holds
// the point as passed in: with a translation of 1, 2 pushed, X and Y are still 10 and 20.
TEST_F(Text, ImageContextsQueueTasksWithTheLayerFactor) {
  auto image = PixelImage::CreateRenderTarget(32, 32);
  auto g = rt::New<DrawContext>(image, nullptr);
  g->Reset();
  g->SetColor(kRed);
  g->PushTranslate(true, 1, 2);
  g->DrawStringAnchored("hi", 0x42, 10, 20);
  ASSERT_EQ(image->GetTextTasks().Length(), 1);
  const auto& t = image->GetTextTasks()[0];
  EXPECT_EQ(t.Text.ToUtf8(), "hi");
  EXPECT_EQ(t.Anchor, 0x42);
  EXPECT_EQ(t.Color, kRed);
  EXPECT_FLOAT_EQ(t.X, 10);
  EXPECT_FLOAT_EQ(t.Y, 20);
  ASSERT_TRUE(t.Font.As<TextStyle>());
  // The task has a style object of its own, not the one the context is using.
  EXPECT_NE(t.Font.Get(), g->get_CurrentStyle().Get());

  auto layer = OffscreenLayer::Create(nullptr, nullptr, nullptr, 0, 1);
  layer->ResolutionFactor = 2;
  g->Layer = layer;
  g->DrawString("x", 3, 4);
  ASSERT_EQ(image->GetTextTasks().Length(), 2);
  // The layer's factor of 2 multiplies the point: 3, 4 is queued as 6, 8. The first task, queued
  // without a layer, kept its point unscaled.
  EXPECT_FLOAT_EQ(image->GetTextTasks()[1].X, 6);
  EXPECT_FLOAT_EQ(image->GetTextTasks()[1].Y, 8);
  g->Layer = nullptr;
}

// A ring setting of n gives n + 1 rings, spaced evenly up to the outline width. Width 3 with
// setting 2 puts them at 1, 2 and 3; width 1 with setting 2 at 1/3, 2/3 and 1. With 8 copies to a
// ring that makes 3 * 8 + 1 = 25 records, while a shadow has 3 + 1 = 4.
TEST_F(Text, OutlineAndShadowCopiesInOrder) {
  auto g = Buffering();
  struct Case {
    bool shadow;
    float width;
    int32_t rings;
    std::vector<float> distances;
  } cases[] = {
      {false, 1, 0, {1}},
      {false, 3, 2, {1, 2, 3}},
      {false, 1, 2, {1.0f / 3, 2.0f / 3, 1}},
      {true, 1, 0, {1}},
  };
  const float outline[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  const float shadow[3][2] = {{1, 0}, {0, 1}, {1, 1}};
  for (const auto& c : cases) {
    g->DeferredTextCount = 0;
    DrawContext::SetOutlineWidth(c.width);
    DrawContext::SetStaticMode(c.rings);
    if (c.shadow)
      g->DrawShadowedText("t", kRed, 40, 30);
    else
      g->DrawTextAnchored("t", kRed, 40, 30);
    const size_t per = c.shadow ? 3 : 8;
    // Has to be an ASSERT, as the record indices below are computed from this count.
    ASSERT_EQ(static_cast<size_t>(g->DeferredTextCount), per * c.distances.size() + 1);
    // The placed y of a top-left text carries the style's centring; take it from the last record.
    const auto& main = g->DeferredTexts[static_cast<size_t>(g->DeferredTextCount - 1)];
    EXPECT_FLOAT_EQ(main.x, 40);
    EXPECT_NEAR(main.colour.g, 1.0f, 1e-5);
    // k runs on through all rings, so the loop fixes the order as well as the places: inner ring
    // first, and within a ring the order of the offset tables. For the ring at 2/3 the first copy
    // lies at x = 40 - 2/3.
    size_t k = 0;
    for (float d : c.distances)
      for (size_t j = 0; j < per; ++j, ++k) {
        const auto& r = g->DeferredTexts[k];
        const float* o = c.shadow ? shadow[j] : outline[j];
        EXPECT_NEAR(r.x, 40 + o[0] * d, 1e-4) << k;
        EXPECT_NEAR(r.y, main.y + o[1] * d, 1e-4) << k;
        EXPECT_NEAR(r.colour.g, 0.0f, 1e-5) << k;
      }
    EXPECT_EQ(g->GetColor(), kWhite);
  }
}

// Copies have to be in one colour, so they are drawn from the text with its colour tags removed.
// Left in, the tag would paint each copy green instead of red. The last draw keeps the tag and
// comes out green.
TEST_F(Text, RichCopiesDropTheMarkupColours) {
  auto g = Buffering();
  g->Recording = true;
  DrawContext::SetDefaultTextMode(1);
  for (bool shadow : {false, true}) {
    g->Calls.clear();
    g->DeferredTextCount = 0;
    if (shadow)
      g->DrawShadowedRichText("<cl=00FF00>g</cl>", kRed, 40, 30);
    else
      g->DrawOutlinedRichText("<cl=00FF00>g</cl>", kRed, 40, 30);
    const auto rich = Lines(g, "text ");
    const size_t copies = shadow ? 3 : 8;
    ASSERT_EQ(rich.size(), copies + 1);
    for (size_t i = 0; i < copies; ++i) EXPECT_EQ(rich[i].rfind("text \"g\" ", 0), 0u) << rich[i];
    EXPECT_NE(rich.back().find("<cl=00FF00>"), std::string::npos) << rich.back();
    // The text is a single letter and so a single run, which is why one record per rich draw can
    // be expected.
    ASSERT_EQ(static_cast<size_t>(g->DeferredTextCount), copies + 1);
    for (size_t i = 0; i < copies; ++i) {
      EXPECT_NEAR(g->DeferredTexts[i].colour.r, 1.0f, 1e-5) << i;
      EXPECT_NEAR(g->DeferredTexts[i].colour.g, 0.0f, 1e-5) << i;
    }
    EXPECT_NEAR(g->DeferredTexts[copies].colour.g, 1.0f, 1e-5);
    EXPECT_NEAR(g->DeferredTexts[copies].colour.r, 0.0f, 1e-5);
    g->SetColor(kWhite);  // the box's runs leave their own colour on the context
  }
}

// The box is exactly one line high, and the anchor's vertical part moves its top: 0x20 lifts it by
// half a line, 0x40 by a whole line, 0x10 not at all. Anchor 2 has no vertical part; the box gets
// 0x22 but its top stays at 50.
TEST_F(Text, BoxesAnchorPlaceAndKeepTheColour) {
  auto g = Screen();
  g->Recording = true;
  const int32_t h = g->get_CurrentStyle()->GetSize();
  struct Case {
    int32_t anchor;
    int32_t boxAnchor;
    int32_t top;
  } cases[] = {{2, 0x22, 50}, {0x22, 0x22, 50 - h / 2}, {0x42, 0x42, 50 - h}, {0x10, 0x10, 50}};
  for (const auto& c : cases) {
    g->Calls.clear();
    g->DrawStringInBox("box", c.anchor, 10, 50, 80);
    const auto lines = Lines(g, "textbox ");
    ASSERT_EQ(lines.size(), 1u);
    // The expected colour is opaque black because this test sets no colour on the screen context.
    const std::string want = "\" 10," + std::to_string(c.top) + " box 80x" + std::to_string(h) + " spacing 0 anchor " +
                             std::to_string(c.boxAnchor) + " #FF000000";
    EXPECT_NE(lines[0].find(want), std::string::npos) << lines[0] << " / " << want;
  }

  // The colour form of the rich draw colours the text and leaves the current colour.
  g->Calls.clear();
  g->DrawValue(nullptr, "<b>x</b>", 0, kRed, 1, 2);
  auto rich = Lines(g, "text ");
  ASSERT_EQ(rich.size(), 1u);
  EXPECT_NE(rich[0].find("#FFFF0000"), std::string::npos);
  EXPECT_EQ(g->GetColor(), static_cast<int32_t>(0xFF000000u));

  // Box copies: eight outline copies and three shadow copies (above, left, on the text), then the
  // text in the current colour; the switch is off for the copies only.
  for (bool shadow : {false, true}) {
    g->Calls.clear();
    // Turns false once a red line, which is a copy, is recorded while the switch is off. The final
    // text is black and so is not looked at here.
    bool partsDuringCopies = true;
    g->Recorder = [&](const std::string& line) {
      if (line.find("#FFFF0000") != std::string::npos) partsDuringCopies = partsDuringCopies && TextBox::GetImageParts();
    };
    if (shadow)
      g->DrawShadowedTextInBox("b", kRed, 0x10, 20, 30, 50);
    else
      g->DrawOutlinedTextInBox("b", kRed, 0x10, 20, 30, 50);
    // The recorder refers to a local of this loop pass, so it is removed before that local goes
    // away.
    g->Recorder = nullptr;
    const auto lines = Lines(g, "textbox ");
    // One line per copy plus the text itself: 3 + 1 or 8 + 1.
    ASSERT_EQ(lines.size(), shadow ? 4u : 9u);
    EXPECT_FALSE(partsDuringCopies);
    EXPECT_NE(lines.back().find("#FF000000"), std::string::npos);
    if (shadow) {
      EXPECT_NE(lines[0].find(" 20,29 "), std::string::npos) << lines[0];
      EXPECT_NE(lines[1].find(" 19,30 "), std::string::npos) << lines[1];
      EXPECT_NE(lines[2].find(" 20,30 "), std::string::npos) << lines[2];
    } else {
      // The first outline copy goes up and left by the width of 1, from 20,30 to 19,29. The top
      // anchor 0x10 adds no shift of its own, so the offsets can be read straight from the log.
      EXPECT_NE(lines[0].find(" 19,29 "), std::string::npos) << lines[0];
    }
    EXPECT_TRUE(TextBox::GetImageParts());
    EXPECT_EQ(g->GetColor(), static_cast<int32_t>(0xFF000000u));
  }
}

// The copies change the colour, the style and the image parts switch for a while. An exception in
// the middle of them must still undo all of this, or every later draw would inherit it.
TEST_F(Text, FailingCopiesLeaveColourSizeAndSwitchAsFound) {
  auto g = Buffering();
  const int32_t size = g->get_CurrentStyle()->GetStyle();
  // A NaN point fails in the fold of the first copy.
  g->PushMatrix(Matrix3::SharedScale(2, 2));
  EXPECT_THROW(g->DrawText(nullptr, "x", kRed, 17, std::nanf(""), 0), rt::ArgumentException);
  EXPECT_THROW(g->DrawShadowedText("x", kRed, std::nanf(""), 0), rt::ArgumentException);
  g->PopMatrix();
  EXPECT_EQ(g->GetColor(), kWhite);
  EXPECT_EQ(g->get_CurrentStyle()->GetStyle(), size);
  EXPECT_FALSE(TextStyle::ShrinkSuspended);
  EXPECT_EQ(g->OffsetDepth, 0);

  // Throws while the first box copy is being logged, when the copy colour is set and the switch is
  // off, so the checks below cover the way back from that state.
  g->Recorder = [](const std::string& line) {
    if (line.rfind("textbox ", 0) == 0) throw std::runtime_error("text layer failed");
  };
  EXPECT_THROW(g->DrawOutlinedTextInBox("b", kRed, 0, 0, 0, 10), std::runtime_error);
  EXPECT_THROW(g->DrawShadowedTextInBox("b", kRed, 0, 0, 0, 10), std::runtime_error);
  g->Recorder = nullptr;
  EXPECT_TRUE(TextBox::GetImageParts());
  EXPECT_EQ(g->GetColor(), kWhite);
}

}  // namespace
}  // namespace vmf::testing

namespace vmf::testing {
namespace {

// The open group and the clip it was made for are static. Closing any leftover group first makes
// depth0 a true base level, and the tests then check depths relative to it. TearDown closes again
// because tests end with a group still open.
class GuiClip : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    DrawContext::EndGuiClip();
    depth0 = engine::Gui::GroupDepth();
  }
  void TearDown() override {
    DrawContext::EndGuiClip();
    DrawTest::TearDown();
  }
  int32_t depth0 = 0;
};

// Drawing a label opens a GUI group on the current clip, and later labels share it until the clip
// changes. The depth therefore stays at depth0 + 1 however many labels are drawn; more would mean
// groups that are never closed.
TEST_F(GuiClip, OneGroupPerClipAndFailuresSwallowed) {
  auto g = Screen();
  g->SetColor(kWhite);
  g->DrawString("a", 1, 1);
  g->DrawString("b", 2, 2);
  EXPECT_EQ(engine::Gui::GroupDepth(), depth0 + 1);
  EXPECT_TRUE(DrawContext::GuiClipOpen);
  // Another rectangle object with the same ints is no change.
  g->ClipBounds = rt::New<EdgeRect>();
  g->ClipBounds->Set(0, 0, kW, kH);
  g->DrawString("c", 3, 3);
  EXPECT_EQ(engine::Gui::GroupDepth(), depth0 + 1);
  // A new clip closes the group and opens one on the clip; labels are placed relative to it.
  g->SetClip(8, 4, 20, 20);
  engine::DrawLog::enabled = true;
  g->DrawString("d", 10, 10);
  EXPECT_EQ(engine::Gui::GroupDepth(), depth0 + 1);
  EXPECT_EQ(DrawContext::GuiClip->left, 8);
  ASSERT_FALSE(engine::DrawLog::Entries().empty());
  // The clip starts at 8, so a label at 10 lies at 10 - 8 = 2 inside the group.
  EXPECT_NEAR(engine::DrawLog::Entries().back().minX, 2, 1e-4);
  // A group closed behind the context's back: the failing EndGroup is swallowed.
  engine::Gui::EndGroup();
  g->SetClip(0, 0, 10, 10);
  EXPECT_NO_THROW(g->DrawString("e", 1, 1));
  // After the swallowed failure a new group was still opened for the new clip.
  EXPECT_EQ(engine::Gui::GroupDepth(), depth0 + 1);
  engine::Gui::EndGroup();
  EXPECT_NO_THROW(DrawContext::EndGuiClip());
  // Both flags are cleared even though closing the group failed, so the next label starts afresh.
  EXPECT_FALSE(DrawContext::GuiClipOpen);
  EXPECT_FALSE(DrawContext::GuiClipValid);
  // A reset forgets the synchronised clip but never an open group.
  g->DrawString("f", 1, 1);
  g->Reset();
  EXPECT_TRUE(DrawContext::GuiClipOpen);
  EXPECT_FALSE(DrawContext::GuiClipValid);
}

// Each deferred label must remember the clip it was drawn under, since the context has moved on to
// another one by the time the labels are drawn.
TEST_F(GuiClip, DeferredLabelsDrawInTheirOwnClipsAtTheFlush) {
  auto g = Screen();
  g->SetColor(kWhite);
  g->Flush(false);
  g->SetClip(4, 4, 20, 20);
  g->DrawString("a", 10, 10);
  g->SetClip(30, 6, 20, 20);
  g->DrawString("b", 40, 10);
  EXPECT_EQ(g->DeferredTextCount, 2);
  // Logging starts only now, so the log holds just what the end of the frame draws.
  engine::DrawLog::enabled = true;
  g->EndFrame(false);
  std::vector<engine::DrawLogEntry> labels;
  for (const auto& e : engine::DrawLog::Entries())
    if (e.kind == engine::DrawLogEntry::Label) labels.push_back(e);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_NEAR(labels[0].minX, 6, 1e-4);  // 10 in the group at 4
  EXPECT_NEAR(labels[1].minX, 10, 1e-4);  // 40 in the group at 30
  // The context's own clip is back, and the group follows it.
  EXPECT_EQ(g->ClipBounds->left, 30);
  EXPECT_EQ(DrawContext::GuiClip->left, 30);
  EXPECT_EQ(engine::Gui::GroupDepth(), depth0 + 1);
}

// Mapping subtracts the clip's left and top, here 5 and 8: 10, 20, 30, 40 becomes 5, 12, 25, 32.
// With a null rectangle or an empty array as target the method supplies the result itself, but a
// null source throws.
TEST_F(GuiClip, MappingIntoTheGroupAndChannels) {
  auto g = Screen();
  g->SetClip(5, 8, 30, 30);
  auto src = rt::New<EdgeRectF>();
  src->Set(10, 20, 30, 40);
  auto r = g->MapRectToGuiClip(src, rt::Ref<EdgeRectF>());
  EXPECT_FLOAT_EQ(r->left, 5);
  EXPECT_FLOAT_EQ(r->top, 12);
  EXPECT_FLOAT_EQ(r->right, 25);
  EXPECT_FLOAT_EQ(r->bottom, 32);
  EXPECT_THROW(g->MapRectToGuiClip(rt::Ref<EdgeRectF>(), r), rt::NullReferenceException);
  auto p = g->MapPointToGuiClip(rt::Array<float>(), 10, 20);
  EXPECT_FLOAT_EQ(p[0], 5);
  EXPECT_FLOAT_EQ(p[1], 12);

  // The bytes run alpha, red, green, blue from the top: 0x80 = 128, 0xFF = 255, 0x20 = 32, 0x10 =
  // 16.
  const ArgbChannels c = DrawContext::SplitArgb(static_cast<int32_t>(0x80FF2010u));
  EXPECT_EQ(c.a, 128);
  EXPECT_EQ(c.r, 255);
  EXPECT_EQ(c.g, 32);
  EXPECT_EQ(c.b, 16);

  // Even a null image yields one pass, with full red as its first source colour.
  auto passes = g->GetRenderPasses(rt::Ref<PixelImage>());
  ASSERT_EQ(passes.Length(), 1);
  EXPECT_EQ(passes[0]->sourceColours[0].r, 1.0f);
}

}  // namespace
}  // namespace vmf::testing
