/*
 * Checks how the touch manager drives its layers: the order of their steps, the sorting and
 * offering of regions, the frames it may skip, and the ruler and notch aids used off device. Test
 * layers write their calls into one shared log, so the order of calls across layers can be
 * compared as a list; tests that read it clear it first. The default draw context, the
 * preferences, the screen size and the platform facts are shared as well, and are put back after
 * use. In the aids tests, input goes into a feed, the feed begins a frame, and only then does the
 * manager dispatch.
 */
#include "framework/input/touch_manager.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "runtime/scope_exit.h"
#include "tests/framework/platform/counting_native.h"

#include "engine/core/input_feed.h"
#include "engine/core/player_prefs.h"
#include "engine/core/screen.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/scene.h"
#include "framework/draw/draw_context.h"
#include "framework/platform/platform_bridge.h"

#include <functional>
#include <string>
#include <vector>

namespace vmf {
namespace {

// One list for all layers, so that their calls interleave in the order they were made. Nothing
// empties it between tests.
std::vector<std::string> g_log;

// Logs the manager's calls; takes the pointer at the region whose id it is told.
class LoggingLayer : public TouchLayer {
 public:
  // Forced: no screen context is handed out here.
  LoggingLayer(std::string name, int32_t takes) : TouchLayer(100, 100), name_(std::move(name)), takes_(takes) {
    SetForceActive(1);
  }
  // These steps only log and do not call the base class, so nothing pending is worked off by a
  // layer of this type.
  void BeginFrame() override { g_log.push_back(name_ + " begin"); }
  void ApplyPendingPress() override { g_log.push_back(name_ + " pending"); }
  // Returning true takes the pointer and ends the offers for the frame. A takes_ of -1 matches
  // none of the region ids used here, so such a layer refuses them all.
  bool OfferRegion(const rt::Ref<TouchRegion>& r) override {
    g_log.push_back(name_ + " offer " + std::to_string(r->Id));
    return r->Id == takes_;
  }
  void EndFrame() override { g_log.push_back(name_ + " end"); }
  void PreDraw(const rt::Ref<DrawContext>&) override { g_log.push_back(name_ + " pre"); }
  void PostDraw(const rt::Ref<DrawContext>&) override { g_log.push_back(name_ + " post"); }
  void OnKeyPressed(int32_t v) override { g_log.push_back(name_ + " key " + std::to_string(v)); }

 private:
  std::string name_;
  int32_t takes_;
};

TEST(TouchLayerTest, RegionsNeedAForcedLayerOrADefaultContextThatTakesInput) {
  // The default context is shared by the whole process; it is kept here and put back after the
  // table.
  const rt::Ref<DrawContext> saved = DrawContext::GetDefault();
  auto screen = rt::New<DrawContext>(100, 100);
  struct Case {
    const char* what;
    bool context;
    uint8_t block, force;
    bool on, takes;
  } cases[] = {
      {"no default context", false, 0, 0, true, false},
      {"no default context, forced", false, 0, 1, true, true},
      {"a context taking input", true, 0, 0, true, true},
      {"a context blocking input", true, 1, 0, true, false},
      {"a blocking context, forced", true, 1, 1, true, true},
      {"switched off, forced", true, 0, 1, false, false},  // the scene stack's isolation wins
  };
  // The rows add up to one rule: a layer takes regions when it is switched on and is either forced
  // or has a default context that does not block input.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrawContext::SetDefault(c.context ? screen : nullptr);
    screen->InputBlock = c.block;
    auto layer = rt::New<TouchLayer>(100, 100);
    layer->SetForceActive(c.force);
    layer->SetActive(c.on);
    EXPECT_EQ(layer->IsActive(), c.takes);
    // A layer that does not take input returns an empty reference and keeps its count at 0, so
    // callers must be ready for a null region.
    const rt::Ref<TouchRegion> r = layer->AddRegion(1, 0, 0, 10, 10, 7, nullptr);
    EXPECT_EQ(static_cast<bool>(r), c.takes);
    EXPECT_EQ(layer->get_RegionCount(), c.takes ? 1 : 0);
  }
  screen->InputBlock = 0;
  DrawContext::SetDefault(saved);
  // A base layer takes regions from covered scenes too, so the stack's drawing never isolates them.
  auto base = rt::New<TouchLayer>(100, 100);
  EXPECT_TRUE(base->AcceptsScene(rt::New<Scene>(3)));
  EXPECT_TRUE(base->AcceptsActiveScene());
}

TEST(TouchManagerTest, DispatchSortsStablyAndOffersFromTheTop) {
  g_log.clear();
  auto m = rt::New<TouchManager>();
  auto a = rt::New<LoggingLayer>("a", -1);
  auto b = rt::New<LoggingLayer>("b", 4);
  m->AddLayer(a);
  m->AddLayer(b);
  // id: flags -> priority
  a->AddRegion(0, 0, 0, 1, 1, 1, nullptr);                             // 1
  a->AddRegion(0, 0, 0, 1, 1, 2, TouchRegionSpec::Create(8));          // 3
  a->AddRegion(0, 0, 0, 1, 1, 3, TouchRegionSpec::Create(2));          // 0
  b->AddRegion(0, 0, 0, 1, 1, 4, nullptr);                             // 1, after 1 in order
  b->AddRegion(0, 0, 0, 1, 1, 5, TouchRegionSpec::Create(4));          // 2
  // The hold count is set after AddRegion has returned, so the drop to -10 has to be worked out at
  // dispatch.
  b->AddRegion(0, 0, 0, 1, 1, 6, nullptr)->HoldCount = 1;              // -10
  // By rising priority the regions stand as 6, 3, 1, 4, 5, 2, and the offers walk that list from
  // the end: 2 to layer a, 5 to b, then 4, which b takes. Regions 1 and 4 share priority 1; the
  // stable sort keeps 4 behind 1, which puts the later layer's region on top. Begin and pending
  // steps run first to last, end steps last to first.
  m->DispatchFrame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"a begin", "b begin", "a pending", "b pending", "a offer 2", "b offer 5",
                                             "b offer 4"  /* taken: 1, 3 and 6 are not offered */, "b end",
                                             "a end"}));
  // No PreDraw runs in this test to release the specs created above, so it is done by hand.
  TouchRegionSpec::ReleaseUnheld();
}

// A layer on the base steps that passes quiet frames, logging the steps it does run.
class QuietLayer : public TouchLayer {
 public:
  explicit QuietLayer(std::string name) : TouchLayer(100, 100), name_(std::move(name)) { SetForceActive(1); }
  // Answers from the base class's own state. LoggingLayer does not override this, which is why it
  // keeps the manager stepping.
  bool IsQuietFrame() const override { return QuietFrameState(); }
  // Logs and then runs the real step, so pending work is really used up and the following frame
  // can be tested for quiet.
  void BeginFrame() override {
    g_log.push_back(name_ + " begin");
    TouchLayer::BeginFrame();
  }
  void EndFrame() override {
    g_log.push_back(name_ + " end");
    TouchLayer::EndFrame();
  }

 private:
  std::string name_;
};

TEST(TouchManagerTest, QuietFramesPassWithoutStepsAndAnythingPendingStepsEveryLayer) {
  using Log = std::vector<std::string>;
  // An empty first log means that the dispatch ran no step on either layer.
  struct Case {
    const char* what;
    bool logging;  // the second layer answers no quiet frame
    std::function<void(QuietLayer&, const rt::Ref<TouchRegion>&)> arrange;
    Log first;
    bool quietAfter;  // the frame after is quiet again
  } cases[] = {
      {"nothing pending", false, [](QuietLayer&, const rt::Ref<TouchRegion>&) {}, {}, true},
      {"a press pending", false, [](QuietLayer& l, const rt::Ref<TouchRegion>& r) { l.PendingPress = r; },
       {"a begin", "b begin", "b end", "a end"}, false},  // the press holds a contact
      {"a pointer reset pending", false, [](QuietLayer& l, const rt::Ref<TouchRegion>&) { l.PointerResetFrames = 1; },
       {"a begin", "b begin", "b end", "a end"}, true},
      {"a pointer state queued", false,
       [](QuietLayer& l, const rt::Ref<TouchRegion>&) {
         TouchPointerState s;
         s.Action = 3;
         l.TrackPointer(s);
       },
       {"a begin", "b begin", "b end", "a end"}, true},
      {"a layer on steps of its own", true, [](QuietLayer&, const rt::Ref<TouchRegion>&) {},
       {"a begin", "b begin", "b pending", "b end", "a end"}, false},
  };
  // Pending work is arranged on layer a alone, yet b's steps show up in the log too: one layer
  // that is not quiet makes the manager step them all.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_log.clear();
    auto m = rt::New<TouchManager>();
    auto a = rt::New<QuietLayer>("a");
    m->AddLayer(a);
    if (c.logging)
      m->AddLayer(rt::New<LoggingLayer>("b", -1));
    else
      m->AddLayer(rt::New<QuietLayer>("b"));
    const rt::Ref<TouchRegion> r = a->AddRegion(0, 0, 0, 10, 10, 7, nullptr);
    // Runs after the region is added and before the first dispatch, so a case can put that region
    // itself in PendingPress.
    c.arrange(*a, r);
    m->DispatchFrame();
    EXPECT_EQ(g_log, c.first);
    // Whatever was arranged must be used up by one dispatch, or the layer could never become quiet
    // again.
    EXPECT_EQ(a->PointerResetFrames, 0);
    EXPECT_FALSE(a->PendingPress);
    g_log.clear();
    // Nothing new is arranged for this second dispatch. It runs steps only if the press still
    // holds a contact or a layer gives no quiet answer.
    m->DispatchFrame();
    EXPECT_EQ(g_log.empty(), c.quietAfter) << (g_log.empty() ? "" : g_log.front());
  }
}

TEST(TouchManagerTest, HooksRunLastToFirstAndPreDrawFreesUnheldSpecs) {
  g_log.clear();
  auto m = rt::New<TouchManager>();
  m->AddLayer(rt::New<LoggingLayer>("a", 0));
  m->AddLayer(rt::New<LoggingLayer>("b", 0));
  // Two acquired specs, one of them held: PreDraw may release only the other, since a held spec is
  // still in use.
  auto held = TouchRegionSpec::Acquire();
  held->HoldCount = 1;
  auto free = TouchRegionSpec::Acquire();
  m->PreDraw(nullptr);
  m->PostDraw(nullptr);
  m->OnKeyPressed(16);
  EXPECT_EQ(g_log, (std::vector<std::string>{"b pre", "a pre", "b post", "a post", "b key 16", "a key 16"}));
  EXPECT_EQ(held->InUse, 1);
  EXPECT_EQ(free->InUse, 0);
  // Dropping the hold lets the release below free this spec too, so it does not stay in use after
  // the test.
  held->HoldCount = 0;
  TouchRegionSpec::ReleaseUnheld();
}

TEST(TouchManagerTest, LayersBounds) {
  auto m = rt::New<TouchManager>();
  // Without layers the width is 0.
  EXPECT_EQ(m->GetLayersBounds()[2], 0);
  auto a = rt::New<TouchLayer>(10, 10);
  a->SetArea(5, 20, 100, 50);
  auto b = rt::New<TouchLayer>(10, 10);
  b->SetArea(-5, 30, 40, 60);
  m->AddLayer(a);
  m->AddLayer(b);
  const auto& r = m->GetLayersBounds();
  // The result is x, y, width and height. The areas span 5 to 105 by 20 to 70 and -5 to 35 by 30
  // to 90, so the union starts at -5, 20 and measures 110 by 70.
  EXPECT_EQ((std::vector<int32_t>{r[0], r[1], r[2], r[3]}), (std::vector<int32_t>{-5, 20, 110, 70}));
}

TEST(TouchManagerTest, GuideGeometry) {
  const TouchManager::GuidePoints p{30.95f, 40.0f, 10.0f, 20.0f};
  // The points are given bottom right first, and the bounds still start at the smaller values. The
  // width, 30.95 - 10 = 20.95, becomes 21.
  EXPECT_EQ(TouchManager::GetPointsBounds(p), (std::array<int32_t, 4>{10, 20, 21, 20}));
  const auto c = TouchManager::GetBoundsCorners(p);
  // The top-left corner lies one pixel outside the bounds, at 10 - 1 and 20 - 1. The bottom-right
  // one is start plus size: 10 + 21 and 20 + 20.
  EXPECT_EQ(c[0], (std::array<int32_t, 2>{9, 19}));
  EXPECT_EQ(c[2], (std::array<int32_t, 2>{31, 40}));
  auto m = rt::New<TouchManager>();
  m->GuideRects = {p, {0, 0, 31, 40}};
  // found holds the rectangle's index and then the corner's, or -1 twice for a miss. The reach is
  // six pixels inclusive: (9, 25) is 6 away from the corner (9, 19), squared 36, and still hits;
  // (9, 25.5) is 6.5 away, squared 42.25, and misses.
  struct Case {
    float x, y;
    std::array<int32_t, 2> found;
  } cases[] = {{31, 40, {1, 2}},  // both rectangles share the corner: the later wins
               {9, 25, {0, 0}},   // 36 exactly
               {9, 25.5f, {-1, -1}},
               {-1, -1, {1, 0}}};
  for (const auto& k : cases) EXPECT_EQ(m->FindGuidePoint(k.x, k.y), k.found) << k.x << "," << k.y;
}

// Mouse frames through the engine's input: the ruler is edited with shift held, the notch
// mock-up's side follows presses at the screen's edges.
class TouchManagerAidsTest : public ::testing::Test {
 protected:
  // The layer covers the whole 400 by 300 screen, so pointer positions in the tests can be read as
  // layer positions.
  void SetUp() override {
    offDevice_ = Config::OffDevice;
    Config::OffDevice = true;
    engine::PlayerPrefs::SetString(AppCore::kKeyLayoutKey, AppCore::kKeyLayoutA);
    engine::Screen::HostSetSize(400, 300);
    layer->SetArea(0, 0, 400, 300);
    manager->AddLayer(layer);
  }
  // A test may end with a button or key still down. The feed is reset and begins one more frame
  // before the other settings go back, so that the cleared state is passed on.
  void TearDown() override {
    feed.Reset();
    feed.BeginFrame(now, 300, 0.02f);
    engine::PlayerPrefs::DeleteKey(AppCore::kKeyLayoutKey);
    engine::Screen::ResetForTests();
    PlatformBridge::NotchSide = 0;
    Config::OffDevice = offDevice_;
  }
  // Input posted before the call is seen by this dispatch. Two changes that must be seen one after
  // the other need a call between them.
  void Frame() {
    now += 20;
    feed.BeginFrame(now, 300, 0.02f);
    manager->DispatchFrame();
  }
  engine::InputFeed feed;
  int64_t now = 1000;
  rt::Ref<TouchManager> manager = rt::New<TouchManager>();
  rt::Ref<TouchLayer> layer = rt::New<TouchLayer>(400, 300);
  bool offDevice_ = true;
};

TEST_F(TouchManagerAidsTest, TheRulerIsEditedWithShiftHeld) {
  using P = TouchManager::GuidePoints;
  feed.PointerDown(0, 20, 30);
  Frame();  // no shift: nothing
  EXPECT_TRUE(manager->GuideRects.empty());
  feed.PointerUp(0, 20, 30);
  // Shift gets a frame of its own, so it is already held when the next press arrives.
  feed.Key(304, true);
  Frame();
  feed.PointerDown(0, 20, 30);
  Frame();  // a new rectangle, its second point dragged
  ASSERT_EQ(manager->GuideRects.size(), 1u);
  EXPECT_EQ(manager->SelectedGuide, 0);
  feed.PointerMove(0, 60, 500);  // held inside the layer
  Frame();
  // The first point stays where the press was and the second follows the pointer, with y cut from
  // 500 to the layer's bottom edge at 300.
  EXPECT_EQ(manager->GuideRects[0], (P{20, 30, 60, 300}));
  feed.PointerUp(0, 60, 80);
  Frame();
  EXPECT_EQ(manager->SelectedGuide, -1);
  // The points are stored bottom right and top left, so the corner grabbed next, top right, is
  // neither of them. The pointer is 1 and 2 pixels away from it, squared distance 5, well within
  // reach.
  manager->GuideRects[0] = {60, 80, 20, 30};
  feed.PointerDown(0, 59, 31);  // near the top-right corner (60, 29)
  Frame();
  EXPECT_EQ(manager->SelectedGuide, 0);
  // The same rectangle, now described by its other diagonal: the opposite corner becomes the first
  // point and the grabbed one the second, so a drag has just one point to move. The pointer's own
  // position, 59, 31, is not taken over by the press.
  EXPECT_EQ(manager->GuideRects[0], (P{20, 80, 60, 30}));
  EXPECT_EQ(manager->DraggedPoint, 1);
  feed.PointerUp(0, 59, 31);
  Frame();
  feed.MouseButton(1, true);
  Frame();  // the right button removes the last rectangle
  EXPECT_TRUE(manager->GuideRects.empty());
  feed.Key(304, false);
  Frame();
  EXPECT_EQ(manager->SelectedGuide, -1);
}

TEST_F(TouchManagerAidsTest, NotchSideFollowsEdgePresses) {
  // A device with a notch: a late generation whose safe area is not empty.
  testing::CountingNative native;
  testing::CountingNative::A().safeArea = 44 << 16;
  const int32_t generation = engine::Application::Facts().deviceGeneration;
  engine::Application::Facts().deviceGeneration = 39;
  // Puts the device generation back however the test is left; the value is captured by copy before
  // the change.
  rt::OnExit restore([generation] { engine::Application::Facts().deviceGeneration = generation; });
  // The edge zones are 70 wide on this 400 wide screen: x 69 counts as left and 70 does not, 330
  // counts as right and 329 does not. A left press gives 3 and a right press 1; a press between
  // them changes nothing, and neither does a left press when the side is already 3.
  struct Case {
    float x, y;
    int32_t before, after;
  } cases[] = {{10, 150, 1, 3}, {69, 150, 1, 3}, {70, 150, 1, 1}, {330, 150, 3, 1}, {329, 150, 3, 3}, {10, 150, 3, 3}};
  for (const auto& c : cases) {
    PlatformBridge::NotchSide = c.before;
    feed.PointerDown(0, c.x, c.y);
    Frame();
    EXPECT_EQ(PlatformBridge::NotchSide, c.after) << c.x;
    // The release gets its own frame, so the next case starts with a fresh press and not with a
    // pointer that is still down.
    feed.PointerUp(0, c.x, c.y);
    Frame();
  }
  // Only off device.
  Config::OffDevice = false;
  // The same press as in the first row of the table, which turned 1 into 3; with OffDevice false
  // the side has to stay 1.
  PlatformBridge::NotchSide = 1;
  feed.PointerDown(0, 10, 150);
  Frame();
  EXPECT_EQ(PlatformBridge::NotchSide, 1);
}

}  // namespace
}  // namespace vmf
