// scene_shell_demo: the framework's own scenes and the commands that drive them.
//
//   scene NAME dialog [type=T] [vertical=1] [buttons=A,B] [dim=0]
//   scene NAME busy | notice | textlist
//   scene NAME choice [items=N] [initial=I] [picture=I]
//   scene NAME sequence [step=S] [target=SCENE] [background=ARGB]
//   screen W H                 the screen size (the layout is screen x 100 / scale)
//   press KEYS                 one tick with the keys pressed: LEFT,UP,RIGHT,DOWN,SELECT,LSOFT,RSOFT
//   touch INDEX CODE           a touch record with that code on the INDEXth region of the last paint
//   regions                    the regions of the last paint
//   result NAME                the outcome of a dialog or choice scene
//   native [signed-in=0|1] [flag=0|1] [hold=0|1] [splash=0|1] [states=S1,S2,...]
//                              hold keeps the native query and the score state from answering
//   social [boards=N] [achievements=N]
//   deliver NAME               native data for the receiver of that name
//   busy-show                  BusyScene::Show
//   await-worker NAME          runs the main-thread queue until the scene's worker has ended
#include <atomic>
#include <charconv>
#include <chrono>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "apps/scene_shell/shell.h"
#include "engine/core/screen.h"
#include "framework/app/app_core.h"
#include "framework/app/choice_scene.h"
#include "framework/app/dialog_scene.h"
#include "framework/app/sequence_scene.h"
#include "framework/base/worker_thread.h"
#include "framework/input/touch_layer.h"
#include "framework/input/touch_manager.h"
#include "framework/input/touch_region.h"
#include "framework/input/touch_region.h"
#include "framework/platform/native_plugin.h"
#include "framework/platform/platform_bridge.h"
#include "framework/platform/social_services.h"

namespace shell {
namespace {

// Empty text gives no parts and a separator at the end adds none: "A," yields one part, while
// "A,,B" yields three with an empty one in the middle.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string p;
  while (std::getline(in, p, sep)) parts.push_back(p);
  return parts;
}

std::string Opt(const Options& o, const std::string& key, const std::string& fallback) {
  auto it = o.find(key);
  return it == o.end() ? fallback : it->second;
}

// The native side as the script sets it. Framework code calls the overrides, possibly from a
// scene's worker, while the native command changes the fields on the main thread; a held answer
// keeps its caller waiting in Held.
class ScriptedNative : public vmf::NativePlugin {
 public:
  bool IsSocialAuthenticated() override { return signedIn; }
  int32_t GetSocialStateStub() override {
    Held();
    // Uses up the listed states one per call and then repeats the last: with 1,2 the answers are
    // 1, 2, 2 and so on. An empty list answers -2.
    int32_t s = states.empty() ? -2 : states.front();
    if (states.size() > 1) states.erase(states.begin());
    return s;
  }
  bool QueryFlag(const rt::String&) override {
    Held();
    return flag;
  }
  bool IsSplashClosed() override { return splash; }
  void ShowSplash() override { ++splashShown; }
  void Log(const rt::String&) override {}

  // Back to the state before any native command. Clearing hold also lets go a thread that is
  // waiting in Held; holdMs stays as it was.
  void Reset() {
    signedIn = false;
    flag = false;
    hold = false;
    splash = true;
    states.clear();
    splashShown = 0;
  }

  // Atomic because Held polls hold from whichever thread asked, while the script may change it on
  // another.
  std::atomic<bool> signedIn{false}, flag{false}, hold{false}, splash{true};
  std::atomic<int32_t> holdMs{0};  // the longest a held answer waits
  std::vector<int32_t> states;
  int32_t splashShown = 0;

 private:
  // Waits while the script holds the answer, at most holdMs (a hold asked on the main thread,
  // or never released, must not stop the run).
  void Held() {
    // The deadline is fixed on entry. holdMs starts at 0, so a hold has no effect until the native
    // command has copied the run's waiting limit into it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(holdMs.load());
    while (hold && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  }
};

// Built and installed at the first call and shared by later ones. Scene makers call it just for
// that effect, so that the plugin is in place before their scene can ask it anything.
std::shared_ptr<ScriptedNative>& Native() {
  static std::shared_ptr<ScriptedNative> native = [] {
    auto n = std::make_shared<ScriptedNative>();
    vmf::NativePlugin::Install(n);
    return n;
  }();
  return native;
}

// The worker a text list or sequence scene runs, if any.
rt::Ref<vmf::WorkerThread> WorkerOf(const rt::Ref<vmf::Scene>& scene) {
  // Null for other kinds of scene, and also once the scene has let go of its worker; the waiting
  // loops take that null as the end.
  if (auto t = scene.As<vmf::TextListScene>()) return t->worker.Get();
  if (auto q = scene.As<vmf::SequenceScene>()) return q->worker.Get();
  return nullptr;
}

// When the run ends the scene's worker is let go (a held native answer released) and waited for,
// so that no thread of the run outlives it.
void JoinAtEnd(Shell& sh, const rt::Ref<vmf::Scene>& scene) {
  // Read now and captured by value. The closure also holds a reference to the scene, which keeps
  // it alive until the run closes.
  const int32_t waitMs = sh.Limits().waitMs;
  sh.AtEnd([scene, waitMs] {
    // Must come before the loop: a worker stuck in a held answer would otherwise use up the
    // waiting time.
    Native()->Reset();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    rt::Ref<vmf::WorkerThread> last;
    // Keeps the latest worker seen, because the scene drops its own reference when the work ends
    // and the thread must still be joined. Tasks are drained meanwhile, as the worker may be
    // waiting for one to run on the main thread.
    while (auto w = WorkerOf(scene)) {
      last = w;
      // Gives up without joining; a Join on a worker that does not end would block the closing of
      // the run.
      if (std::chrono::steady_clock::now() > until) return;
      vmf::AppCore::get_Instance()->DrainTasks();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // This runs from the harness's destructor, where an escaping exception would end the process.
    try {
      if (last) last->Join();
    } catch (const rt::Exception&) {
    }
  });
}

// Names are ORed together, so LEFT,UP presses both at once. An unknown name stops the script
// rather than being dropped.
int32_t KeyMask(const std::string& keys) {
  int32_t mask = 0;
  for (const auto& k : Split(keys, ',')) {
    if (k == "LEFT")
      mask |= vmf::DeviceScreen::kKeyLeft;
    else if (k == "UP")
      mask |= vmf::DeviceScreen::kKeyUp;
    else if (k == "RIGHT")
      mask |= vmf::DeviceScreen::kKeyRight;
    else if (k == "DOWN")
      mask |= vmf::DeviceScreen::kKeyDown;
    else if (k == "SELECT")
      mask |= vmf::DeviceScreen::kKeySelect;
    else if (k == "LSOFT")
      mask |= vmf::DeviceScreen::kKeyLeftSoft;
    else if (k == "RSOFT")
      mask |= vmf::DeviceScreen::kKeyRightSoft;
    else
      throw ScriptError("unknown key " + k);
  }
  return mask;
}

std::string Describe(const rt::Ref<vmf::TouchRegion>& r) {
  return "kind " + std::to_string(r->Type) + " at " + std::to_string(r->X) + "," + std::to_string(r->Y) + " " +
         std::to_string(r->Width) + "x" + std::to_string(r->Height) + " value 0x" +
         [&] {
           char buf[16];
           // Printed as unsigned, so a negative id shows its bit pattern: -1 becomes FFFFFFFF,
           // eight digits that fit the buffer.
           std::snprintf(buf, sizeof buf, "%X", static_cast<uint32_t>(r->Id));
           return std::string(buf);
         }() +
         (r->Spec && !r->Spec->Values.IsNull() && r->Spec->Values.Length() > 0
              ? " extra 0x" +
                    [&] {
                      char buf[16];
                      std::snprintf(buf, sizeof buf, "%X", static_cast<uint32_t>(r->Spec->Values[0]));
                      return std::string(buf);
                    }()
              : "");
}

SceneKind dialogKind("dialog", [](Shell&, const std::string&, const Options& o) -> rt::Ref<vmf::Scene> {
  Native();
  auto buttons = Opt(o, "buttons", "");
  // Without a buttons option a default-constructed string is passed instead of an empty converted
  // one.
  auto d = rt::New<vmf::DialogScene>(IntOption(o, "type", 0), "Title", "Message",
                                     buttons.empty() ? rt::String() : rt::String::FromUtf8(buttons),
                                     IntOption(o, "vertical", 0) != 0);
  d->set_Dim(IntOption(o, "dim", 1) != 0);
  return d;
});
SceneKind busyKind("busy", [](Shell&, const std::string&, const Options&) -> rt::Ref<vmf::Scene> {
  return rt::New<vmf::BusyScene>();
});
SceneKind noticeKind("notice", [](Shell&, const std::string&, const Options&) -> rt::Ref<vmf::Scene> {
  return rt::New<vmf::NoticeScene>();
});
SceneKind choiceKind("choice", [](Shell& sh, const std::string&, const Options& o) -> rt::Ref<vmf::Scene> {
  // Bounded by the run's limits before the array is made, so a script cannot ask for a negative or
  // huge list; three items when the option is absent.
  const int32_t n = NumberIn(Opt(o, "items", "3"), 0, sh.Limits().items, "items");
  rt::Array<rt::String> items(n);
  for (int32_t i = 0; i < n; ++i) items[i] = rt::String::FromUtf8("Item " + std::to_string(i));
  const int32_t picture = IntOption(o, "picture", -1);
  // Swaps one label for the picture marker: items=3 picture=1 gives Item 0, the picture, Item 2.
  // The default of -1, or an index past the end, leaves the labels alone.
  if (picture >= 0 && picture < n) items[picture] = vmf::ChoiceScene::kPictureItemA;
  return rt::New<vmf::ChoiceScene>(items, IntOption(o, "initial", 0), nullptr);
});
SceneKind textListKind("textlist", [](Shell& sh, const std::string&, const Options&) -> rt::Ref<vmf::Scene> {
  Native();
  auto t = rt::New<vmf::TextListScene>();
  // Registered as soon as the scene exists, so its worker is waited for even when a later command
  // fails.
  JoinAtEnd(sh, t);
  return t;
});
SceneKind sequenceKind("sequence", [](Shell& sh, const std::string&, const Options& o) -> rt::Ref<vmf::Scene> {
  Native();
  auto s = rt::New<vmf::SequenceScene>();
  // Comes before the options are read: an option that throws below still leaves the clean-up in
  // place.
  JoinAtEnd(sh, s);
  // Options that are not given make no call at all, which leaves the scene's own starting values
  // in force.
  if (o.count("step")) s->SetStep(IntOption(o, "step", -1));
  // The target is looked up now, so its scene line has to come earlier in the script.
  if (o.count("target")) s->SetTarget(sh.SceneNamed(o.at("target")));
  if (o.count("background")) {
    const std::string& text = o.at("background");
    // from_chars takes no 0x prefix in base 16, so it is stepped over by hand.
    const size_t digits = text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0 ? 2 : 0;
    uint32_t argb = 0;
    const auto r = std::from_chars(text.data() + digits, text.data() + text.size(), argb, 16);
    // The whole text must be used up. "0xFF203040" passes; a lone "0x", trailing letters such as
    // "FFzz", and values wider than 32 bits are refused.
    if (text.size() == digits || r.ec != std::errc() || r.ptr != text.data() + text.size())
      throw ScriptError("background is not an ARGB colour in hex: \"" + text + "\"");
    s->SetBackground(static_cast<int32_t>(argb));
  }
  return s;
});

Command screenCmd("screen", [](Shell& sh, const std::vector<std::string>& w) {
  const int32_t side = sh.Limits().screenSide;
  const int32_t width = NumberIn(Word(w, 1), 1, side, "screen width"), height = NumberIn(Word(w, 2), 1, side, "screen height");
  // Read before the change and put back at the end. Undo actions run newest first, so after
  // several screen commands the size from before the first one returns.
  const int32_t oldWidth = engine::Screen::Width(), oldHeight = engine::Screen::Height();
  sh.AtEnd([oldWidth, oldHeight] { engine::Screen::HostSetSize(oldWidth, oldHeight); });
  engine::Screen::HostSetSize(width, height);
});

Command pressCmd("press", [](Shell& sh, const std::vector<std::string>& w) {
  // Down for exactly the next frame, as a tap, then a frame with nothing held so that the next
  // press is a fresh one.
  sh.Screen().TapKey(KeyMask(Word(w, 1)));
  sh.Frames(1);
  // The key history is a ring: the slot at the current index is zeroed and the index moves on,
  // from kHistoryLength - 1 back to 0.
  auto k = sh.Screen().get_OwnKeyState();
  k->Held = 0;
  k->History[static_cast<size_t>(k->HistoryIndex)] = 0;
  k->HistoryIndex = (k->HistoryIndex + 1) % vmf::KeyState::kHistoryLength;
});

// The printed indexes are the ones the touch command takes, and they hold for the regions the
// layer has at this moment.
Command regionsCmd("regions", [](Shell& sh, const std::vector<std::string>&) {
  auto layer = vmf::TouchManager::get_CurrentLayer();
  const auto& regions = layer->get_Regions();
  sh.Print("  regions " + std::to_string(regions.size()));
  for (size_t i = 0; i < regions.size(); ++i) sh.Print("  region " + std::to_string(i) + ": " + Describe(regions[i]));
});

Command touchCmd("touch", [](Shell& sh, const std::vector<std::string>& w) {
  auto layer = vmf::TouchManager::get_CurrentLayer();
  auto record = rt::New<vmf::TouchRegionEvent>();
  const auto& regions = layer->get_Regions();
  const int32_t index = Number(Word(w, 1));
  // The sign is tested first, since a negative index cast to size_t would turn into a huge number.
  if (index < 0 || size_t(index) >= regions.size())
    throw ScriptError("touch: no region " + Word(w, 1) + " among " + std::to_string(regions.size()));
  record->Region = regions[size_t(index)];
  record->Type = Number(Word(w, 2));
  // A true answer means the layer let the touch pass, hence "not consumed".
  const bool passed = layer->OfferTouch(record);
  sh.Print(std::string("  touch ") + Word(w, 1) + " code " + Word(w, 2) + (passed ? ": not consumed" : ": consumed"));
});

// Dialog and choice scenes keep their outcomes in different places, so the scene's type decides
// what is printed; other types are an error.
Command resultCmd("result", [](Shell& sh, const std::vector<std::string>& w) {
  auto scene = sh.SceneNamed(Word(w, 1));
  if (auto d = scene.As<vmf::DialogScene>()) {
    sh.Print("  result " + Word(w, 1) + " " + std::to_string(d->result) + ", last dialog " +
             std::to_string(vmf::DialogScene::get_Result()) + ", top other " +
             (vmf::DialogScene::IsTopOther() ? "yes" : "no"));
  } else if (auto c = scene.As<vmf::ChoiceScene>()) {
    auto r = c->get_Result();
    sh.Print("  result " + Word(w, 1) + " [" + r[0].Debug() + ", " + r[1].Debug() + "] selection " +
             std::to_string(c->value));
  } else {
    throw ScriptError(Word(w, 1) + " has no result");
  }
});

Command nativeCmd("native", [](Shell& sh, const std::vector<std::string>& w) {
  auto& n = *Native();
  n.holdMs = sh.Limits().waitMs;
  // The plugin outlives the run, so its settings are reset at the end to keep them from reaching
  // the next script.
  sh.AtEnd([] { Native()->Reset(); });
  for (size_t i = 1; i < w.size(); ++i) {
    // Settings apply from left to right. A word without "=" becomes both key and value, so a bare
    // hold is compared with "1" and switches holding off.
    auto eq = w[i].find('=');
    auto key = w[i].substr(0, eq), value = w[i].substr(eq + 1);
    if (key == "signed-in")
      n.signedIn = value == "1";
    else if (key == "flag")
      n.flag = value == "1";
    else if (key == "hold")
      n.hold = value == "1";
    else if (key == "splash")
      n.splash = value == "1";
    else if (key == "states") {
      // A new list replaces what was left of the old one, so answers start again at its first
      // state.
      n.states.clear();
      for (const auto& s : Split(value, ',')) n.states.push_back(Number(s));
    } else {
      throw ScriptError("unknown native setting " + key);
    }
  }
});

Command socialCmd("social", [](Shell& sh, const std::vector<std::string>& w) {
  for (size_t i = 1; i < w.size(); ++i) {
    auto eq = w[i].find('=');
    auto key = w[i].substr(0, eq);
    const int32_t n = NumberIn(w[i].substr(eq + 1), 0, sh.Limits().items, key);
    rt::Array<rt::String> list(n);
    // Names use the first five letters of the key: boards=2 gives board-0 and board-1,
    // achievements=1 gives achie-0.
    for (int32_t k = 0; k < n; ++k) list[k] = rt::String::FromUtf8(key.substr(0, 5) + "-" + std::to_string(k));
    if (key == "boards")
      vmf::SocialServices::Leaderboards = list;
    else if (key == "achievements")
      vmf::SocialServices::Achievements = list;
  }
  // The recorder refers to the shell by reference, so it has to be removed before the shell is
  // gone; the undo action below does that and empties both lists.
  vmf::SocialServices::Recorder = [&sh](const std::string& call) { sh.Print("  social " + call); };
  sh.AtEnd([] {
    vmf::SocialServices::Recorder = nullptr;
    vmf::SocialServices::Leaderboards = rt::Array<rt::String>();
    vmf::SocialServices::Achievements = rt::Array<rt::String>();
  });
});

Command deliverCmd("deliver", [](Shell&, const std::vector<std::string>& w) {
  const uint8_t data[] = {1, 2, 3};
  // The payload is fixed at three bytes; what varies is the receiver, whose full name is the
  // bridge's prefix followed by NAME.
  vmf::PlatformBridge::OnNativeData(rt::String(vmf::PlatformBridge::kReceiverPrefix) + rt::String::FromUtf8(Word(w, 1)),
                                    data, 3);
});

Command awaitWorkerCmd("await-worker", [](Shell& sh, const std::vector<std::string>& w) {
  auto scene = sh.SceneNamed(Word(w, 1));
  // Looks the worker up afresh at each poll, since the scene clears it when the work is over. A
  // scene of another type throws at the first call.
  auto running = [&] {
    if (auto t = scene.As<vmf::TextListScene>()) return t->worker.Get() != nullptr;
    if (auto q = scene.As<vmf::SequenceScene>()) return q->worker.Get() != nullptr;
    throw ScriptError(Word(w, 1) + " has no worker");
  };
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(sh.Limits().waitMs);
  while (running()) {
    if (std::chrono::steady_clock::now() > until) throw ScriptError("the worker of " + Word(w, 1) + " did not end");
    // The worker may depend on tasks that run on the main thread, which is busy here, so they are
    // run between polls. The deadline uses real time, not the script's clock.
    vmf::AppCore::get_Instance()->DrainTasks();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  sh.Print("  worker of " + Word(w, 1) + " ended");
});

Command busyShowCmd("busy-show", [](Shell&, const std::vector<std::string>&) { vmf::BusyScene::Show(); });

}  // namespace
}  // namespace shell
