/*
 * Setup builds the form and records the text the field starts with, Show saves and blanks the
 * owner's soft keys and opens the panel, and later polls lead to CommandAction. That method cleans
 * the answer, publishes it through the done flag, runs the callback and gives the owner its keys
 * back. Setup has to come before Show, since the form's parts and the length limit come from it. A
 * null result means cancelled, while an empty string is a real answer.
 */
#include "framework/platform/text_input_dialog.h"

#include <memory>

#include "framework/app/app_core.h"
#include "framework/app/text_entry_dialog.h"
#include "framework/draw/text_style.h"
#include "framework/input/device_screen.h"
#include "framework/text/language.h"
#include "runtime/clock.h"
#include "runtime/throw.h"

namespace vmf {

namespace {

// Once per core: a test or a restarted host brings a new one.
void HookFrameEvent(const rt::Ref<AppCore>& core) {
  // Weak, so the hook does not keep a core alive. Once that core is gone the lock yields null, and
  // a new core is hooked even if it has the same address.
  static std::weak_ptr<rt::Object> hooked;
  if (!core || hooked.lock().get() == core.Get()) return;
  hooked = core->shared_from_this();
  // Captures no dialog: the handler stays on the core, and Poll looks up whichever dialog is open.
  core->add_EventHandler(FrameEventHandler([](const rt::Ref<rt::Object>&, const rt::Ref<rt::Object>&) {
    TextInputDialog::Poll();
  }));
}

// 0x3000 is the full-width ideographic space, which trimming treats like a plain one.
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x3000; }

// Drops the mark wherever it stands, while CommandAction strips it only from the end.
std::u16string WithoutEndMarks(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text)
    if (c != TextInputDialog::kEndMark) out.push_back(c);
  return out;
}

}  // namespace

TextInputDialog::TextInputDialog() = default;

TextInputDialog::TextInputDialog(const rt::String& title, const rt::String& defaultText, int32_t maxLength,
                                 int32_t mode, const rt::String& subtitle) {
  Setup(title, defaultText, maxLength, mode, subtitle);
}

int32_t TextInputDialog::MeasureWidth(const rt::String& text) {
  auto style = rt::New<TextStyle>();
  const int32_t width = style->StringWidth(text);
  style->ResetOnMainThread();
  return width;
}

void TextInputDialog::Setup(const rt::String& title, const rt::String& defaultText, int32_t maxLength,
                            int32_t mode, const rt::String& subtitle) {
  title_ = title.IsNull() ? rt::String::Empty() : title;
  defaultText_ = defaultText.IsNull() ? rt::String::Empty() : defaultText;
  maxLength_ = maxLength;
  mode_ = mode;
  if (!subtitle.IsNull()) subtitle_ = subtitle;
  // Other modes force both flags, overriding earlier setter calls; mode 2 leaves them as they are.
  if (mode != 2) {
    keepEndMark_ = false;
    trim_ = true;
  }
  std::u16string sample;
  // For a maximum of 5 this measures "MMMMM". Zero or less leaves the sample empty.
  for (int32_t i = 0; i < maxLength; ++i) sample += rt::String(kSampleCharacter).View();
  widthLimit_ = MeasureWidth(rt::String(sample));
  rt::String fitted = defaultText_;
  if (!Language::IsPrimary()) {
    const auto v = defaultText_.View();
    size_t end = 0;
    // Measures ever longer prefixes and keeps the last one within the limit. A surrogate pair is
    // taken as one step, so the cut never splits a character.
    while (end < v.size()) {
      const bool pair = end + 1 < v.size() && v[end] >= 0xD800 && v[end] <= 0xDBFF && v[end + 1] >= 0xDC00 &&
                        v[end + 1] <= 0xDFFF;
      const size_t next = end + (pair ? 2 : 1);
      if (MeasureWidth(rt::String(v.substr(0, next))) > widthLimit_) break;
      end = next;
    }
    fitted = rt::String(v.substr(0, end));
  }
  auto label = rt::New<EntryLabel>(title_);
  auto entry = rt::New<EntryField>(rt::String(WithoutEndMarks(fitted.View())), maxLength);
  entry->SetMode(mode);
  entry->SetMaxLength(maxLength);
  okCommand_ = rt::New<EntryCommand>(GuiDialog::kOkLabel);
  backCommand_ = rt::New<EntryCommand>(GuiDialog::kCancelLabel);
  // Read back from the field after its mode and length are set, as CommandAction compares the
  // answer with this text.
  initialText_ = entry->text;
  Append(label);
  Append(entry);
  Append(okCommand_);
  Append(backCommand_);
}

void TextInputDialog::Show(const rt::Ref<DeviceScreen>& owner, const TextInputCallback& callback) {
  // Checked first, so a missing owner leaves the dialog's state untouched.
  if (!owner) rt::ThrowNullReference();
  owner_ = owner;
  // The keys must be read before the next call blanks them; CommandAction restores from these
  // copies.
  for (int32_t i = 0; i < 4; ++i) savedKeys_[i] = owner->GetSoftKey(i);
  owner->SetSoftKeys(rt::String::Empty(), rt::String::Empty(), nullptr, nullptr);
  owner->CommitSoftKeys();
  done_.store(false, std::memory_order_release);
  callback_ = callback;
  result_ = nullptr;
  EntryForm::Show(maxLength_);
  HookFrameEvent(AppCore::get_Instance());
}

rt::String TextInputDialog::ShowModal(const rt::Ref<DeviceScreen>& owner) {
  owner_ = owner;
  done_.store(false, std::memory_order_release);
  while (!get_Done()) {
    ShowBlocking();
    // Yields between attempts, so an unanswered query does not spin.
    if (!get_Done()) rt::SleepMillis(1);
  }
  return result_;
}

void TextInputDialog::CommandAction(const rt::Ref<EntryCommand>& command, int32_t kind) {
  // Only kind 1 settles the dialog; another kind before the answer opens the panel again.
  if (kind != 1 && !get_Done()) {
    Reshow();
    return;
  }
  if (kind == 1) {
    if (command && command.Get() == okCommand_.Get()) {
      std::u16string text(field && !field->text.IsNull() ? field->text.View() : std::u16string_view());
      // The panel ends every answer with the mark; the comparison and the clean-up are of the text.
      while (!text.empty() && text.back() == kEndMark) text.pop_back();
      // The answer is a single line, so "a\nb" becomes "a b".
      for (char16_t& c : text)
        if (c == u'\n') c = u' ';
      if (trim_) {
        size_t b = 0, e = text.size();
        while (b < e && IsSpace(text[b])) ++b;
        while (e > b && IsSpace(text[e - 1])) --e;
        text = text.substr(b, e - b);
      }
      // An unchanged field returns the whole default text, not the part that fitted. If "ABCDEFGH"
      // was cut to "ABCDE" and confirmed as it stands, the result is "ABCDEFGH".
      if (rt::String(text) == initialText_) {
        result_ = defaultText_;
      } else {
        // With the keep flag on, "Bob" is returned with one mark at its end, however many the
        // panel sent; with it off, the mark is taken away again.
        text.push_back(kEndMark);
        if (!keepEndMark_)
          while (!text.empty() && text.back() == kEndMark) text.pop_back();
        result_ = rt::String(text);
      }
    } else {
      result_ = nullptr;
    }
    // Stored after the result with release order, so a thread that sees get_Done true also sees
    // the finished result.
    done_.store(true, std::memory_order_release);
  }
  if (callback_) callback_(result_);
  // The last two keys are passed as objects; a null string has to stay null and not become a boxed
  // value.
  auto box = [](const rt::String& s) { return s.IsNull() ? nullptr : rt::BoxValue(s); };
  if (owner_) owner_->SetSoftKeys(savedKeys_[0], savedKeys_[1], box(savedKeys_[2]), box(savedKeys_[3]));
}

void TextInputDialog::Poll() {
  if (get_Current()) EntryForm::get_Current()->Poll();
}

rt::Ref<TextInputDialog> TextInputDialog::get_Current() {
  return EntryForm::get_Current().As<TextInputDialog>();
}

rt::String TextInputDialog::Fit(const rt::String& text, int32_t maxLength) {
  // A limit of zero or less means no cut, not an empty text.
  if (text.IsNull() || maxLength <= 0) return text;
  const auto v = text.View();
  size_t end = 0;
  // Counts characters while end counts UTF-16 units: for "a", a surrogate pair and "b" with a
  // limit of 2, end goes 1, then 3, and "b" is dropped. A lone surrogate counts as one character.
  for (int32_t count = 0; end < v.size() && count < maxLength; ++count) {
    const bool pair = end + 1 < v.size() && v[end] >= 0xD800 && v[end] <= 0xDBFF && v[end + 1] >= 0xDC00 &&
                      v[end + 1] <= 0xDFFF;
    end += pair ? 2 : 1;
  }
  return end == v.size() ? text : rt::String(v.substr(0, end));
}

}  // namespace vmf
