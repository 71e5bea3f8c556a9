// Stand-in of the platform's text-input dialog until the native text panel lands: Show opens the
// application core's in-app text entry (the one the desktop draws with the engine's GUI) and, once
// the entry is closed, hands the callback the answer cut to the maximum length, or null after a
// cancel. The mode and the subtitle are kept for the native panel; nothing here reads them.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/delegate.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class DeviceScreen;

// Receives the entered text; null when the entry was cancelled.
using TextInputCallback = rt::Delegate<void(const rt::String&)>;

class TextInputDialog : public rt::Object {
  RT_CLASS("vmf.TextInputDialog")

 public:
  static constexpr int32_t kDefaultMode = 2;

  TextInputDialog();
  // Title and default text, the most characters the answer keeps (0 or less: no limit), the
  // input mode and a subtitle (null keeps none).
  TextInputDialog(const rt::String& title, const rt::String& defaultText, int32_t maxLength, int32_t mode,
                  const rt::String& subtitle);
  ~TextInputDialog() override = default;

  // Opens the entry over the owner's screen and returns at once; the callback runs on the main
  // thread in a later frame. No owner is the null-access failure; so is a run without a core.
  virtual void Show(const rt::Ref<DeviceScreen>& owner, const TextInputCallback& callback);
  // From a worker: opens the entry on the main thread and waits for the answer, polling every
  // millisecond. The main thread would wait for itself: the invalid-operation failure there.
  virtual rt::String ShowModal(const rt::Ref<DeviceScreen>& owner);

  // One look at the open entry; once the core's entry has closed, the dialog that opened it takes
  // the answer and calls its callback. The core's frame event calls it every frame.
  static void Poll();
  // The dialog whose entry is open; null when none is.
  static rt::Ref<TextInputDialog> get_Current();

  // The text cut to at most maxLength characters (a surrogate pair is one character).
  static rt::String Fit(const rt::String& text, int32_t maxLength);

  const rt::String& get_Title() const { return title_; }
  const rt::String& get_DefaultText() const { return defaultText_; }
  const rt::String& get_Subtitle() const { return subtitle_; }
  int32_t get_MaxLength() const { return maxLength_; }
  int32_t get_Mode() const { return mode_; }
  bool get_Done() const { return done_.load(std::memory_order_acquire); }
  const rt::String& get_Result() const { return result_; }

 private:
  void Take(bool ok, const rt::String& text);

  rt::String title_ = rt::String::Empty();
  rt::String defaultText_ = rt::String::Empty();
  rt::String subtitle_ = rt::String::Empty();
  int32_t maxLength_ = 0;
  int32_t mode_ = kDefaultMode;
  std::atomic<bool> done_{false};
  rt::String result_;
  TextInputCallback callback_;
};

}  // namespace vmf
