/*
 * Runs a text script against the scene framework and writes what happens as log lines. RunScript
 * sets the shared output, limits, clock and sleep hook, then builds a Harness, which installs the
 * framework's global objects and executes the script line by line. A tick moves the scripted
 * clock, drains main-thread tasks, updates and draws the scene stack, and prints a summary. Scenes
 * may start and finish on a worker, so output is locked and test scenes have gates that let a
 * script fix the order. The Harness must be destroyed before RunScript removes its hooks.
 */
#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "apps/scene_shell/run_script.h"
#include "apps/scene_shell/shell.h"
#include "engine/core/files.h"
#include "engine/core/message_box.h"
#include "engine/gfx/font.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/dialog_scene.h"
#include "framework/app/message_dialog.h"
#include "framework/app/web_view_panel.h"
#include "framework/app/ui_node.h"
#include "framework/draw/draw_context.h"
#include "framework/input/touch_layer.h"
#include "framework/input/touch_manager.h"
#include "framework/net/online_service_base.h"
#include "framework/platform/platform_bridge.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"
#include "runtime/registry.h"

namespace shell {

// The map is created on first use, because SceneKind objects in other source files register during
// static initialisation, whose order between files is not fixed.
std::map<std::string, SceneMaker>& SceneKinds() {
  static std::map<std::string, SceneMaker> kinds;
  return kinds;
}
// Created on first use for the same reason. Execute looks here after its built-in names, so a
// registered command cannot replace one of those.
std::map<std::string, CommandRun>& Commands() {
  static std::map<std::string, CommandRun> commands;
  return commands;
}
// A second registration under the same name replaces the first.
SceneKind::SceneKind(const char* kind, SceneMaker make) { SceneKinds()[kind] = std::move(make); }
Command::Command(const char* name, CommandRun run) { Commands()[name] = std::move(run); }

// The fallback covers an absent option; one that is present but not a number throws. A bare word
// was stored as "1", so gate and gate=1 mean the same.
int32_t IntOption(const Options& o, const std::string& key, int32_t fallback) {
  auto it = o.find(key);
  return it == o.end() ? fallback : Number(it->second);
}

namespace {

// The scripted clock starts here, and Frame subtracts the same amount: with the default step the
// first tick prints 50 ms.
constexpr int64_t kClockStart = 1000000;

// Guards g_out and keeps lines written by a worker and by the main thread from mixing.
std::mutex g_outMu;
std::function<void(const std::string&)> g_out;
// Atomic, as the clock source and the sleep hook can be called from a worker while the main thread
// moves the time.
std::atomic<int64_t> g_now{kClockStart};
std::thread::id g_mainThread;
RunLimits g_limits;

// The lock is held during the callback, so the callback must not come back into Out. With no
// output set the line is dropped.
void Out(const std::string& line) {
  std::lock_guard<std::mutex> l(g_outMu);
  if (g_out) g_out(line);
}

// The main thread is whichever one called RunScript; gating, logging and sleeping depend on this
// test.
bool OnMain() { return std::this_thread::get_id() == g_mainThread; }

// Splits on runs of white space, so no word is empty and a blank line gives an empty list. There
// is no quoting, which is why an argument cannot contain a space.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

}  // namespace

int32_t Number(const std::string& text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars stops at the first character it cannot use, so the end pointer is compared below:
  // "-5" passes, while "12a", "+5" and an empty text are refused. 2147483648 is well formed but
  // too large, hence its separate message.
  const auto r = std::from_chars(text.data(), end, value);
  if (r.ec == std::errc::result_out_of_range) throw ScriptError("number out of range: " + text);
  if (text.empty() || r.ec != std::errc() || r.ptr != end) throw ScriptError("not a whole number: \"" + text + "\"");
  return value;
}

int32_t NumberIn(const std::string& text, int32_t lo, int32_t hi, const std::string& what) {
  const int32_t value = Number(text);
  // Both bounds are allowed values.
  if (value < lo || value > hi)
    throw ScriptError(what + " " + text + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
  return value;
}

// The reference points into the given list and lives no longer than it does.
const std::string& Word(const std::vector<std::string>& w, size_t i) {
  if (i >= w.size()) throw ScriptError((w.empty() ? std::string("command") : w[0]) + ": missing argument");
  return w[i];
}

namespace {

// Set by the Harness constructor and cleared at the end of its destructor. Scenes and the stack
// reach the harness through it, so one Harness may exist at a time.
Shell* g_shell = nullptr;

// The scriptable scene: answers, rates and queries from options; actions queued by `when`.
class TestScene : public vmf::Scene {
  RT_CLASS("shell.TestScene")

 public:
  TestScene(std::string name, const Options& o) : vmf::Scene(IntOption(o, "id", 1)), name_(std::move(name)) {
    frameRate = IntOption(o, "rate", -1);
    updateRate = IntOption(o, "update", -1);
    catchUp = IntOption(o, "catchup", 0) != 0;
    transparent_ = IntOption(o, "transparent", 0) != 0;
    // For unwind, back and covered, -1 hands the question to the base class, 0 answers no and
    // another number answers yes.
    unwind_ = IntOption(o, "unwind", -1);
    back_ = IntOption(o, "back", -1);
    covered_ = IntOption(o, "covered", -1);
    // The four -false options are counts, not switches: start-false=2 makes Start answer false
    // twice and true from then on.
    startFalse_ = IntOption(o, "start-false", 0);
    finishFalse_ = IntOption(o, "finish-false", 0);
    updateFalse_ = IntOption(o, "update-false", 0);
    resumeFalse_ = IntOption(o, "resume-false", 0);
    event_ = IntOption(o, "event", -1);
    gate_ = IntOption(o, "gate", 0) != 0;
    failStart_ = IntOption(o, "fail-start", 0) != 0;
    busy_ = IntOption(o, "busy", -1);
    if (auto k = o.find("keys"); k != o.end()) {
      auto comma = k->second.find(',');
      // Makes two entries whenever the option is given, because Start reads both: "OK,Back" gives
      // OK and Back, "OK" gives OK and an empty label.
      keys_ = {k->second.substr(0, comma), comma == std::string::npos ? "" : k->second.substr(comma + 1)};
    }
  }

  rt::String ToString() const override { return rt::String::FromUtf8(name_); }

  bool Start() override {
    // The gate comes before the failure, so a scene that is told to fail can still be awaited on
    // the worker first.
    Gate("start");
    if (failStart_) throw rt::InvalidOperationException(rt::String::FromUtf8(name_ + " could not start"));
    if (!keys_.empty()) SetSoftKeys(rt::String::FromUtf8(keys_[0]), rt::String::FromUtf8(keys_[1]), nullptr, nullptr);
    return Answer(startFalse_);
  }
  bool OnFinish() override {
    Gate("finish");
    return Answer(finishFalse_);
  }
  bool Update() override {
    // Queued actions run before the nodes update and whatever the answer will be. An action that
    // throws skips the rest of this update.
    RunActions();
    UpdateNodes();
    return Answer(updateFalse_);
  }
  bool OnResume() override { return Answer(resumeFalse_); }
  void Draw(const rt::Ref<vmf::DrawContext>& g) override {
    g->Note("scene " + name_);
    DrawNodes(g);
    if (auto layer = vmf::TouchManager::get_CurrentLayer()) {
      // The layer may refuse a region by returning null; the log tells the two cases apart, so a
      // script can see when touch input is suppressed.
      auto r = layer->AddRegion(2, 0, 0, 10, 10, id, nullptr);
      g->Note(r ? "region of " + name_ : "region of " + name_ + " suppressed");
    }
    // The scene may be drawn without belonging to a stack, so the pointer is tested before use.
    if (busy_ >= 0 && stack.load())
      stack.load()->DrawBusyIndicator(g, busy_, static_cast<int32_t>(0xFF000000u), "wait");
  }
  bool HandleAppEvent(const rt::Ref<vmf::AppEvent>& e) override {
    Out("  event " + std::to_string(e->Kind) + " at " + name_);
    // Consumes just the kind named by the event option; the event is logged either way.
    return e->Kind == event_;
  }
  bool HandleBack() override {
    const bool taken = back_ == -1 ? Scene::HandleBack() : back_ != 0;
    Out("  back offered to " + name_ + (taken ? ": taken" : ": passed"));
    return taken;
  }
  bool IsUnwindStop() override { return unwind_ == -1 ? Scene::IsUnwindStop() : unwind_ != 0; }
  bool DrawWhenCovered() override { return covered_ == -1 ? Scene::DrawWhenCovered() : covered_ != 0; }
  bool IsTransparent() override { return transparent_; }

  // Actions wait here until the scene's next Update.
  void Queue(std::string action) { actions_.push_back(std::move(action)); }

  // Worker-side gate: the harness waits for entry, then opens it.
  void AwaitEntry() {
    std::unique_lock<std::mutex> l(mu_);
    // The flag is tested before sleeping, so an entry that happened earlier counts as well. The
    // timeout keeps a script from waiting for a worker that does not come.
    if (!cv_.wait_for(l, std::chrono::milliseconds(g_limits.waitMs), [&] { return entered_; }))
      throw ScriptError("await: " + name_ + " was not entered");
    // Uses up this entry, so the next await needs a new one.
    entered_ = false;
    Out("  " + enteredWhat_ + " " + name_ + " on the worker");
  }
  void Open() {
    std::lock_guard<std::mutex> l(mu_);
    // The opening stays set until a gate uses it, so an open given before the worker arrives lets
    // it straight through.
    open_ = true;
    cv_.notify_all();
  }
  // Ends gating for good (the harness is closing).
  void Unblock() {
    std::lock_guard<std::mutex> l(mu_);
    // Dropping gate_ lets later entries pass, and open_ frees a worker that is already waiting;
    // both are needed to leave no worker behind a gate.
    gate_ = false;
    open_ = true;
    cv_.notify_all();
  }

 private:
  // Takes the counter by reference and counts it down: from 2 the answers are false, false, true.
  // At zero or below it stays put.
  bool Answer(int32_t& falseCount) {
    if (falseCount > 0) {
      --falseCount;
      return false;
    }
    return true;
  }
  void Gate(const char* what) {
    // The main thread is the one that executes open, so making it wait here would lock up the
    // script.
    if (OnMain()) return;
    std::unique_lock<std::mutex> l(mu_);
    if (!gate_) return;
    enteredWhat_ = what;
    entered_ = true;
    cv_.notify_all();
    // Waits without a time limit; Open or Unblock has to end it.
    cv_.wait(l, [&] { return open_; });
    // Closes the gate again, so one open admits one entry.
    open_ = false;
  }
  void RunActions();

  std::string name_;
  bool transparent_ = false;
  int32_t unwind_, back_, covered_;
  int32_t startFalse_, finishFalse_, updateFalse_, resumeFalse_;
  int32_t event_;
  bool gate_, failStart_;
  int32_t busy_;
  std::vector<std::string> keys_;
  std::vector<std::string> actions_;
  // Guards the gate's flags and enteredWhat_, which the worker and the script both touch.
  std::mutex mu_;
  std::condition_variable cv_;
  bool entered_ = false, open_ = false;
  std::string enteredWhat_;
};

void TestScene::RunActions() {
  // Taken out of the member first, so an action queued while these run waits for the next update
  // and does not disturb the loop.
  auto actions = std::move(actions_);
  actions_.clear();
  for (const auto& a : actions) {
    Out("  " + name_ + " does " + a);
    auto colon = a.find(':');
    // Splits at the first colon: finish:B has the verb finish and the argument B, while a bare
    // finish has no argument and ends this scene itself.
    std::string verb = a.substr(0, colon), arg = colon == std::string::npos ? "" : a.substr(colon + 1);
    auto self = std::static_pointer_cast<vmf::Scene>(shared_from_this());
    vmf::SceneStack* s = stack.load();
    if (verb == "switch-self") {
      s->SwitchTo(self, false);
    } else if (verb == "switch") {
      s->SwitchTo(g_shell->SceneNamed(arg), false);
    } else if (verb == "push") {
      StartScene(g_shell->SceneNamed(arg));
    } else if (verb == "finish") {
      if (arg.empty())
        Finish();
      else
        g_shell->SceneNamed(arg)->Finish();
    } else if (verb == "hold") {
      s->Hold(Number(arg));
    } else if (verb == "fail") {
      // Throws the runtime's exception type, which Guarded logs if it gets as far as Frame, so the
      // script can go on. The unknown action below is a ScriptError instead.
      throw rt::InvalidOperationException(rt::String::FromUtf8(name_ + " failed in its update"));
    } else {
      throw ScriptError("unknown action " + a);
    }
  }
}

// A node that draws a labelled box and registers a region.
class BoxNode : public vmf::UiNode {
  RT_CLASS("shell.BoxNode")

 public:
  using UiNode::UiNode;

 protected:
  void Paint(const rt::Ref<vmf::DrawContext>& g, float, float, float, float) override {
    if (!g) return;
    g->Note("node " + Name.ToUtf8() + (Enabled ? " enabled" : ""));
    if (auto layer = vmf::TouchManager::get_CurrentLayer()) {
      // The node's Order is passed where a scene passes its id, which lets the regions listing
      // tell them apart. Success goes unlogged here, unlike in TestScene.
      auto r = layer->AddRegion(18, 0, 0, 5, 5, Order, nullptr);
      if (!r) g->Note("region of node " + Name.ToUtf8() + " suppressed");
    }
  }
};

// The stack as the harness sees it: every lifecycle call is logged and updates are counted.
class ShellStack : public vmf::SceneStack {
 public:
  bool InvokeLifecycle(const rt::Ref<vmf::Scene>& scene, int32_t phase, const rt::Ref<vmf::DrawContext>& g) override {
    // Indexed by the phase number, so the order must match the phase constants; the range test
    // below guards the lookup.
    static const char* names[] = {"start", "update", "draw", "resume", "pause", "finish"};
    const std::string name = g_shell->NameOf(scene.Get());
    if (phase == kPhaseUpdate) {
      ++updates[name];
      // Update rates multiply the updates of a tick; the worker only starts and finishes.
      if (OnMain() && ++allUpdates > g_limits.updates)
        throw ScriptError("more than " + std::to_string(g_limits.updates) + " scene updates");
    }
    // Draw is left out because the scenes note their own drawing.
    if (phase >= 0 && phase <= 5 && phase != kPhaseDraw) {
      bool worker = !OnMain();
      // Gated scenes announce themselves; other worker calls would race with the tick lines.
      if (!worker) Out("  " + std::string(names[phase]) + " " + name);
    }
    // The call is logged before it is passed on, so whatever the scene logs inside appears beneath
    // its line.
    bool answer = SceneStack::InvokeLifecycle(scene, phase, g);
    // A refusal on the worker is kept out of the log for the same reason as the call itself.
    if (!answer && OnMain()) Out("    -> false");
    return answer;
  }
  bool ConfirmExit() override {
    bool yes = SceneStack::ConfirmExit();
    Out(std::string("  exit confirmation: ") + (yes ? "quit" : "stay"));
    return yes;
  }
  void OnHoldEnd() override { Out("  hold ended"); }
  // Updates per scene name in the current tick; Frame clears it and Summary prints it.
  std::map<std::string, int32_t> updates;
  // Counts over the whole run and is not cleared between ticks, as it is what the update limit is
  // checked against.
  int64_t allUpdates = 0;
};

// The scene loop takes the pending save at the end of every pass; asking for the next one at
// once counts the passes.
class CountingOnline : public vmf::OnlineServiceBase {
 public:
  // The first request has to come from here; from then on each save asks for the next.
  CountingOnline() { RequestSave(false); }
  void SaveSettings() override {
    ++passes;
    RequestSave(false);
  }
  int32_t passes = 0;
};

// The layer whose paint hook draws the scenes, as the game's scene layer does.
class SceneLayer : public vmf::TouchLayer {
 public:
  SceneLayer(vmf::SceneStack* s, int32_t w, int32_t h) : TouchLayer(w, h), stack_(s) {}
  void PreDraw(const rt::Ref<vmf::DrawContext>& g) override { stack_->DrawScenes(g); }

 private:
  // Not owned: the harness owns the stack, and the layer must not draw after the stack is gone.
  vmf::SceneStack* stack_;
};

// Owns the framework objects of one run and the scenes the script names. The constructor puts
// these objects into the framework's global slots and the destructor takes them out again, so the
// order of steps in both matters.
class Harness : public Shell {
 public:
  Harness() {
    // First, because logging done by the stack looks scene names up through it.
    g_shell = this;
    // Saved before the constructor switches logging off. The destructor restores by position, so
    // both lists must keep the same order.
    configAtStart_ = {vmf::Config::SceneDrawOption, vmf::Config::InGameDialogs, vmf::Config::SlowMotionKey,
                      vmf::Config::LogEnabled};
    // Text is measured with the fixed-advance font, so the logs do not depend on installed fonts.
    static rt::Ref<engine::Font> fixedFont = engine::Font::CreateFixedAdvance("fixed");
    vmf::TextStyle::FontLoader = [](const rt::String&) { return fixedFont; };
    vmf::TextStyle::SharedFont = nullptr;
    vmf::TextStyle::FontLanguage = nullptr;
    core_ = rt::New<vmf::AppCore>();
    vmf::AppCore::SetInstance(core_);
    core_->Awake();
    core_->OnApplicationFocus(true);
    stack_ = std::make_unique<ShellStack>();
    stack_->SetDefaultFrameRate(20);
    screen_ = vmf::DeviceScreen::get_Instance();
    context_ = rt::New<vmf::DrawContext>(480, 320);
    context_->Recorder = [](const std::string& line) {
      // State changes are left out of the log; what is drawn stays in.
      for (const char* state : {"SetColor", "SetFontSize", "PopStyle", "Translate", "SetStyle"})
        if (line.rfind(state, 0) == 0) return;
      Out("  draw " + line);
    };
    vmf::DeviceScreen::set_SharedContext(context_);
    touch_ = rt::New<vmf::TouchManager>();
    // The layer takes the stack's address, so the stack has to be made before it.
    layer_ = rt::New<SceneLayer>(stack_.get(), 480, 320);
    touch_->AddLayer(layer_);
    screen_->set_TouchManager(touch_);
    vmf::TouchManager::set_CurrentLayer(layer_);
    online_ = rt::New<CountingOnline>();
    vmf::OnlineServiceBase::Register(online_);
    vmf::PlatformBridge::LogSink = [](const rt::String& t) { Out("  native log: " + t.ToUtf8()); };
    // Answers native dialogs at once with the number from native-answer, so a script does not stop
    // at one. The handler refers to this harness and is removed in the destructor.
    engine::MessageBox::SetHandler(
        [this](const rt::String& title, const rt::String& text, const std::vector<engine::MessageBoxButton>&) {
          Out("  native dialog \"" + title.ToUtf8() + "\": " + text.ToUtf8() + " -> " + std::to_string(nativeAnswer_));
          return nativeAnswer_;
        });
    vmf::Config::LogEnabled = false;
  }
  ~Harness() override {
    // Has to be first: a worker waiting at a gate would not end, and the steps below may wait for
    // it.
    for (auto& [n, s] : scenes_)
      if (auto t = s.As<TestScene>()) t->Unblock();
    // Newest first, so that where two commands changed the same thing the oldest saved value is
    // put back last. This happens while the AppCore is still installed, since some of these
    // actions drain its tasks.
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
    // The framework's dialogs live for the process; the next run starts as a new process would.
    vmf::MessageDialog::ResetForTests();
    vmf::DialogScene::Result = vmf::DialogScene::kOpen;
    vmf::BusyScene::Shown = false;
    // Goes before g_shell is cleared, because the stack uses it whenever it logs a lifecycle call.
    stack_.reset();
    vmf::Config::SceneDrawOption = configAtStart_[0];
    vmf::Config::InGameDialogs = configAtStart_[1];
    vmf::Config::SlowMotionKey = configAtStart_[2];
    vmf::Config::LogEnabled = configAtStart_[3];
    vmf::PlatformBridge::LogSink = nullptr;
    vmf::AppCore::SetInstance(nullptr);
    vmf::OnlineServiceBase::Register(nullptr);
    vmf::TouchManager::set_CurrentLayer(nullptr);
    vmf::DeviceScreen::ResetInstance();
    engine::MessageBox::SetHandler(nullptr);
    g_shell = nullptr;
  }

  void Print(const std::string& line) override { Out(line); }
  vmf::SceneStack& Stack() override { return *stack_; }
  vmf::DeviceScreen& Screen() override { return *screen_; }
  rt::Ref<vmf::Scene> SceneNamed(const std::string& name) override {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) throw ScriptError("no scene named " + name);
    return it->second;
  }
  std::string NameOf(const vmf::Scene* scene) override {
    // Compares addresses. A scene the script did not name, or one whose name has since been given
    // to another scene, is printed as "?".
    for (auto& [n, s] : scenes_)
      if (s.Get() == scene) return n;
    return "?";
  }

  void Frames(int32_t n) override {
    for (int32_t i = 0; i < n; ++i) Frame();
  }
  const RunLimits& Limits() override { return g_limits; }
  // The action runs when the harness is destroyed, also after a failed script, so it must hold
  // what it needs by then.
  void AtEnd(std::function<void()> undo) override { undo_.push_back(std::move(undo)); }

  void Run(std::istream& in) {
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
      // Blank and comment lines count too, so the number in an error matches the script's text.
      ++lineNo;
      // A # starts a comment anywhere in the line, even inside a word.
      if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
      auto w = Words(line);
      if (w.empty()) continue;
      const std::string at = "line " + std::to_string(lineNo) + ": ";
      try {
        Execute(w);
      } catch (const rt::Exception& e) {
        throw ScriptError(at + w[0] + " failed: " + e.ToString().ToUtf8());
      } catch (const std::exception& e) {
        throw ScriptError(at + e.what());
      }
    }
  }

 private:
  static Options OptionsOf(const std::vector<std::string>& w, size_t from) {
    Options o;
    for (size_t i = from; i < w.size(); ++i) {
      // Splits at the first "=", so a=b=c gives a the value b=c. If a key is repeated, the last
      // one wins.
      auto eq = w[i].find('=');
      if (eq == std::string::npos)
        o[w[i]] = "1";
      else
        o[w[i].substr(0, eq)] = w[i].substr(eq + 1);
    }
    return o;
  }

  rt::Ref<TestScene> TestNamed(const std::string& name) {
    auto t = SceneNamed(name).As<TestScene>();
    if (!t) throw ScriptError(name + " is not a test scene");
    return t;
  }

  template <class F>
  void Guarded(const std::string& what, F f) {
    // Logs a runtime exception and lets the script continue, which suits failures a script wants
    // to show. Other exceptions pass through to Run and end it.
    try {
      f();
    } catch (const rt::Exception& e) {
      Out("  " + what + " failed: " + e.ToString().ToUtf8());
    }
  }

  void Execute(const std::vector<std::string>& w) {
    // Built-in commands are tried first, then the registered ones. Arguments are fetched through
    // Word, so a missing one becomes a script error rather than a read past the end.
    const std::string& c = w[0];
    auto arg = [&](size_t i) -> const std::string& { return Word(w, i); };
    if (c == "echo") {
      std::string text;
      for (size_t i = 1; i < w.size(); ++i) text += (i > 1 ? " " : "") + w[i];
      Out(text);
    } else if (c == "config") {
      const bool on = Number(arg(2)) != 0;
      const std::string& n = arg(1);
      if (n == "SceneDrawOption")
        vmf::Config::SceneDrawOption = on;
      else if (n == "InGameDialogs")
        vmf::Config::InGameDialogs = on;
      else if (n == "SlowMotionKey")
        vmf::Config::SlowMotionKey = on;
      else if (n == "LogEnabled")
        vmf::Config::LogEnabled = on;
      else
        throw ScriptError("unknown switch " + n);
    } else if (c == "default-rate") {
      stack_->SetDefaultFrameRate(Number(arg(1)));
    } else if (c == "frame-ms") {
      frameMs_ = Number(arg(1));
    } else if (c == "scene") {
      // The third word is the kind unless it contains "=": "scene A rate=10" makes a test scene,
      // "scene A dialog type=1" a dialog. A bare option such as gate therefore cannot come
      // straight after the name of a test scene.
      const bool kindGiven = w.size() > 2 && w[2].find('=') == std::string::npos;
      const std::string kind = kindGiven ? w[2] : "test";
      Options o = OptionsOf(w, kindGiven ? 3 : 2);
      rt::Ref<vmf::Scene> s;
      if (kind == "test") {
        s = rt::New<TestScene>(arg(1), o);
      } else {
        auto it = SceneKinds().find(kind);
        if (it == SceneKinds().end()) throw ScriptError("unknown scene kind " + kind);
        s = it->second(*this, arg(1), o);
      }
      // Reusing a name replaces the harness's reference; the stack may still hold the earlier
      // scene.
      scenes_[arg(1)] = s;
    } else if (c == "push") {
      Options o = OptionsOf(w, 2);
      if (auto a = o.find("above"); a != o.end())
        Guarded("push", [&] { stack_->PushAbove(SceneNamed(a->second), SceneNamed(arg(1))); });
      else
        Guarded("push", [&] { stack_->Push(SceneNamed(arg(1))); });
    } else if (c == "switch") {
      const bool async = w.size() > 2 && w[2] == "async";
      Guarded("switch", [&] { stack_->SwitchTo(SceneNamed(arg(1)), async); });
    } else if (c == "finish") {
      SceneNamed(arg(1))->Finish();
    } else if (c == "finish-top") {
      stack_->FinishTop();
    } else if (c == "finish-all") {
      stack_->FinishAll();
    } else if (c == "unwind") {
      stack_->UnwindToStop();
    } else if (c == "bring-to-top") {
      stack_->BringToTop(SceneNamed(arg(1)));
    } else if (c == "send-to-back") {
      stack_->SendToBack(SceneNamed(arg(1)));
    } else if (c == "tick") {
      Frames(w.size() > 1 ? Number(w[1]) : 1);
    } else if (c == "advance") {
      // Moves the clock without a tick, so the next tick sees a longer gap: advance 200 followed
      // by a default tick makes 250 ms.
      g_now += Number(arg(1));
    } else if (c == "key") {
      const std::string& k = arg(1);
      if (k == "back")
        Out(std::string("key back: ") + (stack_->OfferBackKey(false) ? "consumed" : "not consumed"));
      else if (k == "escape")
        Out(std::string("key escape: ") + (stack_->HandleBackKey() ? "consumed" : "not consumed"));
      else if (k == "hold-star")
        screen_->get_OwnKeyState()->Raw |= vmf::DeviceScreen::kKeyStar;
      else if (k == "release-star")
        screen_->get_OwnKeyState()->Raw &= ~vmf::DeviceScreen::kKeyStar;
      else
        throw ScriptError("unknown key " + k);
    } else if (c == "when") {
      if (arg(2) != "update") throw ScriptError("when NAME update ACTION");
      // The action is a single word, which is why its argument is attached with a colon: when A
      // update push:B.
      TestNamed(arg(1))->Queue(arg(3));
    } else if (c == "hold") {
      stack_->Hold(Number(arg(1)));
    } else if (c == "throttle") {
      stack_->SetThrottled(Number(arg(1)) != 0);
    } else if (c == "redraw") {
      stack_->RequestRedraw();
    } else if (c == "full-redraw") {
      stack_->RequestFullRedraw();
    } else if (c == "skip-draw") {
      stack_->SkipNextDraw();
    } else if (c == "overlay") {
      stack_->SetOverlayScene(arg(1) == "none" ? nullptr : SceneNamed(arg(1)));
    } else if (c == "web-panel") {
      Options o = OptionsOf(w, 2);
      ShellWebView::Register();
      // Set before Make, because a component copies this name while it is being constructed.
      ShellWebView::nextName = arg(1);
      // Panels of the component back end are the device's; the shell plays them on the device.
      const bool offDevice = vmf::Config::OffDevice;
      vmf::Config::OffDevice = false;
      auto panel = vmf::WebViewPanel::Make(nullptr, vmf::WebViewFlags::Component);
      panel->SetBackKeyCloses(IntOption(o, "back", 0) != 0);
      panel->LoadUrl(rt::String::FromUtf8("https://example.invalid/" + arg(1)));
      // Put back right after the panel is loaded, so the rest of the script runs with the earlier
      // setting.
      vmf::Config::OffDevice = offDevice;
      // The reference keeps the panel alive after this command.
      panels_.push_back(panel);
    } else if (c == "node") {
      Options o = OptionsOf(w, 3);
      auto n = rt::New<BoxNode>(rt::String::FromUtf8(arg(2)));
      n->Alpha = IntOption(o, "alpha", 255);
      n->Kind = IntOption(o, "kind", 0);
      n->Enabled = true;
      SceneNamed(arg(1))->AddNode(n, IntOption(o, "group", 0), IntOption(o, "order", 0));
      nodes_.push_back(n);
    } else if (c == "native-answer") {
      nativeAnswer_ = Number(arg(1));
    } else if (c == "dialog-result") {
      // The in-game dialog scene on top chooses that result; it finishes at its next update.
      if (auto d = stack_->GetTop().As<vmf::DialogScene>()) {
        d->result = Number(arg(1));
        // The shared result is set along with the scene's own, since the result command prints
        // both.
        vmf::DialogScene::Result = d->result;
        d->closed = true;
      } else {
        throw ScriptError("dialog-result: no dialog scene on top");
      }
    } else if (c == "app-pause") {
      Out("app paused");
      core_->OnApplicationPause(true);
      stack_->OnPause();
    } else if (c == "app-resume") {
      Out("app resumed");
      core_->OnApplicationPause(false);
    } else if (c == "post-event") {
      Out("post event " + arg(1));
      vmf::SceneStack::PostAppEvent(Number(arg(1)), rt::Array<rt::Ref<rt::Object>>(0));
    } else if (c == "app-inactive") {
      Out("app loses focus");
      core_->OnApplicationFocus(false);
    } else if (c == "app-active") {
      Out("app gains focus");
      core_->OnApplicationFocus(true);
    } else if (c == "shutdown") {
      Out("app shuts down");
      core_->ShutdownOnce();
    } else if (c == "await") {
      auto t = TestNamed(arg(1));
      // The worker may need the main thread meanwhile (reset callbacks).
      std::atomic<bool> done{false};
      // AwaitEntry blocks, so it runs on a second thread while this one keeps draining tasks; a
      // worker that needs the main thread before its gate could not get there otherwise.
      std::thread waiter([&] {
        try {
          t->AwaitEntry();
        } catch (...) {
        }
        done = true;
      });
      while (!done) {
        core_->DrainTasks();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      // The waiter refers to local variables, so it has to be finished before this branch is left.
      waiter.join();
    } else if (c == "open") {
      TestNamed(arg(1))->Open();
    } else if (c == "join") {
      auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_limits.waitMs);
      while (stack_->IsWorkerActive() && std::chrono::steady_clock::now() < until) {
        core_->DrainTasks();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      // Asked again because the loop also ends on the deadline; JoinWorker on a running worker
      // could block for good.
      if (stack_->IsWorkerActive()) throw ScriptError("join: the worker did not end");
      stack_->JoinWorker();
    } else if (auto it = Commands().find(c); it != Commands().end()) {
      it->second(*this, w);
    } else {
      throw ScriptError("unknown command " + c);
    }
  }

  // The web-view component of the shell's panels: it cannot go back, so the back key closes.
  class ShellWebView : public engine::Component {
    RT_CLASS("WebViewKit.WebViewObject")

   public:
    static inline std::string nextName;
    // Copied at construction, so a later web-panel command does not rename this one.
    std::string name = nextName;
    static void Register() {
      auto& reg = rt::reflect::Registry::Instance();
      const rt::String type = StaticClassName();
      // The registry outlasts the run, so a second panel or script must not add the type and its
      // methods again.
      if (reg.FindType(type)) return;
      reg.AddType({type, "engine.Component", [] { return rt::Ref<rt::Object>(rt::New<ShellWebView>()); }});
      // Shared by the methods whose outcome does not matter to the shell: they do nothing and
      // return null.
      auto quiet = [](const rt::Ref<rt::Object>&, const rt::Array<rt::Ref<rt::Object>>&) { return rt::Ref<rt::Object>(); };
      for (const char* m : {vmf::WebViewPanel::kInitMethod, vmf::WebViewPanel::kLoadMethod,
                            vmf::WebViewPanel::kMarginsMethod, vmf::WebViewPanel::kSetVisibleMethod,
                            vmf::WebViewPanel::kGoBackMethod})
        reg.AddMethod({type, m, false, quiet});
      reg.AddMethod({type, vmf::WebViewPanel::kGetVisibleMethod, false,
                     [](const rt::Ref<rt::Object>&, const rt::Array<rt::Ref<rt::Object>>&) { return rt::BoxValue(true); }});
      reg.AddMethod({type, vmf::WebViewPanel::kCanGoBackMethod, false,
                     [](const rt::Ref<rt::Object>& self, const rt::Array<rt::Ref<rt::Object>>&) {
                       // The panel asks this when the back key reaches it, so the line shows which
                       // panel took the key.
                       Out("  back taken by web panel " + self.As<ShellWebView>()->name);
                       return rt::BoxValue(false);
                     }});
    }
  };
  std::vector<rt::Ref<vmf::WebViewPanel>> panels_;

  void Frame() {
    // Tested before counting: with a limit of 100 the hundredth tick runs and the next one throws.
    if (frame_ >= g_limits.frames) throw ScriptError("more than " + std::to_string(g_limits.frames) + " ticks");
    ++frame_;
    // The clock moves before the tick, so scenes already see the new time in this update.
    g_now += frameMs_;
    Out("== tick " + std::to_string(frame_) + " at " + std::to_string(g_now - 1000000) + " ms");
    // Tasks posted since the last tick run first, and their effects are there when the stack
    // updates.
    core_->DrainTasks();
    // Cleared after the tasks and before the stack runs, so Summary shows the work of this tick
    // alone.
    stack_->updates.clear();
    online_->passes = 0;
    Guarded("tick", [&] { stack_->Tick(); });
    // Guarded apart from the tick, so a failed update is still followed by a draw and a summary.
    Guarded("draw", [&] { stack_->Draw(); });
    Summary();
  }

  void Summary() {
    std::string s = "  -> passes " + std::to_string(online_->passes) + ", rate " +
                    std::to_string(stack_->GetFrameRate()) + ", fps " + std::to_string(stack_->get_FramesPerSecond()) +
                    ", keys \"" + screen_->get_LeftSoftKey().Debug() + "\" \"" + screen_->get_RightSoftKey().Debug() +
                    "\"";
    if (stack_->IsWorkerActive()) s += ", worker";
    if (stack_->get_IsHeld()) s += ", held";
    if (stack_->get_Stopped()) s += ", stopped";
    if (auto d = vmf::MessageDialog::get_Current())
      s += ", in-game dialog \"" + d->get_Title().ToUtf8() + "\": " + d->get_Message().ToUtf8();
    Out(s);
    std::string scenes = "  -> scenes";
    auto list = stack_->Snapshot();
    if (list.empty()) scenes += " none";
    for (auto& sc : list) {
      std::string n = NameOf(sc.Get());
      // Prints name, state, updates in this tick and top ticks, as in "A:2 u1 t5". Scenes without
      // a script name share the counter of "?".
      scenes += " " + n + ":" + std::to_string(sc->get_State()) + " u" + std::to_string(stack_->updates[n]) + " t" +
                std::to_string(sc->topTicks);
    }
    Out(scenes);
  }

  rt::Ref<vmf::AppCore> core_;
  std::unique_ptr<ShellStack> stack_;
  rt::Ref<vmf::DeviceScreen> screen_;
  rt::Ref<vmf::DrawContext> context_;
  rt::Ref<vmf::TouchManager> touch_;
  rt::Ref<SceneLayer> layer_;
  rt::Ref<CountingOnline> online_;
  std::map<std::string, rt::Ref<vmf::Scene>> scenes_;
  std::vector<rt::Ref<vmf::UiNode>> nodes_;
  // The default of 50 ms per tick corresponds to the stack's default rate of 20 frames a second.
  int32_t frameMs_ = 50;
  int32_t nativeAnswer_ = 8;
  int32_t frame_ = 0;
  std::vector<std::function<void()>> undo_;
  std::array<bool, 4> configAtStart_{};
};

}  // namespace

bool RunScript(const std::string& text, const RunLimits& limits, const std::function<void(const std::string&)>& out,
               std::string& error) {
  // These globals are set before the Harness is built, since its constructor can already log and
  // read the time. Two scripts must therefore not run at once.
  g_out = out;
  g_limits = limits;
  g_now = kClockStart;
  g_mainThread = std::this_thread::get_id();
  rt::Clock::SetSource([] { return g_now.load(); });
  // On the main thread a sleep just moves the scripted clock: 200 ms pass in the log and none in
  // reality. A worker really sleeps, for 0 up to waitMs, and leaves the clock alone so that its
  // timing does not alter the logged times.
  rt::SetSleepHook([](int32_t ms) {
    if (OnMain())
      g_now += ms;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(ms, 0, g_limits.waitMs)));
  });
  bool ok = true;
  try {
    // Lives inside the try block, so it is destroyed, with its undo actions, before the hooks and
    // the output below are removed, even when the script throws.
    Harness h;
    std::istringstream in(text);
    h.Run(in);
  } catch (const std::exception& e) {
    // Written on failure alone; after a good run the caller's string is unchanged.
    error = e.what();
    ok = false;
  }
  rt::SetSleepHook(nullptr);
  rt::Clock::SetSource(nullptr);
  g_out = nullptr;
  return ok;
}

}  // namespace shell
