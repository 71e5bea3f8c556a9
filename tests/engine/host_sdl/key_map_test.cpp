#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input_feed.h"
#include "engine/core/key_code.h"
#include "engine/core/player_prefs.h"
#include "engine/host_sdl/window_host.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/input/device_screen.h"

using engine::WindowHost;
namespace K = engine::KeyCode;

TEST(WindowKeyMap, DesktopKeysReachTheEngineCodesTheKeyTablesUse) {
  const std::pair<int32_t, int32_t> cases[] = {
      {SDLK_BACKSPACE, 8}, {SDLK_RETURN, 13},    {SDLK_ESCAPE, 27},     {SDLK_SPACE, 32},
      {SDLK_0, 48},        {SDLK_9, 57},         {SDLK_a, 97},          {SDLK_z, 122},
      {SDLK_KP_0, 256},    {SDLK_KP_9, 265},     {SDLK_KP_DIVIDE, 267}, {SDLK_KP_MULTIPLY, 268},
      {SDLK_KP_PLUS, 270}, {SDLK_KP_ENTER, 271}, {SDLK_UP, 273},        {SDLK_DOWN, 274},
      {SDLK_RIGHT, 275},   {SDLK_LEFT, 276},     {SDLK_HOME, 278},      {SDLK_F1, 282},
      {SDLK_F6, K::F6},    {SDLK_F12, 293},      {SDLK_F15, 296},       {SDLK_RSHIFT, 303},
      {SDLK_LSHIFT, 304},  {SDLK_RCTRL, 305},    {SDLK_LCTRL, 306},     {SDLK_HASH, 35},
      {SDLK_ASTERISK, 42}, {SDLK_CAPSLOCK, 0},   {SDLK_PRINTSCREEN, 0},
  };
  for (const auto& [sdl, engineCode] : cases) EXPECT_EQ(WindowHost::EngineKeyCode(sdl), engineCode) << sdl;
}

TEST(WindowScale, TheLargestWholeScaleThatFitsAndNeverBelowOne) {
  struct Case {
    int32_t areaW, areaH, want;
  } cases[] = {
      {240, 280, 1}, {479, 560, 1}, {480, 560, 2}, {1920, 1080, 3}, {3840, 2160, 7}, {100, 100, 1}, {0, 0, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(engine::WindowHost::FitScale(240, 280, c.areaW, c.areaH), c.want) << c.areaW << "x" << c.areaH;
  EXPECT_EQ(engine::WindowHost::FitScale(0, 0, 800, 600), 1);
}

// README's key table, key by key, from the SDL key to what the game's key state holds: the game
// runs on the phone's layout B (the soft keys are the shift keys, Z is SELECT, X and the control
// keys do nothing), and the window keeps Alt+Enter alone for full screen.
class ReadmeKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    offDevice_ = vmf::Config::OffDevice;
    vmf::Config::OffDevice = false;  // the game's setting
    engine::PlayerPrefs::DeleteKey(vmf::AppCore::kKeyLayoutKey);
    vmf::DeviceScreen::BuildKeyboardPollTable();
    vmf::DeviceScreen::ResetInstance();
    screen = vmf::DeviceScreen::get_Instance();
    // A back word and a menu word on the soft keys, as the game's scenes label them.
    screen->SetSoftKeys("Menu", "Back", nullptr, nullptr);
    screen->CommitSoftKeys();
    feed.Reset();
  }
  void TearDown() override {
    feed.Reset();
    feed.BeginFrame(now, 300, 0.02f);
    vmf::DeviceScreen::ResetInstance();
    vmf::Config::OffDevice = offDevice_;
    vmf::DeviceScreen::BuildKeyboardPollTable();
  }
  // The key bits held in the frame the SDL key goes down, after which it goes up again.
  int32_t Press(int32_t sdlKey) {
    const int32_t code = WindowHost::EngineKeyCode(sdlKey);
    feed.Key(code, true);
    Frame();
    const int32_t held = screen->get_OwnKeyState()->Held;
    feed.Key(code, false);
    Frame();
    Frame();
    // Released again: a poll with no key down still reports the key up.
    EXPECT_EQ(screen->get_OwnKeyState()->Held, 0);
    return held;
  }
  void Frame() {
    now += 20;
    feed.BeginFrame(now, 300, 0.02f);
    screen->PollInput();
  }
  engine::InputFeed feed;
  int64_t now = 1000;
  rt::Ref<vmf::DeviceScreen> screen;
  bool offDevice_ = false;
};

TEST_F(ReadmeKeys, EachKeyOfTheTableDoesWhatItSays) {
  struct Row {
    const char* what;
    std::vector<int32_t> keys;
    int32_t held;
  } rows[] = {
      {"left arrow, A", {SDLK_LEFT, SDLK_a}, 0x10000},
      {"up arrow, W", {SDLK_UP, SDLK_w}, 0x20000},
      {"right arrow, D", {SDLK_RIGHT, SDLK_d}, 0x40000},
      {"down arrow, S", {SDLK_DOWN, SDLK_s}, 0x80000},
      {"Enter, space, keypad Enter, Z: SELECT", {SDLK_RETURN, SDLK_SPACE, SDLK_KP_ENTER, SDLK_z}, 0x100000},
      {"left Shift: the left soft key", {SDLK_LSHIFT}, 0x200000},
      {"right Shift: the right soft key", {SDLK_RSHIFT}, 0x400000},
      {"F11: the third soft key", {SDLK_F11}, 0x800000},
      {"F12: the fourth soft key", {SDLK_F12}, 0x1000000},
      {"0", {SDLK_0, SDLK_KP_0}, 0x1},
      {"5", {SDLK_5, SDLK_KP_5}, 0x20},
      {"9", {SDLK_9, SDLK_KP_9}, 0x200},
      {"*: the star key", {SDLK_KP_MULTIPLY, SDLK_ASTERISK}, 0x400},
      {"#: the hash key", {SDLK_KP_DIVIDE, SDLK_HASH}, 0x800},
      // The back keys press the soft key labelled with a back word; M the one with a menu word.
      {"Escape: back", {SDLK_ESCAPE}, 0x400000},
      {"Backspace: the clear key, and back", {SDLK_BACKSPACE}, static_cast<int32_t>(0x80400000u)},
      {"M: menu", {SDLK_m}, 0x200000},
      {"X and the control keys: nothing", {SDLK_x, SDLK_LCTRL, SDLK_RCTRL}, 0},
  };
  for (const Row& r : rows)
    for (int32_t key : r.keys) {
      SCOPED_TRACE(std::string(r.what) + ", SDL key " + std::to_string(key));
      EXPECT_FALSE(WindowHost::IsFullScreenKey(key, KMOD_NONE));
      EXPECT_EQ(Press(key), r.held);
    }
  for (int32_t mod : {KMOD_LALT, KMOD_RALT}) {
    EXPECT_TRUE(WindowHost::IsFullScreenKey(SDLK_RETURN, mod));
    EXPECT_TRUE(WindowHost::IsFullScreenKey(SDLK_KP_ENTER, mod));
  }
  EXPECT_FALSE(WindowHost::IsFullScreenKey(SDLK_F11, KMOD_NONE));
  EXPECT_FALSE(WindowHost::IsFullScreenKey(SDLK_RETURN, KMOD_SHIFT));
}

// The window's SDL key events, frame by frame as SDL delivers them, through the host's key batch
// to the soft-key bits: a tool typing the right Shift (xdotool's Shift_R) presses the left Shift
// with it in the same instant, and that must not turn it into the left soft key.
TEST_F(ReadmeKeys, ShiftEventsAsTheWindowGetsThemPressTheirOwnSoftKey) {
  using E = WindowHost::KeyEvent;
  struct Row {
    const char* what;
    std::vector<std::vector<E>> frames;
    int32_t heldAfterFirstFrame;
  } rows[] = {
      {"right Shift alone", {{{SDLK_RSHIFT, KMOD_RSHIFT, true}}, {{SDLK_RSHIFT, 0, false}}}, 0x400000},
      {"left Shift alone", {{{SDLK_LSHIFT, KMOD_LSHIFT, true}}, {{SDLK_LSHIFT, 0, false}}}, 0x200000},
      {"right Shift typed by a tool",
       {{{SDLK_LSHIFT, KMOD_LSHIFT, true}, {SDLK_RSHIFT, KMOD_LSHIFT | KMOD_RSHIFT, true}},
        {{SDLK_LSHIFT, KMOD_RSHIFT, false}, {SDLK_RSHIFT, 0, false}}},
       0x400000},
      {"right Shift typed by a tool, held a frame",
       {{{SDLK_LSHIFT, KMOD_LSHIFT, true}, {SDLK_RSHIFT, KMOD_LSHIFT | KMOD_RSHIFT, true}},
        {},
        {{SDLK_LSHIFT, KMOD_RSHIFT, false}, {SDLK_RSHIFT, 0, false}}},
       0x400000},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    WindowHost::KeyBatch batch;
    for (size_t f = 0; f < r.frames.size(); ++f) {
      for (const E& e : r.frames[f]) batch.Add(e);
      batch.FeedTo(feed);
      Frame();
      if (f == 0) EXPECT_EQ(screen->get_OwnKeyState()->Held, r.heldAfterFirstFrame);
    }
    batch.Add({SDLK_LSHIFT, 0, false});
    batch.Add({SDLK_RSHIFT, 0, false});
    batch.FeedTo(feed);
    Frame();
    Frame();
    EXPECT_EQ(screen->get_OwnKeyState()->Held, 0);
  }
  // One after the other, as a person would hold both: the later press is not dropped.
  WindowHost::KeyBatch batch;
  batch.Add({SDLK_LSHIFT, KMOD_LSHIFT, true});
  batch.FeedTo(feed);
  Frame();
  EXPECT_EQ(screen->get_OwnKeyState()->Held, 0x200000);
  batch.Add({SDLK_RSHIFT, KMOD_LSHIFT | KMOD_RSHIFT, true});
  batch.FeedTo(feed);
  Frame();
  EXPECT_NE(screen->get_OwnKeyState()->Held & 0x400000, 0);
}

TEST(WindowScale, TheScreenTakesTheWindowsShapeInWholeMultiplesOfItsScale) {
  struct Case {
    int32_t areaW, areaH, scale, wantW, wantH;
  } cases[] = {
      {480, 800, 0, 480, 800},    // the first window: the picture at scale 2
      {1280, 720, 0, 1278, 720},  // landscape at scale 3: a landscape screen
      {1920, 1080, 0, 1920, 1080},
      {500, 805, 0, 500, 804},  // cut to the scale's multiples
      {239, 100, 0, 239, 100},  // smaller than the picture: scale 1
      {1280, 720, 2, 1280, 720},
      {1281, 721, 4, 1280, 720},
  };
  for (const auto& c : cases) {
    int32_t w = 0, h = 0;
    WindowHost::ScreenForArea(240, 400, c.scale, c.areaW, c.areaH, w, h);
    EXPECT_EQ(w, c.wantW) << c.areaW << "x" << c.areaH << " at " << c.scale;
    EXPECT_EQ(h, c.wantH) << c.areaW << "x" << c.areaH << " at " << c.scale;
  }
}
