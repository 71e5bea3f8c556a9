#include "framework/app/message_dialog.h"

namespace vmf {

int32_t MessageDialog::Show() {
  if (OnShown) OnShown(*this);
  return NativeAnswer;
}

int32_t MessageDialog::ShowAsync(std::function<void(int32_t)> callback) {
  callback_ = std::move(callback);
  current_ = std::static_pointer_cast<MessageDialog>(shared_from_this());
  PendingInGameResult = -1;
  if (OnShown) OnShown(*this);
  return -1;
}

void MessageDialog::Poll() {
  if (PendingInGameResult == -1) return;
  const int32_t result = PendingInGameResult;
  PendingInGameResult = -1;
  if (current_.Get() == this) current_ = nullptr;
  if (callback_) callback_(result);
}

}  // namespace vmf
