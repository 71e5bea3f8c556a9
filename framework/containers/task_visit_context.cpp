#include "framework/containers/task_visit_context.h"

#include "framework/media/task_tree.h"
#include "runtime/intmath.h"
#include "runtime/throw.h"

namespace vmf {

void TaskVisitContext::Begin(TaskNode* node) {
  if (!node) rt::ThrowNullReference();
  node_ = node;
  step_ = node->GetVisitCountA();
  consumed_ = 0;
}

int32_t TaskVisitContext::Advance(int32_t n) {
  const int32_t old = step_;
  step_ = rt::SubWrap(old, n);
  previous_ = old;
  consumed_ = rt::AddWrap(consumed_, n);
  return old;
}

bool TaskVisitContext::Phase(int32_t n) {
  const int32_t old = Advance(n);
  return (old >= 0 && old < n) || (n == 0 && old == 0);
}

bool TaskVisitContext::Until(int32_t n) {
  const int32_t old = Advance(n);
  return old >= 0 || (n == 0 && old == 0);
}

bool TaskVisitContext::IsPast() const {
  if (!node_) rt::ThrowNullReference();
  return consumed_ <= node_->GetVisitCountA();
}

int32_t TaskVisitContext::GetPrevious(const TaskVisitContext* context) {
  if (!context) rt::ThrowNullReference();
  return context->previous_;
}

}  // namespace vmf
