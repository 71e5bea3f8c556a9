// Window frames, panels, tabs, badges, ring icon, marks, scroll bar and bar, from the call log.
#include <gtest/gtest.h>

#include <array>

#include "runtime/exceptions.h"
#include "tests/game/support/draw_kit_record.h"

namespace game_test {
namespace {

// Calls one drawing routine at a time on a recording context and compares the text lines it logs,
// so the coordinates, sheet regions, colours and order of the drawing are all pinned. The log
// fills as the routines run; Take and Only hand the lines over and empty it, so each expectation
// covers just the calls made since the last one. Tests that need the clip or the blend state swap
// the context's recorder for one that appends it to each line. The language is a shared setting
// that decides between picture and text labels, so it has to be set before the draw that depends
// on it.
std::string R(const std::string& tag, int sx, int sy, int w, int h, int x, int y) {
  return "DrawRegion " + tag + " " + std::to_string(sx) + " " + std::to_string(sy) + " " + std::to_string(w) + " " +
         std::to_string(h) + " " + std::to_string(x) + " " + std::to_string(y);
}

class WindowPieces : public DrawKitRecord {
 protected:
  // Lines with the clip (x y w h) of the context when they were written.
  void RecordClip() {
    // The clip is read while the line is written, which shows what was in force for that call and
    // not what remains at the end. The suffix stays on until the recorder is replaced, so later
    // checks in the same test have to expect it.
    g->Recorder = [this](const std::string& line) {
      const rt::Array<int32_t>& c = g->GetClip();
      calls.push_back(line + " @" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) +
                      "," + std::to_string(c[3]));
    };
  }
  // A substring match, so a caller may leave out the colour, the position or the clip suffix.
  bool Has(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(WindowPieces, FrameGeometryForEvenAndOddWidths) {
  // The window is centred on the 240 x 280 target: x = 120 - 100 = 20. The first two fills reach 2
  // and 1 pixels beyond the 200 x 99 body on every side, as in 18 = 20 - 2 and 204 = 200 + 4; the
  // third shows only as one pixel at the right and bottom. The tiles start 18 pixels down, below
  // the title strip.
  G::DrawWindowFrame(g, 200, 100, 0, "Title");
  const std::vector<std::string> even = Take();
  const std::vector<std::string> expected = {
      "SetColorRgb FF675545",   "FillRect 18 68 204 103 FF675545", "SetColorRgb FFF5F2F0", "FillRect 19 69 202 101 FFF5F2F0",
      "SetColorRgb FFA8948C",   "FillRect 20 70 201 100 FFA8948C", "SetColorRgb FFF6F6F6", "FillRect 20 70 200 99 FFF6F6F6",
      R("frame3", 0, 0, 34, 113, 0, 88),   R("frame3", 0, 0, 34, 113, 34, 88),  R("frame3", 0, 0, 34, 113, 68, 88),
      R("frame3", 0, 0, 34, 113, 102, 88), R("frame3", 0, 0, 34, 113, 136, 88), R("frame3", 0, 0, 34, 113, 170, 88),
      R("frame3", 0, 0, 34, 113, 204, 88), R("frame0", 20, 47, 199, 18, 20, 70), R("frame0", 0, 47, 1, 18, 20, 70),
      R("frame0", 0, 47, 1, 18, 219, 70),  "SetColorRgb FFFEFDF8",
  };
  // An ASSERT, since the next lines index and slice by the expected length; the 2 are the title
  // and the closing colour.
  ASSERT_GE(even.size(), expected.size() + 2);
  EXPECT_EQ(std::vector<std::string>(even.begin(), even.begin() + static_cast<long>(expected.size())), expected);
  EXPECT_EQ(even[expected.size()], "DrawStringAnchored Title 2 120 72 FFFEFDF8");
  EXPECT_EQ(even.back(), "SetColorRgb FF000000");
  EXPECT_EQ(g->GetColor(), vmf::DrawContext::PackRgb(0, 0, 0));

  // The tiles draw under the inner clip, even for a narrow window; the clip is the whole target after.
  RecordClip();
  // The halves are truncated before they are subtracted: 120 - 201 / 2 = 20, where (240 - 201) / 2
  // would give 19. The right edge column then lies at 20 + 201 - 1 = 220. The fourth argument
  // moves the window down by 10, from 70 to 80.
  G::DrawWindowFrame(g, 201, 100, 10, "");
  const std::vector<std::string> odd = Take();
  EXPECT_TRUE(Has(odd, R("frame3", 0, 0, 34, 113, 0, 98) + " @20,80,201,99"));
  EXPECT_TRUE(Has(odd, R("frame0", 0, 47, 1, 18, 220, 80) + " @0,0,240,280"));
  G::DrawWindowFrame(g, 20, 40, 0, "");
  // All the tile columns are issued whatever the width: the one at 204 lies outside the 20 pixel
  // clip at 110.
  EXPECT_TRUE(Has(Take(), R("frame3", 0, 0, 34, 113, 204, 118) + " @110,100,20,39"));
}

TEST_F(WindowPieces, PanelFillsCornersAndTheColourLeft) {
  // The last two arguments are the right and bottom edges, not a size: the width is 224 - 16 =
  // 208, and the bottom corners sit at 120 - 7 = 113.
  G::DrawPanel(g, 16, 20, 224, 120);
  const std::vector<std::string> fills = Only("FillRect");
  ASSERT_EQ(fills.size(), 7u);
  EXPECT_EQ(fills.front(), "FillRect 16 27 208 89 FFA9AFB1");
  EXPECT_EQ(fills[3], "FillRect 16 27 207 89 FFC5D0D3");
  EXPECT_EQ(fills.back(), "FillRect 18 23 203 94 FFFBFEFF");
  // Drawn again because Only has already emptied the log of the first panel.
  G::DrawPanel(g, 16, 20, 224, 120);
  EXPECT_EQ(Only("DrawRegion"), (std::vector<std::string>{R("frame3", 0, 113, 6, 7, 16, 21), R("frame3", 7, 113, 6, 7, 218, 21),
                                                          R("frame3", 7, 121, 6, 7, 218, 113),
                                                          R("frame3", 0, 121, 6, 7, 16, 113)}));
  EXPECT_EQ(g->GetColor(), vmf::DrawContext::PackRgb(251, 254, 255));
}

TEST_F(WindowPieces, TabsWithAndWithoutPlateAndTheirCaptions) {
  Language(0);
  // The caption picture is column 2 of 24 pixel cells, so its source x is 48. On a plate it sits
  // at x + 6, y + 3.
  G::DrawTab(g, 50, 60, 2, 1, 0);
  EXPECT_EQ(Take(), (std::vector<std::string>{R("tabs", 28, 124, 53, 17, 50, 60), R("tabs", 31, 124, 50, 17, 72, 60),
                                              R("badges", 48, 0, 24, 12, 56, 63)}));
  // The last argument moves the plate's right piece 8 pixels on, from 72 to 80, which widens the
  // tab.
  G::DrawTab(g, 50, 60, 1, 1, 1);
  EXPECT_EQ(Take()[1], R("tabs", 31, 124, 50, 17, 80, 60));
  G::DrawTabAt(g, 50, 60, 0);
  EXPECT_EQ(Take().size(), 3u);
  // Without the plate only the caption is drawn, at x - 2, y - 1.
  G::DrawTab(g, 50, 60, 3, 0, 0);
  EXPECT_EQ(Take(), (std::vector<std::string>{R("badges", 72, 0, 24, 12, 48, 59)}));
  Language(1);
  G::DrawTab(g, 50, 60, 2, 0, 0);
  const std::vector<std::string> text = Take();
  EXPECT_TRUE(Has(text, "Wits"));
  EXPECT_FALSE(Has(text, "DrawRegion badges"));
  EXPECT_EQ(G::GetTabCaption(2).ToUtf8(), "Wits");
  // An index outside the captions gives an empty string and does not throw.
  EXPECT_TRUE(G::GetTabCaption(4).IsEmpty());
  EXPECT_TRUE(G::GetTabCaption(-1).IsEmpty());
}

TEST_F(WindowPieces, BadgesAndTypeBadges) {
  Language(0);
  G::DrawBadge(g, 40, 30, 0);
  // The last argument shifts the badge 8 pixels left, 40 to 32; the other language has its own
  // larger picture and offset.
  G::DrawBadge(g, 40, 30, 1);
  EXPECT_EQ(Take(), (std::vector<std::string>{R("tabs", 0, 42, 23, 9, 40, 30), R("tabs", 0, 42, 23, 9, 32, 30)}));
  Language(1);
  G::DrawBadge(g, 40, 30, 1);
  EXPECT_EQ(Take(), (std::vector<std::string>{R("tabs", 126, 20, 29, 13, 29, 28)}));

  Language(0);
  // Types 0 to 2 are 14 pixel rows from 24 down, so type 2 starts at 24 + 2 * 14 = 52. The small
  // ones are 12 pixel rows and sit one pixel higher.
  const std::pair<int, std::string> sprites[] = {
      {0, R("badges", 0, 24, 54, 14, 40, 30)}, {1, R("badges", 0, 38, 54, 14, 40, 30)},
      {2, R("badges", 0, 52, 54, 14, 40, 30)}, {6, R("badges", 58, 48, 20, 12, 40, 29)},
      {8, R("badges", 58, 60, 20, 12, 40, 29)}, {9, R("badges", 58, 72, 20, 12, 40, 29)},
  };
  for (const auto& [type, line] : sprites) {
    G::DrawTypeBadge(g, type, 40, 30);
    EXPECT_EQ(Take(), std::vector<std::string>{line}) << type;
  }
  for (int type : {3, 4, 5, 10, -1}) {
    G::DrawTypeBadge(g, type, 40, 30);
    EXPECT_TRUE(Take().empty()) << type;
  }
  // Type 7: a frameless balloon of the trimmed label, in every language (queued on an image target).
  auto image = vmf::PixelImage::CreateRenderTarget(64, 64);
  auto ig = rt::New<vmf::DrawContext>(image, nullptr);
  ig->Reset();
  G::DrawTypeBadge(ig, 7, 40, 30);
  Language(1);
  G::DrawTypeBadge(ig, 7, 40, 30);
  // Must stop the test on failure, as the tasks are indexed below.
  ASSERT_EQ(image->GetBalloonTaskCount(), 2);
  EXPECT_EQ(image->GetBalloonTasks()[0].Balloon->GetText().ToUtf8(), "おすすめ");
  // (The run's translation tables give the other language's label; tests have the base table only.)
  EXPECT_FALSE(image->GetBalloonTasks()[1].Balloon->GetText().IsEmpty());
  EXPECT_FALSE(image->GetBalloonTasks()[1].Balloon->GetFrameSet());
  EXPECT_EQ(image->GetBalloonTasks()[1].Balloon->GetColor(), static_cast<int32_t>(0xFF0C45FBu));
  EXPECT_FLOAT_EQ(image->GetBalloonTasks()[1].X, 56);
  EXPECT_FLOAT_EQ(image->GetBalloonTasks()[1].Y, 29);

  // Wide text: the outlined item keeps the context's outline settings (rings -1, spread NaN).
  Language(1);
  // Set before the loop and compared after it, to show that drawing the text badges leaves both
  // statics alone.
  G::SetColorAlpha(2, 1.5f);
  for (const auto& [type, text] : {std::pair{0, "NEW"}, std::pair{1, "HOT"}, std::pair{2, "RARE"},
                                   std::pair{6, "Done"}, std::pair{8, "OK"}, std::pair{9, "No"}}) {
    G::DrawTypeBadge(g, type, 40, 30);
    const std::vector<std::string> lines = Take();
    EXPECT_TRUE(Has(lines, text)) << type;
    EXPECT_FALSE(Has(lines, "DrawRegion badges")) << type;
  }
  EXPECT_EQ(vmf::DrawContext::GetStaticMode(), 2);
  EXPECT_EQ(vmf::DrawContext::GetGlobalAlpha(), 1.5f);
}

TEST_F(WindowPieces, PhaseIconPhasesWrapAndMarksByLevel) {
  // The phase is counter / 3 modulo 7: 20 gives 6, and 21 gives 7, which wraps to 0. Each picture
  // is centred by half its size, as in 100 - 38 / 2 = 81. A negative phase draws nothing.
  const std::pair<int, std::vector<std::string>> phases[] = {
      {0, {R("rings0", 0, 0, 3, 3, 99, 49)}},
      {3, {R("rings0", 0, 3, 11, 11, 95, 45)}},
      {6, {R("rings0", 0, 14, 19, 19, 91, 41)}},
      {9, {R("rings0", 19, 0, 38, 38, 81, 31)}},
      {12, {R("rings0", 57, 0, 38, 38, 81, 31)}},
      {15, {R("rings0", 57, 0, 38, 38, 81, 31), R("rings0", 95, 0, 38, 38, 81, 31)}},
      {20, {R("rings0", 95, 0, 38, 38, 81, 31)}},
      {21, {R("rings0", 0, 0, 3, 3, 99, 49)}},
      {-3, {}},
  };
  for (const auto& [counter, lines] : phases) {
    G::DrawPhaseIcon(g, 100, 50, counter, 3);
    EXPECT_EQ(Take(), lines) << counter;
  }
  // A step length of 0 is a division by zero, raised as the runtime's own exception.
  EXPECT_THROW(G::DrawPhaseIcon(g, 100, 50, 5, 0), rt::ArithmeticException);

  // Fixture mark widths 5 10 15 20 26.
  const std::pair<int, std::vector<std::string>> marks[] = {
      {0, {}},
      {11, {}},
      {3, {R("digits", 115, 49, 15, 9, 10, 20)}},
      {5, {R("digits", 115, 49, 26, 9, 10, 20)}},
      {7, {R("digits", 115, 49, 26, 9, 10, 20), R("digits", 115, 58, 10, 9, 10, 20)}},
      {-2, {R("digits", 115, 40, 10, 9, 10, 20)}},
  };
  for (const auto& [level, lines] : marks) {
    G::DrawMark(g, 10, 20, level);
    EXPECT_EQ(Take(), lines) << level;
  }
}

TEST_F(WindowPieces, ScrollBarAndPulsingBar) {
  // The track is one pixel shorter than the height given, and the highlight is the thumb inset by
  // one pixel on each side: 5 - 2 = 3 high.
  G::DrawScrollBar(g, 10, 20, 50, 5, 2, 15);
  EXPECT_EQ(Only("FillRect"), (std::vector<std::string>{"FillRect 10 20 3 49 FF53451A", "FillRect 10 28 3 5 FFFF6424",
                                                        "FillRect 11 29 1 3 FFFF9B6F"}));
  // With equal counts the thumb takes the full 50, and the position is used unclamped: 20 + 2 * 49
  // = 118.
  G::DrawScrollBar(g, 10, 20, 50, 10, 2, 10);
  EXPECT_EQ(Only("FillRect"), (std::vector<std::string>{"FillRect 10 20 3 49 FF53451A", "FillRect 10 118 3 50 FFFF6424",
                                                        "FillRect 11 119 1 48 FFFF9B6F"}));
  // The track never gets thinner than one pixel, though 1 - 1 would be 0.
  for (int height : {0, 1}) {
    G::DrawScrollBar(g, 10, 20, height, 1, 0, 3);
    EXPECT_EQ(Only("FillRect").front(), "FillRect 10 20 3 1 FF53451A");
  }
  EXPECT_EQ(g->GetColor(), vmf::DrawContext::PackRgb(255, 155, 111));

  // The blend is back to normal once the bar is drawn, so the weights can be seen only from inside
  // the recorder.
  g->Recorder = [this](const std::string& line) {
    calls.push_back(line + " blend " + std::to_string(g->GetBlendMode()) + " " + std::to_string(g->GetBlendA()) + " " +
                    std::to_string(g->GetBlendB()));
  };
  // The weight climbs 6.4 a tick to 128 at 20, is down to 64 at 40 and 6 at 49, and rests at 0 by
  // 55; 130 gives the same as 10.
  const std::pair<int, int> weights[] = {{10, 64}, {20, 128}, {40, 64}, {49, 6}, {55, 0}, {130, 64}};
  for (const auto& [t, w] : weights) {
    G::DrawBar(g, 5, 6, 7, 8, t);
    const std::vector<std::string> fills = Only("FillRect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_NE(fills[0].find(" blend 1 " + std::to_string(w) + " " + std::to_string(255 - w)), std::string::npos)
        << t << " " << fills[0];
    EXPECT_EQ(g->GetBlendMode(), 0);
    EXPECT_EQ(g->GetBlendA(), 255);
  }
  // The weighted blend lowers the destination weight by 1 when the two add up to 256.
  const std::array<std::array<int, 4>, 4> blends = {{{1, 128, 128, 127}, {1, 100, 100, 100}, {1, 1, 255, 254},
                                                      {0, 200, 56, 56}}};
  for (const auto& b : blends) {
    g->SetBlend(b[0], b[1], b[2]);
    EXPECT_EQ(g->GetBlendB(), b[3]) << b[0] << " " << b[1] << " " << b[2];
  }
  g->ResetBlend();
}

}  // namespace
}  // namespace game_test
