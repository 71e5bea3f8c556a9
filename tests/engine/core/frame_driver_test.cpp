/*
 * Runs the engine's frame loop with made-up time and input and checks which callbacks fire, in
 * what order, and which objects outlive a frame. Test behaviours and coroutines append short tags
 * to one shared log; a test clears the log, runs a frame and compares the entries. The fixture
 * owns the input feed and a clock that moves 50 ms per frame, resets time, screen and input before
 * a test, and shuts the driver down after it. Error sinks, render hooks and registry entries are
 * global, so the test that sets them also removes them.
 */
#include "engine/core/frame_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/message_queue.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "runtime/error_log.h"
#include "runtime/registry.h"

using namespace engine;

namespace {

// One log for behaviours, coroutines and hooks, so entries from different sources stand in their
// true call order.
std::vector<std::string> g_log;

// Logs its tag with each message it receives. OnGUI adds the type code of the current event: a
// pointer press gives gui0, and gui7 turns up in a frame even without input.
class Recorder : public Behaviour {
  // The by-name message test registers a base type under this same string, so the two must stay
  // equal.
  RT_CLASS("test.Recorder")

 public:
  explicit Recorder(std::string tag) : tag_(std::move(tag)) { g_log.push_back(tag_ + ":ctor"); }
  void Awake() override { g_log.push_back(tag_ + ":awake"); }
  void Start() override { g_log.push_back(tag_ + ":start"); }
  void Update() override {
    g_log.push_back(tag_ + ":update");
    // Called after the log entry, so ":update" is recorded even when the hook throws. The check is
    // needed because calling an empty std::function throws.
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { g_log.push_back(tag_ + ":late"); }
  void OnGUI() override { g_log.push_back(tag_ + ":gui" + std::to_string(Event::Current()->TypeCode())); }
  void OnApplicationPause(bool p) override { g_log.push_back(tag_ + (p ? ":pause" : ":resume")); }
  void OnApplicationFocus(bool f) override { g_log.push_back(tag_ + (f ? ":focus" : ":blur")); }
  void OnApplicationQuit() override { g_log.push_back(tag_ + ":quit"); }
  void OnDestroy() override { g_log.push_back(tag_ + ":destroy"); }
  std::function<void()> onUpdate;

 private:
  std::string tag_;
};

// Yields null twice, then waits for a flag, then runs a nested routine of one frame.
class Steps : public Coroutine {
 public:
  // The flag is borrowed: the caller's bool must outlive the coroutine.
  explicit Steps(bool* flag) : flag_(flag) {}
  bool MoveNext() override {
    g_log.push_back("co" + std::to_string(state_));
    // The old state picks the case and the counter moves on before the body runs: co0 and co1
    // yield null, co2 a condition, co3 a nested routine, and co4 ends.
    switch (state_++) {
      case 0:
      case 1:
        current_ = nullptr;
        return true;
      case 2:
        // The lambda reads the flag anew at each call, so a change made by the test after this
        // step is still seen.
        current_ = rt::New<WaitUntil>([this] { return *flag_; });
        return true;
      case 3:
        current_ = rt::New<Inner>();
        return true;
      default:
        return false;
    }
  }
  rt::Ref<rt::Object> Current() const override { return current_; }

  class Inner : public Coroutine {
   public:
    bool MoveNext() override {
      g_log.push_back("inner" + std::to_string(n_));
      // True on the first call and false on the second, so the routine yields once and logs
      // inner0, then inner1.
      return n_++ == 0;
    }
    rt::Ref<rt::Object> Current() const override { return nullptr; }
    int n_ = 0;
  };

 private:
  bool* flag_;
  int state_ = 0;
  rt::Ref<rt::Object> current_;
};

class FrameDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    Time::ResetForTests();
    Screen::ResetForTests();
    feed.Reset();
  }
  void TearDown() override {
    FrameDriver::Shutdown();
    feed.Reset();
  }
  void Frame() {
    // The clock moves before the frame runs, so the first frame is at 50000 microseconds, not 0.
    now += 50000;
    FrameDriver::RunFrame(now, feed);
  }
  InputFeed feed;
  int64_t now = 0;
};

}  // namespace

TEST_F(FrameDriverTest, MessagesArriveInEngineOrder) {
  auto go = GameObject::Create("Main");
  go->AddComponent<Recorder>("a");
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:ctor", "a:awake"}));
  g_log.clear();
  feed.PointerDown(0, 5, 5);
  Frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:start", "a:update", "a:late", "a:gui0", "a:gui7"}));
  g_log.clear();
  // A behaviour added during an update starts in the next frame.
  go->GetComponent<Recorder>()->onUpdate = [go] {
    // The hook runs at each update of "a"; without the size check another behaviour would be added
    // every frame.
    if (go->GetComponents<Recorder>().size() == 1) go->AddComponent<Recorder>("b");
  };
  Frame();
  // Awake runs inside AddComponent, in the middle of a's update, yet "b" gets no update, late or
  // GUI message in this frame.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:update", "b:ctor", "b:awake", "a:late", "a:gui7"}));
  g_log.clear();
  Frame();
  // Pending starts run before the first update, so b:start comes ahead of a:update. Each phase
  // then visits all behaviours before the next phase begins.
  EXPECT_EQ(g_log,
            (std::vector<std::string>{"b:start", "a:update", "b:update", "a:late", "b:late", "a:gui7", "b:gui7"}));
  g_log.clear();
  FrameDriver::SendPause(true);
  FrameDriver::SendFocus(false);
  FrameDriver::SendQuit();
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:pause", "b:pause", "a:blur", "b:blur", "a:quit", "b:quit"}));
}

TEST_F(FrameDriverTest, RendererHooksBracketTheFrameAndThePasses) {
  auto go = GameObject::Create("Main");
  go->AddComponent<Recorder>("a");
  FrameDriver::SetRenderHooks([] { g_log.push_back("begin"); }, [] { g_log.push_back("render"); });
  FrameDriver::SetGuiPassHooks([] { g_log.push_back("pass<"); }, [] { g_log.push_back("pass>"); });
  g_log.clear();
  feed.PointerDown(0, 5, 5);
  Frame();
  FrameDriver::SetRenderHooks(nullptr, nullptr);
  FrameDriver::SetGuiPassHooks(nullptr, nullptr);
  // "begin" precedes even Start, "render" falls between the late updates and the GUI, and each GUI
  // event gets a pass pair of its own.
  EXPECT_EQ(g_log, (std::vector<std::string>{"begin", "a:start", "a:update", "a:late", "render", "pass<", "a:gui0",
                                             "pass>", "pass<", "a:gui7", "pass>"}));
}

TEST_F(FrameDriverTest, AFailingBehaviourIsLoggedAndTheFrameGoesOn) {
  std::vector<rt::String> errors;
  rt::SetErrorLogSink([&](const rt::String& s) { errors.push_back(s); });
  auto go = GameObject::Create("Main");
  auto a = go->AddComponent<Recorder>("a");
  go->AddComponent<Recorder>("b");
  a->onUpdate = [] { throw std::runtime_error("boom"); };
  Frame();
  // The sink writes to a local vector by reference, so it must go before the test returns.
  rt::SetErrorLogSink(nullptr);
  // "b" is updated after "a", so this entry shows that the exception ended only a's own update.
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "b:update"), g_log.end());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].ToUtf8().find("boom"), std::string::npos);
}

TEST_F(FrameDriverTest, DestroyWaitsForThePhaseEndAndDelaysInFrameTime) {
  auto parent = GameObject::Create("Parent");
  auto child = GameObject::Create("Child");
  child->transform()->SetParent(parent->transform());
  auto rec = child->AddComponent<Recorder>("c");
  Frame();
  g_log.clear();
  // Only marks the object: it stays alive until the next frame, then takes its child and the
  // child's behaviour with it.
  Object::Destroy(parent);
  EXPECT_TRUE(Object::Alive(parent));
  Frame();
  EXPECT_FALSE(Object::Alive(parent));
  EXPECT_FALSE(Object::Alive(child));
  EXPECT_FALSE(Object::Alive(rec));
  EXPECT_EQ(GameObject::Find("Child"), nullptr);
  // No c:update stands here, so an object destroyed between frames is gone before the next frame's
  // updates.
  EXPECT_EQ(g_log, std::vector<std::string>{"c:destroy"});

  auto later = GameObject::Create("Later");
  Object::Destroy(later, 0.12f);  // frames are 50 ms apart
  Frame();
  Frame();
  // Two frames make 100 ms, less than the 120 ms delay; the third reaches 150 ms and removes the
  // object.
  EXPECT_TRUE(Object::Alive(later));
  Frame();
  EXPECT_FALSE(Object::Alive(later));
}

TEST_F(FrameDriverTest, TransformHierarchyKeepsWorldPositionsAndRefusesCycles) {
  auto a = GameObject::Create("A");
  auto b = GameObject::Create("B");
  a->transform()->SetPosition({10, 20, 0});
  b->transform()->SetPosition({15, 20, 1});
  b->transform()->SetParent(a->transform());
  // Setting the parent keeps the world position and derives the local one: (15, 20, 1) - (10, 20,
  // 0) = (5, 0, 1). Moving the parent later keeps this local offset.
  EXPECT_EQ(b->transform()->LocalPosition(), (Vector3{5, 0, 1}));
  a->transform()->SetPosition({0, 0, 0});
  EXPECT_EQ(b->transform()->Position(), (Vector3{5, 0, 1}));
  EXPECT_EQ(a->transform()->GetChild(0), b->transform());
  EXPECT_THROW(a->transform()->SetParent(b->transform()), std::exception);
  // The transform goes only with its object.
  rt::SetErrorLogSink([](const rt::String&) {});
  Object::DestroyImmediate(a->transform());
  rt::SetErrorLogSink(nullptr);
  EXPECT_TRUE(Object::Alive(a->transform()));
}

TEST_F(FrameDriverTest, CoroutinesResumeOnceAFrameAndWaitForConditions) {
  auto go = GameObject::Create("Main");
  auto rec = go->AddComponent<Recorder>("a");
  bool flag = false;
  Frame();
  g_log.clear();
  auto h = rec->StartCoroutine(rt::New<Steps>(&flag));
  EXPECT_EQ(g_log, std::vector<std::string>{"co0"});  // the first step runs at once
  // Filters the log by prefix, because the behaviour "a" also writes its update, late and GUI
  // entries in these frames.
  auto coSteps = [] {
    std::vector<std::string> out;
    for (auto& s : g_log)
      if (s.rfind("co", 0) == 0 || s.rfind("inner", 0) == 0) out.push_back(s);
    return out;
  };
  g_log.clear();
  Frame();
  EXPECT_EQ(coSteps(), std::vector<std::string>{"co1"});
  g_log.clear();
  Frame();
  Frame();  // waiting for the flag
  // The first of the two frames runs co2, which yields the condition; the second finds it false
  // and resumes nothing.
  EXPECT_EQ(coSteps(), std::vector<std::string>{"co2"});
  g_log.clear();
  flag = true;
  Frame();
  // The nested routine takes its first step in the frame that yields it, without waiting for the
  // next.
  EXPECT_EQ(coSteps(), (std::vector<std::string>{"co3", "inner0"}));
  g_log.clear();
  Frame();
  // When the inner routine ends, the outer one resumes in the same frame, and co4 finishes it.
  EXPECT_EQ(coSteps(), (std::vector<std::string>{"inner1", "co4"}));
  EXPECT_FALSE(h->Running());
}

TEST_F(FrameDriverTest, MessagesByNameReachRegisteredMethodsAlongBaseClasses) {
  auto& reg = rt::reflect::Registry::Instance();
  reg.AddType({"test.Recorder", "test.Base", nullptr});
  rt::String got;
  // Registered on the base type only, so the message can reach the Recorder only through the base
  // named above.
  reg.AddMethod({"test.Base", "OnWebViewClose", false,
                 [&](const rt::Ref<rt::Object>& self, const rt::Array<rt::Ref<rt::Object>>& args) {
                   EXPECT_TRUE(self.Is<Recorder>());
                   got = rt::Unbox<rt::String>(args[0]);
                   return rt::Ref<rt::Object>();
                 }});
  auto go = GameObject::Create("WebBox");
  go->AddComponent<Recorder>("w");
  std::vector<rt::String> errors;
  rt::SetErrorLogSink([&](const rt::String& s) { errors.push_back(s); });
  MessageQueue::Post("WebBox", "OnWebViewClose", "closed");
  MessageQueue::Post("Nobody", "OnWebViewClose", "x");
  EXPECT_TRUE(got.IsNull());  // delivered at the next frame, on the main thread
  Frame();
  rt::SetErrorLogSink(nullptr);
  EXPECT_EQ(got, rt::String("closed"));
  // The one error comes from the post to "Nobody", which matches no object; the delivered message
  // logs nothing.
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_FALSE(go->SendMessage("Missing"));
  // The registry is a single shared instance, and the method added above holds a reference to a
  // local of this test.
  reg.ClearForTests();
}
