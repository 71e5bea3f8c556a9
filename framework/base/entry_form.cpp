/*
 * A form is filled through Append, then shown either through the polled panel or through a
 * blocking query. The polled way makes the form Current and needs Poll to be called until it
 * returns true; both ways end in Deliver, which stores the text and calls OnCommand.
 */
#include "framework/base/entry_form.h"

#include "framework/base/app_link.h"
#include "framework/base/string_util.h"
#include "framework/platform/platform_bridge.h"
#include "framework/text/language.h"
#include "runtime/number.h"

namespace vmf {

namespace {
// Main thread only.
rt::Ref<EntryForm> g_current;
}  // namespace

EntryLabel::EntryLabel() : text(rt::String::Empty()) {}
EntryLabel::EntryLabel(const rt::String& t) : text(Language::Translate(t, 1)) {}

// A null initial text stays null and skips the replacement.
EntryField::EntryField(const rt::String& initialText, int32_t fieldSize)
    : text(initialText.IsNull() ? initialText
                                : StringUtil::ReplaceAll(initialText, kStrippedText, rt::String::Empty())),
      size(fieldSize) {}

EntryCommand::EntryCommand(const rt::String& labelText)
    : label(Language::ApplyPackText(Language::Translate(labelText, 1))) {}

rt::Ref<EntryForm> EntryForm::get_Current() { return g_current; }
void EntryForm::SetCurrent(const rt::Ref<EntryForm>& form) { g_current = form; }

void EntryForm::Append(const rt::Ref<rt::Object>& item) {
  if (auto l = item.As<EntryLabel>()) {
    label = l;
  } else if (auto f = item.As<EntryField>()) {
    field = f;
  } else if (auto c = item.As<EntryCommand>()) {
    if (!firstCommand)
      firstCommand = c;
    else
      secondCommand = c;
  }
}

void EntryForm::ShowWith(int32_t maxLength) {
  // The form must be owned by a shared reference for shared_from_this to work. All four slots must
  // be filled, since each is dereferenced below.
  SetCurrent(std::static_pointer_cast<EntryForm>(shared_from_this()));
  state = 2;
  PlatformBridge::ShowTextPanel(label->text, field->text, field->mode, firstCommand->label, secondCommand->label,
                                maxLength);
}

void EntryForm::ShowDefault() { ShowWith(field->maxLength); }
void EntryForm::Show(int32_t maxLength) { ShowWith(maxLength); }

bool EntryForm::Poll() {
  if (app_link::OffDevice()) {
    // Off the device the answer is held back for a pass: state goes from 2 to 1 and returns false,
    // then reaches 0 and lets the next check run.
    --state;
    if (state > 0) return false;
  }
  if (!PlatformBridge::IsTextPanelDone()) return false;
  // Cleared before delivery, so that OnCommand can show another form without its Current being
  // wiped afterwards.
  SetCurrent(nullptr);
  Deliver(PlatformBridge::GetTextPanelResult());
  return true;
}

void EntryForm::ShowBlocking() {
  app_link::Print(kBlockingLogText);
  app_link::Print(kBlockingWaitText);
  auto result = PlatformBridge::QueryTextPanel(label->text, field->text);
  app_link::Print(rt::String(kBlockingResultText) + rt::ToText(result.Length()));
  Deliver(result);
}

void EntryForm::Deliver(const rt::Array<rt::String>& result) {
  // The text is stored before OnCommand runs, so a handler reads the new entry. A null first
  // element selects the second command.
  field->text = result[1];
  auto chosen = result[0].IsNull() ? secondCommand : firstCommand;
  OnCommand(chosen, 1, 0);
}

void EntryForm::OnCommand(const rt::Ref<EntryCommand>& /*command*/, int32_t /*kind*/, int32_t /*extra*/) {}

bool EntryForm::IsHalfWidth(char16_t c) { return (c >= 32 && c <= 126) || (c >= 0xFF61 && c <= 0xFF9F); }

int32_t EntryForm::DisplayWidth(const rt::String& text) {
  int32_t n = 0;
  // Counts UTF-16 units: "A" followed by one full-width kana gives 1 + 2 = 3, and a surrogate pair
  // counts 4.
  for (int32_t i = 0; i < text.Length(); ++i) n += IsHalfWidth(text[i]) ? 1 : 2;
  return n;
}

}  // namespace vmf
