// The off-device input poll over a scripted mouse run, recorded, saved, loaded and replayed with
// no input at all: the replay gives the same gesture events, and its end asks for shutdown.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "framework/input/input_recorder.h"
#include "tests/framework/input/touch_run_fixture.h"
#include "tests/support/temp_folder.h"

namespace vmf::testing_input {
namespace {

class RecordReplayTest : public TouchRunTest {
 protected:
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
    Restart();
    AddLayer("", [](LogLayer& l) {
      l.AddRegion(1, 0, 0, 100, 100, 0, nullptr);
      l.AddRegion(2, 150, 0, 100, 100, 0, nullptr);
    });
    if (text) {
      script = engine::Script::Parse(text);
      player = std::make_unique<engine::ScriptPlayer>(script);
    }
    Paint();
    for (int32_t t = 0; t < frames; ++t) {
      ++tick;
      bool paused = false;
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
  InputRecorder::ActiveMode = 1;
  const auto recorded =
      Poll("1 down 0 20 20\n3 move 0 60 30\n5 move 0 180 40\n7 up 0 180 40\n9 down 0 200 50\n10 up 0 200 50\n", 12);
  ASSERT_EQ(InputRecorder::RecordedFrames.size(), 12u);
  // The mouse became one finger: a drag from the first region onto the second, then a click.
  const std::vector<std::string> wanted = {"1 Enter 1:0 @20,20", "1 Over 1:0 @20,20", "1 Press 1:0 @20,20",
                                           "10 Click 2:0 @200,50"};
  for (const auto& line : wanted)
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), line), recorded.end()) << line;
  const rt::ByteArray package = InputRecorder::SavePackage();

  InputRecorder::ResetForTests();
  InputRecorder::LoadPackage(package);
  InputRecorder::ActiveMode = 2;
  EXPECT_FALSE(core->get_IsShutDown());
  const auto replayed = Poll(nullptr, 12);
  EXPECT_EQ(replayed, recorded);
  EXPECT_FALSE(core->get_IsShutDown());
  screen->PollInput();  // no frame left: the playback is over
  EXPECT_TRUE(core->get_IsShutDown());
}

}  // namespace
}  // namespace vmf::testing_input
