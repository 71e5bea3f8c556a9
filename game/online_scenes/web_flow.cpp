#include "game/online_scenes/web_flow.h"

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/base/string_util.h"
#include "game/app/screen_manager.h"
#include "game/online/online_text.h"
#include "game/windows/popup_window.h"

namespace game {

rt::String WebFlow::FailureText(const char* code) {
  return OnlineText::Get(online_texts::WebFailed) + vmf::StringUtil::Format(kCodeTemplate, rt::String(code));
}

bool WebFlow::MoveNext() {
  current_ = nullptr;
  if (done_) return false;
  const rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  if (waiting_) {
    waiting_ = false;
    const rt::String reply = vmf::AppCore::GetWebFetchResult();
    const rt::String text = reply.IsNull() ? rt::String::Empty() : reply;
    const Step& step = steps_[next_ - 1];
    if (text.IsEmpty() && step.code) {
      done_ = true;
      const rt::String failure = FailureText(step.code);
      if (lastError_) *lastError_ = failure;
      ScreenManager::Instance()->Push(PopupWindow::Show(failure));
      return false;
    }
    replies_.push_back(text);
  }
  while (next_ < steps_.size()) {
    const Step& step = steps_[next_++];
    if (step.when && !step.when()) {
      replies_.push_back(rt::String::Empty());
      continue;
    }
    waiting_ = true;
    current_ = core->CreateWebFetch(vmf::Config::WebBaseUrl + step.path, step.form(replies_));
    return true;
  }
  done_ = true;
  const rt::Ref<engine::Coroutine> after = finish_ ? finish_(replies_) : nullptr;
  if (!after) return false;
  current_ = after;
  return true;
}

bool WebSequence::MoveNext() {
  current_ = nullptr;
  while (next_ < makers_.size()) {
    const rt::Ref<engine::Coroutine> flow = makers_[next_++]();
    if (flow) {
      current_ = flow;
      return true;
    }
  }
  return false;
}

}  // namespace game
