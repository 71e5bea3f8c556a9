/*
 * Runs a form post as two nested frame coroutines: the fetch's first step sends the request and
 * yields a wait, and its second step, taken once that wait has ended, stores the outcome in the
 * shared result.
 */
#include "framework/app/web_fetch.h"

#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "framework/net/http_request_pool.h"
#include "runtime/number.h"

namespace vmf {

bool WebFetchWait::MoveNext() {
  switch (state_) {
    case 0:
      start_ = engine::Time::TimeSinceStart();
      state_ = 1;
      [[fallthrough]];
    case 1:
      if (!request_->isDone() && engine::Time::TimeSinceStart() - start_ < timeout_) return true;
      if (!request_->isDone()) {
        timedOut_ = true;
        engine::Debug::Log(rt::String(kTimeoutMessage));
      }
      state_ = 2;
      return true;
    default:
      return false;
  }
}

bool WebFetch::MoveNext() {
  const int32_t state = state_;
  // Set before any work, so a step that throws leaves the coroutine finished.
  state_ = -1;
  if (state == 0) {
    auto form = rt::New<engine::WwwForm>();
    // A null array posts a form without fields, and numbering starts at 1.
    if (!values_.IsNull())
      for (int32_t i = 0; i < values_.Length(); ++i) form->AddField(kFieldPrefix + rt::ToText(i + 1), values_[i]);
    url_ = HttpRequestPool::RewriteUrl(url_);
    request_ = rt::New<engine::Www>(url_, form);
    wait_ = rt::New<WebFetchWait>(kTimeoutSeconds, request_);
    current_ = wait_;
    state_ = 1;
    return true;
  }
  if (state == 1) {
    current_ = nullptr;
    // A wait that timed out also leaves the empty text, so an older reply is never taken for this one.
    if (!request_->isDone() || !request_->error().IsEmpty())
      result_->Text = rt::String::Empty();
    else
      result_->Text = request_->text();
  }
  return false;
}

}  // namespace vmf
