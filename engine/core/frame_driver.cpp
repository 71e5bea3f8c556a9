/*
 * Turns the host's clock and input into calls on behaviours, in one fixed order per frame.
 * RunFrame sends each message through Each, which walks a fresh snapshot of the active behaviours
 * and logs one that throws so the rest still run. Destroys are carried out between phases, so a
 * later phase no longer meets what they removed. The hooks, overlay and scene builder live in
 * function-local statics without a lock, so setters and frames belong on one thread.
 */
#include "engine/core/frame_driver.h"

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/input.h"
#include "engine/core/message_queue.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "runtime/error_log.h"

namespace engine {

namespace {

struct HookPair {
  std::function<void()> first, second;
};
HookPair& PassHooks() {
  static HookPair hooks;
  return hooks;
}
HookPair& RenderHooks() {
  static HookPair hooks;
  return hooks;
}

std::function<void()>& OverlayGui() {
  static std::function<void()> f;
  return f;
}

std::function<void()>& FirstScene() {
  static std::function<void()> f;
  return f;
}

// The references are strong, so a behaviour that a message destroys keeps its memory until the
// pass over this list ends.
std::vector<rt::Ref<Behaviour>> Behaviours() {
  std::vector<rt::Ref<Behaviour>> out;
  for (const auto& go : GameObject::All())
    for (const auto& c : go->Components())
      if (auto b = c.As<Behaviour>(); Object::Alive(b)) out.push_back(b);
  return out;
}

template <class F>
void Each(const char* message, bool startedOnly, F f) {
  for (const auto& b : Behaviours()) {
    // Asked again at each turn, because an earlier behaviour of the same pass may have destroyed
    // or disabled this one.
    if (!Object::Alive(b) || !b->Enabled() || (startedOnly && !b->Started())) continue;
    try {
      f(*b);
    } catch (const std::exception& e) {
      rt::ErrorLog(rt::String::FromUtf8(std::string(message) + " of " + b->GetClassName().ToUtf8() + " on " +
                                        b->Name().ToUtf8() + " failed: " + e.what()));
    }
  }
}

void DueDestroys(bool frameEnd = false) { Object::RunDueDestroys(Time::TimeSinceStart(), frameEnd); }

}  // namespace

void FrameDriver::RunFrame(int64_t nowMicros, InputFeed& input) {
  if (RenderHooks().first) RenderHooks().first();
  Time::BeginFrame(nowMicros);
  // Needs Time::BeginFrame first, as it is given this frame's delta. The clock is cut to whole
  // milliseconds: 16667 becomes 16.
  std::vector<Event> events = input.BeginFrame(nowMicros / 1000, Screen::Height(), Time::DeltaTime());
  MessageQueue::DeliverPending();
  DueDestroys();

  // The started filter is off, since this phase is for behaviours not yet started.
  Each("start", false, [](Behaviour& b) { b.RunStart(); });
  Each("update", true, [](Behaviour& b) { b.Update(); });
  DueDestroys();
  const int32_t frame = Time::FrameCount();
  Each("coroutine", true, [frame](Behaviour& b) { b.StepCoroutines(frame); });
  DueDestroys();
  Each("late update", true, [](Behaviour& b) { b.LateUpdate(); });
  DueDestroys();
  if (RenderHooks().second) RenderHooks().second();

  Event repaint;
  repaint.type = EventType::Repaint;
  Vector3 mouse = Input::MousePosition();
  // Input counts y from the bottom and events from the top: at height 600, a mouse y of 100
  // becomes 500.
  repaint.mousePosition = {mouse.x, static_cast<float>(Screen::Height()) - mouse.y};
  events.push_back(repaint);
  for (auto& e : events) {
    Event::SetCurrent(&e);
    if (PassHooks().first) PassHooks().first();
    Each("GUI", true, [](Behaviour& b) { b.OnGUI(); });
    if (OverlayGui()) {
      try {
        OverlayGui()();
      } catch (const std::exception& e) {
        rt::ErrorLog(rt::String::FromUtf8(std::string("overlay GUI failed: ") + e.what()));
      }
    }
    if (PassHooks().second) PassHooks().second();
  }
  // The current event points into the local vector, so it is cleared before that goes away.
  Event::SetCurrent(nullptr);
  DueDestroys(true);
}

void FrameDriver::SetGuiPassHooks(std::function<void()> begin, std::function<void()> end) {
  PassHooks() = HookPair{std::move(begin), std::move(end)};
}

void FrameDriver::SetOverlay(std::function<void()> gui) { OverlayGui() = std::move(gui); }

void FrameDriver::SetRenderHooks(std::function<void()> begin, std::function<void()> render) {
  RenderHooks() = HookPair{std::move(begin), std::move(render)};
}

void FrameDriver::SendPause(bool paused) {
  Each("pause", false, [paused](Behaviour& b) { b.OnApplicationPause(paused); });
}

void FrameDriver::SendFocus(bool focused) {
  Each("focus", false, [focused](Behaviour& b) { b.OnApplicationFocus(focused); });
}

void FrameDriver::SendQuit() {
  Each("quit", false, [](Behaviour& b) { b.OnApplicationQuit(); });
}

void FrameDriver::Shutdown() {
  GameObject::DestroyAll();
  // Cleared last, so messages posted while objects are torn down are dropped too.
  MessageQueue::Clear();
}

void FrameDriver::SetFirstScene(std::function<void()> build) { FirstScene() = std::move(build); }

bool FrameDriver::LoadFirstScene() {
  if (!FirstScene()) return false;
  FirstScene()();
  return true;
}

}  // namespace engine
