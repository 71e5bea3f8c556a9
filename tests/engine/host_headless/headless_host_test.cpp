/*
 * Runs scripted sessions of the engine without a window and checks what game code sees, what is
 * logged and when a run ends. Each fixture test registers a first scene, and HeadlessHost::Run
 * builds it and feeds it the parsed script tick by tick. Behaviours in the scene append text to
 * g_seen or RunLog, which the test then compares with the expected lines. Scene, clock, screen,
 * log and hooks are global, so the fixture resets them around each test. The HeadlessScript tests
 * use the parser alone.
 */
#include "engine/host_headless/headless_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/audio.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/frame_driver.h"
#include "engine/core/frame_output.h"
#include "engine/core/input.h"
#include "engine/core/key_code.h"
#include "engine/core/message_box.h"
#include "engine/core/run_log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "runtime/clock.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wav_bytes.h"

using namespace engine;

namespace {

// Shared by the behaviours and the tests. SetUp empties it, and a test that runs the host again
// and compares the list must empty it itself.
std::vector<std::string> g_seen;

// Writes what it sees each frame in a compact form.
class Probe : public Behaviour {
  RT_CLASS("test.Probe")

 public:
  void Awake() override { g_seen.push_back("awake"); }
  void Start() override { g_seen.push_back("start " + std::to_string(rt::Clock::NowMillis())); }
  // Builds one line a frame, such as "update 2 t0:0@240,280": frame 2, finger 0, phase code 0,
  // position cut to whole pixels. Key edges follow the touches.
  void Update() override {
    std::string s = "update " + std::to_string(Time::FrameCount());
    for (const auto& t : Input::Touches())
      s += " t" + std::to_string(t.fingerId) + ":" + std::to_string(t.PhaseCode()) + "@" +
           std::to_string(static_cast<int>(t.position.x)) + "," + std::to_string(static_cast<int>(t.position.y));
    if (Input::GetKeyDown(KeyCode::Return)) s += " return-down";
    if (Input::GetKeyUp(KeyCode::Return)) s += " return-up";
    g_seen.push_back(s);
    // Adds a line in captured frames alone, which lets the draw log test see exactly which frame
    // was captured.
    if (FrameOutput::CaptureDrawLog) FrameOutput::DrawLog.push_back("drawn " + std::to_string(Time::FrameCount()));
    // Frames count from 1, so the default of 0 means never quit.
    if (quitAt && Time::FrameCount() == quitAt) Application::Quit();
  }
  void OnGUI() override {
    Event* e = Event::Current();
    // Repaint is left out so that the list holds just the events caused by input.
    if (e->type != EventType::Repaint) g_seen.push_back("gui " + std::to_string(e->TypeCode()));
  }
  void OnApplicationPause(bool p) override { g_seen.push_back(p ? "pause" : "resume"); }
  void OnApplicationFocus(bool f) override { g_seen.push_back(f ? "focus" : "blur"); }
  void OnApplicationQuit() override { g_seen.push_back("quit"); }
  int32_t quitAt = 0;
};

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    RunLog::Clear();
    Time::ResetForTests();
    Screen::ResetForTests();
    dir = tmp.path();
    // The callback runs inside Run, not here, so a test may still change quitAt or register
    // another scene first. It captures the fixture, so TearDown has to drop it before the fixture
    // is gone.
    FrameDriver::SetFirstScene([this] {
      auto probe = GameObject::Create("Main")->AddComponent<Probe>();
      // Set after the component is added, which is early enough because Update alone reads it.
      probe->quitAt = quitAt;
    });
  }
  void TearDown() override {
    FrameDriver::SetFirstScene(nullptr);
    FrameOutput::SetScreenshotHook(nullptr);
    Application::ClearQuitForTests();
  }
  // Parses the script, which throws std::invalid_argument on a bad line, and runs it with the data
  // and cache folders under the temporary one. With frames at 0 the script decides how long the
  // run lasts.
  HeadlessResult Run(const std::string& script, int frames) {
    HeadlessOptions o;
    o.frames = frames;
    o.script = Script::Parse(script);
    o.persistentPath = (dir / "data").string();
    o.cachePath = (dir / "cache").string();
    return HeadlessHost::Run(o);
  }
  vmf_test::TempFolder tmp{"vmf_headless"};
  std::filesystem::path dir;
  int32_t quitAt = 0;
};

}  // namespace

TEST_F(HeadlessTest, ScriptDrivesTouchesKeysAndApplicationMessagesInOrder) {
  // The screen has twice the logical size on both axes, so 120,140 arrives as 240,280 and the move
  // to 130 as 260. A key press goes down in its own tick and comes up in the next.
  auto r = Run(R"(
    screen 480 560
    logical 240 280
    pointer touch
    start 1000000
    2 down 0 120 140      # centre of the logical screen
    3 move 0 130 140
    3 key press 13
    4 up 0 130 140
    5 focus lost
    5 pause
    7 resume
    7 focus gained
    8 quit
  )",
               100);
  EXPECT_TRUE(r.quit);
  // The quit in tick 8 ends the run long before the 100 frames allowed.
  EXPECT_EQ(r.ticks, 8);
  EXPECT_EQ(r.frames, 6);  // ticks 5 and 6 are paused
  // Ticks are 1/60 s apart on the fake clock (16666 us), so tick 1 starts at 1000016 ms.
  std::vector<std::string> want{"awake",
                                "start 1000016",
                                "update 1",
                                "update 2 t0:0@240,280",
                                "gui 0",
                                "update 3 t0:1@260,280 return-down",
                                "gui 3",
                                "gui 4",
                                "update 4 t0:3@260,280 return-up",
                                "gui 5",
                                "gui 1",  // the release of the press comes first
                                "blur",
                                "pause",
                                "resume",
                                "focus",
                                "update 5",
                                "update 6",
                                "quit"};
  // Input events reach OnGUI after Update of the same frame. The move and the press in tick 3 give
  // gui 3 and gui 4; tick 4 gives gui 5 for the key and gui 1 for the finger. Paused ticks add no
  // frame, so tick 7 is frame 5, and the frame of the quit is still updated before "quit".
  EXPECT_EQ(g_seen, want);
}

TEST_F(HeadlessTest, ScreenshotsGoToTheHookOrTheRunLogAndTheApplicationCanQuit) {
  Run("2 screenshot shot-a.png\n", 3);
  ASSERT_EQ(RunLog::Lines().size(), 1u);
  EXPECT_EQ(RunLog::Lines()[0], "screenshot requested at frame 2: shot-a.png (no renderer)");
  RunLog::Clear();
  std::vector<std::string> shots;
  // Returning true reports the picture as written; false would end the run as a failure.
  FrameOutput::SetScreenshotHook([&](const std::string& p) {
    shots.push_back(p + " " + std::to_string(Time::FrameCount()));
    return true;
  });
  quitAt = 2;
  g_seen.clear();
  // Both quitAt and the recorded shots go by the frame count, so the second run has to start from
  // 1 again.
  Time::ResetForTests();
  auto r = Run("1 screenshot one.png\n2 screenshot two.png\n3 screenshot three.png\n", 10);
  EXPECT_TRUE(r.quit);
  EXPECT_EQ(r.ticks, 2);
  // The quit asked for in frame 2 does not stop that frame's screenshot, but frame 3 never comes.
  EXPECT_EQ(shots, (std::vector<std::string>{"one.png 1", "two.png 2"}));
  EXPECT_EQ(g_seen.back(), "quit");
}

TEST_F(HeadlessTest, ScreenRequestsApplyAtTheNextFrameAndUrlsAndAnswersAreScripted) {
  // Replaces the fixture's scene, so no Probe runs and g_seen holds the lines of Asker alone.
  FrameDriver::SetFirstScene([] {
    struct Asker : Behaviour {
      void Update() override {
        if (Time::FrameCount() == 1) {
          // The width read right after the request is still the default 1280; frame 2 is the first
          // to see 800 x 600.
          Screen::SetResolution(800, 600, true);
          g_seen.push_back("asked " + std::to_string(Screen::Width()));
          Application::OpenURL("https://example.invalid/page");
          // Nobody is there to press a button: the script's "answer 4" supplies the result, here
          // the value of Yes.
          int32_t r = MessageBox::Show("t", "m", {{"No", 8}, {"Yes", 4}});
          g_seen.push_back("answer " + std::to_string(r));
        }
        if (Time::FrameCount() == 2)
          g_seen.push_back("now " + std::to_string(Screen::Width()) + "x" + std::to_string(Screen::Height()) +
                           (Screen::FullScreen() ? " full" : ""));
      }
    };
    GameObject::Create("Main")->AddComponent<Asker>();
  });
  Run("answer 4\n", 2);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"asked 1280", "answer 4", "now 800x600 full"}));
  auto lines = RunLog::Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "open url https://example.invalid/page");
  EXPECT_EQ(Application::PersistentDataPath(), rt::String::FromUtf8((dir / "data").string()));
}

TEST_F(HeadlessTest, FakeClockStepsByTheTargetFrameRateTheGameSets) {
  FrameDriver::SetFirstScene([] {
    struct Pacer : Behaviour {
      void Update() override {
        const int32_t f = Time::FrameCount();
        if (f == 1 || f == 30 || f == 31 || f == 40)
          g_seen.push_back(std::to_string(f) + " @" + std::to_string(rt::Clock::NowMillis()));
        if (f == 30) Time::SetTargetFrameRate(10);  // from the next tick on
      }
    };
    // Set while the scene is built, so it already holds for the first tick, at 5000 + 33.
    Time::SetTargetFrameRate(30);
    GameObject::Create("Main")->AddComponent<Pacer>();
  });
  Run("start 5000\n", 40);
  // 30 ticks of 1/30 s are exactly one second; then 1/10 s per tick.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"1 @5033", "30 @6000", "31 @6100", "40 @7000"}));
}

TEST_F(HeadlessTest, ScreenMetricsFollowTheScriptedScreenAndResizes) {
  FrameDriver::SetFirstScene([] {
    struct Metrics : Behaviour {
      void Update() override {
        const Rect safe = Screen::SafeArea();
        g_seen.push_back(std::to_string(Screen::Width()) + "x" + std::to_string(Screen::Height()) + " dpi " +
                         std::to_string(static_cast<int>(Screen::Dpi())) + " o" +
                         std::to_string(static_cast<int>(Screen::Orientation())) + " safe " +
                         std::to_string(static_cast<int>(safe.x)) + "," + std::to_string(static_cast<int>(safe.y)) +
                         "," + std::to_string(static_cast<int>(safe.width)) + "," +
                         std::to_string(static_cast<int>(safe.height)) + (Screen::FullScreen() ? " full" : ""));
      }
    };
    GameObject::Create("Main")->AddComponent<Metrics>();
  });
  // The third number of "screen" is the dpi, which the resize leaves alone. The resize in tick 2
  // is already seen by that tick's Update.
  Run("screen 480 560 160\n2 resize 900 400\n", 2);
  // The safe area is the whole screen (no insets on the desktop); a wide screen is landscape.
  EXPECT_EQ(g_seen,
            (std::vector<std::string>{"480x560 dpi 160 o1 safe 0,0,480,560", "900x400 dpi 160 o3 safe 0,0,900,400"}));
}

TEST(HeadlessScript, MalformedLinesNameTheirLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"1 jump", "line 1: unknown command \"jump\""},
           {"\n\n2 down 0 1", "line 3: down takes 3 arguments"},
           {"x down 0 1 2", "line 1: not a whole number: \"x\""},
           {"0 quit", "line 1: number out of range: 0"},
           {"1 key hold 13", "line 1: key takes down, up or press"},
           {"screen 10", "line 1: screen takes a width"},
           {"1 screenshot", "line 1: screenshot needs text"},
       }) {
    try {
      Script::Parse(c.text);
      // Reached only if Parse accepted the text.
      ADD_FAILURE() << c.text;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // The comment is stripped, "px" marks the position as device pixels, and "char" keeps the rest
  // of its line, space included, as one argument. "pointer touch" is a setting and does not count
  // as a command.
  Script s = Script::Parse("3 down 1 5 6 px # comment\n3 char héllo wörld\npointer touch\n");
  EXPECT_TRUE(s.touch);
  ASSERT_EQ(s.commands.size(), 2u);
  EXPECT_TRUE(s.commands[0].devicePixels);
  EXPECT_EQ(s.commands[1].args[0], "héllo wörld");
}

TEST_F(HeadlessTest, HostThreadWaitsOnTheClockEndAndOtherThreadsReadItSafely) {
  // A worker reads both clocks from the first frame to the last: readings never go back (and the
  // sanitizer build sees no race).
  static std::atomic<bool> stop, backwards;
  stop = false;
  backwards = false;
  FrameDriver::SetFirstScene([] {
    struct Waiter : Behaviour {
      std::thread reader;
      void Start() override {
        reader = std::thread([] {
          int64_t lastWall = rt::Clock::NowMillis(), lastTick = rt::Stopwatch::GetTimestamp();
          while (!stop.load()) {
            const int64_t w = rt::Clock::NowMillis(), t = rt::Stopwatch::GetTimestamp();
            // Equal readings are fine, as the simulated clock may stand still between two of them;
            // only a smaller one counts.
            if (w < lastWall || t < lastTick) backwards.store(true);
            lastWall = w;
            lastTick = t;
            std::this_thread::yield();
          }
        });
      }
      void Update() override {
        const int32_t f = Time::FrameCount();
        if (f == 2) {
          // A modal wait polling the clock between sleeps, as the application does while inactive.
          const int64_t until = rt::Clock::NowMillis() + 500;
          while (rt::Clock::NowMillis() < until) rt::SleepMillis(50);
        }
        g_seen.push_back(std::to_string(f) + " @" + std::to_string(rt::Clock::NowMillis()));
        // The thread has to be joined before its std::thread is destroyed, or the program
        // terminates. Frame 3 is the last of the run, so a shorter run would never get here.
        if (f == 3) {
          stop.store(true);
          reader.join();
        }
      }
    };
    GameObject::Create("Main")->AddComponent<Waiter>();
  });
  auto result = Run("start 0\n", 3);
  EXPECT_EQ(result.frames, 3);
  EXPECT_FALSE(backwards.load());
  // The wait took its half second of simulated time; the next tick follows it.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"1 @16", "2 @533", "3 @550"}));
}

TEST_F(HeadlessTest, NullAudioDevicePlaysByTheFakeClockAndLogsStartsAndEnds) {
  FrameDriver::SetFirstScene([] {
    struct Player : Behaviour {
      rt::Ref<AudioSource> src;
      void Start() override {
        src = gameObject()->AddComponent<AudioSource>();
        // 4000 samples at 8000 a second last half a second.
        src->set_clip(AudioClip::FromWav("chime", vmf_test::ToBytes(vmf_test::WavFile(8000, 1, 16, 4000))));
        src->Play();
      }
      void Update() override {
        // Frames 20 and 40 lie on either side of the end of the sound, so the "audio end" line has
        // to fall between their two lines in the log.
        if (Time::FrameCount() == 20 || Time::FrameCount() == 40)
          RunLog::Add("frame " + std::to_string(Time::FrameCount()) + (src->isPlaying() ? " playing" : " quiet"));
      }
    };
    GameObject::Create("Main")->AddComponent<Player>();
  });
  Run("", 45);
  // Half a second of sound: still playing at 1/3 s, over by 2/3 s.
  EXPECT_EQ(RunLog::Lines(),
            (std::vector<std::string>{"audio start chime", "frame 20 playing", "audio end chime", "frame 40 quiet"}));
}

TEST(HeadlessScript, NumbersOutOfRangeAreErrorsNamingTheLine) {
  struct Case {
    const char* text;
    const char* message;  // empty: accepted
  };
  // Numbers must fit a float: 1e40 is too large and 1e-50 would vanish to zero, while 3.4e38 and
  // 1.2e-38 lie just inside the limits. "inf" is read as a number out of range, "nan" as no number
  // at all. Since "pointer touch" may stand after the commands that need it, pointer numbers can
  // be judged only once the whole script is known, yet the error still names the command's own
  // line.
  for (const Case& c : std::initializer_list<Case>{
           {"1 down 0 1e40 5", "line 1: number out of range: 1e40"},
           {"1 move 0 5 -1e39", "line 1: number out of range: -1e39"},
           {"1 wheel 1e-50 0 0", "line 1: number out of range: 1e-50"},
           {"1 wheel 1e-400 0 0", "line 1: number out of range: 1e-400"},
           {"1 up 0 inf 0", "line 1: number out of range: inf"},
           {"1 up 0 nan 0", "line 1: not a number: \"nan\""},
           {"1 up 0 0x 0", "line 1: not a number: \"0x\""},
           {"1 button 3 down", "line 1: number out of range: 3"},
           {"1 resize 0 10", "line 1: number out of range: 0"},
           {"99999999999 quit", "line 1: number out of range: 99999999999"},
           {"1 down 0 3.4e38 -0 px", ""},
           {"1 wheel 1.2e-38 0 0", ""},
           {"1 button 2 up", ""},
           {"pace 1001", "line 1: number out of range: 1001"},
           {"pace", "line 1: pace takes milliseconds a frame"},
           {"pace 0", ""},
           // The mouse is one pointer that is never cancelled; fingers need the setting, wherever it stands.
           {"1 down 1 0 0", "line 1: the mouse is pointer 0"},
           {"1 move 0 0 0\n2 up 2 0 0", "line 2: the mouse is pointer 0"},
           {"1 cancel 0", "line 1: cancel needs \"pointer touch\""},
           {"pointer pen", "line 1: pointer takes mouse or touch"},
           {"pointer", "line 1: pointer takes mouse or touch"},
           {"1 down 1 0 0\n1 cancel 1\npointer touch", ""},
           {"pointer mouse\n1 down 0 0 0", ""},
       }) {
    SCOPED_TRACE(c.text);
    try {
      Script::Parse(c.text);
      // Getting here means the text was accepted, which is right only for rows with an empty
      // message.
      EXPECT_STREQ("", c.message);
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // An empty message is found in any text, so the check above cannot fail for a row that
      // should be accepted; this one does.
      EXPECT_STRNE("", c.message);
    }
  }
}

TEST_F(HeadlessTest, WithoutAFrameCountTheRunEndsAfterTheScriptsLastFrame) {
  // The highest frame number counts, not the last line of the script: 7, although the last line
  // says 3.
  EXPECT_EQ(Run("7 key press 13\n3 focus lost\n", 0).ticks, 7);
  EXPECT_EQ(Run("screen 100 100\n", 0).ticks, 1);  // no frame commands: the first frame only
  EXPECT_EQ(Run("7 key press 13\n", 3).ticks, 3);  // a count given wins
}

TEST_F(HeadlessTest, APacedRunsFramesLastAtLeastTheirRealTimeWhileTheFakeClockKeepsItsSteps) {
  // Taken before the run on a clock that never goes back. Four frames of 30 ms give the 120 below
  // as a lower bound; start-up time can only add to it.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run("pace 30\n", 4).ticks, 4);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(120));
}

TEST_F(HeadlessTest, ADrawLogHoldsTheLinesOfItsFrameOnly) {
  HeadlessOptions o;
  // The second log goes to a folder that does not exist, so its write fails in tick 4 and the quit
  // in tick 6 is never reached.
  o.script = Script::Parse("2 drawlog log.txt\n4 drawlog no-folder/log.txt\n6 quit\n");
  o.screenshotDir = (dir / "shots").string();
  o.persistentPath = (dir / "data").string();
  HeadlessResult r = HeadlessHost::Run(o);
  std::ifstream in(dir / "shots" / "log.txt", std::ios::binary);
  // Capturing covers frame 2 alone; had it been on earlier or left on, other "drawn" lines would
  // be in the file.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "drawn 2\n");
  EXPECT_EQ(r.ticks, 4);  // the log that cannot be written ends the run
  // The message names the line in the script, 2, and not the frame, 4.
  EXPECT_EQ(r.failure,
            "script line 2: cannot write the draw log " + (dir / "shots" / "no-folder" / "log.txt").string());
  // Capturing must be off after a failed write too, because the flag is global and would reach the
  // next run.
  EXPECT_FALSE(FrameOutput::CaptureDrawLog);
}

TEST_F(HeadlessTest, AFailedScreenshotOrStartUpEndsTheRunAsAFailure) {
  std::vector<std::string> shots;
  // Stands in for a renderer that cannot write one of the files; the list records each path before
  // the answer is given.
  FrameOutput::SetScreenshotHook([&](const std::string& p) {
    shots.push_back(p);
    return p.find("bad") == std::string::npos;
  });
  HeadlessOptions o;
  o.script = Script::Parse("1 screenshot a.png\n1 screenshot /abs/b.png\n2 screenshot bad.png\n9 quit\n");
  o.screenshotDir = (dir / "shots").string();
  o.persistentPath = (dir / "data").string();
  HeadlessResult r = HeadlessHost::Run(o);
  EXPECT_EQ(r.ticks, 2);
  EXPECT_EQ(r.failure, "script line 3: cannot write the screenshot " + (dir / "shots" / "bad.png").string());
  // Relative names are put under screenshotDir and absolute ones are passed on as they are, in
  // script order within a tick.
  EXPECT_EQ(shots, (std::vector<std::string>{(dir / "shots" / "a.png").string(), "/abs/b.png",
                                             (dir / "shots" / "bad.png").string()}));

  FrameDriver::SetFirstScene([] {
    struct Broken : Behaviour {
      // An exception in Awake must not escape from Run: it ends the run before the first frame,
      // with its text in the failure, and Update is never called.
      void Awake() override { throw std::runtime_error("no storage"); }
      void Update() override { g_seen.push_back("update"); }
    };
    GameObject::Create("Main")->AddComponent<Broken>();
  });
  g_seen.clear();
  r = Run("", 10);
  EXPECT_EQ(r.frames, 0);
  EXPECT_NE(r.failure.find("awake of"), std::string::npos) << r.failure;
  EXPECT_NE(r.failure.find("no storage"), std::string::npos) << r.failure;
  EXPECT_TRUE(g_seen.empty());
  // The host took the stored failure when it reported it, so nothing is left to spoil a later run.
  EXPECT_EQ(Behaviour::TakeAwakeFailure(), "");  // taken once
}
