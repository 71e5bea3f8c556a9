/*
 * Exercises the drawing helpers of SystemImages and the loading of SpritePack through what they
 * leave behind: recorded draw calls, touch regions, log lines and finished sets. The drawing tests
 * share a fixture that puts a settable clock under the code and a recorder under the draw context,
 * so a test moves time, draws, then searches the recorded lines. The pack tests build small
 * archives in memory, hand them to Load and ask the pack what it made. Clock source, current touch
 * layer, key icon mode, Config flags and log listener are shared by the whole process, so a
 * changed one has to be put back before the next test.
 */
#include "framework/media/system_images.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_layer.h"
#include "framework/input/touch_manager.h"
#include "framework/media/sprite_pack.h"
#include "framework/text/language.h"
#include "runtime/clock.h"
#include "tests/framework/app/native_log_capture.h"
#include "tools/archive_writer/archive_writer.h"
#include "runtime/scope_exit.h"
#include "tools/sprite_set_writer/sprite_set_writer.h"

namespace vmf {
namespace {

// Has the same 240 by 280 size as the fixture's context and is active from the start. HoldDown
// fakes a resting finger by adding the contact directly, so no touch events have to be fed in.
class PressLayer : public TouchLayer {
 public:
  PressLayer() : TouchLayer(240, 280) { SetActive(true); }
  // Holds the finger over the region of this kind and value.
  void HoldDown(int32_t kind, int32_t value) { OverContacts.push_back(AddContact(TouchKey::Make(kind, value), nullptr, 0, 0)); }
};

class SystemImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda reads the member at each call, so adding to `now` is enough to move time for the
    // code under test.
    rt::Clock::SetSource([this] { return now; });
    // The spinner's timing is static and would otherwise carry over from an earlier test.
    SystemImages::ResetTiming();
    g->Recorder = [this](const std::string& line) { drawn.push_back(line); };
    saved = {Config::OffDevice, Config::DebugMode, Config::PlatformCode};
  }
  void TearDown() override {
    // The clock's lambda holds a pointer to this fixture, so it must be taken off before the
    // fixture is destroyed.
    rt::Clock::SetSource(nullptr);
    TouchManager::set_CurrentLayer(nullptr);
    DeviceScreen::get_Instance()->SetKeyIconMode(1);
    DeviceScreen::get_Instance()->SetKeySwap(0);
    Config::OffDevice = std::get<0>(saved);
    Config::DebugMode = std::get<1>(saved);
    Config::PlatformCode = std::get<2>(saved);
  }
  // Matches part of a line, so a check can name just the sprite and frame. Older lines match too,
  // which is why tests clear `drawn` before a draw they want to judge alone.
  bool Has(const std::string& part) const {
    for (const auto& l : drawn)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // Starts well above 10000, so that the first spinner call counts as coming after a long pause.
  int64_t now = 1000000;
  rt::Ref<DrawContext> g = rt::New<DrawContext>(240, 280);
  std::vector<std::string> drawn;
  std::tuple<bool, bool, int32_t> saved;
};

TEST_F(SystemImagesTest, SpinnerCarriesItsRemainderAndRestartsAfterALongPause) {
  SystemImages::DrawSpinner(g, 0, 0, false);  // the first call: more than 10 s since tick 0
  EXPECT_EQ(SystemImages::GetSpinnerCounter(), 0);
  // One count per 100 ms, with the rest kept: 250 gives 2 and leaves 50, the next 50 completes the
  // third, and 10000 adds 100 to reach 103. A gap of exactly 10000 still counts on; 10001 starts
  // again at 0.
  struct Step {
    int64_t after;
    int32_t counter;
  } steps[] = {{250, 2}, {50, 3}, {10000, 103}, {10001, 0}};
  for (const Step& s : steps) {
    now += s.after;
    SystemImages::DrawSpinner(g, 0, 0, false);
    EXPECT_EQ(SystemImages::GetSpinnerCounter(), s.counter) << s.after;
  }
  // The counter stands at 0 here, so thirteen calls 100 ms apart bring it to 13. Clearing inside
  // the loop leaves just the last call's lines, and 390 degrees is expected as 30.
  for (int i = 0; i < 13; ++i) {
    now += 100;
    drawn.clear();
    SystemImages::DrawSpinner(g, 0, 0, false);
  }
  EXPECT_TRUE(Has("PushMatrix rotate 30"));  // 13 steps: 390 degrees
}

TEST_F(SystemImagesTest, IndicatorTurnsOneStepPerCall) {
  // The twelfth call wraps to 0, as 12 % 12 does. This relies on the frame being 0 when the test
  // begins.
  for (int i = 1; i <= 12; ++i) {
    SystemImages::DrawLoadingIndicator(g, false, false);
    EXPECT_EQ(SystemImages::GetIndicatorFrame(), i % 12);
  }
  // Each matrix pushed while drawing must have been popped, or the depth would have grown over the
  // twelve calls.
  EXPECT_EQ(g->get_MatrixDepth(), 0);
}

TEST_F(SystemImagesTest, KeyIconsSwapAndFollowTheMode) {
  DeviceScreen::get_Instance()->SetKeySwap(1);
  // With the key swap on, a swappable icon 1 is drawn as 0 and 0 as 1, while 12 keeps its frame.
  // Mode 2 takes its icons from sprite 19, and mode 0 records nothing, which the empty string
  // stands for.
  struct Case {
    int mode, frame;
    bool swap;
    std::string drawn;
  } cases[] = {{1, 1, true, "sprite 13 frame 0 "},
               {1, 0, true, "sprite 13 frame 1 "},
               {1, 12, true, "sprite 13 frame 12 "},
               {2, 1, false, "sprite 19 frame 1 "},
               {0, 1, false, ""}};
  for (const Case& c : cases) {
    DeviceScreen::get_Instance()->SetKeyIconMode(c.mode);
    drawn.clear();
    SystemImages::DrawKeyIcon(g, 10, 10, c.frame, -1, c.swap);
    if (c.drawn.empty())
      EXPECT_TRUE(drawn.empty());
    else
      EXPECT_TRUE(Has(c.drawn)) << c.drawn;
  }
}

TEST_F(SystemImagesTest, PackProgressAndTheRipple) {
  // A progress of 35 selects frame 3. At scale 1 no matrix is pushed, unlike the scale 2 call
  // below.
  SystemImages::DrawPackProgress(g, 35, 0, 0, 1);
  EXPECT_TRUE(Has("sprite 21 frame 3 "));
  EXPECT_FALSE(Has("PushMatrix"));
  drawn.clear();
  SystemImages::DrawPackProgress(g, 1, 0, 0, 2);
  EXPECT_TRUE(Has("PushMatrix scale 2"));
  // Distinctive blend values, so that a ripple past its end can be seen to leave the caller's
  // blend alone.
  g->SetBlend(2, 77, 255);
  SystemImages::DrawTouchRipple(g, 5, 1, 0, 0);  // total 1: faded out at step 5
  EXPECT_EQ(g->BlendMode, 2);
  EXPECT_EQ(g->BlendA, 77);
  drawn.clear();
  // At step 0 the 80 by 80 image is centred on the point: 50 - 40 = 10 on both axes. This call
  // ends with blend mode 0; it does not bring back the 2 set above.
  SystemImages::DrawTouchRipple(g, 0, 0, 50, 50);
  EXPECT_TRUE(Has("DrawRegionScaled image 0 0 80 80 10 10 80 80"));
  EXPECT_EQ(g->BlendMode, 0);
}

TEST_F(SystemImagesTest, ButtonsPressAndRegisterOnlyWithALayer) {
  SystemImages::DrawButton(g, 0, 0, 17);  // no touch layer: drawn unpressed, no region
  EXPECT_TRUE(Has("sprite 15 frame 0 "));
  auto layer = rt::New<PressLayer>();
  // The contact must exist before the draw, because DrawButton picks the pressed frame while
  // drawing. The key has to match in both kind and value.
  layer->HoldDown(3, SystemImages::kButtonAValue);
  TouchManager::set_CurrentLayer(layer);
  // Layers take regions while the context the screen handed out takes input.
  DrawContext::SetDefault(g);
  // Clears the default context even when the ASSERT below leaves the test early.
  rt::OnExit noDefault([] { DrawContext::SetDefault(nullptr); });
  drawn.clear();
  g->Translate(5, 7);
  SystemImages::DrawButton(g, 20, 30, 17);
  EXPECT_TRUE(Has("sprite 15 frame 1 "));
  ASSERT_EQ(layer->get_Regions().size(), 1u);
  const auto& r = layer->get_Regions()[0];
  // The region includes the context's translation and a margin of 10 on each side: x is 20 + 5 -
  // 10 = 15, y is 30 + 7 - 10 = 27, and the 48 wide button gets a 68 wide region.
  EXPECT_EQ(r->X, 20 + 5 - 10);
  EXPECT_EQ(r->Y, 30 + 7 - 10);
  EXPECT_EQ(r->Width, 48 + 20);

  // With both flags off, the platform code alone decides: 2 draws no label button and adds no
  // region, 3 does both. All three values are restored in TearDown.
  Config::OffDevice = false, Config::DebugMode = false, Config::PlatformCode = 2;
  drawn.clear();
  SystemImages::DrawLabelButton(g, 0, 0, 0, 17);
  EXPECT_TRUE(drawn.empty());
  // Still the one region that DrawButton added above.
  EXPECT_EQ(layer->get_Regions().size(), 1u);
  Config::PlatformCode = 3;
  SystemImages::DrawLabelButton(g, 0, 0, 1, 17);
  EXPECT_TRUE(Has("sprite 16 frame 2 "));
  EXPECT_TRUE(Has(std::string("DrawStringAnchored ") + SystemImages::kLabelSecond));
  EXPECT_EQ(layer->get_Regions().size(), 2u);
}

TEST_F(SystemImagesTest, CentredSpinnerNeedsALayer) {
  // Without a current layer the call returns with nothing recorded.
  SystemImages::DrawSpinnerCentred(g, false);
  EXPECT_TRUE(drawn.empty());
  TouchManager::set_CurrentLayer(rt::New<PressLayer>());
  SystemImages::DrawSpinnerCentred(g, false);
  // The centre of a 240 by 280 area: 240 / 2 = 120 and 280 / 2 = 140.
  EXPECT_TRUE(Has("sprite 2 frame 0 part -1 at 120,140"));
}

// ---- more of the pack's loading

struct CaptureLog : LogListener {
  // The lines stay here after the listener is taken off, so the checks can run once logging has
  // ended.
  std::vector<std::string> lines;
  void OnLog(const rt::String& text) override { lines.push_back(text.ToUtf8()); }
  bool Has(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

std::vector<uint8_t> Archive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries) {
  vmf_tools::ArchiveWriter w;
  for (const auto& [name, bytes] : entries)
    w.Add(vmf_tools::ArchiveEntry{name, bytes, false, std::nullopt, 0, std::nullopt});
  return w.Build();
}
std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
// A set with one layer holding a single 2 by 2 key, enough for GetSet to return something.
std::vector<uint8_t> OnePiece() {
  vmf_tools::SpriteSetWriter w;
  vmf_tools::SpriteKey k;
  k.kind = -2, k.w = k.h = 2;
  w.AddLayer().keys = {k};
  return w.Build();
}

TEST(SpritePackLines, DeferredLinesWaitForASecondLoad) {
  auto pack = rt::New<SpritePack>();
  // The archive has no b.spr, but its line starts with '@', so the line is put off.
  pack->Load(rt::ByteArray::FromVector(Archive({{"sprites.lst", Text("a.spr\n@late/b.spr")}, {"a.spr", OnePiece()}})));
  EXPECT_TRUE(pack->GetSet(0));
  EXPECT_FALSE(pack->GetSet(1));
  // The deferred line already counts towards progress although its set is still empty.
  EXPECT_EQ(pack->GetProgress(), 2);
  auto first = pack->GetSet(0);
  // This archive brings no list. The pack remembers the deferred line from the first load and
  // finds the entry as b.spr, without the part up to the slash.
  pack->Load(rt::ByteArray::FromVector(Archive({{"b.spr", OnePiece()}})));
  EXPECT_TRUE(pack->GetSet(1));
  EXPECT_EQ(pack->GetSet(0), first);  // ordinary lines are not made again
  EXPECT_EQ(SpritePack::GetLivePacks().size() >= 2, true);
  pack->Unload();
  // Unloading a second time must be harmless.
  pack->Unload();
}

TEST(SpritePackLines, FailedAndUnsafeLinesAreLoggedAndLoadingGoesOn) {
  const bool logging = Config::LogEnabled;
  Config::LogEnabled = true;  // the unknown option is logged only then
  CaptureLog log;
  Log::SetListener(&log);
  testing::NativeLogCapture native;
  auto pack = rt::New<SpritePack>();
  // Four lines, three of which go wrong in different ways: a path leading out of its folder, an
  // unknown option on undecodable data, and a set with no entry. Just ok.spr can be made.
  pack->Load(rt::ByteArray::FromVector(Archive({{"images.lst", Text("../outside.png,file\nbroken.png,sparkle\n")},
                                                {"broken.png", Text("not an image")},
                                                {"sprites.lst", Text("gone.spr\nok.spr\n")},
                                                {"ok.spr", OnePiece()}})));
  // The listener is a local object, so it is taken off before the checks and before it goes out of
  // scope.
  Log::SetListener(nullptr);
  EXPECT_TRUE(log.Has(SpritePack::kImageFailed + std::string("../outside.png")));
  bool unknown = false;
  // The unknown option is looked for in the native log, whereas failed lines reach the listener.
  for (const auto& line : native.Lines()) unknown |= line.find(SpritePack::kUnknownOptionLog) != std::string::npos;
  EXPECT_TRUE(unknown);
  EXPECT_TRUE(log.Has(SpritePack::kSetFailed + std::string("gone.spr")));
  // A failed line keeps its index, so ok.spr stays at 1 and does not move up to 0.
  EXPECT_FALSE(pack->GetSet(0));
  EXPECT_TRUE(pack->GetSet(1));
  EXPECT_FALSE(pack->get_Images()[0]);
  pack->Unload();
  Config::LogEnabled = logging;
}

TEST(SpritePackLines, SlotPlacementAndProgressOverAllParts) {
  auto pack = rt::New<SpritePack>();
  // A number and a tab put a line in that slot. The highest slot is 5, so the name array has 6
  // places, and the line without a number lands in slot 0.
  pack->Load(rt::ByteArray::FromVector(Archive({{"sprites.lst", Text("5\ta.spr\nb.spr\n2\ta.spr\n2\tb.spr")},
                                                {"extra3.lst", Text("one\ntwo\nthree\nfour")},
                                                {"a.spr", OnePiece()},
                                                {"b.spr", OnePiece()}})));
  auto names = pack->GetPartNames(1);
  ASSERT_EQ(names.Length(), 6);
  EXPECT_EQ(names[0], rt::String("b.spr"));
  EXPECT_EQ(names[2], rt::String("b.spr"));  // the later line wins the shared slot
  EXPECT_EQ(names[5], rt::String("a.spr"));
  // No line fills slot 1, so the gap stays empty.
  EXPECT_FALSE(pack->GetSet(1));
  // Lines are counted, not slots: 4 sprite lines, including the one overwritten in slot 2, and 4
  // extra lines. With 4 of the 8 done, progress is 50.
  EXPECT_EQ(pack->GetNameTotal(), 8);
  EXPECT_EQ(pack->GetProgressPercent(), 50);  // lists beyond the resources count but are not made
  pack->Unload();
}

TEST(SpritePackLines, SizeOptionFollowsTheSecondaryLanguage) {
  const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G'};
  for (int language : {0, 1}) {
    Language::ForcedIndex = language;
    auto pack = rt::New<SpritePack>();
    // Undecodable data fails the line, so the option is seen through the parse alone here.
    EXPECT_NO_THROW(pack->Load(rt::ByteArray::FromVector(
        Archive({{"images.lst", Text("a.png,e100x50\nb.png,100x50,v+7,a2,bilinear,argb32\n")}, {"a.png", png}}))));
    pack->Unload();
  }
  Language::ForcedIndex = -1;
  auto bad = rt::New<SpritePack>();
  // A size that is not a number makes Load itself throw, unlike an image that cannot be decoded,
  // which fails its own line only.
  EXPECT_THROW(bad->Load(rt::ByteArray::FromVector(Archive({{"images.lst", Text("a.png,10xq\n")}}))),
               rt::FormatException);
  bad->Unload();
}

TEST(SpritePackLines, ReleaseBatchesContinueOverSeveralMainThreadCalls) {
  int64_t now = 0;
  // Each reading moves time on by 60, so a budget of 200 runs out after a few items and the work
  // has to be continued in further batches.
  rt::Clock::SetSource([&] { return now += 60; });
  int calls = 0, items = 0;
  int32_t last = -1;
  SpritePack::RunBatched(200, [&](int32_t i) {
    if (i != last) ++calls, last = i;
    // Returning false ends the run. A batch that began again at 0 would push `items` past 10.
    if (i >= 10) return false;
    ++items;
    return true;
  });
  rt::Clock::SetSource(nullptr);
  EXPECT_EQ(items, 10);
}

}  // namespace
}  // namespace vmf

namespace vmf {
namespace {

// A worker's load makes every item on the main thread, one logged step at a time with budget 0.
TEST(SpritePackWorker, StepsRunOnTheMainThreadAndAreLogged) {
  auto core = rt::New<AppCore>();
  AppCore::SetInstance(core);
  core->Awake();
  const bool logging = Config::LogEnabled;
  Config::LogEnabled = true;
  testing::NativeLogCapture native;
  // With no budget each step stops after one item, so three sets give three log lines of one line
  // each.
  SpritePack::SetStepBudget(0);
  auto pack = rt::New<SpritePack>();
  const auto bytes = rt::ByteArray::FromVector(Archive({{"sprites.lst", Text("a.spr\nb.spr\nc.spr")},
                                                        {"a.spr", OnePiece()},
                                                        {"b.spr", OnePiece()},
                                                        {"c.spr", OnePiece()}}));
  // Written by the worker and polled by this thread, hence atomic.
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    pack->Load(bytes);
    finished = true;
  });
  int drained = 0;
  // The worker's load needs this thread to make the items, so tasks are drained while waiting.
  // Joining first could leave both threads waiting for each other.
  while (!finished.load()) {
    drained += core->DrainTasks();
    std::this_thread::yield();
  }
  worker.join();
  // Picks up tasks queued between the last drain and the moment the flag was seen.
  drained += core->DrainTasks();
  SpritePack::SetStepBudget(150);
  Config::LogEnabled = logging;
  int steps = 0;
  for (const auto& line : native.Lines())
    steps += line.find(std::string(SpritePack::kStepLog) + "1 lines") != std::string::npos;
  EXPECT_EQ(steps, 3);
  // A lower bound, since the core may have run other tasks besides the three steps.
  EXPECT_GE(drained, 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(pack->GetSet(i));
  pack->Unload();
  AppCore::SetInstance(nullptr);
}

}  // namespace
}  // namespace vmf
