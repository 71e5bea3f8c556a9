#include "framework/app/message_dialog.h"

#include "engine/core/application.h"
#include "engine/core/message_box.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/dialog_scene.h"
#include "framework/app/message_dialog_texts.h"
#include "framework/base/string_util.h"
#include "framework/input/device_screen.h"
#include "framework/platform/platform_bridge.h"
#include "framework/text/language.h"

namespace vmf {

namespace {

// The engine's opener, on the main thread (the device screen has no link opener of its own).
void OpenLink(const rt::String& url) {
  auto core = AppCore::get_Instance();
  if (core && !core->IsMainThread())
    core->RunOnMainThread([url] { engine::Application::OpenURL(url); }, true);
  else
    engine::Application::OpenURL(url);
}

// Touches and keys held when the alert came up must not carry on past it.
void ResetInput() { DeviceScreen::get_Instance()->PostResetSync(); }

}  // namespace

MessageDialog::MessageDialog(int32_t type, const rt::String& titleKey)
    : style_(rt::New<TextStyle>()), title_(Language::Translate(titleKey, 1)), type_(type) {}

rt::String MessageDialog::SetText(const rt::String& text) {
  rt::Array<rt::String> parts = StringUtil::Split(text, dialog_texts::kLinkSeparator);
  message_ = Language::Translate(parts[0], 1);
  message_ = StringUtil::ReplaceAll(message_, dialog_texts::kLineMarker, dialog_texts::kLineBreak);
  url_ = parts.Length() >= 2 ? parts[1] : rt::String();
  return message_;
}

rt::String MessageDialog::SetPlainText(const rt::String& text) {
  message_ = text.IsNull() ? rt::String::Empty() : text;
  url_ = nullptr;
  return message_;
}

rt::String MessageDialog::JoinedLabels() const {
  if (buttons_.IsNull()) return nullptr;
  return rt::String::Join(dialog_texts::kLabelSeparator, buttons_);
}

void MessageDialog::OpenLinkFor(int32_t result) const {
  if (!url_.IsNull() && (result == kYes || result == kOk)) OpenLink(url_);
}

int32_t MessageDialog::Show(DialogResultHandler later) {
  if (Config::InGameDialogs) {
    handler_ = nullptr;
    ShowInGame();
    return kPending;
  }
  auto core = AppCore::get_Instance();
  const bool mainThread = !core || core->IsMainThread();
  // A question whose caller on the main thread reads the answer at once cannot wait for the
  // frames: it keeps the system's modal box.
  const bool inWindow = engine::MessageBox::InWindow();
  if (inWindow && mainThread && !later && type_ >= 3) engine::MessageBox::SetInWindow(false);
  const int32_t result = PlatformBridge::ShowNativeAlert(type_, title_, message_, JoinedLabels());
  engine::MessageBox::SetInWindow(inWindow);
  if (result == kPending && PlatformBridge::IsNativeAlertOpen() && mainThread) {
    // Open over the game: the scene stack polls it, and the answer goes to `later`.
    handler_ = std::move(later);
    native_ = true;
    result_ = kPending;
    current_ = rt::Ref<MessageDialog>(std::static_pointer_cast<MessageDialog>(shared_from_this()));
    return kPending;
  }
  OpenLinkFor(result);
  ResetInput();
  return result;
}

void MessageDialog::ShowInGame() {
  const rt::String labels = JoinedLabels();
  current_ = rt::Ref<MessageDialog>(std::static_pointer_cast<MessageDialog>(shared_from_this()));
  result_ = kPending;
  DialogScene::Show(type_, title_, message_, labels);
}

int32_t MessageDialog::ShowAsync(DialogResultHandler handler) {
  handler_ = std::move(handler);
  ShowInGame();
  return kPending;
}

bool MessageDialog::Poll() {
  if (native_) {
    const int32_t result = PlatformBridge::NativeAlertResult();
    if (result == kPending) return false;
    result_ = result;
    ResetInput();
  } else {
    if (!DialogScene::IsTopOther()) return false;
    result_ = DialogScene::get_Result();
  }
  current_ = nullptr;
  if (handler_) handler_(result_);
  OpenLinkFor(result_);
  return true;
}

}  // namespace vmf
