/*
 * Plays finger input through a feed, frame by frame, and checks what the device screen makes of
 * it: touch records, markers, pulses and the handling of escape. Track does this from a script: it
 * restarts the fixture, adds a recording layer and, for each frame, applies the script, begins the
 * feed's frame and then lets the screen track. Tests that need exact timing or positions drive the
 * feed or the screen by hand. Settings read at set-up have to be written before the restart.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "engine/core/key_code.h"
#include "framework/app/scene_stack.h"
#include "framework/platform/platform_bridge.h"
#include "tests/framework/input/touch_run_fixture.h"

namespace vmf::testing_input {
namespace {

// Keeps every record the device screen hands to the layers, as "action ids".
class RecordLayer : public TouchLayer {
  RT_CLASS("test.RecordLayer")

 public:
  void OnTouchEvent(const rt::Ref<TouchEvent>& e) override {
    // Positions are cut to whole pixels, which keeps the expected texts short; the sub-pixel test
    // reads the layer's state instead.
    std::string s = std::to_string(e->get_Action());
    for (int32_t i = 0; i < e->get_Count(); ++i)
      s += " " + std::to_string(e->GetId(i)) + "@" + std::to_string(static_cast<int32_t>(e->GetX(i))) + "," +
           std::to_string(static_cast<int32_t>(e->GetY(i)));
    records.push_back(s);
    // The base handling still has to run, since it keeps the state that the motion test reads.
    TouchLayer::OnTouchEvent(e);
  }
  std::vector<std::string> records;
};

class FingerTrackingTest : public TouchRunTest {
 protected:
  std::vector<std::string> Track(const std::string& text, int32_t frames) {
    Restart();
    auto layer = rt::New<RecordLayer>();
    touch->AddLayer(layer);
    script = engine::Script::Parse("pointer touch\n" + text);
    player = std::make_unique<engine::ScriptPlayer>(script);
    // Frames count from 1 to match the numbers in the scripts. The script must act before
    // BeginFrame, or its events would be seen a frame late.
    for (int32_t t = 1; t <= frames; ++t) {
      bool paused = false;
      player->BeforeFrame(t, now, feed, paused);
      feed.BeginFrame(now, 300, 0.02f);
      screen->TrackTouches();
      // A bar closes each frame, so a frame without records still shows up in the comparison.
      layer->records.push_back("|");
      // 20 ms per frame agrees with the 0.02 s given to the feed.
      now += 20;
    }
    return layer->records;
  }
};

TEST_F(FingerTrackingTest, ActionCodesForMixesOfFingerPhases) {
  // The first finger down is 0, the last one up 1, a move 2 and a cancel 3. Further fingers use 5
  // for down and 6 for up, joined with 256 shifted by the finger number: for finger 1 that is 5 +
  // 512 = 517 and 6 + 512 = 518. A down is reported before a move of the same frame, of two lifted
  // fingers the higher goes first, and resting fingers give no record.
  struct Case {
    const char* name;
    const char* script;
    int32_t frames;
    std::vector<std::string> want;
  } cases[] = {
      {"one finger down and up", "1 down 0 10 20\n2 up 0 10 20\n", 2, {"0 0@10,20", "|", "1 0@10,20", "|"}},
      {"a second finger while the first moves", "1 down 0 10 20\n2 move 0 15 20\n2 down 1 50 60\n", 2,
       {"0 0@10,20", "|", std::to_string(5 | (256 << 1)) + " 1@50,60", "2 0@15,20", "|"}},
      {"two fingers lifted together", "1 down 0 10 20\n1 down 1 50 60\n3 up 0 10 20\n3 up 1 50 60\n", 3,
       {"0 0@10,20", std::to_string(5 | (256 << 1)) + " 1@50,60", "|", "|",
        std::to_string(6 | (256 << 1)) + " 1@50,60", "1 0@10,20", "|"}},
      {"a cancelled finger", "1 down 0 10 20\n2 cancel 0\n", 2, {"0 0@10,20", "|", "3 0@10,20", "|"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.want, Track(c.script, c.frames));
  }
}

// Touch-down markers exist only when the set-up saw a marker life: each draw ages them by one and
// they go after half the life. A pulse posts the pattern {0, ms} to the platform.
TEST_F(FingerTrackingTest, TouchMarkersAgeAwayAndPulsesPostTheirPattern) {
  Config::TouchMarkers = 0;
  Track("1 down 0 10 20\n", 1);
  EXPECT_EQ(screen->get_TouchMarkers(), nullptr);
  // Has to be set before Track, whose restart runs the set-up that reads it.
  Config::TouchMarkers = 6;
  Track("1 down 0 10 20\n", 1);
  ASSERT_NE(screen->get_TouchMarkers(), nullptr);
  // A marker is x, y and its age in draws.
  EXPECT_EQ(*screen->get_TouchMarkers(), (std::vector<std::array<int32_t, 3>>{{10, 20, 0}}));
  g->Recording = true;
  for (int32_t age : {1, 2}) {
    g->Calls.clear();
    screen->DrawTouchMarkers(g);
    EXPECT_EQ(*screen->get_TouchMarkers(), (std::vector<std::array<int32_t, 3>>{{10, 20, age}}));
    EXPECT_FALSE(g->Calls.empty()) << age;
  }
  g->Calls.clear();
  // The third draw brings the age to 3, half of 6, so the marker is removed and nothing is drawn.
  screen->DrawTouchMarkers(g);
  EXPECT_TRUE(screen->get_TouchMarkers()->empty());
  EXPECT_TRUE(g->Calls.empty());

  const struct {
    std::function<void()> pulse;
    std::vector<int64_t> pattern;
  } pulses[] = {
      {[&] { screen->Vibrate(250); }, {0, 250}},
      {[&] { screen->Vibrate(true); }, {0, 100}},
      {[&] { screen->Vibrate(false); }, {}},  // nothing posted
      {[] { DeviceScreen::RequestPulse(40); }, {0, 40}},
  };
  for (const auto& p : pulses) {
    // Cleared before each pulse, so the case that posts nothing leaves an empty pattern and not
    // the previous one.
    PlatformBridge::LastPattern.clear();
    p.pulse();
    EXPECT_EQ(PlatformBridge::LastPattern, p.pattern);
  }
  EXPECT_EQ(DeviceScreen::LastPulseMs, 40);
}

TEST_F(FingerTrackingTest, EarlyFramesSuppressionAndTheDebugGesture) {
  core->SetFrameCountForTests(10);
  // At frame count 10 the screen does not track yet, so both frames stay empty; at 20 it does.
  EXPECT_EQ((std::vector<std::string>{"|", "|"}), Track("1 down 0 10 20\n2 move 0 12 20\n", 2));
  core->SetFrameCountForTests(20);
  // After a reset, nothing is tracked until a poll finds no finger down.
  Restart();
  screen->ResetInput();
  EXPECT_TRUE(screen->get_TouchSuppressed());
  // No finger is down at this poll, which lifts the suppression.
  screen->PollInput();
  EXPECT_FALSE(screen->get_TouchSuppressed());
  // Debug mode: a third finger cancels every finger that is not beginning; nothing follows.
  Config::DebugMode = true;
  // In frame 2 the third finger lands, and a single cancel lists fingers 0 and 1, with 0 already
  // at its new 12,20. The third is left out because it is just beginning, and the move in frame 3
  // gives nothing.
  const auto got = Track("1 down 0 10 20\n1 down 1 50 60\n2 down 2 90 90\n2 move 0 12 20\n3 move 1 55 60\n", 3);
  EXPECT_EQ((std::vector<std::string>{"0 0@10,20", std::to_string(5 | (256 << 1)) + " 1@50,60", "|",
                                      "3 0@12,20 1@50,60", "|", "|"}),
            got);
  EXPECT_TRUE(screen->get_GestureSuppressed());
}

TEST_F(FingerTrackingTest, SubPixelMotionIsTheDifferenceTimesTheFrameTime) {
  Restart();
  auto layer = rt::New<RecordLayer>();
  touch->AddLayer(layer);
  feed.PointerDown(0, 10, 20);
  feed.BeginFrame(now, 300, 0.5f);
  screen->TrackTouches();
  feed.PointerMove(0, 30, 20);  // a whole-pixel move: the engine's delta
  feed.BeginFrame(now, 300, 0.5f);
  screen->TrackTouches();
  // 30 - 10 = 20, not scaled by the frame time of 0.5.
  EXPECT_FLOAT_EQ(20.0f, layer->CurrentState.DX);
  feed.PointerMove(0, 30.5f, 20);  // below a pixel: (x - stored x) x dt
  feed.BeginFrame(now, 300, 0.5f);
  screen->TrackTouches();
  // (30.5 - 30) x 0.5 = 0.25.
  EXPECT_FLOAT_EQ(0.25f, layer->CurrentState.DX);
}

// A core that answers with a stack chosen by the test. It holds a plain pointer, so the stack must
// stay alive while the core can be asked for it.
class StackCore : public AppCore {
 public:
  SceneStack* GetSceneStack() override { return stack; }
  SceneStack* stack = nullptr;
};

TEST_F(FingerTrackingTest, EscapeTypedIntoATextEntryDoesNotGoBack) {
  Restart();
  auto stackCore = rt::New<StackCore>();
  stackCore->Awake();
  SceneStack stack;
  stackCore->stack = &stack;
  AppCore::SetInstance(stackCore);
  const KeyEventRecord esc(KeyEventRecord::kPress, engine::KeyCode::Escape);
  // While the text entry is open, escape belongs to it and must not reach the stack. The same key
  // is sent again after the entry closes, to show that only the entry held it back.
  stackCore->OpenTextEntry("title", "text", nullptr, "ok", "cancel");
  screen->OnKeyboardKeyDown(engine::KeyCode::Escape, esc, nullptr);
  EXPECT_FALSE(stack.get_ExitRequested());
  stackCore->CloseGuiDialog(2);
  screen->OnKeyboardKeyDown(engine::KeyCode::Escape, esc, nullptr);
  EXPECT_TRUE(stack.get_ExitRequested());  // with nothing to take it, escape asks to exit
  // Puts the fixture's core back while the local stack still exists.
  AppCore::SetInstance(core);
}

}  // namespace
}  // namespace vmf::testing_input
