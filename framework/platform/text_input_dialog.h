// The platform's text-input dialog: one line of text asked through the plugin's text panel, as a
// form of the entry-form layer. It adds the title and default text, a maximum length and input
// mode, the fitting of a default text too wide for a language other than the primary one, the
// clean-up of the answer, and the hiding and restoring of the owner's soft keys. The answer arrives
// through the form poll of the scene loop (or of the core's frame event), on the main thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/base/entry_form.h"
#include "runtime/delegate.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class DeviceScreen;

// Receives the entered text; null when the entry was cancelled.
using TextInputCallback = rt::Delegate<void(const rt::String&)>;

class TextInputDialog : public EntryForm {
  RT_CLASS("vmf.TextInputDialog")

 public:
  static constexpr int32_t kDefaultMode = 2;
  static constexpr char16_t kEndMark = u'\b';
  static constexpr const char* kDefaultSubtitle = "";
  // The width limit is that of maximum-length copies of this character.
  static constexpr const char* kSampleCharacter = "M";

  TextInputDialog();
  // Title and default text, the most characters the panel accepts, the input mode and a subtitle
  // (null keeps the default one).
  TextInputDialog(const rt::String& title, const rt::String& defaultText, int32_t maxLength, int32_t mode,
                  const rt::String& subtitle);
  ~TextInputDialog() override = default;

  void Setup(const rt::String& title, const rt::String& defaultText, int32_t maxLength, int32_t mode,
             const rt::String& subtitle);

  // Blanks the owner's soft keys and opens the panel; returns at once, the callback runs on the
  // main thread once the panel has closed. No owner is the null-access failure.
  virtual void Show(const rt::Ref<DeviceScreen>& owner, const TextInputCallback& callback);
  // Waits for the answer through the blocking text query, which this platform does not have: its
  // failure reaches the caller.
  virtual rt::String ShowModal(const rt::Ref<DeviceScreen>& owner);
  // Opens the panel again.
  void Reshow() { EntryForm::Show(maxLength_); }

  void OnCommand(const rt::Ref<EntryCommand>& command, int32_t kind, int32_t extra) override {
    CommandAction(command, kind);
  }
  void CommandAction(const rt::Ref<EntryCommand>& command, int32_t kind);

  void SetSubtitle(const rt::String& subtitle) { subtitle_ = subtitle; }
  void SetKeepEndMark(bool on) { keepEndMark_ = on; }
  void SetTrim(bool on) { trim_ = on; }
  // Width in the framework's text-measure units, with a fresh default text style.
  static int32_t MeasureWidth(const rt::String& text);

  // Polls the open form once when it is a text-input dialog (the core's frame event calls it; the
  // scene loop polls the form itself, and a second poll of a closed form does nothing).
  static void Poll();
  // The dialog whose panel is open; null when none is.
  static rt::Ref<TextInputDialog> get_Current();

  // The text cut to at most maxLength characters (a surrogate pair is one character).
  static rt::String Fit(const rt::String& text, int32_t maxLength);

  const rt::String& get_Title() const { return title_; }
  const rt::String& get_DefaultText() const { return defaultText_; }
  const rt::String& get_InitialText() const { return initialText_; }
  const rt::String& get_Subtitle() const { return subtitle_; }
  int32_t get_MaxLength() const { return maxLength_; }
  int32_t get_WidthLimit() const { return widthLimit_; }
  int32_t get_Mode() const { return mode_; }
  bool get_KeepEndMark() const { return keepEndMark_; }
  bool get_Trim() const { return trim_; }
  bool get_Done() const { return done_.load(std::memory_order_acquire); }
  const rt::String& get_Result() const { return result_; }
  rt::Ref<EntryCommand> get_OkCommand() const { return okCommand_; }
  rt::Ref<EntryCommand> get_BackCommand() const { return backCommand_; }

 private:
  rt::String title_ = rt::String::Empty();
  rt::String defaultText_ = rt::String::Empty();
  rt::String initialText_ = rt::String::Empty();
  rt::String subtitle_ = rt::String(kDefaultSubtitle);
  rt::Ref<EntryCommand> okCommand_, backCommand_;
  rt::Ref<DeviceScreen> owner_;
  int32_t maxLength_ = 0;
  int32_t widthLimit_ = 0;
  bool keepEndMark_ = true;
  bool trim_ = false;
  int32_t mode_ = kDefaultMode;
  std::atomic<bool> done_{false};
  rt::String result_;
  rt::String savedKeys_[4];
  TextInputCallback callback_;
};

}  // namespace vmf
