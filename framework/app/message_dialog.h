// Stand-in until the message dialog lands: the exit confirmation's calls. Tests and harnesses
// give the native answer and resolve the in-game dialog.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class MessageDialog : public rt::Object {
  RT_CLASS("vmf.MessageDialog")

 public:
  MessageDialog(int32_t type, rt::String title) : Type(type), Title(std::move(title)) {}

  void SetText(const rt::String& text) { Text = text; }
  // The pressed button's result: 1 OK, 4 affirmative, 8 negative.
  int32_t Show();
  // Shows the dialog in-game; the callback gets the result later. Returns -1.
  int32_t ShowAsync(std::function<void(int32_t)> callback);
  static rt::Ref<MessageDialog> get_Current() { return current_; }
  // When the in-game dialog has a result: clears the current dialog and calls its callback.
  void Poll();

  // Stand-in controls.
  static inline int32_t NativeAnswer = 8;
  static inline int32_t PendingInGameResult = -1;
  static inline std::function<void(const MessageDialog&)> OnShown;
  static void ResetForTests() {
    current_ = nullptr;
    PendingInGameResult = -1;
    NativeAnswer = 8;
    OnShown = nullptr;
  }

  int32_t Type;
  rt::String Title;
  rt::String Text;

 private:
  std::function<void(int32_t)> callback_;
  static inline rt::Ref<MessageDialog> current_;
};

}  // namespace vmf
