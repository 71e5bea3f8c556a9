/*
 * Pins the results of number and text helpers at the values where they change behaviour: band
 * edges, clamps, truncation and 32-bit wrap. The first two tests write GameMain's static tables
 * before each call, so they lean on the fixture for a fresh record; the others pass plain
 * arguments. Separator, minus and fill are read from the game's texts instead of being spelled out
 * in the expectations.
 */
#include <gtest/gtest.h>

#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/exceptions.h"
#include "runtime/intmath.h"
#include "tests/game/support/fresh_record.h"

namespace game {
namespace {

using game_test::FreshRecord;

TEST_F(FreshRecord, ApplyKindParamDeltasNarrowsThenClamps) {
  struct Case {
    int32_t param, delta, extra, extraDelta, rank, rankDelta;
    int32_t paramAfter, extraAfter, rankAfter;
  };
  // Params and rank clamp to 0..100, extras to 0..5: 98 + 5 gives 100, 4 + 2 gives 5.
  const Case cases[] = {
      {98, 5, 4, 2, 50, 2, 100, 5, 52},   {3, -5, 1, -3, 1, -2, 0, 0, 0},
      {100, 100, 0, 0, 100, 3, 0, 0, 100},  // 200 narrows to -56, then clamps to 0
      {50, 0, 5, 127, 90, 40, 50, 0, 0},     // 132 and 130 narrow to negatives
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param * 1000 + c.delta);
    // All four slots start equal, so slot 1, whose delta is 0, shows that only slot 0 moves.
    for (int32_t i = 0; i < 4; ++i) {
      GameMain::BuildingKindParams[2][i] = static_cast<int8_t>(c.param);
      GameMain::BuildingKindExtras[2][i] = static_cast<int8_t>(c.extra);
    }
    GameMain::BuildingKindRank[2] = static_cast<int8_t>(c.rank);
    GameMain::ApplyKindParamDeltas(c.delta, 0, 0, 0, c.rankDelta, c.extraDelta, 0, 0, 0, 2);
    EXPECT_EQ(GameMain::BuildingKindParams[2][0], c.paramAfter);
    EXPECT_EQ(GameMain::BuildingKindParams[2][1], c.param);
    EXPECT_EQ(GameMain::BuildingKindExtras[2][0], c.extraAfter);
    EXPECT_EQ(GameMain::BuildingKindRank[2], c.rankAfter);
  }
}

TEST_F(FreshRecord, GetCappedByLevelBands) {
  struct Case {
    int32_t v, level, result;
  };
  // Levels 4/5, 10/11 and 20/21 lie on either side of a band edge: 7 stays 7, then becomes 10, 21
  // and 35. A negative value gives 0.
  const Case cases[] = {{0, 30, 0},   {-5, 1, 0},  {7, 4, 7},      {7, 5, 10},     {7, 10, 10},
                        {7, 11, 21},  {7, 20, 21}, {7, 21, 35},    {4000, 30, 10000}, {20000, 0, 10000}};
  for (const Case& c : cases) {
    GameMain::TableJCappedValue[1] = c.v;
    GameMain::TableJLevel[1] = c.level;
    EXPECT_EQ(GameMain::GetCappedByLevel(1), c.result) << c.v << " at " << c.level;
  }
}

TEST_F(FreshRecord, FormatIntGroupsDigits) {
  const rt::String sep = Text(texts::DigitGroupSeparator);
  const rt::String minus = Text(texts::MinusText);
  EXPECT_EQ(GameMain::FormatInt(0), "0");
  EXPECT_EQ(GameMain::FormatInt(123), "123");
  EXPECT_EQ(GameMain::FormatInt(1234), "1" + sep + "234");
  EXPECT_EQ(GameMain::FormatInt(-1000), minus + "1" + sep + "000");
  EXPECT_EQ(GameMain::FormatInt(1234567), "1" + sep + "234" + sep + "567");
  EXPECT_EQ(GameMain::FormatInt(999999), "999" + sep + "999");
  // One sign, 19 digits and 6 separators, with both texts taken to be one character long. The
  // magnitude of INT64_MIN does not fit in int64_t.
  EXPECT_EQ(GameMain::FormatInt(INT64_MIN).Length(), 1 + 19 + 6);
}

TEST_F(FreshRecord, SplitTrimmedDropsEmptyPieces) {
  struct Case {
    const char* text;
    const char* separator;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"a,b", ",", {"a", "b"}},         {",a,,b,", ",", {"a", "b"}},
      {"  a \n, \t b  ", ",", {"a", "b"}}, {" , ,", ",", {}},
      {"", ",", {}},                       {"1::2::::3", "::", {"1", "2", "3"}},
      {"no separator", ";", {"no separator"}},
  };
  for (const Case& c : cases) {
    const rt::Array<rt::String> out = GameMain::SplitTrimmed(c.text, c.separator);
    std::vector<std::string> got;
    for (int32_t i = 0; i < out.Length(); ++i) got.push_back(out[i].ToUtf8());
    EXPECT_EQ(got, c.pieces) << c.text;
  }
  // A null string throws, while the empty string above gives no pieces.
  EXPECT_THROW(GameMain::SplitTrimmed(rt::String(), ","), rt::NullReferenceException);
  EXPECT_THROW(GameMain::SplitTrimmed("a", ""), rt::ArgumentException);
}

TEST_F(FreshRecord, UnusedNumberHelpers) {
  const rt::String fill = Text(texts::FillText);
  EXPECT_EQ(GameMain::PadNumber(42, 4), fill + fill + "42");
  EXPECT_EQ(GameMain::PadNumber(-42, 2), "-42");
  struct Sqrt {
    int32_t n, root;
  };
  // Roots round down; 46341 squared would already exceed INT32_MAX.
  for (const Sqrt& c : {Sqrt{100, 10}, Sqrt{120, 10}, Sqrt{1, 1}, Sqrt{-5, 0}, Sqrt{0, 0}, Sqrt{2, 1},
                        Sqrt{INT32_MAX, 46340}})
    EXPECT_EQ(GameMain::IntSqrt(c.n), c.root) << c.n;
  // The result never drops below 20 here: 1679 / 80 truncates to 20, 1680 / 80 reaches 21.
  EXPECT_EQ(GameMain::ScaledDistance(0, 0, 1679, 0), 20);
  EXPECT_EQ(GameMain::ScaledDistance(0, 0, 1680, 0), 21);
  EXPECT_EQ(GameMain::ScaledDistance(5, 5, 5, 5), 20);
  // The squares wrap at 32 bits: 65536^2 is 0.
  EXPECT_EQ(GameMain::ScaledDistance(65536, 0, 0, 0), 20);
  struct Scale {
    int32_t a, result;
  };
  // INT32_MAX times 10 wraps to -10, so the last case expects 90 + (-6010 / 333) = 72.
  for (const Scale& c : {Scale{0, 0}, Scale{199, 59}, Scale{200, 60}, Scale{600, 90}, Scale{933, 100},
                         Scale{-200, -60}, Scale{INT32_MAX, 90 + (rt::MulWrap(INT32_MAX, 10) - 6000) / 333}})
    EXPECT_EQ(GameMain::PiecewiseScale(c.a), c.result) << c.a;
  GameMain::EmptyStep();
}

}  // namespace
}  // namespace game
