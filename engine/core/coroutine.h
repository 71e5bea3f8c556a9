// Frame coroutines as small state machines. A coroutine is an enumerator: each MoveNext runs it to
// its next yield, and Current is what it yielded: null waits one frame, a YieldInstruction waits
// while it says so, another Coroutine runs nested until it ends. Behaviour::StartCoroutine runs the
// first step at once; later steps run once a frame, after the updates.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/object.h"

namespace engine {

class Coroutine : public rt::Object {
  RT_CLASS("engine.Coroutine")

 public:
  // False when the coroutine has finished.
  virtual bool MoveNext() = 0;
  virtual rt::Ref<rt::Object> Current() const = 0;
};

class YieldInstruction : public rt::Object {
  RT_CLASS("engine.YieldInstruction")

 public:
  virtual bool KeepWaiting() const = 0;
};

// Waits until `seconds` of frame time have passed since it was made.
class WaitForSeconds : public YieldInstruction {
  RT_CLASS("engine.WaitForSeconds")

 public:
  explicit WaitForSeconds(float seconds);
  bool KeepWaiting() const override;

 private:
  float until_;
};

// Waits until the condition holds (a fetch finished, a flag set); checked once a frame.
class WaitUntil : public YieldInstruction {
  RT_CLASS("engine.WaitUntil")

 public:
  explicit WaitUntil(std::function<bool()> condition) : condition_(std::move(condition)) {}
  bool KeepWaiting() const override { return !condition_(); }

 private:
  std::function<bool()> condition_;
};

// Handle of a started coroutine, for StopCoroutine and to ask whether it still runs.
class CoroutineHandle : public rt::Object {
  RT_CLASS("engine.CoroutineHandle")

 public:
  bool Running() const { return running_; }

 private:
  friend class Behaviour;
  std::vector<rt::Ref<Coroutine>> stack_;
  rt::Ref<YieldInstruction> waiting_;
  int32_t startedFrame_ = 0;
  bool running_ = true;
};

}  // namespace engine
