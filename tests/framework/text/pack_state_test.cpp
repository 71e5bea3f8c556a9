/*
 * Checks the mark for new packs, the paged built-in list and the base text mode by comparing what
 * Language draws or returns. A recorder on the drawing context collects the text lines of selected
 * drawing calls, and the cases compare their beginnings. The inputs are static members of
 * Language, such as PackState, MarkCounter and ForcedIndex, so the fixture saves the two counters
 * and resets the rest around a case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/config.h"
#include "framework/draw/draw_context.h"
#include "framework/text/language.h"

namespace vmf {
namespace {

class PackStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Language::ResetForTests();
    // Only sprite, string and colour calls are kept, so other recorded calls do not upset the line
    // counts that the cases check. rfind with position 0 tests for a prefix.
    g->Recorder = [this](const std::string& line) {
      if (line.rfind("sprite ", 0) == 0 || line.rfind("DrawString ", 0) == 0 || line.rfind("SetColorArgb", 0) == 0)
        drawn.push_back(line);
    };
    savedState_ = Language::PackState.Load();
    savedCounter_ = Language::MarkCounter.Load();
  }
  void TearDown() override {
    Language::PackState = savedState_;
    Language::MarkCounter = savedCounter_;
    Language::ResetForTests();
  }
  rt::Ref<DrawContext> g = rt::New<DrawContext>(240, 280);
  std::vector<std::string> drawn;
  int32_t savedState_ = 0, savedCounter_ = 0;
};

// State 1 must neither draw nor move the counter. State 2 draws once per call and moves the
// counter on by one, wrapping from 15 to 0, so sixteen calls starting at 15 end at 15 again.
TEST_F(PackStateTest, TheNewPackMarkBobsWhileNewPacksWait) {
  Language::PackState = 1;
  Language::MarkCounter = 5;
  Language::DrawNewPackMark(g, 100, 50, -1, 8);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(Language::MarkCounter.Load(), 5);

  Language::PackState = 2;
  Language::MarkCounter = 15;  // the next step is counter 0
  std::vector<std::string> expected;
  for (int32_t step = 0; step < 16; ++step) {
    Language::DrawNewPackMark(g, 100, 50, -1, 8);
    // Frame 8 at y + 16 for counters 0 to 7, y + 15 for 8 to 15, under the 0.75 scale.
    expected.push_back("sprite 21 frame 8 part -1 at 99.5," + std::string(step < 8 ? "66" : "65"));
  }
  EXPECT_EQ(Language::MarkCounter.Load(), 15);
  ASSERT_EQ(drawn.size(), expected.size());
  // A recorded line goes on after the position, so only its beginning is compared.
  for (size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(drawn[i].rfind(expected[i], 0), 0u) << drawn[i];
  drawn.clear();
  // A negative last argument means no fixed frame. The counter steps from 15 to 0 first, which
  // gives frame 0.
  Language::DrawNewPackMark(g, 0, 0, 16, -1);  // the counter picks the frame: 0
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].rfind("sprite 21 frame 0 part -1 at -0.5,14", 0), 0u) << drawn[0];
}

TEST_F(PackStateTest, TheBuiltinListDrawsPagesOfTwoColumns) {
  Language::StaticInit();
  Language::ForcedIndex = 0;
  const TextRows rows = Language::TextPairs;
  const int32_t n = rows.Length();
  // Page 1 starts at row 4, so more than four rows are needed for that page to exist.
  ASSERT_GT(n, 4);
  // A line takes 12 units, so a height of 11 has room for none: the colour is set and no string
  // follows.
  EXPECT_EQ(Language::DrawBuiltinList(g, 200, 11, 0), rt::String::Empty());
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0], "SetColorArgb 00FFFFFF");  // alpha 0, as drawn since the first build
  drawn.clear();
  // A height of 24 holds two lines of two columns, four rows to a page. That makes five records,
  // the colour first and then rows 4 to 7. The second column starts at 100, half the width.
  Language::DrawBuiltinList(g, 200, 24, 1);  // page 1 of two-line pages starts at row 4
  ASSERT_EQ(drawn.size(), 5u);
  auto line = [&](int32_t row, const char* x, const char* y) {
    // The row index wraps round the table: with six rows, row 7 would show row 1. The closing
    // space ends the number, so "12" cannot match "120".
    return "DrawString " + rows[row % n][0].ToUtf8() + " " + x + " " + y + " ";
  };
  EXPECT_EQ(drawn[1].rfind(line(4, "0", "0"), 0), 0u) << drawn[1];
  EXPECT_EQ(drawn[2].rfind(line(5, "100", "0"), 0), 0u) << drawn[2];
  EXPECT_EQ(drawn[4].rfind(line(7, "100", "12"), 0), 0u) << drawn[4];

  // With language index 1 the list is returned as text and nothing is drawn.
  Language::ForcedIndex = 1;
  drawn.clear();
  EXPECT_FALSE(Language::DrawBuiltinList(g, 200, 24, 0).IsEmpty());
  EXPECT_TRUE(drawn.empty());
}

// The mode needs three things at once: index 1, text mode switched on, and either no pack code or
// the code "en". Each false row of the table breaks one of them.
TEST_F(PackStateTest, BaseTextModeOnlyForTheSecondaryLanguage) {
  struct Case {
    int32_t index;
    const char* packCode;
    bool textMode, expected;
  } cases[] = {{0, nullptr, true, false}, {1, nullptr, true, true},  {1, nullptr, false, false},
               {1, "en", true, true},     {1, "de", true, false}};
  for (const Case& c : cases) {
    Language::ForcedIndex = c.index;
    Language::PackCode = c.packCode ? rt::String(c.packCode) : rt::String();
    Language::SetTextMode(c.textMode);
    EXPECT_EQ(Language::GetBaseTextMode(), c.expected) << c.index << " " << (c.packCode ? c.packCode : "-");
  }
  // Text mode is left on, whatever the last row of the table sets.
  Language::SetTextMode(true);
}

}  // namespace
}  // namespace vmf
