/*
 * Checks the pure rules behind the desktop's native entries with tables of values, then the
 * entries themselves, called directly or through the DesktopEntries function table. What the
 * entries would read from the machine is replaced where a test needs fixed answers: temporary
 * folders stand for the power supplies and user defaults, and a loopback server answers the
 * network time. These replacements and the screen size are process-wide, so a test that sets one
 * sets it back before it ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "engine/core/application.h"
#include "engine/core/screen.h"
#include "native/desktop/desktop_plugin.h"
#include "native/desktop/desktop_rules.h"
#include "native/native_entries.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/temp_folder.h"

namespace {

namespace rules = native::rules;

// Four insets share one int: right from bit 24, top from bit 16, left from bit 8, bottom from bit
// 0. Fractions are cut off and negatives count as 0, so 20.9, -3 and 0.5 leave only 20 << 16.
TEST(NativeRules, SafeAreaPacking) {
  struct Case {
    float top, left, bottom, right;
    // The two side flags matter only when byOrientation is true: the fourth row has left_ set and
    // still keeps both side insets.
    bool byOrientation, left_, right_;
    int32_t packed;
  } cases[] = {
      {44, 0, 34, 0, false, false, false, 44 << 16 | 34},
      {0, 44, 21, 44, true, true, false, 44 << 8 | 21},   // landscape left: the left inset goes
      {0, 44, 21, 44, true, false, true, 44 << 24 | 21},  // landscape right: the right inset goes
      {0, 44, 21, 44, false, true, false, 44 << 24 | 44 << 8 | 21},
      {20.9f, -3, 0.5f, 0, false, false, false, 20 << 16},
      {300, 0, 0, 0, false, false, false, 300 << 16},  // OR-ed without masking
  };
  for (const auto& c : cases)
    EXPECT_EQ(rules::PackSafeArea(c.top, c.left, c.bottom, c.right, c.byOrientation, c.left_, c.right_), c.packed)
        << c.top << " " << c.left;
}

TEST(NativeRules, BatteryStatusBarLanguageAndVersions) {
  // 1, 2 and 3 map to 3, 2 and 5; anything else, 0 included, answers 1.
  EXPECT_EQ(rules::BatteryStatus(1), 3);
  EXPECT_EQ(rules::BatteryStatus(2), 2);
  EXPECT_EQ(rules::BatteryStatus(3), 5);
  EXPECT_EQ(rules::BatteryStatus(0), 1);
  EXPECT_EQ(rules::BatteryStatus(7), 1);
  // The fraction becomes a percentage, cut rather than rounded, and is held to 0..100. A negative
  // level therefore reads as 0.
  EXPECT_EQ(rules::BatteryLevel(0.567f), 56);
  EXPECT_EQ(rules::BatteryLevel(-1), 0);
  EXPECT_EQ(rules::BatteryLevel(1.5f), 100);
  EXPECT_EQ(rules::StatusBarPixels(375, 20, 2), 40);
  // The height is in points but the bar in pixels, so the bar is divided by the scale first: 667 -
  // 40 / 2 = 647.
  EXPECT_EQ(rules::UsableHeight(667, 40, 2), 647);  // the bar taken off in points
  // Only Japanese and English lose their region. "jam" guards against matching on the first two
  // letters alone.
  for (auto [id, folded] : {std::pair{"ja-JP", "ja"}, {"ja", "ja"}, {"en-GB", "en"}, {"en", "en"},
                            {"fr-FR", "fr-FR"}, {"jam", "jam"}})
    EXPECT_EQ(rules::FoldLanguage(id), folded) << id;
  // Reads the leading number and stops at a second dot; text with no number gives 0.
  EXPECT_FLOAT_EQ(rules::VersionNumber("12.4.1"), 12.4f);
  EXPECT_FLOAT_EQ(rules::VersionNumber("7"), 7.0f);
  EXPECT_FLOAT_EQ(rules::VersionNumber("beta"), 0.0f);
  // "/app/id123" is 10 characters long, so this position means the address ends with it. Version 7
  // gets this path form, 6.1 the query form below.
  EXPECT_EQ(rules::StorePageAddress("123", 7).find("/app/id123"), rules::StorePageAddress("123", 7).size() - 10);
  EXPECT_NE(rules::StorePageAddress("123", 6.1f).find("?id=123&mt=8"), std::string::npos);
  EXPECT_EQ(rules::OffsetMillis(32400), 32400000);
  EXPECT_EQ(rules::OffsetMillis(-18000), -18000000);
  // 3,000,000,000 does not fit in an int32_t; the product wraps to -1,294,967,296.
  EXPECT_EQ(rules::OffsetMillis(3000000), static_cast<int32_t>(3000000u * 1000u));  // wraps
}

TEST(NativeRules, HttpDates) {
  // This and the next two lines name one moment in different zones: 17:49 at nine hours ahead and
  // 03:49 at five hours behind are both 08:49 GMT.
  EXPECT_EQ(rules::ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), 784111777);
  EXPECT_EQ(rules::ParseHttpDate("Sun, 06 Nov 1994 17:49:37 JST"), 784111777);
  EXPECT_EQ(rules::ParseHttpDate("Sun, 06 Nov 1994 03:49:37 -0500"), 784111777);
  // Text that cannot be parsed gives 0, the same number as the epoch itself.
  EXPECT_EQ(rules::ParseHttpDate("06 Nov 1994"), 0);
  EXPECT_EQ(rules::ParseHttpDate("Sun, 06 Foo 1994 08:49:37 GMT"), 0);
}

TEST(NativeDesktop, ZonesFromTheSystemsZoneFiles) {
  // Checked only where the system has the zone file. Names that lead to no zone, and null, give 0,
  // which a caller cannot tell from a zone without an offset.
  if (std::ifstream("/usr/share/zoneinfo/Asia/Tokyo")) EXPECT_EQ(NativeGetTimeZoneOffsetMs("Asia/Tokyo"), 32400000);
  EXPECT_EQ(NativeGetTimeZoneOffsetMs("No/Such_Zone"), 0);
  EXPECT_EQ(NativeGetTimeZoneOffsetMs("../../etc/passwd"), 0);
  EXPECT_EQ(NativeGetTimeZoneOffsetMs(nullptr), 0);
  ::setenv("TZ", "Asia/Tokyo", 1);
  EXPECT_STREQ(native::TakeText(NativeGetTimeZoneName()).ToUtf8().c_str(), "Asia/Tokyo");
  ::unsetenv("TZ");
}

TEST(NativeDesktop, InertEntriesAnswerTheirFixedValues) {
  const NativeEntries& n = native::DesktopEntries();
  for (auto text : {n.GetSocialTextStub, n.GetSocialPlayerText}) {
    // Even an empty answer is an allocated text that the caller frees, unlike GetPendingText
    // below, which answers null.
    char* t = text();
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t, "");
    std::free(t);
  }
  EXPECT_EQ(n.GetPendingText(), nullptr);
  n.ClearPendingText();
  n.ClearPendingText();
  for (int32_t v : {-5, 0, 9}) {
    EXPECT_EQ(n.StubIdentityB(v), v);
    EXPECT_EQ(n.StubIdentityE(v), v);
    EXPECT_EQ(n.StubIdentityG(v), v);
    EXPECT_EQ(n.StubAudioInt(v), v);
  }
  // Of the pair, the first argument comes back; the second has no effect.
  EXPECT_FALSE(n.StubIdentityPair(false, true));
  EXPECT_TRUE(n.StubIdentityPair(true, false));
  EXPECT_FALSE(n.StubFlag("x"));
  EXPECT_EQ(n.StubIntA(), 0);
  EXPECT_FALSE(n.StubIntB());
  EXPECT_FALSE(n.StubIntC());
  EXPECT_FALSE(n.IsSocialAuthenticated());
  EXPECT_EQ(n.GetSocialStateStub(), -2);
  EXPECT_TRUE(n.AdQueryFlagA());
  EXPECT_TRUE(n.AdQueryFlagB());
  EXPECT_EQ(n.AdQueryInt(), 0);
  EXPECT_FALSE(n.IsOtherAudioPlaying());
  EXPECT_TRUE(n.SplashIsClosed());
  // Static, so that the lambdas can count without a capture; a capturing lambda would not convert
  // to the plain function pointer the entries take.
  static int calls = 0;
  n.RequestReceiverData("c", "r", [](const char*, uint8_t**, int32_t) { ++calls; });
  n.StubWithCallback("c", [](const char*, uint8_t**, int32_t) { ++calls; });
  EXPECT_EQ(calls, 0);  // accepted, never called
}

TEST(NativeDesktop, DeviceAnswers) {
  const NativeEntries& n = native::DesktopEntries();
  // A screen wider than tall reports landscape left, not right. With no status bar the usable
  // height is the full 600.
  engine::Screen::HostSetSize(800, 600);
  EXPECT_EQ(n.GetScreenWidthPt(), 800);
  EXPECT_EQ(n.GetUsableScreenHeight(), 600);
  EXPECT_TRUE(n.IsLandscapeLeft());
  EXPECT_FALSE(n.IsLandscapeRight());
  EXPECT_EQ(n.GetSafeAreaInsetsPacked(true), 0);
  EXPECT_EQ(n.GetStatusBarHeightPx(), 0);
  engine::Screen::ResetForTests();
  EXPECT_GE(n.GetSystemVersionFloat(), 7.0f);
  EXPECT_EQ(native::TakeText(n.GetBundleIdentifier()), engine::Application::Facts().identifier);

  // One subfolder per supply, with its facts in small files that end in a newline. The mains entry
  // has no status or capacity and must be passed over for the battery.
  vmf_test::TempFolder power("power");
  std::filesystem::create_directories(power.path() / "AC");
  std::ofstream(power.path() / "AC" / "type") << "Mains\n";
  std::filesystem::create_directories(power.path() / "BAT0");
  std::ofstream(power.path() / "BAT0" / "type") << "Battery\n";
  std::ofstream(power.path() / "BAT0" / "status") << "Charging\n";
  std::ofstream(power.path() / "BAT0" / "capacity") << "56\n";
  native::desktop::SetPowerSupplyFolder(power.path().string());
  EXPECT_EQ(n.GetBatteryStatus(), 2);
  // The status is answered without monitoring, but the level stays 0 until monitoring is enabled.
  EXPECT_EQ(n.GetBatteryLevel(), 0);  // monitoring off
  n.EnableBatteryMonitoring(0, false, "");
  EXPECT_EQ(n.GetBatteryLevel(), 56);
  vmf_test::TempFolder empty("nopower");
  native::desktop::SetPowerSupplyFolder(empty.path().string());
  EXPECT_EQ(n.GetBatteryStatus(), 1);
  // Monitoring is still on here, so this 0 comes from there being no battery, not from the switch.
  EXPECT_EQ(n.GetBatteryLevel(), 0);
  native::desktop::SetPowerSupplyFolder("");

  // Nothing stored leaves the caller's pointer and length alone.
  native::desktop::SetUserDefaultsFolder(empty.path().string());
  uint8_t* data = nullptr;
  int32_t length = 0;
  n.UserDefaultsGetData("missing", &data, &length);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(length, 0);
  // The name is asked from the plugin, so the test does not depend on how a key becomes a file
  // name.
  std::ofstream(empty.path() / native::desktop::UserDefaultsFileName("k"), std::ios::binary) << "abc";
  n.UserDefaultsGetData("k", &data, &length);
  ASSERT_EQ(length, 3);
  EXPECT_EQ(data[2], 'c');
  // The buffer belongs to the caller and goes back through the plugin's own release function,
  // which takes the pointer's address.
  n.FreeNativeBuffer(&data);
  native::desktop::SetUserDefaultsFolder("");
}

TEST(NativeDesktop, NetworkTimeFromTheDateHeader) {
  vmf::testing::LoopbackHttpServer server;
  const NativeEntries& n = native::DesktopEntries();
  server.Route("/date", "HTTP/1.1 200 OK\r\nDate: Sun, 06 Nov 1994 17:49:37 JST\r\nContent-Length: 0\r\n\r\n");
  EXPECT_EQ(n.GetNetworkTime(server.Url("/date").c_str()), 784111777);
  // Two kinds of failure: an answer whose date cannot be read gives 0, while a 404, a refused
  // connection or a timeout gives -1.
  server.Route("/nodate", "HTTP/1.1 200 OK\r\nDate: someday\r\nContent-Length: 0\r\n\r\n");
  EXPECT_EQ(n.GetNetworkTime(server.Url("/nodate").c_str()), 0);
  server.Answer(404, "missing");
  EXPECT_EQ(n.GetNetworkTime(server.Url("/gone").c_str()), -1);
  EXPECT_EQ(n.GetNetworkTime("http://127.0.0.1:1/"), -1);  // refused
  // The server accepts no progress from here on, so the call must give up by itself. The bounds
  // allow 4 to 8 seconds, which makes this test slow by design.
  server.Hold();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(n.GetNetworkTime(server.Url("/held").c_str()), -1);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::seconds(8));
  EXPECT_GE(waited, std::chrono::seconds(4));
  server.Release();
}

}  // namespace
