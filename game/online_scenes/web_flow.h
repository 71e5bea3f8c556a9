// A web page flow: form posts run one after the other on the main behaviour, each awaited, then
// a finishing step over their replies. An empty reply of a step with an error code ends the flow
// with the failure text (the fixed failure text and the code) in a message window; a step
// without a code takes an empty reply as it is. The finishing step may hand on another flow,
// which runs nested before this one ends.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/coroutine.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace game {

class WebFlow : public engine::Coroutine {
  RT_CLASS("game.WebFlow")

 public:
  using Replies = std::vector<rt::String>;
  struct Step {
    rt::String path;  // below Config::WebBaseUrl
    std::function<rt::Array<rt::String>(const Replies&)> form;
    const char* code = nullptr;  // null: an empty reply is no failure
    // False skips the post; the step's reply is then the empty text.
    std::function<bool()> when;
  };
  using Finish = std::function<rt::Ref<engine::Coroutine>(const Replies&)>;

  // Where a failure leaves its text; the window shows it too.
  WebFlow(std::vector<Step> steps, Finish finish, rt::String* lastError)
      : steps_(std::move(steps)), finish_(std::move(finish)), lastError_(lastError) {}

  bool MoveNext() override;
  rt::Ref<rt::Object> Current() const override { return current_; }

  // The failure text of a step's code.
  static rt::String FailureText(const char* code);
  static constexpr const char* kCodeTemplate = " ({0})";

 private:
  std::vector<Step> steps_;
  Finish finish_;
  rt::String* lastError_;
  Replies replies_;
  size_t next_ = 0;
  bool waiting_ = false;
  bool done_ = false;
  rt::Ref<rt::Object> current_;
};

// Flows one after the other, each made when its turn comes (a null one is skipped) and run
// nested to its end.
class WebSequence : public engine::Coroutine {
  RT_CLASS("game.WebSequence")

 public:
  using Maker = std::function<rt::Ref<engine::Coroutine>()>;
  explicit WebSequence(std::vector<Maker> makers) : makers_(std::move(makers)) {}
  bool MoveNext() override;
  rt::Ref<rt::Object> Current() const override { return current_; }

 private:
  std::vector<Maker> makers_;
  size_t next_ = 0;
  rt::Ref<rt::Object> current_;
};

}  // namespace game
