#include "framework/platform/text_input_dialog.h"

#include <memory>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/text_entry_dialog.h"
#include "framework/text/language.h"
#include "runtime/clock.h"
#include "runtime/throw.h"

namespace vmf {

namespace {

// Main thread only.
rt::Ref<TextInputDialog> g_current;

rt::String Tr(const rt::String& text) { return Language::Translate(text, true); }

// Once per core: a test or a restarted host brings a new one.
void HookFrameEvent(const rt::Ref<AppCore>& core) {
  static std::weak_ptr<rt::Object> hooked;
  if (hooked.lock().get() == core.Get()) return;
  hooked = core->shared_from_this();
  core->add_EventHandler(FrameEventHandler([](const rt::Ref<rt::Object>&, const rt::Ref<rt::Object>&) {
    TextInputDialog::Poll();
  }));
}

}  // namespace

TextInputDialog::TextInputDialog() = default;

TextInputDialog::TextInputDialog(const rt::String& title, const rt::String& defaultText, int32_t maxLength,
                                 int32_t mode, const rt::String& subtitle)
    : title_(title), defaultText_(defaultText), maxLength_(maxLength), mode_(mode) {
  if (!subtitle.IsNull()) subtitle_ = subtitle;
}

void TextInputDialog::Show(const rt::Ref<DeviceScreen>& owner, const TextInputCallback& callback) {
  if (!owner) rt::ThrowNullReference();
  const rt::Ref<AppCore> core = AppCore::get_Instance();
  if (!core) rt::ThrowNullReference();
  callback_ = callback;
  result_ = nullptr;
  done_.store(false, std::memory_order_release);
  // The core draws its own entry only with the in-app switch on, as the desktop has no panel.
  Config::InAppTextEntry = true;
  core->OpenTextEntry(Tr(title_), defaultText_, nullptr, Tr(GuiDialog::kOkLabel), Tr(GuiDialog::kCancelLabel));
  g_current = std::static_pointer_cast<TextInputDialog>(shared_from_this());
  HookFrameEvent(core);
}

rt::String TextInputDialog::ShowModal(const rt::Ref<DeviceScreen>& owner) {
  if (!owner) rt::ThrowNullReference();
  const rt::Ref<AppCore> core = AppCore::get_Instance();
  if (!core) rt::ThrowNullReference();
  if (core->IsMainThread()) rt::ThrowInvalidOperation("text input: the main thread cannot wait for its own entry");
  core->RunOnMainThread([this, owner] { Show(owner, callback_); }, true);
  while (!get_Done()) rt::SleepMillis(1);
  return result_;
}

void TextInputDialog::Poll() {
  const rt::Ref<TextInputDialog> dialog = g_current;
  if (!dialog) return;
  const rt::Ref<AppCore> core = AppCore::get_Instance();
  if (!core) return;
  GuiDialog& entry = core->get_GuiDialog();
  if (entry.get_Mode() == 1) return;
  // Closed, or replaced by a choice dialog, which the entry never comes back from.
  g_current = nullptr;
  dialog->Take(entry.get_Mode() == 0 && entry.get_TextEntryState() == 1, entry.get_TextEntryTarget());
}

rt::Ref<TextInputDialog> TextInputDialog::get_Current() { return g_current; }

void TextInputDialog::Take(bool ok, const rt::String& text) {
  result_ = ok ? Fit(text.IsNull() ? rt::String::Empty() : text, maxLength_) : rt::String();
  const TextInputCallback callback = callback_;
  done_.store(true, std::memory_order_release);
  if (callback) callback(result_);
}

rt::String TextInputDialog::Fit(const rt::String& text, int32_t maxLength) {
  if (text.IsNull() || maxLength <= 0) return text;
  const auto v = text.View();
  size_t end = 0;
  for (int32_t count = 0; end < v.size() && count < maxLength; ++count) {
    const bool pair = end + 1 < v.size() && v[end] >= 0xD800 && v[end] <= 0xDBFF && v[end + 1] >= 0xDC00 &&
                      v[end + 1] <= 0xDFFF;
    end += pair ? 2 : 1;
  }
  return end == v.size() ? text : rt::String(v.substr(0, end));
}

}  // namespace vmf
