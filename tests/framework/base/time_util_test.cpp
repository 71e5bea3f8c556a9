/*
 * Checks duration texts, date conversions and the adjusted clock at one frozen instant, with +9 h
 * as the shared zone. The fixture sets the clock and zone before each test and clears them
 * afterwards, because both are process-wide, as are the offset and the forced language. A test may
 * therefore replace any of these and leave the clean-up to TearDown.
 */
#include "framework/base/time_util.h"

#include <gtest/gtest.h>

#include "framework/base/server_clock.h"
#include "framework/text/language.h"
#include "runtime/clock.h"
#include "tests/framework/base/time_fixture.h"

namespace vmf {
namespace {

constexpr int64_t kLeapDayUtc = 1709210096789;  // 2024-02-29 12:34:56.789 UTC

class TimeUtilTest : public testing::TimeTest {
 protected:
  void SetUp() override {
    // The base set-up comes first: it sets the off-device mode before the zone is created.
    TimeTest::SetUp();
    rt::Clock::SetSource([] { return kLeapDayUtc; });
    TimeUtil::SetSharedZone(Tokyo());
  }
  void TearDown() override {
    TimeUtil::SetSharedZone(nullptr);
    TimeUtil::SetOffset(0);
    // Undone here and not in the test that forces it, so the reset also happens when that test
    // stops early.
    Language::ForcedIndex = -1;
    rt::Clock::SetSource(nullptr);
    TimeTest::TearDown();
  }
};

TEST_F(TimeUtilTest, DurationTexts) {
  struct Case {
    int64_t ms;
    bool a, b;
    const char* clock;
  };
  // For 5000 ms the first flag forces hours (0:00:05) and the second forces minutes (0:05).
  // 90061000 ms is one day, hour, minute and second; negative input counts as 0.
  const Case clock[] = {
      {5000, false, false, "05"},         {65000, false, false, "1:05"},
      {3600000, false, false, "1:00:00"}, {86400000, false, false, "1d 00:00:00"},
      {-5000, false, false, "00"},        {5000, true, false, "0:00:05"},
      {5000, false, true, "0:05"},        {90061000, false, false, "1d 01:01:01"},
  };
  for (const Case& c : clock) EXPECT_EQ(c.clock, TimeUtil::FormatDuration(c.ms, c.a, c.b)) << c.ms;
  // Texts show at most two neighbouring units: 86460000 ms is one day and one minute, and with no
  // hours between them the minute is dropped.
  const Case text[] = {
      {90000, false, false, "1分30秒"},     {60000, false, false, "1分"},
      {93600000, false, false, "1日2時間"}, {86460000, false, false, "1日"},
      {5000, false, false, "5秒"},          {-1, false, false, "0秒"},
      {3661000, true, false, "01:01:01"},   {90061000, true, false, "1d 01:01:01"},
  };
  for (const Case& c : text) EXPECT_EQ(c.clock, TimeUtil::FormatDurationText(c.ms, c.a)) << c.ms;
  EXPECT_EQ("1時間1分", TimeUtil::FormatDurationWords(3661000));
}

TEST_F(TimeUtilTest, FormatRemainingRoundsUpAndCarries) {
  struct Case {
    int64_t ms;
    bool withDays;
    int32_t maxUnits;
    bool padLater;
    const char* expected;
  };
  // When units are cut off, the last one shown is rounded up and may carry: 3599000 ms is 59 min
  // 59 s, which becomes 60 minutes and so one hour. Without days, 24 hours stay hours. Fractions
  // of a second are dropped instead: 59500 ms gives 59.
  const Case cases[] = {
      {61000, false, 1, false, "2分"},
      {3599000, false, 1, false, "1時間"},
      {86399000, true, 1, false, "1日"},
      {86399000, false, 1, false, "24時間"},
      {3723000, false, 2, false, "1時間3分"},
      {3723000, false, 3, true, "1時間02分03秒"},
      {3600000, false, 3, true, "1時間00分00秒"},
      {3600000, false, 3, false, "1時間"},
      {0, false, 2, false, "0秒"},
      {-4000, true, 2, false, "0秒"},
      {90061000, true, 2, false, "1日2時間"},
      {59500, false, 1, false, "59秒"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, TimeUtil::FormatRemaining(c.ms, c.withDays, c.maxUnits, c.padLater, u'0')) << c.ms;
  Language::ForcedIndex = 1;  // not the primary language: units are spaced
  EXPECT_EQ("1時間 _2分 _3秒", TimeUtil::FormatRemaining(3723000, false, 3, true, u'_'));
}

TEST_F(TimeUtilTest, ConversionsInTheSharedZone) {
  EXPECT_EQ(kLeapDayUtc, TimeUtil::MillisAt(2024, 2, 29, 21, 34, 56, 789));
  // Day 0 of March means the last day of February, the 29th in this leap year.
  EXPECT_EQ(kLeapDayUtc, TimeUtil::MillisAt(2024, 3, 0, 21, 34, 56, 789));
  const DateParts p = TimeUtil::DatePartsAt(kLeapDayUtc);
  // The final 4 is Thursday, counted from Sunday as 0.
  EXPECT_EQ((std::vector<int32_t>{2024, 2, 29, 21, 34, 56, 789, 4}),
            (std::vector<int32_t>{p.Year(), p.Month(), p.Day(), p.Hour(), p.Minute(), p.Second(), p.Millisecond(),
                                  p.DayOfWeek()}));
  EXPECT_EQ(kLeapDayUtc, p.ToMillis());
  // A negative time is raised to 0: the instant 5 ms before the epoch would otherwise show hour 8
  // in this zone.
  const DateParts epoch = TimeUtil::DatePartsAt(-5);
  EXPECT_EQ(1970, epoch.Year());
  EXPECT_EQ(9, epoch.Hour());
  TimeUtil::SetSharedZone(MinusFive());
  EXPECT_EQ(kLeapDayUtc, TimeUtil::MillisAt(2024, 2, 29, 7, 34, 56, 789));
  EXPECT_EQ(7, TimeUtil::NowDateParts().Hour());

  const ClockTime c = TimeUtil::ToClockTime(90061001);
  EXPECT_EQ((std::vector<int32_t>{1, 1, 1, 1, 1}),
            (std::vector<int32_t>{c.Days(), c.Hours(), c.Minutes(), c.Seconds(), c.Milliseconds()}));
  EXPECT_EQ(0, TimeUtil::ToClockTime(-90061001).ToMillis());
}

TEST_F(TimeUtilTest, OffsetAddsToTheServerClock) {
  TimeUtil::SetOffset(5000);
  EXPECT_EQ(5000, TimeUtil::Offset());
  EXPECT_EQ(ServerClock::NowMillis() + 5000, TimeUtil::NowMillis());
  EXPECT_GE(TimeUtil::ElapsedMillis(), 0.0f);
}

TEST_F(TimeUtilTest, SharedZoneIsMadeOnceFromTheDevice) {
  // Dropping the zone from SetUp makes the next call create one. Comparing pointers then shows
  // that the object is kept, not just rebuilt with the same id.
  TimeUtil::SetSharedZone(nullptr);
  auto first = TimeUtil::SharedZone();
  EXPECT_EQ("Asia/Tokyo", first->Id());
  EXPECT_EQ(first.Get(), TimeUtil::SharedZone().Get());
}

}  // namespace
}  // namespace vmf
