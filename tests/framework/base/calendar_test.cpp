/*
 * Tests the date and time types against fixed instants, so the results do not hang on the current
 * time or the host's zone. CalendarFields reads and changes one instant through numbered fields in
 * a given zone, and MillisDate holds that instant in UTC. DateParts and ClockTime work on plain
 * parts and carry overflow from one unit to the next. Much of the suite is about edges: month
 * lengths, leap days, negative values and failed changes.
 */
#include <gtest/gtest.h>

#include "framework/base/calendar_fields.h"
#include "framework/base/clock_time.h"
#include "framework/base/date_parts.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"
#include "tests/framework/base/time_fixture.h"

namespace vmf {
namespace {

using testing::TimeTest;

// At +9 this is 21:34 and at -5 it is 07:34, both still on the 29th, so the two zones cover the
// afternoon and the morning of one date.
constexpr int64_t kLeapDayUtc = 1709210096789;  // 2024-02-29 12:34:56.789 UTC, a Thursday
constexpr int64_t kApril10Utc = 1681084800000;  // 2023-04-10 00:00 UTC, a Monday
constexpr int64_t kJan31Utc = 1706695200000;    // 2024-01-31 10:00 UTC
constexpr int64_t kMarch10Utc = 1710039845006;  // 2024-03-10 03:04:05.006 UTC, a Sunday
const char* const kStamp = "yyyy-MM-dd HH:mm:ss.fff";

// Sets the instant after choosing the zone, so the same milliseconds can be read as different
// local times.
rt::Ref<CalendarFields> At(const rt::Ref<CalendarZone>& zone, int64_t ms) {
  auto c = CalendarFields::ForZone(zone);
  c->SetMillis(ms);
  return c;
}

TEST_F(TimeTest, GetReadsEveryFieldInTheZonesTime) {
  // Months count from 0 and weekdays from 1 for Sunday, so February is 1 and Thursday is 5. Field
  // 6 is the day of the year, 31 + 29 = 60; field 9 is 1 after noon; field 10 is the hour within
  // the half day and 11 the full hour.
  struct Case {
    const char* zone;
    int32_t field, expected;
  };
  const Case cases[] = {
      {"+9", 1, 2024}, {"+9", 2, 1},   {"+9", 5, 29},  {"+9", 6, 60},   {"+9", 7, 5},    {"+9", 9, 1},
      {"+9", 10, 9},   {"+9", 11, 21}, {"+9", 12, 34}, {"+9", 13, 56},  {"+9", 14, 789}, {"-5", 1, 2024},
      {"-5", 2, 1},    {"-5", 5, 29},  {"-5", 6, 60},  {"-5", 7, 5},    {"-5", 9, 0},    {"-5", 10, 7},
      {"-5", 11, 7},   {"-5", 12, 34}, {"-5", 13, 56}, {"-5", 14, 789},
  };
  auto plus9 = At(Tokyo(), kLeapDayUtc);
  auto minus5 = At(MinusFive(), kLeapDayUtc);
  for (const Case& c : cases) {
    auto& cal = std::string(c.zone) == "+9" ? plus9 : minus5;
    EXPECT_EQ(c.expected, cal->Get(c.field)) << c.zone << " field " << c.field;
  }
}

TEST_F(TimeTest, EpochReadsInEachZoneWhateverTheHostZone) {
  EXPECT_EQ("1970-01-01 09:00:00.000", At(Tokyo(), 0)->Format(kStamp));
  EXPECT_EQ("1969-12-31 19:00:00.000", At(MinusFive(), 0)->Format(kStamp));
  auto sunday = At(Tokyo(), 1704585600000);  // 2024-01-07 09:00 in Tokyo
  EXPECT_EQ(1, sunday->Get(7));
  EXPECT_EQ(0, sunday->Get(2));
}

TEST_F(TimeTest, SetIsLenientAndMovesByTheFieldsUnit) {
  // An oversized day runs into the next month, while a changed month or year cuts the day to the
  // month's length. Setting field 9 or 10 keeps the other one: 21:00 with field 10 at 0 becomes
  // 12:00. A month of 12 is January of the next year.
  struct Case {
    bool plus9;
    int64_t start;
    int32_t field, value;
    const char* expected;
  };
  const Case cases[] = {
      {true, kApril10Utc, 5, 31, "2023-05-01 09:00:00.000"},    // day 31 of a 30-day month
      {true, kJan31Utc, 2, 1, "2024-02-29 19:00:00.000"},       // clamped to February's length
      {true, kLeapDayUtc, 1, 2023, "2023-02-28 21:34:56.789"},  // the leap day into a common year
      {true, kApril10Utc, 9, 1, "2023-04-10 21:00:00.000"},
      {true, kApril10Utc + 12 * 3600000, 9, 0, "2023-04-10 09:00:00.000"},
      {true, kApril10Utc + 12 * 3600000, 10, 0, "2023-04-10 12:00:00.000"},
      {true, kApril10Utc, 6, 1, "2023-01-01 09:00:00.000"},
      {true, kApril10Utc, 7, 1, "2023-04-09 09:00:00.000"},
      {true, kApril10Utc, 12, -1, "2023-04-10 08:59:00.000"},
      {true, kApril10Utc, 2, 12, "2024-01-10 09:00:00.000"},
      {false, kApril10Utc, 11, 24, "2023-04-10 00:00:00.000"},
      {false, kApril10Utc, 14, 1000, "2023-04-09 19:00:01.000"},
      {false, kApril10Utc, 13, -1, "2023-04-09 18:59:59.000"},
  };
  for (const Case& c : cases) {
    auto cal = At(c.plus9 ? Tokyo() : MinusFive(), c.start);
    cal->Set(c.field, c.value);
    EXPECT_EQ(c.expected, cal->Format(kStamp)) << "field " << c.field << " = " << c.value;
  }
}

TEST_F(TimeTest, FailuresLeaveTheInstant) {
  auto cal = At(Tokyo(), kLeapDayUtc);
  // The numbers between the supported fields are refused for reading and writing alike.
  for (int32_t field : {0, 3, 4, 8, 15, -1}) {
    EXPECT_THROW(cal->Get(field), rt::NotSupportedException) << field;
    EXPECT_THROW(cal->Set(field, 1), rt::NotSupportedException) << field;
  }
  EXPECT_THROW(cal->Set(1, 10000), rt::ArgumentOutOfRangeException);
  EXPECT_THROW(cal->Set(1, 0), rt::ArgumentOutOfRangeException);
  EXPECT_THROW(cal->Set(5, 2000000000), rt::ArgumentOutOfRangeException);
  // The three failed changes above must not have altered the instant, not even in part.
  EXPECT_EQ(kLeapDayUtc, cal->GetMillis());
  // A null zone is accepted here and only fails once a field has to be worked out.
  cal->SetZone(nullptr);
  EXPECT_THROW(cal->Get(1), rt::NullReferenceException);
}

TEST_F(TimeTest, FormatReplacesAllTokensInOrder) {
  // Noon is chosen because the 12-hour tokens run from 0 to 11: they print 00 and 0 here, not 12.
  // The year token "yy" pads to four digits, giving 0024.
  auto cal = At(Tokyo(), kMarch10Utc);  // 12:04:05.006 on a Sunday in Tokyo
  EXPECT_EQ(
      "2024|0024|03|3|10|10|12|12|00|0|PM|04|4|05|5|006|Sunday|日|Sunday|Asia/Tokyo|Asia/Tokyo|Asia/"
      "Tokyo|1710039845006",
      cal->Format("yyyy|yy|MM|M|dd|d|HH|H|hh|h|tt|mm|m|ss|s|fff|EEEE|JJJ|E|ZZZ|ZZ|Z|X"));
  auto morning = At(MinusFive(), kMarch10Utc);  // 22:04 the day before
  // The token yields the full "Saturday"; the test shortens it itself before comparing.
  EXPECT_EQ("Sat 土 10:04 PM", morning->Format("EEEE JJJ hh:mm tt").Replace("Saturday", "Sat"));
  EXPECT_TRUE(cal->Format(nullptr).IsNull());
  // Each token is shorter than no later token it contains.
  for (int i = 0; i < 23; ++i)
    for (int j = i + 1; j < 23; ++j)
      EXPECT_EQ(std::string::npos, std::string(CalendarFields::kTokens[j]).find(CalendarFields::kTokens[i]))
          << CalendarFields::kTokens[i] << " in " << CalendarFields::kTokens[j];
}

TEST_F(TimeTest, CalendarSharesItsDateAndComparesWholeInstants) {
  auto a = At(Tokyo(), kLeapDayUtc);
  auto shared = rt::New<MillisDate>(int64_t{0});
  // The calendar keeps this very object, so the change of hour below shows through it; GetDate by
  // contrast returns a copy that can be changed without touching the calendar.
  a->SetDate(shared);
  a->Set(11, 10);
  EXPECT_EQ(3600000, shared->GetMillis());  // 10:00 in Tokyo is 01:00 UTC
  auto copy = a->GetDate();
  copy->SetMillis(5);
  EXPECT_EQ(3600000, a->GetMillis());

  auto b = At(MinusFive(), 3600000);
  auto later = At(Tokyo(), 3600001);
  // Only the instant counts: the two calendars have different zones and are still equal.
  EXPECT_TRUE(a->Equals(b));
  EXPECT_FALSE(a->Equals(later));
  EXPECT_TRUE(later->After(a));
  EXPECT_TRUE(a->Before(later));
  EXPECT_FALSE(a->After(shared));
  EXPECT_FALSE(a->Before(nullptr));
  EXPECT_EQ("Asia/Tokyo", a->GetZone()->Id());
  // Each call returns a new zone object, so zones have to be compared by their id.
  EXPECT_NE(a->GetZone().Get(), a->GetZone().Get());
}

TEST(MillisDate, TruncatesTowardZeroAndEqualsWholeInstants) {
  MillisDate d(int64_t{0});
  // One millisecond is 10,000 ticks, so this is -0.5 ms and reads as 0; -15,000 ticks is -1.5 ms
  // and reads as -1. Rounding down would give -1 and -2.
  d.SetTicks(MillisDate::Epoch.ticks - 5000);  // half a millisecond before the epoch
  EXPECT_EQ(0, d.GetMillis());
  d.SetTicks(MillisDate::Epoch.ticks - 15000);
  EXPECT_EQ(-1, d.GetMillis());
  d.SetTicks(MillisDate::Epoch.ticks + 19999);
  EXPECT_EQ(1, d.GetMillis());

  auto x = rt::New<MillisDate>(kLeapDayUtc);
  EXPECT_TRUE(x->Equals(rt::New<MillisDate>(kLeapDayUtc)));
  EXPECT_FALSE(x->Equals(rt::New<MillisDate>(kLeapDayUtc + 86400000)));  // same time of day
  EXPECT_FALSE(x->Equals(rt::BoxValue(kLeapDayUtc)));
  EXPECT_THROW(x->SetMillis(1e18), rt::ArgumentOutOfRangeException);
  EXPECT_THROW(x->SetMillis(-62135596800001.0), rt::ArgumentOutOfRangeException);  // before year 1
  // The two rejected values must leave the earlier instant in place.
  EXPECT_EQ(kLeapDayUtc, x->GetMillis());
}

TEST(MillisDate, PlatformValuesBecomeUtc) {
  testing::ScopedEnv tz("TZ", "Asia/Kolkata");  // +5:30
  // 19,800,000 ms is the zone's 5.5 hours. A local or unspecified value has them taken off and
  // gives 0; a UTC value keeps them.
  const int64_t localTicks = MillisDate::Epoch.ticks + int64_t{19800000} * 10000;
  EXPECT_EQ(0, MillisDate({localTicks, rt::DateKind::Local}).GetMillis());
  EXPECT_EQ(0, MillisDate({localTicks, rt::DateKind::Unspecified}).GetMillis());
  EXPECT_EQ(19800000, MillisDate({localTicks, rt::DateKind::Utc}).GetMillis());
}

class DatePartsTest : public TimeTest {
 protected:
  void SetUp() override {
    TimeTest::SetUp();
    // Set after the base fixture's own setup and removed before its teardown, so the fake clock
    // lives only inside this fixture.
    rt::Clock::SetSource([] { return kLeapDayUtc; });  // "now" on a leap day exercises the clamping
  }
  void TearDown() override {
    rt::Clock::SetSource(nullptr);
    TimeTest::TearDown();
  }
  // Writes all the parts as one line so a failure shows the whole value; the number after w is the
  // weekday, with 0 for Sunday.
  static std::string Text(const DateParts& p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d w%d", p.Year(), p.Month(), p.Day(), p.Hour(),
                  p.Minute(), p.Second(), p.Millisecond(), p.DayOfWeek());
    return buf;
  }
};

TEST_F(DatePartsTest, SetNormalises) {
  struct Case {
    int32_t y, mo, d, h, mi, s, ms;
    const char* expected;
  };
  // Months count from 1 here, unlike in CalendarFields. Day 0 is the last day of the month before,
  // hour 24 is the next midnight, and 1500 ms adds one second and leaves 500.
  const Case cases[] = {
      {2023, 2, 29, 0, 0, 0, 0, "2023-03-01 00:00:00.000 w3"},
      {2023, 13, 1, 0, 0, 0, 0, "2024-01-01 00:00:00.000 w1"},
      {2024, 3, 0, 0, 0, 0, 0, "2024-02-29 00:00:00.000 w4"},
      {2023, 12, 31, 24, 0, 0, 0, "2024-01-01 00:00:00.000 w1"},
      {2023, 1, 1, 0, 0, -1, 0, "2022-12-31 23:59:59.000 w6"},
      {2023, 6, 15, 10, 20, 30, 1500, "2023-06-15 10:20:31.500 w4"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, Text(DateParts(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms)));
  DateParts p(2024, 1, 31, 0, 0, 0, 0);
  // 31 February 2024 runs two days past the 29th, giving 2 March, where CalendarFields would stop
  // at 29 February.
  p.SetMonth(2);  // renormalises the whole value
  EXPECT_EQ("2024-03-02 00:00:00.000 w6", Text(p));
}

TEST_F(DatePartsTest, NextWeekdayMovesUpToSixDaysAhead) {
  struct Case {
    int32_t y, mo, d, w;
    const char* expected;
  };
  // The step is the distance forward within the week, from 0 to 6: from Wednesday (3) to Tuesday
  // (2) it is 6 days, so 1 March becomes 7 March.
  const Case cases[] = {
      {2023, 3, 1, 3, "2023-03-01 00:00:00.000 w3"},  // already that day
      {2023, 3, 1, 2, "2023-03-07 00:00:00.000 w2"},
      {2023, 12, 30, 1, "2024-01-01 00:00:00.000 w1"},
      {2024, 2, 28, 5, "2024-03-01 00:00:00.000 w5"},
  };
  for (const Case& c : cases) {
    DateParts p(c.y, c.mo, c.d, 0, 0, 0, 0);
    p.NextWeekday(c.w);
    EXPECT_EQ(c.expected, Text(p));
  }
}

TEST(ClockTime, FormsOfOneTotal) {
  // One of each unit, so a part that is dropped or mixed up with another shows at once.
  const int64_t total = 86400000 + 3600000 + 60000 + 1000 + 1;
  ClockTime t;
  t.FromMillis(total);
  EXPECT_EQ((std::vector<int32_t>{1, 1, 1, 1, 1}),
            (std::vector<int32_t>{t.Days(), t.Hours(), t.Minutes(), t.Seconds(), t.Milliseconds()}));
  EXPECT_EQ(total, t.ToMillis());
  // The time-of-day form drops whole days and keeps the rest as it was.
  t.FromMillisTimeOfDay(total);
  EXPECT_EQ((std::vector<int32_t>{0, 1, 1, 1, 1}),
            (std::vector<int32_t>{t.Days(), t.Hours(), t.Minutes(), t.Seconds(), t.Milliseconds()}));
  // Division cuts toward zero, so the sign stays on each part: -1 second and -500 milliseconds,
  // rather than -2 and 500.
  t.FromMillis(-1500);
  EXPECT_EQ((std::vector<int32_t>{0, 0, 0, -1, -500}),
            (std::vector<int32_t>{t.Days(), t.Hours(), t.Minutes(), t.Seconds(), t.Milliseconds()}));

  ClockTime z;
  // The hour past midnight is kept but the day it makes is dropped, leaving 01:00 on day 0.
  z.SetHours(25);
  EXPECT_EQ(0, z.Days());
  EXPECT_EQ(1, z.Hours());
  // The carry runs upward: 1001 ms is 1 s and 1 ms, 59 + 1 s makes a minute, 61 + 1 minutes is 1
  // hour and 2 minutes, and 2 + 1 gives 3 hours.
  z.Set(30, 2, 61, 59, 1001);  // 30 days no longer overflow before the days are dropped
  EXPECT_EQ((std::vector<int32_t>{0, 3, 2, 0, 1}),
            (std::vector<int32_t>{z.Days(), z.Hours(), z.Minutes(), z.Seconds(), z.Milliseconds()}));
}

}  // namespace
}  // namespace vmf
