#include "game/online_scenes/web_request_scene.h"

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/app/web_view_panel.h"
#include "framework/base/percent_encoding.h"
#include "framework/base/string_util.h"
#include "framework/base/system_calls.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_region.h"
#include "framework/net/online_service_base.h"
#include "game/online_scenes/button_indicator.h"
#include "game/online_scenes/web_flow.h"
#include "game/state/game_config.h"
#include "runtime/number.h"

namespace game {

namespace w = web_texts;

namespace {

using Replies = WebFlow::Replies;
using Step = WebFlow::Step;
using Strings = rt::Array<rt::String>;

rt::String Enc(const rt::String& text) { return vmf::PercentEncoding::Encode(text.IsNull() ? rt::String::Empty() : text); }
rt::String GameNumber() { return rt::ToText(GameConfig::AppId); }
rt::String UserId() {
  if (!vmf::OnlineServiceBase::Exists()) return rt::String::Empty();
  const rt::String id = vmf::OnlineServiceBase::Instance()->GetUserId();
  return id.IsNull() ? rt::String::Empty() : id;
}
rt::String WebServer() { return vmf::Config::OnlineBaseUrl.IsNull() ? rt::String::Empty() : vmf::Config::OnlineBaseUrl; }
rt::String WebForms() { return vmf::Config::WebBaseUrl.IsNull() ? rt::String::Empty() : vmf::Config::WebBaseUrl; }
void Say(const char* line) {
  if (vmf::Config::LogEnabled) vmf::Log::Print(line);
}

Strings Pair(const rt::String& value, const char* code) {
  Strings form(2);
  form[0] = value;
  form[1] = rt::String(code);
  return form;
}

// A [value, code] step; value reads what it needs when the step runs.
Step FormStep(std::function<rt::String()> value, const char* code, const char* errorCode) {
  Step s;
  s.path = rt::String(w::kFormPath);
  s.form = [value = std::move(value), code](const Replies&) { return Pair(value(), code); };
  s.code = errorCode;
  return s;
}

rt::Ref<WebFlow> Flow(std::vector<Step> steps, WebFlow::Finish finish) {
  return rt::New<WebFlow>(std::move(steps), std::move(finish), &WebRequestScene::LastError);
}

void OpenInBrowser(const rt::String& url) { vmf::DeviceScreen::OpenUrl(url); }

}  // namespace

WebRequestScene::WebRequestScene(int32_t /*param*/) : GameScreenBase(SceneId) {
  Core = vmf::AppCore::get_Instance();
  LongPressStart = 0;
}

int64_t WebRequestScene::Now() { return Clock ? Clock() : vmf::SystemCalls::NowMillis(); }

bool WebRequestScene::Start() {
  GameScreenBase::Start();
  return true;
}

bool WebRequestScene::IsUnwindStop() {
  GameScreenBase::IsUnwindStop();
  return true;
}

int32_t WebRequestScene::GetSetting(int32_t id, int32_t extra) {
  if ((id >> 16) == 2) return SettingValue;
  return GameScreenBase::GetSetting(id & ~0xFFFF, extra);
}

void WebRequestScene::SetSetting(int32_t id, int32_t value) {
  if ((id >> 16) == 2) {
    SettingValue = value;
    return;
  }
  GameScreenBase::SetSetting(id & ~0xFFFF, value);
}

void WebRequestScene::Run(const rt::Ref<engine::Coroutine>& flow) {
  const rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  if (core && flow) core->StartCoroutine(flow);
}

rt::Ref<engine::Coroutine> WebRequestScene::RegisterToken(const rt::String& token) {
  Step s;
  s.path = rt::String(w::kRegisterPath);
  s.form = [token](const Replies&) {
    Strings form(1);
    form[0] = token;
    return form;
  };
  // An empty reply keeps the stored value as it was; the caller goes on.
  return Flow({s}, [](const Replies& r) -> rt::Ref<engine::Coroutine> {
    if (!r[0].IsEmpty()) {
      WebIdentity::SetStoredValue(r[0]);
      Registered = false;
      // That a value came, never the value.
      Say(w::kStoredLog);
    }
    return nullptr;
  });
}

rt::Ref<engine::Coroutine> WebRequestScene::OpenServicePage() {
  // The scene object only holds the flow's references while it runs.
  const rt::Ref<WebRequestScene> holder = rt::New<WebRequestScene>();
  const rt::String token = GetDeviceToken();
  return rt::New<WebSequence>(std::vector<WebSequence::Maker>{
      [token] { return RegisterToken(token); },
      [holder]() -> rt::Ref<engine::Coroutine> {
        (void)holder;
        return HasStoredValue() ? OpenLinkedPage() : RegisterAndOpen();
      }});
}

rt::Ref<engine::Coroutine> WebRequestScene::RegisterAndOpen() {
  const rt::String token = GetDeviceToken();
  return Flow({FormStep(GameNumber, w::kCodeG, "E1"), FormStep(UserId, w::kCodeU, "E2")},
              [token](const Replies& r) -> rt::Ref<engine::Coroutine> {
                Registered = true;
                vmf::WebViewPanel::OpenInAppBrowser(WebForms() + w::kPageA + Enc(r[0]) + w::kSeparator2 + token +
                                                        w::kSeparator3 + Enc(r[1]),
                                                    vmf::WebViewFlags::None);
                return nullptr;
              });
}

rt::Ref<engine::Coroutine> WebRequestScene::RegisterThenOpen() {
  const rt::Ref<WebRequestScene> holder = rt::New<WebRequestScene>(-1);
  const rt::String token = GetDeviceToken();
  return rt::New<WebSequence>(std::vector<WebSequence::Maker>{
      [token] { return RegisterToken(token); },
      [holder]() -> rt::Ref<engine::Coroutine> {
        (void)holder;
        return RegisterAndOpen();
      }});
}

rt::Ref<engine::Coroutine> WebRequestScene::OpenLinkedPage() {
  const rt::String token = GetDeviceToken();
  return Flow({FormStep(GetStoredValue, w::kCodeS, "E3"), FormStep(GameNumber, w::kCodeG, "E4"),
               FormStep(UserId, w::kCodeU, "E5")},
              [token](const Replies& r) -> rt::Ref<engine::Coroutine> {
                Registered = true;
                OpenInBrowser(WebServer() + w::kPageB + Enc(r[0]) + w::kSeparator1 + Enc(r[1]) + w::kSeparator2 +
                              token + w::kSeparator3 + Enc(r[2]));
                return nullptr;
              });
}

rt::Ref<engine::Coroutine> WebRequestScene::OpenCodePage() {
  const rt::String token = GetDeviceToken();
  return Flow({FormStep(GetStoredValue, w::kCodeS, "E3"), FormStep(GameNumber, w::kCodeG, "E4")},
              [token](const Replies& r) -> rt::Ref<engine::Coroutine> {
                OpenInBrowser(WebServer() + w::kPageC + Enc(r[0]) + w::kSeparator1 + Enc(r[1]) + w::kSeparator2 +
                              token);
                return nullptr;
              });
}

void WebRequestScene::DrawButton(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y) {
  // Set 7 until the server issued a value, set 6 after; both share frame 0's region.
  ButtonIndicator::Draw(g, HasStoredValue() ? kSetStored : kSetNoValue, x, y, kButtonType, kButtonId);
}

bool WebRequestScene::OnButtonEvent(int32_t type, int32_t id, int32_t action) {
  if (type != kButtonType || id != kButtonId) return true;
  switch (action) {
    case kActionPress:
      LongPressStart = Now();
      return false;
    case kActionHold: {
      const int64_t start = LongPressStart.load();
      if (start > 0 && Now() - start > kLongPressMillis) {
        LongPressStart = 0;
        WebIdentity::SetStoredValue(rt::String::Empty());
        Say(w::kLongPressLog);
        Run(RegisterAndOpen());
        return true;
      }
      return false;
    }
    case kActionRelease:
      Run(OpenServicePage());
      return false;
    default:
      return false;
  }
}

bool WebRequestScene::OnButtonEvent(const rt::Ref<vmf::TouchRegionEvent>& e) {
  if (!e || !e->Region) return true;
  return OnButtonEvent(e->Region->Type, e->Region->Id, e->Type);
}

// ---- the menu flows

WebRequestMenuScene::WebRequestMenuScene() : GameScreenBase(SceneId) {
  Core = vmf::AppCore::get_Instance();
  LastError = rt::String::Empty();
}

bool WebRequestMenuScene::Start() {
  GameScreenBase::Start();
  return true;
}

bool WebRequestMenuScene::IsUnwindStop() {
  GameScreenBase::IsUnwindStop();
  return true;
}

namespace {

rt::Ref<WebFlow> MenuFlow(std::vector<Step> steps, WebFlow::Finish finish) {
  return rt::New<WebFlow>(std::move(steps), std::move(finish), &WebRequestMenuScene::LastError);
}

bool UsableText(const rt::String& b) { return !b.IsNull() && !b.IsEmpty() && b != rt::String(w::kCodeG); }

rt::Ref<engine::Coroutine> Kind10(const rt::String& a) {
  Step second = FormStep(WebRequestScene::GetStoredValue, w::kCodeS, "E7");
  second.when = [] { return WebRequestScene::HasStoredValue(); };
  return MenuFlow({FormStep(GameNumber, w::kCodeN, "E6"), second}, [a](const Replies& r) -> rt::Ref<engine::Coroutine> {
    OpenInBrowser(WebServer() + w::kPageD + Enc(r[0]) + w::kSeparator2 + Enc(r[1]) + w::kSeparator3 + a);
    return nullptr;
  });
}

rt::Ref<engine::Coroutine> Kind20(const rt::String& b, const rt::String& a) {
  if (!WebRequestScene::HasStoredValue()) {
    Say(w::kNoValueLog);
    return nullptr;
  }
  if (!UsableText(b)) {
    Say(w::kBadTextLog);
    return nullptr;
  }
  const rt::String cleaned = b.Replace(rt::String(w::kJoiner), rt::String::Empty());
  Step send;
  send.path = rt::String(w::kSendPath);
  send.form = [a, cleaned](const Replies& r) {
    Strings form(4);
    form[0] = r[0];
    form[1] = r[1];
    form[2] = a;
    form[3] = cleaned;
    return form;
  };
  send.code = "E10";
  return MenuFlow({FormStep(GameNumber, w::kCodeN2, "E8"), FormStep(WebRequestScene::GetStoredValue, w::kCodeS, "E9"), send},
                  [](const Replies& r) -> rt::Ref<engine::Coroutine> {
                    WebRequestMenuScene::LastReply = r[2];
                    Say(w::kReplyLog);
                    return nullptr;
                  });
}

rt::Ref<engine::Coroutine> Kind21(const rt::String& b, const rt::String& a) {
  if (!WebRequestScene::HasStoredValue()) return nullptr;
  return rt::New<WebSequence>(std::vector<WebSequence::Maker>{
      [b, a] { return UsableText(b) ? Kind20(b, a) : nullptr; },
      [b]() -> rt::Ref<engine::Coroutine> {
        if (WebRequestMenuScene::LastReply.IsEmpty()) return nullptr;
        WebRequestMenuScene::LastReply = WebRequestMenuScene::LastReply + w::kJoiner + b;
        return MenuFlow({FormStep([] { return WebRequestMenuScene::LastReply; }, w::kCodeU, "E11")},
                        [](const Replies& r) -> rt::Ref<engine::Coroutine> {
                          OpenInBrowser(WebServer() + w::kPageE + Enc(r[0]));
                          WebRequestMenuScene::LastReply = rt::String::Empty();
                          return nullptr;
                        });
      }});
}

}  // namespace

rt::Ref<engine::Coroutine> WebRequestMenuScene::Flow(int32_t kind, const rt::String& a, const rt::String& b) {
  switch (kind) {
    case 10:
      return Kind10(a);
    case 20:
      return Kind20(b, a);
    case 21:
      return Kind21(b, a);
    case 22:
      // The post is not waited for; the page flow starts beside it.
      if (WebRequestScene::HasStoredValue() && UsableText(b)) WebRequestScene::Run(Kind20(b, a));
      return Kind10(a);
    default:
      return nullptr;
  }
}

void WebRequestMenuScene::Launch(int32_t kind, const rt::String& a, const rt::String& b) {
  const rt::Ref<WebRequestMenuScene> holder = rt::New<WebRequestMenuScene>();
  (void)holder;
  WebRequestScene::Run(Flow(kind, a, b));
}

rt::Ref<engine::Coroutine> WebRequestMenuScene::OpenStoredPage() {
  Step s = FormStep(WebRequestScene::GetStoredValue, w::kCodeS, "E12");
  s.when = [] { return WebRequestScene::HasStoredValue(); };
  return MenuFlow({s}, [](const Replies& r) -> rt::Ref<engine::Coroutine> {
    OpenInBrowser(WebServer() + w::kPageF + Enc(r[0]));
    return nullptr;
  });
}

rt::Ref<engine::Coroutine> WebRequestMenuScene::Nothing() { return MenuFlow({}, nullptr); }

void WebRequestMenuScene::DrawButton(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t number,
                                     const rt::String& text, int32_t kind) {
  ArgText = text.IsNull() ? rt::String::Empty() : text;
  ArgNumber = rt::ToText(number);
  ArgKind = kind;
  ButtonIndicator::Draw(g, kSet, x, y, kButtonType, kButtonId);
}

bool WebRequestMenuScene::OnButtonEvent(int32_t type, int32_t id, int32_t action) {
  if (type != kButtonType || id != kButtonId) return true;
  if (action == WebRequestScene::kActionRelease) Launch(ArgKind, ArgNumber, ArgText);
  return false;
}

}  // namespace game
