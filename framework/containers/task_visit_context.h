// What a task tree's visit hands to the node it processes: the node's step count, so a handler
// can split its run into consecutive phases of given lengths. Begin sets the step counter to the
// node's visit count; each Phase (n) takes n steps off it and answers true for the phase whose
// step range holds that count.
#pragma once

#include <cstdint>

namespace vmf {

class TaskNode;

class TaskVisitContext {
 public:
  void Begin(TaskNode* node);
  // True when 0 <= the step counter < n (for n = 0: when it is 0); then moves past the phase.
  bool Phase(int32_t n);
  // True when the step counter is not negative; then moves past the n steps.
  bool Until(int32_t n);
  // True when the phases so far cover the node's visit count.
  bool IsPast() const;
  // A null context raises the null-reference failure.
  static int32_t GetPrevious(const TaskVisitContext* context);

  TaskNode* GetNode() const { return node_; }
  int32_t GetStep() const { return step_; }
  int32_t GetPreviousCounter() const { return previous_; }
  void SetPreviousCounter(int32_t v) { previous_ = v; }
  int32_t GetConsumed() const { return consumed_; }
  void SetConsumed(int32_t v) { consumed_ = v; }

 private:
  int32_t Advance(int32_t n);

  TaskNode* node_ = nullptr;  // the node owns its context
  int32_t step_ = 0;
  int32_t previous_ = 0;
  int32_t consumed_ = 0;
};

}  // namespace vmf
