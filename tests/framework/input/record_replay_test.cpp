// The off-device input poll over a scripted mouse run, recorded, saved, loaded and replayed with
// no input at all: the replay gives the same gesture events, and its end asks for shutdown.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/player_prefs.h"
#include "framework/base/time_util.h"
#include "framework/input/input_recorder.h"
#include "tests/framework/input/touch_run_fixture.h"
#include "tests/support/temp_folder.h"

namespace vmf::testing_input {
namespace {

// Runs the screen's input poll in front of the touch dispatch, with the recorder either filling
// its frame list or supplying the input.
class RecordReplayTest : public TouchRunTest {
 protected:
  // The base set-up comes first and the facts are saved after it; TearDown undoes the two in the
  // opposite order. The desktop platform matters because on the phone platform the poll passes no
  // pointer on.
  void SetUp() override {
    TouchRunTest::SetUp();
    facts_ = engine::Application::Facts();
    engine::Application::Facts().persistentDataPath = tmp.Text();
    engine::Application::Facts().platform = engine::RuntimePlatform::LinuxPlayer;
    Config::OffDevice = true;
    InputRecorder::ResetForTests();
  }
  void TearDown() override {
    InputRecorder::ResetForTests();
    engine::Application::Facts() = facts_;
    TouchRunTest::TearDown();
  }

  // Frames of the poll: the mouse (or the replayed frame) as one finger, dispatch and paint.
  std::vector<std::string> Poll(const char* text, int32_t frames) {
    // A null text creates no player, so the only input left is what the recorder replays. Both
    // runs use the same two regions, which makes their logs comparable line by line.
    Restart();
    AddLayer("", [](LogLayer& l) {
      l.AddRegion(1, 0, 0, 100, 100, 0, nullptr);
      l.AddRegion(2, 150, 0, 100, 100, 0, nullptr);
    });
    if (text) {
      script = engine::Script::Parse(text);
      player = std::make_unique<engine::ScriptPlayer>(script);
    }
    // Painting comes before the first poll and again after each dispatch, so input is handled
    // after a paint in every frame.
    Paint();
    for (int32_t t = 0; t < frames; ++t) {
      ++tick;
      bool paused = false;
      // The script has to fill the feed before BeginFrame, and the poll has to run before the
      // dispatch, for an event to be handled in the frame it is written for.
      if (player) player->BeforeFrame(tick, now, feed, paused);
      feed.BeginFrame(now, engine::Screen::Height(), 0.02f);
      screen->PollInput();
      touch->DispatchFrame();
      Paint();
      now += 20;
    }
    return log;
  }

  vmf_test::TempFolder tmp;
  engine::ApplicationFacts facts_;
};

TEST_F(RecordReplayTest, AReplayedRecordingGivesTheSameEvents) {
  // Sets the mode directly, without preferences or a scene, because only the poll's recording is
  // under test.
  InputRecorder::ActiveMode = 1;
  const auto recorded =
      Poll("1 down 0 20 20\n3 move 0 60 30\n5 move 0 180 40\n7 up 0 180 40\n9 down 0 200 50\n10 up 0 200 50\n", 12);
  // Quiet frames are recorded too: the script has six events, but twelve polls give twelve frames.
  // This keeps the timing of the replay equal to that of the recording.
  ASSERT_EQ(InputRecorder::RecordedFrames.size(), 12u);
  // The mouse became one finger: a drag from the first region onto the second, then a click.
  const std::vector<std::string> wanted = {"1 Enter 1:0 @20,20", "1 Over 1:0 @20,20", "1 Press 1:0 @20,20",
                                           "10 Click 2:0 @200,50"};
  for (const auto& line : wanted)
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), line), recorded.end()) << line;
  const rt::ByteArray package = InputRecorder::SavePackage();

  // Clears the recorder before loading, so the replay has to come from the package bytes and not
  // from the frames still in memory.
  InputRecorder::ResetForTests();
  InputRecorder::LoadPackage(package);
  InputRecorder::ActiveMode = 2;
  EXPECT_FALSE(core->get_IsShutDown());
  const auto replayed = Poll(nullptr, 12);
  EXPECT_EQ(replayed, recorded);
  // Twelve polls use up twelve frames without ending the run. Shutdown is asked for only by the
  // poll that finds the queue empty.
  EXPECT_FALSE(core->get_IsShutDown());
  screen->PollInput();  // no frame left: the playback is over
  EXPECT_TRUE(core->get_IsShutDown());
}

// Keeps the records the poll hands to the layer, as "action ids@x,y".
class RecordLayer : public TouchLayer {
  RT_CLASS("test.PollRecordLayer")

 public:
  RecordLayer() : TouchLayer(400, 300) { MultiTouch = 1; }
  // Writes the action once and then id@x,y for each contact. Coordinates are cut to whole numbers,
  // so a position of 10.6 would read as 10.
  void OnTouchEvent(const rt::Ref<TouchEvent>& e) override {
    std::string s = std::to_string(e->get_Action());
    for (int32_t i = 0; i < e->get_Count(); ++i)
      s += " " + std::to_string(e->GetId(i)) + "@" + std::to_string(static_cast<int32_t>(e->GetX(i))) + "," +
           std::to_string(static_cast<int32_t>(e->GetY(i)));
    records.push_back(s);
  }
  std::vector<std::string> records;
};

// The records are the full expected list, so a surplus one fails the case as a missing one does.
struct PollCase {
  const char* name;
  const char* script;
  int32_t frames;
  std::vector<std::string> records;
};

TEST_F(RecordReplayTest, ThePollTurnsTheMouseIntoOneFinger) {
  // The move from 10,10 to 10.6,10.4 stays under a pixel on both axes and leaves no record, while
  // the move to 12,10 does. Action 0 is the press, 2 the move and 1 the release.
  const PollCase cases[] = {
      {"moves under a pixel are not sent", "1 down 0 10 10\n2 move 0 10.6 10.4\n3 move 0 12 10\n4 up 0 12 10\n", 5,
       {"0 0@10,10", "2 0@12,10", "1 0@12,10"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    auto layer = rt::New<RecordLayer>();
    touch->AddLayer(layer);
    script = engine::Script::Parse(c.script);
    player = std::make_unique<engine::ScriptPlayer>(script);
    // Counting starts at 1 to match the frame numbers in the script. The fifth frame lies after
    // the last event and must add nothing.
    for (int32_t t = 1; t <= c.frames; ++t) {
      bool paused = false;
      player->BeforeFrame(t, now, feed, paused);
      feed.BeginFrame(now, 300, 0.02f);
      screen->PollInput();
      now += 20;
    }
    EXPECT_EQ(layer->records, c.records);
  }
}

TEST_F(RecordReplayTest, TheRightButtonIsDigitFourAndItsDoubleClickFastForwards) {
  engine::PlayerPrefs::SetString(AppCore::kKeyLayoutKey, AppCore::kKeyLayoutC);
  Restart();
  // One polled frame, after which the clock moves on by 40. The presses in the first and third
  // calls are thus 80 ms apart, inside the 150 ms of a double click.
  auto frame = [&](bool right) {
    feed.MouseButton(1, right);
    feed.BeginFrame(now, 300, 0.02f);
    screen->PollInput();
    now += 40;
  };
  frame(true);
  EXPECT_NE(screen->get_OwnKeyState()->Raw & (1 << 4), 0);
  EXPECT_FALSE(screen->IsFastForwarding());
  frame(false);
  EXPECT_EQ(screen->get_OwnKeyState()->Raw & (1 << 4), 0);
  frame(true);  // the second press within 150 ms of the first
  // The second press turns into fast forward instead of the digit: bit 4 stays clear although the
  // button is down.
  EXPECT_TRUE(screen->IsFastForwarding());
  EXPECT_EQ(screen->get_OwnKeyState()->Raw & (1 << 4), 0);
  const int64_t offset = TimeUtil::Offset();
  frame(true);
  EXPECT_GT(TimeUtil::Offset(), offset);  // held: the clock runs ahead
  frame(false);
  EXPECT_FALSE(screen->IsFastForwarding());
  // Fast forwarding has moved the shared clock offset, and the layout key is a stored preference;
  // both would otherwise carry over into later tests.
  TimeUtil::SetOffset(0);
  engine::PlayerPrefs::DeleteKey(AppCore::kKeyLayoutKey);
}

TEST_F(RecordReplayTest, OnThePhonePlatformThePollReadsOnlyTheKeyboard) {
  engine::Application::Facts().platform = engine::RuntimePlatform::IPhonePlayer;
  Restart();
  auto layer = rt::New<RecordLayer>();
  touch->AddLayer(layer);
  // A pointer and a key arrive in the same frame. The key getting through shows that the poll did
  // run, so the empty record list means the pointer was left out.
  feed.PointerDown(0, 10, 10);
  feed.Key(256, true);
  feed.BeginFrame(now, 300, 0.02f);
  screen->PollInput();
  EXPECT_TRUE(layer->records.empty());
  EXPECT_NE(screen->get_OwnKeyState()->Raw & 1, 0);  // the keypad's 0
}

}  // namespace
}  // namespace vmf::testing_input
