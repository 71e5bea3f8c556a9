// The application object's utilities: random numbers, clamps, spacing, glyph numbers, sprite
// parts, the polygon test, soft keys and language codes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/random_source.h"
#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/media/sprite_set.h"
#include "framework/text/language.h"
#include "game/app/app_manager.h"
#include "game/app/math_util.h"
#include "tests/game/support/fresh_record.h"

namespace game {
namespace {

class Utilities : public game_test::FreshRecord {
 protected:
  void TearDown() override {
    // The language test writes this static code, which would otherwise outlive it and steer later
    // tests.
    vmf::Language::PackCode.Set(rt::String());
    FreshRecord::TearDown();
  }
};

TEST_F(Utilities, RandKeepsTheRemainderNonNegative) {
  AppManager::Random = rt::New<vmf::RandomSource>(7);
  // Seeded alike, so each Next() here foretells the number that Rand draws. Rand has to draw once
  // per call, even where the answer is fixed as for -1, or the two sequences drift apart.
  auto reference = rt::New<vmf::RandomSource>(7);
  for (int32_t i = 0; i < 200; ++i) {
    // Cycles through five divisors. A negative one counts by its size, so -6 gives raw % 6 and -1
    // gives 0. Zero, and INT32_MIN, whose size does not fit an int32, hand back the raw number.
    const int32_t n = i % 5 == 0 ? 0 : i % 5 == 1 ? -1 : i % 5 == 2 ? -6 : i % 5 == 3 ? INT32_MIN : 13;
    const int32_t raw = reference->Next();
    const int32_t r = AppManager::Rand(n);
    if (n == 0) EXPECT_EQ(r, raw);
    if (n == -1) EXPECT_EQ(r, 0);
    if (n == -6) EXPECT_EQ(r, raw % 6);
    if (n == INT32_MIN) EXPECT_EQ(r, raw);
    if (n == 13) EXPECT_EQ(r, raw % 13);
    EXPECT_GE(r, 0);
  }
}

TEST_F(Utilities, ClampsApplyTheUpperBoundFirst) {
  // Crossed bounds show the order: 5 is first cut to 3 and then raised to 10. With the lower bound
  // first the answer would be 3.
  EXPECT_EQ(MathUtil::Clamp(5, 10, 3), 10);
  EXPECT_EQ(MathUtil::Clamp(5, 0, 3), 3);
  EXPECT_EQ(MathUtil::Clamp(-5, 0, 3), 0);
  EXPECT_EQ(MathUtil::ClampLong(INT64_MAX, 0, 9), 9);
  // NaN compares false with both bounds and so passes through unchanged.
  EXPECT_TRUE(std::isnan(MathUtil::ClampFloat(NAN, 0.0f, 1.0f)));
  EXPECT_EQ(MathUtil::ClampFloat(2.0f, 0.0f, 1.0f), 1.0f);
  EXPECT_EQ(MathUtil::Max(3, 4), 4);
  EXPECT_EQ(MathUtil::Min(3, 4), 3);
  EXPECT_EQ(MathUtil::MaxLong(-3, -4), -3);
  // Step 5 of 10 lies halfway, at 50; step 12 is past the end and is held at 100.
  EXPECT_EQ(MathUtil::EaseInt(0, 100, 10, 5, 0), 50);
  EXPECT_EQ(MathUtil::EaseInt(0, 100, 10, 12, 0), 100);
}

TEST_F(Utilities, SpacingSharesTheRestOverTheItems) {
  EXPECT_EQ(App().LayoutSpacing(0, 100, 20, 1, 3).ToVector(), (std::vector<int32_t>{40, 60}));
  EXPECT_EQ(App().LayoutSpacing(10, 10, 5, 2, 0).ToVector(), (std::vector<int32_t>{20, 20}));  // no count: gap 0
  // LayoutScratch holds the latest result, so a caller that needs two results at once has to copy
  // the first, as ToVector does above.
  EXPECT_EQ(App().LayoutSpacing(0, 100, 20, 0, 3) == App().LayoutScratch, true);
}

TEST_F(Utilities, ThePolygonTestCountsWindingsHalfOpen) {
  // The last corner joins the first without being repeated. Were that closing left edge not
  // counted, 0,5 and 11,5 could not both come out as outside.
  const rt::Array<rt::Array<int32_t>> square({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const rt::Array<rt::Array<int32_t>> diamond({{5, 0}, {10, 5}, {5, 10}, {0, 5}});
  struct Case {
    int32_t x, y;
    bool inSquare, inDiamond;
  };
  // Half-open: the left and top edges lie outside, the right and bottom ones inside.
  const Case cases[] = {{5, 5, true, true},    {0, 5, false, false}, {10, 5, true, true}, {11, 5, false, false},
                        {5, 0, false, false},  {5, 10, true, false}, {1, 1, true, false}, {-1, 5, false, false},
                        {9, 9, true, false},   {5, -1, false, false}};
  // The point 5,10 is on the square's bottom edge and counts as inside, yet as the diamond's
  // lowest corner it counts as outside. 1,1 and 9,9 lie within the diamond's bounding box but
  // beyond its slanted sides.
  for (const Case& c : cases) {
    EXPECT_EQ(AppManager::IsPointInPolygon(c.x, c.y, square), c.inSquare) << c.x << "," << c.y;
    EXPECT_EQ(AppManager::IsPointInPolygon(c.x, c.y, diamond), c.inDiamond) << c.x << "," << c.y;
  }
  // Without corners there are no edges to wind round the point, so it lies outside.
  EXPECT_FALSE(AppManager::IsPointInPolygon(0, 0, rt::Array<rt::Array<int32_t>>(0)));
}

TEST_F(Utilities, SoftKeysAnswerByTheirLabelAndEveryQueryConsumes) {
  const rt::Ref<vmf::DeviceScreen> screen = vmf::DeviceScreen::get_Instance();
  AppManager::DeviceScreenRef = screen;
  // The query is given a text number and matches it against the label shown, so the labels come
  // from the same Texts table.
  screen->SetSoftKeys(AppManager::Texts[3], AppManager::Texts[12], nullptr, nullptr);
  screen->CommitSoftKeys();
  struct Case {
    int32_t label, mask, pressed;
    bool answer;
  };
  const Case cases[] = {
      {3, 0, 0x200000, true},   // the left soft key shows label 3
      {12, 0, 0x400000, true},  // the right one label 12
      {3, 0, 0x400000, false},  // pressed, but showing another label
      {5, 0x10, 0x10, true},    // a label on neither key: only the key mask
      {5, 0, 0x200000, false},
  };
  for (const Case& c : cases) {
    screen->PressKey(c.pressed, 1);
    screen->PollInput();
    EXPECT_EQ(App().IsSoftKeyOrKey(c.label, c.mask), c.answer) << c.label << " " << c.pressed;
    // Released and polled again so that the next case starts with no key held.
    screen->ReleaseKey(c.pressed);
    screen->PollInput();
  }
}

TEST_F(Utilities, LanguageTestsReadTheCodeAndANullCodeFailsThemAll) {
  const std::pair<const char*, std::vector<bool>> cases[] = {
      // alt number format, match, code E, wide text
      {"ja", {false, false, false, false}},  {"en", {false, false, true, true}},
      {"fr", {true, false, false, true}},    {"zh-hant", {false, true, false, false}},
      {"ko", {true, true, false, false}},    {"KO", {true, true, false, false}},
  };
  for (const auto& [code, answers] : cases) {
    // The tests without an argument read this shared code. The KO row gives the same answers as
    // ko, so letter case does not matter.
    vmf::Language::PackCode.Set(rt::String(code));
    EXPECT_EQ(AppManager::UsesAltNumberFormat(), answers[0]) << code;
    EXPECT_EQ(AppManager::IsLanguageMatch(), answers[1]) << code;
    EXPECT_EQ(AppManager::IsLanguageCodeE(), answers[2]) << code;
    EXPECT_EQ(AppManager::IsWideTextLanguage(), answers[3]) << code;
  }
  // The language always has a code; a code given as null fails every test, the ones that would
  // hold for any code but two included.
  EXPECT_FALSE(AppManager::UsesAltNumberFormat(rt::String()));
  EXPECT_FALSE(AppManager::IsLanguageMatch(rt::String()));
  EXPECT_FALSE(AppManager::IsLanguageCodeE(rt::String()));
  EXPECT_FALSE(AppManager::IsWideTextLanguage(rt::String()));
  EXPECT_TRUE(AppManager::UsesAltNumberFormat(rt::String("fr")));
}

}  // namespace
}  // namespace game
