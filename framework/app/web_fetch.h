// The application core's web fetch: a frame coroutine that posts a form (fields "arg1", "arg2", …
// in the order of the values) and leaves the reply text in the core's result slot; an error
// reply, and a reply that has not come within the timeout, leave the empty text. The slot belongs
// to the core, so with two fetches running the later finisher wins. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/coroutine.h"
#include "engine/core/www.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

// Where fetches leave their reply: the core's webFetchResult.
class WebFetchResult : public rt::Object {
  RT_CLASS("vmf.WebFetchResult")

 public:
  rt::String Text = rt::String::Empty();
};

// Waits one frame at a time until the request is done or the timeout has passed since its first
// step; it ends on the step after either. The request is not cancelled.
class WebFetchWait : public engine::Coroutine {
  RT_CLASS("vmf.WebFetchWait")

 public:
  static constexpr const char* kTimeoutMessage = "web fetch: no reply within the time allowed";

  WebFetchWait(float timeoutSeconds, rt::Ref<engine::Www> request)
      : timeout_(timeoutSeconds), request_(std::move(request)) {}
  bool MoveNext() override;
  rt::Ref<rt::Object> Current() const override { return nullptr; }
  bool TimedOut() const { return timedOut_; }

 private:
  int32_t state_ = 0;
  float timeout_;
  rt::Ref<engine::Www> request_;
  float start_ = 0;
  bool timedOut_ = false;
};

class WebFetch : public engine::Coroutine {
  RT_CLASS("vmf.WebFetch")

 public:
  static constexpr const char* kFieldPrefix = "arg";
  static constexpr float kTimeoutSeconds = 10.0f;

  WebFetch(rt::String url, rt::Array<rt::String> values, rt::Ref<WebFetchResult> result)
      : url_(std::move(url)), values_(std::move(values)), result_(std::move(result)) {}
  bool MoveNext() override;
  rt::Ref<rt::Object> Current() const override { return current_; }
  const rt::Ref<engine::Www>& get_Request() const { return request_; }

 private:
  int32_t state_ = 0;  // 0 start, 1 waiting, -1 running or finished
  rt::Ref<rt::Object> current_;
  rt::String url_;
  rt::Array<rt::String> values_;
  rt::Ref<WebFetchResult> result_;
  rt::Ref<engine::Www> request_;
  rt::Ref<WebFetchWait> wait_;
};

}  // namespace vmf
