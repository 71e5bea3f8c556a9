/*
 * Checks how language, country and time zone are answered, both with the fixed off-device values
 * and from the desktop's environment and zone files. DeviceLocale gives the raw answers,
 * CalendarZone validates them and turns them into zone objects, and LocaleId builds its default
 * from the stored preference or the device. Several tests write small zone files into a temporary
 * folder and point TZDIR at it, which lets them try offsets that real zones don't have. Much of
 * this is process-wide state, so settings are scoped or reset around the tests.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include "engine/core/player_prefs.h"
#include "framework/base/device_locale.h"
#include "framework/base/locale_id.h"
#include "framework/base/zone_table.h"
#include "runtime/exceptions.h"
#include "tests/framework/base/time_fixture.h"
#include "tests/support/temp_folder.h"

namespace vmf {
namespace {

using testing::ScopedEnv;
using testing::TimeTest;

std::vector<std::string> Pair(const rt::Array<rt::String>& a) { return {a[0].ToUtf8(), a[1].ToUtf8()}; }

TEST_F(TimeTest, OffDeviceAnswersAreFixed) {
  // Set to show that it is ignored: off the device the answer stays ja and JP whatever the
  // environment says.
  ScopedEnv lang("LANGUAGE", "fr-FR");
  EXPECT_EQ((std::vector<std::string>{"ja", "JP"}), Pair(DeviceLocale::LanguageAndCountry()));
  EXPECT_EQ("Asia/Tokyo", DeviceLocale::ZoneId());
  // Nine hours: 9 * 3,600,000 ms. Paris below gets 0 because off the device its real offset is not
  // looked up.
  EXPECT_EQ(32400000, DeviceLocale::ZoneOffsetMs("Asia/Tokyo"));
  EXPECT_EQ(0, DeviceLocale::ZoneOffsetMs("Europe/Paris"));
  EXPECT_EQ(32400000, CalendarZone::Default()->OffsetMs());
  EXPECT_TRUE(DeviceLocale::Ready());
}

TEST_F(TimeTest, OnDeviceTheDesktopAnswersWithScriptMarkers) {
  Config::OffDevice = false;
  struct Case {
    const char* language;  // LANGUAGE
    const char* locale;    // LC_ALL
    std::vector<std::string> expected;
  };
  // The language part is usually bare, as in en for en_GB, but fr_CA keeps its region and gives
  // fr-CA. A Hans or Hant marker sets the country to CN or TW, even though both rows name HK.
  const std::vector<Case> cases = {
      {nullptr, "en_GB.UTF-8", {"en", "GB"}},
      {nullptr, "ja_JP.UTF-8", {"ja", "JP"}},
      {nullptr, "fr_CA.UTF-8", {"fr-CA", "CA"}},
      {"zh-Hans-HK", "fr_FR.UTF-8", {"zh", "CN"}},  // the marker wins over the reported country
      {"zh-Hant-HK:en", "fr_FR.UTF-8", {"zh", "TW"}},
  };
  for (const Case& c : cases) {
    ScopedEnv language("LANGUAGE", c.language);
    ScopedEnv all("LC_ALL", c.locale);
    EXPECT_EQ(c.expected, Pair(DeviceLocale::LanguageAndCountry())) << c.locale;
  }
  ScopedEnv tz("TZ", "Asia/Kolkata");
  EXPECT_EQ("Asia/Kolkata", DeviceLocale::ZoneId());
  auto zone = CalendarZone::Default();
  // Five and a half hours: 19,800 s * 1000.
  EXPECT_EQ(19800000, zone->OffsetMs());
  EXPECT_EQ("Asia/Kolkata", zone->PlatformZone().StandardName());
  // An unknown name is not a failure: Find returns a zone with offset 0. Null is kept for ids and
  // offsets the constructor refuses and for queries that fail.
  auto unknown = CalendarZone::Find("No/Such_Zone");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(0, unknown->OffsetMs());
  // A zone name is looked up below the zone folder only.
  EXPECT_EQ(0, DeviceLocale::ZoneOffsetMs("../../../etc/passwd"));
  EXPECT_EQ(0, DeviceLocale::ZoneOffsetMs("/usr/share/zoneinfo/Asia/Tokyo"));
}

TEST_F(TimeTest, QueriesFromAWorkerRunOnTheMainThread) {
  std::atomic<bool> finished{false};
  rt::String zone;
  std::thread worker([&] {
    // The query is handed to the main thread, so this call cannot finish until the loop below
    // drains the tasks. Joining the worker before that loop would deadlock.
    zone = CalendarZone::Default()->Id();
    finished = true;
  });
  while (!finished) core_->DrainTasks();
  worker.join();
  EXPECT_EQ("Asia/Tokyo", zone);
}

// A compiled zone file with one offset, in the desktop's zone-file format.
void WriteZoneFile(const std::filesystem::path& path, int32_t offsetSeconds) {
  std::vector<unsigned char> b = {'T', 'Z', 'i', 'f', 0};
  // The fixed header starts with the four magic bytes and a version byte, then reserved zeros up
  // to byte 20, where the six counts begin.
  b.resize(20, 0);
  const uint32_t counts[6] = {0, 0, 0, 0, 1, 4};  // one type, four designation bytes
  // Zone files store numbers big-endian, so the highest byte goes out first.
  for (uint32_t c : counts)
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(c >> s));
  const uint32_t off = static_cast<uint32_t>(offsetSeconds);
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(off >> s));
  // Completes the one type record with a daylight flag of 0 and a designation index of 0, followed
  // by the four designation bytes "XYZ" and its terminator.
  b.insert(b.end(), {0, 0, 'X', 'Y', 'Z', 0});
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

TEST_F(TimeTest, ZoneRefusals) {
  vmf_test::TempFolder tmp("vmf_zones");
  const auto& dir = tmp.path();
  // 3:07:30 is 11,250 s, not a whole number of minutes, so the constructor refuses it. Without the
  // 30 s it is 11,220 s and passes as 11,220,000 ms.
  WriteZoneFile(dir / "Test/Seconds", 3 * 3600 + 7 * 60 + 30);
  WriteZoneFile(dir / "Test/Minutes", 3 * 3600 + 7 * 60);
  // One hour past the 14-hour limit; the West file sits exactly on that limit and is accepted.
  WriteZoneFile(dir / "Test/Far", 15 * 3600);
  WriteZoneFile(dir / "Test/West", -14 * 3600);
  ScopedEnv tzdir("TZDIR", dir.c_str());
  Config::OffDevice = false;
  EXPECT_EQ(11220000, rt::New<CalendarZone>("Test/Minutes")->OffsetMs());
  EXPECT_EQ(-50400000, rt::New<CalendarZone>("Test/West")->OffsetMs());
  EXPECT_THROW(rt::New<CalendarZone>(rt::String()), rt::ArgumentNullException);
  EXPECT_THROW(rt::New<CalendarZone>(""), rt::ArgumentException);
  EXPECT_THROW(rt::New<CalendarZone>("Test/Seconds"), rt::ArgumentException);
  EXPECT_THROW(rt::New<CalendarZone>("Test/Far"), rt::ArgumentOutOfRangeException);
  // Find turns the constructor's exceptions into a null result, so callers have to test what they
  // get.
  for (const char* id : {"", "Test/Seconds", "Test/Far"}) EXPECT_FALSE(CalendarZone::Find(id)) << id;
  EXPECT_FALSE(CalendarZone::Find(rt::String()));
}

TEST_F(TimeTest, DamagedZoneFilesGiveNoOffset) {
  vmf_test::TempFolder tmp("vmf_zones_damaged");
  const auto& dir = tmp.path();
  // An offset past the format's range would wrap when made milliseconds.
  WriteZoneFile(dir / "Bad/Wrapping", static_cast<int32_t>(0xB0B90400u));
  // 26 hours exactly, the first value refused; 93599, one second less, is the largest one
  // accepted.
  WriteZoneFile(dir / "Bad/PastADay", 93600);
  WriteZoneFile(dir / "Good/Edge", 93599);
  // Version 2 headers whose counts are past the file, and past any size the lengths can add up to.
  auto v2 = [&](const char* name, uint32_t count) {
    std::vector<unsigned char> b = {'T', 'Z', 'i', 'f', '2'};
    b.resize(20, 0);
    for (uint32_t c : {count, count, count, count, count, count})
      for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(c >> s));
    // Leaves 64 bytes after the 44-byte header. With each count at 7, the first data block alone
    // would need 7 * 22 = 154 bytes, so the reader has to compare the sizes before it skips ahead.
    b.resize(b.size() + 64, 'T');
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  };
  std::filesystem::create_directories(dir / "Bad");
  // Counts this large overflow a 32-bit size sum, which could make the block look as if it fits.
  v2("Bad/Counts", 0xFFFFFFFFu);
  v2("Bad/Short", 7);
  ScopedEnv tzdir("TZDIR", dir.c_str());
  Config::OffDevice = false;
  // DeviceLocale reports a damaged file as offset 0 rather than throwing, the same answer as for
  // an unknown zone.
  for (const char* id : {"Bad/Wrapping", "Bad/PastADay", "Bad/Counts", "Bad/Short"})
    EXPECT_EQ(0, DeviceLocale::ZoneOffsetMs(id)) << id;
  EXPECT_EQ(93599000, DeviceLocale::ZoneOffsetMs("Good/Edge"));
}

TEST_F(TimeTest, FindIsNullWhenTheQueryFails) {
  // Without a core the query cannot run, and Find reports that as null instead of a zone with
  // offset 0.
  AppCore::SetInstance(nullptr);
  EXPECT_FALSE(CalendarZone::Find("Asia/Tokyo"));
}

// Clears the stored preferences and the remembered default on both sides of each test, because
// either would otherwise carry over into the next one.
class DefaultLocaleTest : public TimeTest {
 protected:
  void SetUp() override {
    TimeTest::SetUp();
    engine::PlayerPrefs::ResetForTests();
    LocaleId::ForgetDefaultForTests();
  }
  void TearDown() override {
    LocaleId::ForgetDefaultForTests();
    engine::PlayerPrefs::ResetForTests();
    TimeTest::TearDown();
  }
};

TEST_F(DefaultLocaleTest, FromTheStoredTextOrTheDevice) {
  struct Case {
    const char* stored;
    const char* expected;
  };
  const Case cases[] = {{"ko", "ko"}, {"ko-KR", "ko-KR"}, {"zh-TW-x", "zh-TW"}, {"", "ja-JP"}};
  for (const Case& c : cases) {
    // The default is remembered after its first use; without this, later rows would get the first
    // row's locale.
    LocaleId::ForgetDefaultForTests();
    engine::PlayerPrefs::SetString(LocaleId::kDefaultLocaleKey, c.stored);
    EXPECT_EQ(c.expected, LocaleId::Default()->ToString()) << c.stored;
  }
  // Still the ja-JP of the last row, so the de-DE stored next must have no effect.
  auto first = LocaleId::Default();
  engine::PlayerPrefs::SetString(LocaleId::kDefaultLocaleKey, "de-DE");
  EXPECT_EQ(first.Get(), LocaleId::Default().Get());  // read once for the run
  EXPECT_TRUE(LocaleId::OpEqual(first, LocaleId::Predefined(LocaleId::kJapan)));
}

TEST(LocaleId, ConstantsTextAndEquality) {
  auto c = [](int32_t i) { return LocaleId::Predefined(i); };
  EXPECT_TRUE(LocaleId::OpEqual(nullptr, nullptr));
  EXPECT_FALSE(LocaleId::OpEqual(nullptr, c(2)));
  EXPECT_FALSE(LocaleId::OpEqual(c(2), nullptr));
  // Equality goes by value: constants 2, 15 and 17 are separate objects, as the pointer checks
  // below show, yet compare equal.
  EXPECT_TRUE(LocaleId::OpEqual(c(15), c(2)));
  EXPECT_TRUE(LocaleId::OpEqual(c(17), c(2)));
  EXPECT_TRUE(LocaleId::OpEqual(c(19), c(18)));
  EXPECT_TRUE(LocaleId::OpNotEqual(c(2), c(18)));
  EXPECT_NE(c(15).Get(), c(2).Get());
  EXPECT_NE(c(17).Get(), c(2).Get());
  std::map<std::string, int> distinctTexts;
  for (int i = 0; i < LocaleId::kPredefinedCount; ++i) ++distinctTexts[c(i)->ToString().ToUtf8() + "|"];
  EXPECT_EQ(19u, distinctTexts.size());
  EXPECT_EQ("ja-JP", c(LocaleId::kJapan)->ToString());
  EXPECT_EQ("en", rt::New<LocaleId>("en")->ToString());
  // A null country gives the same text as no country, with no trailing hyphen.
  EXPECT_EQ("en", rt::New<LocaleId>("en", rt::String())->ToString());
  EXPECT_EQ("", c(16)->ToString());
  // Equals is handed a boxed string rather than a LocaleId and answers false.
  EXPECT_FALSE(c(0)->Equals(rt::BoxValue(rt::String("en-CA"))));
}

TEST(ZoneTable, LoadsTheKnownIdsOnce) {
  // Has to be the first Load in the process, since a repeated one throws.
  ZoneTable::Load();
  EXPECT_EQ(622, ZoneTable::Count());
  std::map<int32_t, int> perOffset;
  for (auto& [id, offset] : ZoneTable::Snapshot()) ++perOffset[offset];
  // Milliseconds from UTC mapped to the number of ids there. A wrong offset moves an id between
  // rows even when the total stays 622. Every offset is a whole minute; 11220000, for one, is
  // 3:07.
  const std::map<int32_t, int> expected = {
      {-43200000, 1},  {-39600000, 6},  {-36000000, 11}, {-34200000, 1}, {-32400000, 11}, {-28800000, 19},
      {-25200000, 25}, {-21600000, 37}, {-18000000, 49}, {-16200000, 1}, {-14400000, 45}, {-12600000, 3},
      {-10800000, 41}, {-7200000, 4},   {-3600000, 4},   {0, 53},        {3600000, 53},   {7200000, 46},
      {10800000, 27},  {11220000, 6},   {12600000, 2},   {14400000, 11}, {16200000, 1},   {18000000, 15},
      {19800000, 4},   {20700000, 2},   {21600000, 15},  {23400000, 2},  {25200000, 14},  {28800000, 28},
      {31500000, 1},   {32400000, 12},  {34200000, 7},   {36000000, 25}, {37800000, 2},   {39600000, 11},
      {41400000, 1},   {43200000, 17},  {45900000, 2},   {46800000, 6},  {50400000, 1}};
  EXPECT_EQ(expected, perOffset);
  int32_t tokyo = 0;
  ASSERT_TRUE(ZoneTable::TryGetOffset("Asia/Tokyo", tokyo));
  EXPECT_EQ(32400000, tokyo);
  // The refused second load must leave the table as it was, so the count is checked again.
  EXPECT_THROW(ZoneTable::Load(), rt::ArgumentException);
  EXPECT_EQ(622, ZoneTable::Count());
}

}  // namespace
}  // namespace vmf
