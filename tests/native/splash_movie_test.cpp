#include "native/desktop/splash_movie.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/resources.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/gfx/color.h"
#include "engine/gfx/image_codec.h"
#include "native/desktop/desktop_plugin.h"
#include "native/desktop/splash.h"
#include "tests/game/online/log_capture.h"
#include "tests/native/splash_pass.h"
#include "tests/support/temp_folder.h"
#include "tools/start_up_movie/movie_writer.h"

namespace {

using namespace native::desktop;
namespace fs = std::filesystem;

// Six pictures of plain colours, one a 30th of a second each.
const engine::Color32 kColours[] = {{220, 30, 30, 255},   {30, 200, 40, 255}, {40, 40, 220, 255},
                                    {240, 240, 240, 255}, {20, 20, 20, 255},  {230, 220, 30, 255}};
constexpr int kPictures = 6;

void WriteColourMovie(const fs::path& path, int w = 32, int h = 24) {
  vmf_tools::movie::WriteMovie(path.string(), w, h, kPictures, 30, [&](int k) {
    engine::RgbaImage img(w, h);
    for (int32_t i = 0; i < w * h; ++i) {
      uint8_t* p = &img.pixels[static_cast<size_t>(i) * 4];
      p[0] = kColours[k].r, p[1] = kColours[k].g, p[2] = kColours[k].b, p[3] = 255;
    }
    return img;
  });
}

int64_t TickMicros(int32_t ticks) { return static_cast<int64_t>(ticks) * 1000000 / 30; }

// Within the codec's loss of a plain colour.
void ExpectColour(uint32_t packed, const engine::Color32& want, int picture) {
  const engine::Color32 got = engine::Color32::FromPacked(packed);
  EXPECT_NEAR(got.r, want.r, 16) << "picture " << picture;
  EXPECT_NEAR(got.g, want.g, 16) << "picture " << picture;
  EXPECT_NEAR(got.b, want.b, 16) << "picture " << picture;
  EXPECT_EQ(got.a, 255);
}

TEST(SplashMovieFill, ShowsTheMiddleCuttingEvenly) {
  struct Case {
    int32_t pw, ph, vw, vh;
    AspectFill fill;
  } cases[] = {
      {640, 360, 480, 560, {165, 0, 309, 360}},  // wide movie, tall view: the sides are cut
      {360, 640, 640, 480, {0, 185, 360, 270}},  // tall movie, wide view: top and bottom are cut
      {480, 360, 960, 720, {0, 0, 480, 360}},    // same shape: scaled whole
      {480, 360, 240, 180, {0, 0, 480, 360}},    // scaled down
      {3, 3, 10, 7, {0, 0, 3, 2}},               // odd overflow: the extra row is on the far side
      {8192, 2, 1000, 1000, {4095, 0, 2, 2}},    // a sliver: still no more than the view
      {0, 360, 480, 560, {0, 0, 0, 0}},          // nothing to fill with
  };
  for (const auto& c : cases) {
    const AspectFill f = AspectFillFor(c.pw, c.ph, c.vw, c.vh);
    SCOPED_TRACE(std::to_string(c.pw) + "x" + std::to_string(c.ph) + " in " + std::to_string(c.vw) + "x" +
                 std::to_string(c.vh));
    EXPECT_EQ(f.x, c.fill.x);
    EXPECT_EQ(f.y, c.fill.y);
    EXPECT_EQ(f.width, c.fill.width);
    EXPECT_EQ(f.height, c.fill.height);
  }
}

// A picture a tick from the start, the end after the last one's tick, and again after a seek.
TEST(SplashMoviePlayer, PlaysAPictureATickThenEnds) {
  vmf_test::TempFolder dir("vmf_movie");
  WriteColourMovie(dir.path() / "m.mp4");
  std::string error;
  auto player = SplashMoviePlayer::Open((dir.path() / "m.mp4").string(), error);
  ASSERT_TRUE(player) << error;
  EXPECT_EQ(player->Width(), 32);
  EXPECT_EQ(player->Height(), 24);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "first play" : "after the seek");
    for (int32_t k = 0; k < kPictures; ++k) {
      ASSERT_TRUE(player->AdvanceTo(TickMicros(k))) << "tick " << k;
      const std::vector<uint32_t> px = player->Picture(8, 6);
      ASSERT_EQ(px.size(), 48u);
      ExpectColour(px[3 * 8 + 4], kColours[k], k);
    }
    const int64_t shown = player->PictureNumber();
    EXPECT_TRUE(player->AdvanceTo(TickMicros(kPictures) - 20000));  // still in the last picture
    EXPECT_EQ(player->PictureNumber(), shown);
    EXPECT_FALSE(player->AdvanceTo(TickMicros(kPictures)));
    EXPECT_TRUE(player->Error().empty()) << player->Error();
    ASSERT_TRUE(player->SeekToZero());
  }
  // A long frame skips pictures: the one due is shown.
  ASSERT_TRUE(player->AdvanceTo(TickMicros(4)));
  ExpectColour(player->Picture(2, 2)[0], kColours[4], 4);
}

// The picture fills the view: a movie half red (left) and half blue, in a tall view, shows only
// the middle columns, red on the left, blue on the right, bottom row first.
TEST(SplashMoviePlayer, PictureFillsTheViewBottomRowFirst) {
  vmf_test::TempFolder dir("vmf_movie");
  engine::RgbaImage img(64, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = img.At(x, y);
      p[0] = x < 32 ? 220 : 30, p[1] = y < 16 ? 30 : 200, p[2] = x < 32 ? 30 : 220, p[3] = 255;
    }
  vmf_tools::movie::WriteMovie((dir.path() / "m.mp4").string(), 64, 32, 1, 30, [&](int) { return img; });
  std::string error;
  auto player = SplashMoviePlayer::Open((dir.path() / "m.mp4").string(), error);
  ASSERT_TRUE(player) << error;
  const std::vector<uint32_t> px = player->Picture(16, 32);  // 24 columns cut on each side
  auto at = [&](int x, int yFromTop) {
    return engine::Color32::FromPacked(px[static_cast<size_t>(31 - yFromTop) * 16 + x]);
  };
  EXPECT_GT(at(1, 2).r, 150);
  EXPECT_LT(at(1, 2).g, 90);  // top rows: little green
  EXPECT_GT(at(14, 29).b, 150);
  EXPECT_GT(at(14, 29).g, 150);  // bottom rows: green
}

// Whatever cannot be played is refused with a reason, never half-opened.
TEST(SplashMoviePlayer, RefusesFilesItCannotPlay) {
  vmf_test::TempFolder dir("vmf_movie");
  WriteColourMovie(dir.path() / "good.mp4");
  std::ifstream in(dir.path() / "good.mp4", std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  engine::RgbaImage img(4, 4);
  const std::vector<uint8_t> png = engine::EncodePng(img);
  std::string noise(4096, '\0');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919u + 13u) % 251u);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"noise", noise},
      {"a picture", std::string(png.begin(), png.end())},
      {"cut short", good.substr(0, good.size() / 2)},
      {"head only", good.substr(0, 64)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = dir.path() / "bad.mp4";
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    std::string error;
    EXPECT_FALSE(SplashMoviePlayer::Open(p.string(), error));
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  EXPECT_FALSE(SplashMoviePlayer::Open((dir.path() / "absent.mp4").string(), error));
  EXPECT_FALSE(error.empty());
}

class SplashMovieRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSplashForTests();
    engine::Screen::HostSetSize(640, 480);  // chooses 4x3_Landscape.mp4
    previous = engine::Resources::Folder();
    engine::Resources::SetFolder(dir.path().string());
  }
  void TearDown() override {
    ResetSplashForTests();
    engine::Resources::SetFolder(previous);
  }
  int64_t TickTo(int64_t t, int32_t ticks) {
    for (int32_t i = 0; i < ticks; ++i) AdvanceSplash(t += kSplashTickMicros);
    return t;
  }
  vmf_test::TempFolder dir{"vmf_splash_movie"};
  std::string previous;
};

// The movie shows from the first tick, a picture a tick; the tick after its last picture starts
// the logo, whose 67 ticks follow as without a movie.
TEST_F(SplashMovieRun, MovieThenLogo) {
  WriteColourMovie(dir.path() / "4x3_Landscape.mp4");
  game_test::LogCapture log;
  ShowSplash(0);
  int64_t t = TickTo(0, 1);
  EXPECT_EQ(CurrentSplash().phase, SplashPhase::kMovie);
  EXPECT_TRUE(CurrentSplash().movieShown);
  EXPECT_FALSE(CurrentSplash().logoShown);
  t = TickTo(t, kPictures - 1);
  EXPECT_EQ(CurrentSplash().phase, SplashPhase::kMovie);
  t = TickTo(t, 1);
  EXPECT_EQ(CurrentSplash().phase, SplashPhase::kFadeIn);
  EXPECT_FALSE(CurrentSplash().movieShown);
  EXPECT_TRUE(CurrentSplash().logoShown);
  t = TickTo(t, 66);
  EXPECT_EQ(CurrentSplash().phase, SplashPhase::kFinished);
  TickTo(t, 1);
  EXPECT_TRUE(SplashClosed());
  EXPECT_EQ(log.Count("start-up movie"), 0u);
}

// A touch during the movie starts the logo at once; before the first tick it does nothing.
TEST_F(SplashMovieRun, TouchDuringTheMovieStartsTheLogo) {
  WriteColourMovie(dir.path() / "4x3_Landscape.mp4");
  ShowSplash(0);
  TouchSplash();
  EXPECT_EQ(CurrentSplash().phase, SplashPhase::kShown);
  const int64_t t = TickTo(0, 3);
  TouchSplash();
  EXPECT_EQ(CurrentSplash().phase, SplashPhase::kFadeIn);
  EXPECT_EQ(CurrentSplash().frame, 0);
  EXPECT_FALSE(CurrentSplash().movieShown);
  TickTo(t, 12);
  EXPECT_EQ(CurrentSplash().phase, SplashPhase::kHold);
}

// Through the overlay's passes: the repaint draws the movie on the frame time, and a key, like a
// pointer, is taken from the game below; its release during the movie starts the logo.
TEST_F(SplashMovieRun, KeyDuringTheMovieStartsTheLogo) {
  WriteColourMovie(dir.path() / "4x3_Landscape.mp4");
  engine::Time::ResetForTests();
  const auto pass = native_test::SplashPass;
  pass(engine::EventType::Repaint, 1'000'000);
  NativeSplashShow();
  pass(engine::EventType::Repaint, 1'000'000 + 2 * kSplashTickMicros);
  EXPECT_TRUE(CurrentSplash().movieShown);
  EXPECT_EQ(pass(engine::EventType::KeyDown, 1'000'000 + 2 * kSplashTickMicros), engine::EventType::Used);
  EXPECT_EQ(CurrentSplash().phase, SplashPhase::kMovie);
  EXPECT_EQ(pass(engine::EventType::KeyUp, 1'000'000 + 2 * kSplashTickMicros), engine::EventType::Used);
  EXPECT_EQ(CurrentSplash().phase, SplashPhase::kFadeIn);
  EXPECT_FALSE(CurrentSplash().movieShown);
  engine::Time::ResetForTests();
}

// A damaged movie is a missing one: the logo on the first tick, and one log line naming it.
TEST_F(SplashMovieRun, DamagedMovieLogsOnceAndShowsTheLogo) {
  std::ofstream(dir.path() / "4x3_Landscape.mp4", std::ios::binary) << "not a movie at all";
  game_test::LogCapture log;
  ShowSplash(0);
  TickTo(0, 1);
  EXPECT_EQ(CurrentSplash().phase, SplashPhase::kFadeIn);
  EXPECT_FALSE(CurrentSplash().movieShown);
  TickTo(0, 80);
  EXPECT_TRUE(SplashClosed());
  EXPECT_EQ(log.Count("start-up movie"), 1u);
  EXPECT_EQ(log.Count("4x3_Landscape.mp4 not played"), 1u);
}

}  // namespace
