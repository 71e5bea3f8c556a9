/*
 * Carries a script component through its awake, start and destroy messages and advances its
 * coroutines. Attached and Activated both lead to SendAwake, while RunStart and StepCoroutines are
 * called from outside once per phase. Each coroutine handle holds a stack of nested routines,
 * innermost at the back, and StartCoroutine and StepCoroutines both move it forward through Step.
 * A std::exception from Awake, OnDestroy, a coroutine step or a wait check is logged and stops
 * there; one from Start reaches the caller.
 */
#include "engine/core/behaviour.h"

#include <mutex>
#include <utility>

#include "engine/core/time.h"
#include "runtime/error_log.h"
#include "runtime/throw.h"

namespace engine {

namespace {

std::mutex g_awakeMu;
std::string g_awakeFailure;

std::string LogFailure(const Behaviour& b, const char* message, const std::exception& e) {
  std::string text =
      std::string(message) + " of " + b.GetClassName().ToUtf8() + " on " + b.Name().ToUtf8() + " failed: " + e.what();
  rt::ErrorLog(rt::String::FromUtf8(text));
  return text;
}

}  // namespace

void Behaviour::Attached() {
  // A component added to an inactive object gets no awake here; Activated sends it later.
  auto go = gameObject();
  if (go && go->activeInHierarchy()) SendAwake();
}

void Behaviour::Activated() {
  if (!awoken_) SendAwake();
}

void Behaviour::SendAwake() {
  // Set before the call, so an Awake that throws or causes another activation is not sent twice.
  awoken_ = true;
  try {
    Awake();
  } catch (const std::exception& e) {
    std::string text = LogFailure(*this, "awake", e);
    std::lock_guard<std::mutex> lock(g_awakeMu);
    // Later failures are only logged until TakeAwakeFailure empties the slot.
    if (g_awakeFailure.empty()) g_awakeFailure = std::move(text);
  }
}

std::string Behaviour::TakeAwakeFailure() {
  std::lock_guard<std::mutex> lock(g_awakeMu);
  return std::exchange(g_awakeFailure, std::string());
}

void Behaviour::RunStart() {
  if (started_) return;
  started_ = true;
  Start();
}

void Behaviour::DestroyNow() {
  // A failing OnDestroy must not keep the coroutines running or skip the base class's teardown.
  try {
    OnDestroy();
  } catch (const std::exception& e) {
    LogFailure(*this, "destroy message", e);
  }
  StopAllCoroutines();
  Component::DestroyNow();
}

rt::Ref<CoroutineHandle> Behaviour::StartCoroutine(const rt::Ref<Coroutine>& routine) {
  if (!routine) rt::ThrowArgumentNull("routine");
  auto h = rt::New<CoroutineHandle>();
  h->stack_.push_back(routine);
  // Keeps StepCoroutines from taking a second step in the same frame: started in frame 10, the
  // next step comes in frame 11 at the earliest.
  h->startedFrame_ = Time::FrameCount();
  routines_.push_back(h);
  Step(*h);
  return h;
}

void Behaviour::StopCoroutine(const rt::Ref<CoroutineHandle>& handle) {
  if (!handle) return;
  // The handle stays in routines_ until StepCoroutines drops the ones no longer running.
  handle->running_ = false;
  handle->stack_.clear();
  handle->waiting_ = nullptr;
}

void Behaviour::StopAllCoroutines() {
  auto all = routines_;
  for (auto& h : all) StopCoroutine(h);
  routines_.clear();
}

// Runs the innermost coroutine to its next yield; a finished nested one hands back to its parent
// in the same step.
void Behaviour::Step(CoroutineHandle& h) {
  h.waiting_ = nullptr;
  while (h.running_ && !h.stack_.empty()) {
    // This reference keeps the routine alive during MoveNext, since stopping it from inside clears
    // the stack.
    rt::Ref<Coroutine> top = h.stack_.back();
    bool more;
    try {
      more = top->MoveNext();
    } catch (const std::exception& e) {
      LogFailure(*this, "coroutine", e);
      StopCoroutine(rt::Ref<CoroutineHandle>(std::static_pointer_cast<CoroutineHandle>(h.shared_from_this())));
      return;
    }
    if (!h.running_) return;  // stopped from inside
    if (!more) {
      h.stack_.pop_back();
      continue;
    }
    rt::Ref<rt::Object> cur = top->Current();
    if (auto nested = cur.As<Coroutine>()) {
      h.stack_.push_back(nested);
      continue;
    }
    h.waiting_ = cur.As<YieldInstruction>();
    return;
  }
  h.running_ = false;
}

void Behaviour::StepCoroutines(int32_t frame) {
  // A copy, because a step may start another coroutine and so grow routines_ during the loop.
  auto all = routines_;
  for (auto& h : all) {
    if (!h->running_ || h->startedFrame_ == frame) continue;
    if (h->waiting_) {
      bool wait;
      try {
        wait = h->waiting_->KeepWaiting();
      } catch (const std::exception& e) {
        LogFailure(*this, "coroutine wait", e);
        StopCoroutine(h);
        continue;
      }
      if (wait) continue;
    }
    Step(*h);
    if (!Alive(this)) return;
  }
  std::erase_if(routines_, [](const rt::Ref<CoroutineHandle>& h) { return !h->running_; });
}

}  // namespace engine
