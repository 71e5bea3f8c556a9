/*
 * Drives the start-up splash on times the tests supply and checks which movie and logo size it
 * picks, which phase it is in and when it closes. The splash keeps its state between calls, so the
 * fixture resets it around each run and points the resource folder at a temporary directory. Runs
 * call ShowSplash, then AdvanceSplash with growing microsecond times, and read the outcome from
 * CurrentSplash. The overlay run goes through the Native entry points and SplashPass instead,
 * where the time comes from the engine's frame clock.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/core/event.h"
#include "engine/core/resources.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/gfx/gui.h"
#include "engine/gfx/image_codec.h"
#include "native/desktop/desktop_plugin.h"
#include "native/desktop/splash.h"
#include "tests/native/splash_pass.h"

namespace {

using namespace native::desktop;
namespace fs = std::filesystem;

// Width and height times scale give the pixel size that decides the name. 720 x 640 at scale 2 is
// 1440 x 1280, and its 1440 long side selects a 16x10 movie although the shape is much closer to
// square.
TEST(SplashMovie, NameByScreen) {
  struct Case {
    float w, h, scale;
    const char* sized;
  } cases[] = {
      {375, 667, 2, "16x9_Portrait_1920.mp4"},  // 750 x 1334
      {414, 736, 3, "16x9_Portrait_2560.mp4"},  // 1242 x 2208
      {834, 1194, 2, "4.3x3_Portrait.mp4"},     // 1668 x 2388
      {1366, 1024, 2, "4x3_Landscape.mp4"},     // 2732 x 2048
      {1280, 800, 2, "16x10_Landscape_2880.mp4"},  // 2560 x 1600
      {1280, 720, 2, "16x9_Landscape_2560.mp4"},   // 2560 x 1440
      {375, 812, 3, "19.5x9_Portrait.mp4"},        // 1125 x 2436
      {720, 640, 2, "16x10_Landscape_1440.mp4"},   // 1440 long side
      {1000, 1500, 1, "4x3_Portrait.mp4"},         // unlisted, 0.667
      {1000, 2000, 1, "19.5x9_Portrait.mp4"},      // unlisted, 0.5
      {1000, 1000, 1, "4x3_Portrait.mp4"},         // square is portrait
      {2048.4f, 1536, 2, "16x9_Landscape_4096.mp4"},  // truncated to 4096
  };
  for (const auto& c : cases) {
    const SplashMovieNames n = SplashMovieNamesFor(c.w, c.h, c.scale);
    EXPECT_EQ(n.sized, c.sized) << c.w << "x" << c.h;
    // The fallback depends on orientation alone, and the strict comparison sends a square screen
    // to the portrait file.
    EXPECT_EQ(n.fallback, c.w > c.h ? "4x3_Landscape.mp4" : "4x3_Portrait.mp4");
  }
}

TEST(SplashMovie, ChoiceFallsBackThenNone) {
  std::set<std::string> files;
  // Captures the set by reference, so a file added below is seen by the next choice.
  auto exists = [&](const std::string& n) { return files.count(n) > 0; };
  EXPECT_EQ(ChooseSplashMovie(375, 667, 2, exists), "");
  files = {"4x3_Portrait.mp4"};
  EXPECT_EQ(ChooseSplashMovie(375, 667, 2, exists), "4x3_Portrait.mp4");
  files.insert("16x9_Portrait_1920.mp4");
  EXPECT_EQ(ChooseSplashMovie(375, 667, 2, exists), "16x9_Portrait_1920.mp4");
  EXPECT_EQ(ChooseSplashMovie(667, 375, 2, exists), "");  // the fallback keeps the orientation
}

// Apart from 1920 x 1080, where the side equals the short edge, the rows fit the largest multiple
// of 64 strictly below the short edge, with a floor of 128. So 192 gives 128, 193 gives 192, and
// 100 is raised to 128.
TEST(SplashLogo, SideRule) {
  struct Case {
    float w, h;
    int32_t side;
  } cases[] = {{320, 568, 256}, {375, 667, 320}, {414, 736, 384}, {768, 1024, 704},
               {1024, 1366, 960}, {1920, 1080, 1080}, {100, 100, 128}, {192, 300, 128}, {193, 300, 192}};
  for (const auto& c : cases) EXPECT_EQ(SplashLogoSide(c.w, c.h), c.side) << c.w << "x" << c.h;
}

class SplashRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSplashForTests();
    // A landscape screen: this is why ShowSplash answers 3 in the runs that keep this size.
    engine::Screen::HostSetSize(640, 480);
    // The test's name in the path keeps the runs of this fixture from finding each other's logo
    // files.
    folder = fs::temp_directory_path() / ("vmf_splash_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
    previous = engine::Resources::Folder();
    engine::Resources::SetFolder(folder.string());
  }
  void TearDown() override {
    ResetSplashForTests();
    // The old folder is put back before the directory is deleted, so the resources do not go on
    // pointing at a removed path.
    engine::Resources::SetFolder(previous);
    fs::remove_all(folder);
  }
  void WriteLogo() {
    engine::RgbaImage img(4, 4);
    std::fill(img.pixels.begin(), img.pixels.end(), uint8_t{200});
    const std::vector<uint8_t> png = engine::EncodePng(img);
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // the splash can read it at once. Binary mode keeps the PNG bytes from newline translation.
    std::ofstream(folder / kLaunchLogoFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  // Advances one tick at a time and records the phase after each.
  int64_t TickTo(int64_t t, int32_t ticks) {
    for (int32_t i = 0; i < ticks; ++i) {
      t += kSplashTickMicros;
      AdvanceSplash(t);
    }
    // Handing the time back lets a caller continue from where it stopped, so the splash sees one
    // steadily growing clock.
    return t;
  }
  fs::path folder;
  std::string previous;
};

// Ticks after the show at which each phase begins: 1 the logo (fade-in), 13 the hold, 58 the
// fade-out, 67 the closing tick, 68 closed.
TEST_F(SplashRun, PhasesAtThirtyTicksASecond) {
  for (bool withLogo : {true, false}) {
    SCOPED_TRACE(withLogo ? "logo" : "no logo file");
    ResetSplashForTests();
    // The first round leaves its logo behind; without this the second round would load it.
    fs::remove(folder / kLaunchLogoFile);
    if (withLogo) WriteLogo();
    EXPECT_TRUE(NativeSplashIsClosed());
    const int64_t t0 = 5'000'000;
    EXPECT_EQ(ShowSplash(t0), 3);  // landscape window
    EXPECT_FALSE(NativeSplashIsClosed());
    // A second show while one is running is refused with 0 and does not restart the count: the
    // steps below still hold when measured from t0.
    EXPECT_EQ(ShowSplash(t0 + 10), 0);
    // One microsecond short of a full tick, so the phase must not move yet.
    AdvanceSplash(t0 + kSplashTickMicros - 1);
    EXPECT_EQ(CurrentSplash().phase, SplashPhase::kShown);
    struct Step {
      int32_t tick;
      SplashPhase phase;
      // The curtain falls from 1 to 0 in elevenths over ticks 1 to 12 and climbs back in eighths
      // from tick 58: tick 59 is 1/8 and tick 66 is 8/8.
      float curtain;
    } steps[] = {
        {1, SplashPhase::kFadeIn, 1},        {2, SplashPhase::kFadeIn, 1 - 1 / 11.0f},
        {12, SplashPhase::kFadeIn, 1 - 11 / 11.0f}, {13, SplashPhase::kHold, 0},
        {57, SplashPhase::kHold, 0},         {58, SplashPhase::kFadeOut, 0},
        {59, SplashPhase::kFadeOut, 1 / 8.0f}, {66, SplashPhase::kFadeOut, 1},
        {67, SplashPhase::kFinished, 1},
    };
    int64_t t = t0;
    int32_t done = 0;
    for (const Step& s : steps) {
      // Table ticks count from the show, so just the difference is advanced: from 2 to 12 is ten
      // more ticks.
      t = TickTo(t, s.tick - done);
      done = s.tick;
      const SplashState st = CurrentSplash();
      EXPECT_EQ(st.phase, s.phase) << "tick " << s.tick;
      EXPECT_NEAR(st.curtain, s.curtain, 1e-5f) << "tick " << s.tick;
      EXPECT_TRUE(st.logoShown);
      // A missing logo file changes this flag and nothing else; phases, curtain and side stay the
      // same.
      EXPECT_EQ(st.logoLoaded, withLogo);
      EXPECT_EQ(st.logoSide, 448);
      EXPECT_FALSE(NativeSplashIsClosed());
    }
    TickTo(t, 1);
    EXPECT_TRUE(NativeSplashIsClosed());
    EXPECT_EQ(CurrentSplash().phase, SplashPhase::kIdle);
  }
}

TEST_F(SplashRun, LongFrameRunsSeveralTicks) {
  ShowSplash(0);
  AdvanceSplash(13 * kSplashTickMicros);  // one frame of 0.43 s
  EXPECT_EQ(CurrentSplash().phase, SplashPhase::kHold);
  AdvanceSplash(13 * kSplashTickMicros);  // no time passed: nothing more
  EXPECT_EQ(CurrentSplash().frame, 0);
  // Ten seconds is about 300 ticks, far past the 68 that a whole run takes, so one call carries it
  // to the end.
  AdvanceSplash(10'000'000);
  EXPECT_TRUE(NativeSplashIsClosed());
}

TEST_F(SplashRun, TouchEndsOnTheNextTick) {
  // A touch before the first tick is ignored; the other rows touch during the fade-in, the hold
  // and the fade-out.
  struct Case {
    int32_t ticksBefore;
    bool ends;
  } cases[] = {{0, false}, {5, true}, {20, true}, {60, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ticksBefore);
    ResetSplashForTests();
    ShowSplash(0);
    const int64_t t = TickTo(0, c.ticksBefore);
    TouchSplash();
    // Read before any further tick: the touch itself moves the phase to kFinished, and the tick
    // after it closes the splash.
    const SplashPhase after = CurrentSplash().phase;
    EXPECT_EQ(after, c.ends ? SplashPhase::kFinished : SplashPhase::kShown);
    TickTo(t, 1);
    EXPECT_EQ(NativeSplashIsClosed(), c.ends);
  }
  ResetSplashForTests();
  TouchSplash();  // nothing showing: no effect
  EXPECT_TRUE(NativeSplashIsClosed());
}

TEST_F(SplashRun, ShowAgainAfterClosingRunsAgain) {
  engine::Screen::HostSetSize(480, 640);
  EXPECT_EQ(ShowSplash(0), 1);  // portrait
  AdvanceSplash(100 * kSplashTickMicros);
  EXPECT_TRUE(NativeSplashIsClosed());
  EXPECT_EQ(ShowSplash(200 * kSplashTickMicros), 1);
  EXPECT_FALSE(NativeSplashIsClosed());
  // Ticks count from the second show at 200, so 201 is its first tick.
  AdvanceSplash(201 * kSplashTickMicros);
  EXPECT_EQ(CurrentSplash().phase, SplashPhase::kFadeIn);
}

// Through the entry points and the overlay's passes, on the engine's frame time: the repaint
// pass ticks, a lifted pointer ends the logo and no pointer event reaches the game below.
TEST_F(SplashRun, OverlayTicksOnFrameTimeAndTakesTouches) {
  WriteLogo();
  engine::Time::ResetForTests();
  const auto pass = native_test::SplashPass;
  // Sets the frame time before the show, since NativeSplashShow takes no time of its own.
  pass(engine::EventType::Repaint, 1'000'000);
  EXPECT_EQ(NativeSplashShow(), 3);
  EXPECT_EQ(NativeSplashShow(), 0);
  pass(engine::EventType::Repaint, 1'000'000 + 20 * kSplashTickMicros);
  EXPECT_EQ(CurrentSplash().phase, SplashPhase::kHold);
  EXPECT_TRUE(CurrentSplash().logoLoaded);
  // A press is consumed but leaves the phase alone; the release below is what ends the logo.
  EXPECT_EQ(pass(engine::EventType::MouseDown, 1'000'000 + 20 * kSplashTickMicros), engine::EventType::Used);
  EXPECT_EQ(CurrentSplash().phase, SplashPhase::kHold);
  EXPECT_EQ(pass(engine::EventType::MouseUp, 1'000'000 + 20 * kSplashTickMicros), engine::EventType::Used);
  EXPECT_EQ(CurrentSplash().phase, SplashPhase::kFinished);
  EXPECT_FALSE(NativeSplashIsClosed());
  pass(engine::EventType::Repaint, 1'000'000 + 21 * kSplashTickMicros);
  EXPECT_TRUE(NativeSplashIsClosed());
  // Once closed, the overlay leaves the event's type as it was, so input reaches the game again.
  EXPECT_EQ(pass(engine::EventType::MouseUp, 1'000'000 + 22 * kSplashTickMicros), engine::EventType::MouseUp);
  engine::Time::ResetForTests();
}

// The shipped logo decodes to the square picture the uses row names.
TEST(SplashLogo, ShippedPictureDecodes) {
  std::ifstream in(std::string(VMF_SOURCE_DIR) + "/data/assets/LaunchLogo.png", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const engine::RgbaImage img = engine::DecodePng(bytes);
  EXPECT_EQ(img.width, 128);
  EXPECT_EQ(img.height, 128);
}

}  // namespace
