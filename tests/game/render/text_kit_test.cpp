// Styled text, kind labels, text items through the shared text object and label plates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/render/text_items.h"
#include "tests/game/support/draw_kit_record.h"

namespace game_test {
namespace {

// Checks the text drawing helpers through the recorded calls of a screen context and through the
// balloon tasks queued on an image target. On the screen the text appears in the record at once;
// on an image it is held in a queued copy that has to carry its own text, colour and callback. The
// tests therefore look at two things: what was drawn or queued, and whether the caller's colour,
// font and outline settings are unchanged afterwards. One text object is shared by the item
// helpers, so its callback is replaced from call to call.
std::string R(const std::string& tag, int sx, int sy, int w, int h, int x, int y) {
  return "DrawRegion " + tag + " " + std::to_string(sx) + " " + std::to_string(sy) + " " + std::to_string(w) + " " +
         std::to_string(h) + " " + std::to_string(x) + " " + std::to_string(y);
}

class TextKit : public DrawKitRecord {
 protected:
  // Lines with the outline settings in force when they were written.
  void RecordOutline() {
    // Replaces the fixture's recorder and still fills the same list, so Take works as before.
    // GetStaticMode and GetGlobalAlpha are the getters that carry the outline's ring count and
    // spread. The %g format prints 0.8f as "0.8" and 2.0f as "2", which the expected strings rely
    // on.
    g->Recorder = [this](const std::string& line) {
      char spread[32];
      std::snprintf(spread, sizeof spread, "%g", static_cast<double>(vmf::DrawContext::GetGlobalAlpha()));
      calls.push_back(line + " rings " + std::to_string(vmf::DrawContext::GetStaticMode()) + " spread " + spread);
    };
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // Reads the size from the context's current style, so a font left behind by a helper shows up
  // here.
  int32_t FontSize() { return g->GetStyle(nullptr)->GetRequestedSize(); }
};

TEST_F(TextKit, StyledTextLeavesColourFontAndOutlineAsItFoundThem) {
  RecordOutline();
  g->SetColor(static_cast<int32_t>(0xFF112233u));
  // Gives the caller's outline 3 rings and spread 2, values that differ from those the first case
  // passes in.
  G::SetColorAlpha(3, 2.0f);
  const int32_t size = FontSize();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    int rings;
    float spread;
    std::string during;
  };
  // A ring count of -1 and a NaN spread mean "keep the caller's", so the second case sees 3 and 2.
  // Zero rings is a real value and does replace the 3. The order matters as well: if the first
  // case left its 1 and 0.8 behind, the second would fail.
  const Case cases[] = {{1, 0.8f, "rings 1 spread 0.8"}, {-1, nan, "rings 3 spread 2"}, {0, nan, "rings 0 spread 2"}};
  for (const Case& c : cases) {
    G::DrawStyledText(g, "Hello", 50, 60, 40, static_cast<int32_t>(0xFFFFFFFFu), static_cast<int32_t>(0xFF000000u), 12,
                      0x22, c.rings, c.spread);
    const std::vector<std::string> lines = Take();
    EXPECT_TRUE(Has(lines, "Hello")) << c.during;
    bool seen = false;
    // One line with the text and the wanted settings is enough, since an outlined text may be
    // written more than once.
    for (const std::string& l : lines)
      if (l.find("Hello") != std::string::npos) seen |= l.find(c.during) != std::string::npos;
    EXPECT_TRUE(seen) << c.during;
    EXPECT_EQ(g->GetColor(), static_cast<int32_t>(0xFF112233u));
    EXPECT_EQ(vmf::DrawContext::GetStaticMode(), 3);
    EXPECT_EQ(vmf::DrawContext::GetGlobalAlpha(), 2.0f);
    EXPECT_EQ(FontSize(), size);
  }
}

TEST_F(TextKit, KindLabelColourByFlagAndTrimmedText) {
  // On an image target the balloon is queued: its copy shows the text and colour it was given.
  auto image = vmf::PixelImage::CreateRenderTarget(64, 64);
  auto ig = rt::New<vmf::DrawContext>(image, nullptr);
  ig->Reset();
  G::LabelTextKey[4] = rt::String("  Spaced label  ");
  // Flag 5 has no colour of its own and falls back to the colour of flag 0.
  const std::pair<int, int32_t> flags[] = {{0, static_cast<int32_t>(0xFF0C45FBu)},
                                           {1, static_cast<int32_t>(0xFFFF3838u)},
                                           {2, static_cast<int32_t>(0xFF1E1E1Eu)},
                                           {5, static_cast<int32_t>(0xFF0C45FBu)}};
  ig->SetColor(static_cast<int32_t>(0xFF445566u));
  int32_t n = 0;
  for (const auto& [flag, colour] : flags) {
    G::LabelFlag[4] = static_cast<int16_t>(flag);
    G::DrawKindLabel(ig, 30, 40, 4);
    // One call queues exactly one task, so the newest is at n - 1. The context's colour is already
    // back to the caller's by then, which is why the task needs its own.
    ASSERT_EQ(image->GetBalloonTaskCount(), ++n);
    const vmf::BalloonRenderTask task = image->GetBalloonTasks()[n - 1];
    EXPECT_EQ(task.Balloon->GetText().ToUtf8(), "Spaced label") << flag;
    EXPECT_EQ(task.Balloon->GetColor(), colour) << flag;
    EXPECT_FLOAT_EQ(task.X, 31);
    EXPECT_FLOAT_EQ(task.Y, 60);
    EXPECT_EQ(ig->GetColor(), static_cast<int32_t>(0xFF445566u));
  }
  // On the screen the colour is set for the text and put back after.
  G::LabelFlag[4] = 1;
  g->SetColor(static_cast<int32_t>(0xFF445566u));
  G::DrawKindLabel(g, 30, 40, 4);
  // The record also holds the SetColor made by the test itself, so this searches for the label's
  // colour rather than comparing the whole list.
  EXPECT_TRUE(Has(Take(), "SetColor FFFF3838"));
  EXPECT_EQ(g->GetColor(), static_cast<int32_t>(0xFF445566u));
}

TEST_F(TextKit, QueuedTextItemOutlivesTheNextCall) {
  // A queued copy of the shared object calls back after later calls replaced its callback.
  auto image = vmf::PixelImage::CreateRenderTarget(64, 64);
  auto ig = rt::New<vmf::DrawContext>(image, nullptr);
  ig->Reset();
  // Both calls use the same shared object. If the queue kept a reference instead of a copy, the
  // first task would draw "Second item".
  G::DrawTextItem(ig, "First item", static_cast<int32_t>(0xFF0000FFu), 0x22, 20, 30, 50, 12);
  G::DrawTextItem(ig, "Second item", static_cast<int32_t>(0xFF0000FFu), 0x22, 20, 30, 50, 12);
  ASSERT_EQ(image->GetBalloonTaskCount(), 2);
  const vmf::BalloonRenderTask first = image->GetBalloonTasks()[0];
  ASSERT_TRUE(static_cast<bool>(first.Balloon->Callback));
  EXPECT_FALSE(first.Balloon->GetFrameSet());
  // Runs the callback by hand, as a later flush of the queue would, with the boxes of the first
  // and last characters and a baseline.
  first.Balloon->Callback(g, rt::New<vmf::EdgeRectF>(0.0f, 0.0f, 4.0f, 8.0f),
                          rt::New<vmf::EdgeRectF>(10.0f, 0.0f, 20.0f, 8.0f), 12.0f);
  const std::vector<std::string> lines = Take();
  EXPECT_TRUE(Has(lines, "First item"));
  EXPECT_FALSE(Has(lines, "Second item"));
}

TEST_F(TextKit, TextItemsGoThroughTheSharedObjectsCallback) {
  // Holding this reference lets the test check at the end that the drawing calls reused the object
  // and did not create another.
  const rt::Ref<vmf::DrawState> shared = G::GetTextObject();
  EXPECT_EQ(G::GetTextObject().Get(), shared.Get());
  G::DrawTextItem(g, "First item", static_cast<int32_t>(0xFF0000FFu), 0x22, 60, 70, 50, 12);
  EXPECT_TRUE(Has(Take(), "First item"));
  G::DrawStyledTextItem(g, "Second item", 60, 70, 48, static_cast<int32_t>(0xFFFFFF00u),
                        static_cast<int32_t>(0xFF000000u), 12, 0x22, -1, std::numeric_limits<float>::quiet_NaN());
  const std::vector<std::string> second = Take();
  // The styled helper has to install its own callback; a stale one would draw the first text
  // again.
  EXPECT_TRUE(Has(second, "Second item"));
  EXPECT_FALSE(Has(second, "First item"));
  EXPECT_EQ(G::GetTextObject().Get(), shared.Get());
  EXPECT_TRUE(static_cast<bool>(shared->Callback));
}

TEST_F(TextKit, StyledItemTruncatesItsMidpointAndBaseline) {
  // Midpoint 10.6 gives x 11 (11.6 truncated); baseline 4.5 gives y 3 (-0.5 truncates to 0, plus 3).
  game::StyledTextItem item;
  item.text = "T";
  item.width = 40;
  item.colour = static_cast<int32_t>(0xFFFFFFFFu);
  item.outlineColour = static_cast<int32_t>(0xFF000000u);
  item.fontSize = 10;
  item.anchor = 0x12;
  item.outlineRings = -1;
  item.outlineSpread = std::numeric_limits<float>::quiet_NaN();
  int32_t x = -1, y = -1;
  // Later matches overwrite x and y, so the last text box wins. The starting -1 values remain if
  // no line matches.
  g->Recorder = [&](const std::string& line) {
    // The outlined box draws its outline copies around the place and the text last, at the place.
    if (line.rfind("textbox \"T\"", 0) == 0) std::sscanf(line.c_str(), "textbox \"T\" %d,%d", &x, &y);
  };
  item.Draw(g, rt::New<vmf::EdgeRectF>(5.0f, 0.0f, 9.0f, 0.0f), rt::New<vmf::EdgeRectF>(12.0f, 0.0f, 16.2f, 0.0f),
            4.5f);
  EXPECT_EQ(x, 11);
  EXPECT_EQ(y, 3);
}

// The plate is two end pieces that overlap around x 100, with the label centred on top and a 5x5
// piece below. Width 20 gives a left piece of 20 / 2 + 9 = 19 and a right one of 10 + 7 = 17. For
// width 11 the half is 5, giving 14 and 12, and the right piece starts one pixel later, at 101.
// Either way the label has 7 pixels of plate on both sides.
TEST_F(TextKit, LabelPlateForEvenAndOddWidths) {
  G::LabelX[6] = 12, G::LabelY[6] = 30, G::LabelWidth[6] = 20;
  G::DrawLabelPlate(g, 100, 30, 6);
  EXPECT_EQ(Take(), (std::vector<std::string>{R("panel", 47, 49, 19, 18, 83, 30), R("panel", 102, 49, 17, 18, 100, 30),
                                              R("labels", 12, 30, 20, 10, 90, 34), R("panel", 119, 49, 5, 5, 98, 46)}));
  G::LabelWidth[6] = 11;
  G::DrawLabelPlate(g, 100, 30, 6);
  EXPECT_EQ(Take(), (std::vector<std::string>{R("panel", 47, 49, 14, 18, 88, 30), R("panel", 107, 49, 12, 18, 101, 30),
                                              R("labels", 12, 30, 11, 10, 95, 34), R("panel", 119, 49, 5, 5, 98, 46)}));
}

}  // namespace
}  // namespace game_test
