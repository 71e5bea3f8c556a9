/*
 * Runs the full-screen advert's show sequence, the banner size, the unit ids and the waiting
 * overlay against a scripted native plugin and a fake clock. Show asks the plugin for a state,
 * sleeps and asks again; each sleep lands in a hook that moves the clock on by the same amount, so
 * waits of many seconds finish at once and can be measured to the millisecond. The advert, banner
 * and config classes keep their state in statics, so the fixture saves, resets and restores some
 * of it, and tests that set the other flags put them back themselves.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <vector>

#include "framework/app/app_core.h"
#include "framework/app/banner_ad.h"
#include "framework/app/config.h"
#include "framework/app/interstitial_ad.h"
#include "framework/draw/draw_context.h"
#include "framework/platform/ad_bridge.h"
#include "framework/platform/native_plugin.h"
#include "framework/text/language.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

// States are answered from a script; the last one repeats.
class ScriptedAds : public NativePlugin {
 public:
  // The script must hold at least one state, since front() on an empty deque is undefined. {0, 2}
  // answers 0, then 2 from there on.
  int32_t AdInterstitialGetState() override {
    ++stateQueries;
    int32_t s = states.front();
    if (states.size() > 1) states.pop_front();
    return s;
  }
  void AdInterstitialStart() override { ++starts; }
  void AdInterstitialCreate(const rt::String& unitId) override { created.push_back(unitId.ToUtf8()); }
  int32_t AdQueryInt() override { return size; }

  std::deque<int32_t> states{1};
  int32_t stateQueries = 0, starts = 0, size = 50;
  std::vector<std::string> created;
};

class AdvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedOffDevice = Config::OffDevice;
    savedPlatform = Config::PlatformCode;
    savedMode = Config::BannerMode;
    Config::OffDevice = false;
    Config::PlatformCode = 0;
    ads = std::make_shared<ScriptedAds>();
    NativePlugin::Install(ads);
    // Drops a size cached by an earlier test, which would otherwise answer in place of this test's
    // plugin.
    BannerAd::CachedSize = -1;
    now = 1000000;
    rt::Clock::SetSource([this] { return now; });
    // The flags are read at the moment of the sleep, which tells a loading wait from a pause.
    // Nothing else moves the clock during a Show, so without the last step a script stuck at 0
    // would never reach the timeout.
    rt::SetSleepHook([this](int32_t ms) {
      sleeps.push_back(ms);
      if (InterstitialAd::Loading) ++sleepsWhileLoading;
      if (InterstitialAd::Pausing) ++sleepsWhilePausing;
      now += ms;
    });
  }
  // The clock source and the sleep hook both capture this fixture, so they must go before it is
  // destroyed.
  void TearDown() override {
    rt::Clock::SetSource(nullptr);
    rt::SetSleepHook(nullptr);
    NativePlugin::Install(nullptr);
    Config::OffDevice = savedOffDevice;
    Config::PlatformCode = savedPlatform;
    Config::BannerMode = savedMode;
    Language::ForcedIndex = -1;
  }
  int64_t Elapsed() const { return now - 1000000; }

  bool savedOffDevice = false;
  int32_t savedPlatform = 0, savedMode = 0;
  std::shared_ptr<ScriptedAds> ads;
  int64_t now = 0;
  std::vector<int32_t> sleeps;
  int32_t sleepsWhileLoading = 0, sleepsWhilePausing = 0;
};

TEST(BannerScale, Float32WithTheSmallBias) {
  // The scale is a percentage and the result is cut, not rounded up: 75% of 3 is 2.25 and gives 2.
  // Products that are whole, such as 33% of 100, must not lose one to float error.
  struct Case {
    float scale;
    int32_t size, expected;
  } cases[] = {{100, 49, 49}, {33, 100, 33}, {150, 50, 75}, {100, 0, 0}, {75, 3, 2}};
  for (const auto& c : cases) EXPECT_EQ(BannerAd::ScaleSize(c.scale, c.size), c.expected) << c.scale << " " << c.size;
}

TEST_F(AdvertTest, BannerSizeIsCachedUnlessModeFour) {
  EXPECT_EQ(BannerAd::GetScaledSize(), 50);
  ads->size = 60;
  EXPECT_EQ(BannerAd::GetScaledSize(), 50);
  Config::BannerMode = 4;
  EXPECT_EQ(BannerAd::GetScaledSize(), 60);
}

TEST_F(AdvertTest, ReadyAdvertShowsWithoutWaiting) {
  // The first 1 ends the loading wait before any sleep; the second is read after the start, ends
  // the show and becomes the result.
  ads->states = {1, 1};
  EXPECT_EQ(rt::New<InterstitialAd>()->Show(), 1);
  EXPECT_EQ(ads->starts, 1);
  EXPECT_TRUE(sleeps.empty());
}

TEST_F(AdvertTest, LoadingWaitGivesUpAfterTwentySecondsAndStartsAnyway) {
  ads->states = {0};
  auto ad = rt::New<InterstitialAd>();
  EXPECT_EQ(ad->Show(), 0);
  EXPECT_EQ(ads->starts, 1);
  // The limit is only noticed after a sleep, so the wait may overshoot it by at most one poll. The
  // repeated 0 also ends the showing phase at once, hence every sleep counts as loading.
  EXPECT_GT(Elapsed(), InterstitialAd::kLoadTimeoutMs);
  EXPECT_LE(Elapsed(), InterstitialAd::kLoadTimeoutMs + InterstitialAd::kPollMs);
  EXPECT_EQ(sleepsWhileLoading, static_cast<int32_t>(sleeps.size()));
  for (int32_t ms : sleeps) EXPECT_EQ(ms, 10);
  EXPECT_FALSE(InterstitialAd::Loading);
}

TEST_F(AdvertTest, LoadsThenShowsUntilClosed) {
  // Each 0 costs a loading sleep, the first 1 triggers the start, each 2 costs a sleep while the
  // advert is up, and the final 1 ends the show and is returned.
  ads->states = {0, 0, 1, 2, 2, 2, 1};
  EXPECT_EQ(rt::New<InterstitialAd>()->Show(), 1);
  EXPECT_EQ(sleeps.size(), 2u + 3u);  // two loading polls, three while showing
  EXPECT_EQ(ads->stateQueries, 7);
}

TEST_F(AdvertTest, PauseOnPlatformThreeSleepsInShortStepsForFourSeconds) {
  Config::PlatformCode = 3;
  ads->states = {1, -1};
  EXPECT_EQ(rt::New<InterstitialAd>()->Show(), -1);
  EXPECT_EQ(Elapsed(), InterstitialAd::kPauseMs);
  // 4000 ms in 400 sleeps is 10 ms a step.
  EXPECT_EQ(sleepsWhilePausing, 400);
  EXPECT_FALSE(InterstitialAd::Pausing);
  EXPECT_EQ(InterstitialAd::PauseStart, 1000000);

  sleeps.clear();
  auto ad = rt::New<InterstitialAd>();
  // A static reached through an instance, so it is not tied to this advert; the countdown test
  // below sets it to true before relying on it.
  ad->PauseEnabled = false;
  ads->states = {1, -1};
  ad->Show();
  EXPECT_TRUE(sleeps.empty());
}

TEST_F(AdvertTest, IsReadyAsksTwice) {
  auto ad = rt::New<InterstitialAd>();
  // The first answer of 0 is not final: the second query decides, and 2 counts as ready as well.
  ads->states = {0, 2};
  EXPECT_TRUE(ad->IsReady());
  ads->states = {0, 0};
  EXPECT_FALSE(ad->IsReady());
  EXPECT_EQ(ads->stateQueries, 4);
}

TEST_F(AdvertTest, UnitIdsAndCreation) {
  auto ad = rt::New<InterstitialAd>();
  EXPECT_THROW(ad->Create(), rt::InvalidOperationException);
  EXPECT_TRUE(ads->created.empty());
  ad->SetUnitId("plain/id-1");
  EXPECT_EQ(ad->get_UnitId().ToUtf8(), "plain/id-1");
  // An "@" separates ids by language: index 1 takes the second part, while an id without one is
  // kept whole.
  ad->SetUnitId("first@second");
  EXPECT_EQ(ad->get_UnitId().ToUtf8(), "first");
  Language::ForcedIndex = 1;
  ad->SetUnitId("first@second");
  EXPECT_EQ(ad->get_UnitId().ToUtf8(), "second");
  EXPECT_TRUE(ad->Create());
  EXPECT_EQ(ads->created, std::vector<std::string>{"second"});
}

TEST_F(AdvertTest, OffTheDeviceNothingReachesTheNativeSide) {
  Config::OffDevice = true;
  EXPECT_EQ(AdBridge::CreateBanner(0, "x"), nullptr);
  EXPECT_EQ(AdBridge::CreateInterstitial("x"), nullptr);
  EXPECT_EQ(AdBridge::GetInterstitialState(), -1);
  EXPECT_FALSE(AdBridge::QueryFlagA());
  EXPECT_EQ(AdBridge::GetBannerSize(), 0);
  EXPECT_EQ(rt::New<InterstitialAd>()->Show(), -1);
  EXPECT_EQ(ads->stateQueries + ads->starts, 0);
  Config::OffDevice = false;
  AdBridge::SetDisabled(true);
  EXPECT_EQ(AdBridge::CreateBanner(0, "x"), nullptr);
  // TearDown does not restore this switch, so it has to be turned back on here.
  AdBridge::SetDisabled(false);
  EXPECT_NE(AdBridge::CreateBanner(0, "x"), nullptr);
}

}  // namespace
}  // namespace vmf

namespace vmf {
namespace {

// The overlay's boxes: the recorded fills of one paint.
std::vector<std::string> Fills(const std::vector<std::string>& drawn) {
  std::vector<std::string> out;
  for (const auto& line : drawn)
    if (line.rfind("FillRect", 0) == 0) out.push_back(line);
  return out;
}

TEST_F(AdvertTest, OverlayCountsDownAtTheBottomRightAndNeverBelowZero) {
  auto g = rt::New<DrawContext>(360, 240);
  std::vector<std::string> drawn;
  g->Recorder = [&](const std::string& line) { drawn.push_back(line); };
  InterstitialAd::DrawOverlay(g);
  EXPECT_TRUE(drawn.empty());
  InterstitialAd::Loading = true;  // the countdown wins over the waiting box
  InterstitialAd::PauseEnabled = true;
  InterstitialAd::Pausing = true;
  struct Case {
    int64_t sinceStart;
    // Whole seconds left of the four: at 1500 ms, 2500 ms remain and show as 2; at 3999 ms the
    // last millisecond shows as 0, and later times stay at 0.
    int64_t seconds;
  } cases[] = {{0, 4}, {1500, 2}, {3999, 0}, {9000, 0}};
  for (const Case& c : cases) {
    InterstitialAd::PauseStart = now - c.sinceStart;
    drawn.clear();
    InterstitialAd::DrawOverlay(g);
    const rt::String label = Language::TranslateFormatInt(InterstitialAd::kCountdownText, c.seconds);
    bool labelled = false;
    for (const auto& line : drawn) labelled = labelled || line.find(label.ToUtf8()) != std::string::npos;
    EXPECT_TRUE(labelled) << c.sinceStart;
    const auto fills = Fills(drawn);
    ASSERT_EQ(fills.size(), 1u);
    float x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(fills[0].c_str(), "FillRect %f %f %f %f", &x, &y, &w, &h), 4);
    EXPECT_FLOAT_EQ(x + w, static_cast<float>(AppCore::GetScreenWidth() + 10));  // 10 past the right edge
    EXPECT_FLOAT_EQ(h, 17);
  }
  InterstitialAd::Pausing = false;
  InterstitialAd::Loading = false;
}

TEST_F(AdvertTest, OverlayWaitingBoxKeepsItsSizeWhileTheDotsChange) {
  auto g = rt::New<DrawContext>(360, 240);
  std::vector<std::string> drawn;
  g->Recorder = [&](const std::string& line) { drawn.push_back(line); };
  InterstitialAd::Loading = true;
  const rt::String base = Language::TranslateFormat(InterstitialAd::kWaitingText, rt::String::Empty());
  std::string box;
  for (int32_t dots = 0; dots < 5; ++dots) {
    // One more dot every 200 ms, back to none after three, so the fifth pass at 800 ms expects no
    // dots again. The start time is a whole multiple of that 800 ms cycle.
    now = 1000000 + 200 * dots;
    drawn.clear();
    InterstitialAd::DrawOverlay(g);
    const auto fills = Fills(drawn);
    ASSERT_EQ(fills.size(), 1u);
    if (dots == 0) box = fills[0];
    EXPECT_EQ(fills[0], box) << dots;
    std::string label = base.ToUtf8() + std::string(static_cast<size_t>(dots % 4), '.');
    bool shown = false;
    // The space after the label makes the match exact: a label with one dot too many would
    // otherwise pass as a prefix.
    for (const auto& line : drawn) shown = shown || line.rfind("DrawString " + label + " ", 0) == 0;
    EXPECT_TRUE(shown) << dots;
  }
  InterstitialAd::Loading = false;
}

}  // namespace
}  // namespace vmf
