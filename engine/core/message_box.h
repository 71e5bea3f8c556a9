// The native message box for the rare blocking alert. The window host shows a system dialog;
// headless, answers come from the run's script (or the first button's result when it has none),
// and each box is written to the run log. A window host also says that its dialogs belong inside
// its window: the platform layer then draws them over the frame and its caller polls the answer,
// so the frames go on while the player decides.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/string.h"

namespace engine {

struct MessageBoxButton {
  rt::String label;
  int32_t result = 0;
};

class MessageBox {
 public:
  // Blocks until answered; returns the pressed button's result, or -1 when there are no buttons
  // or the box could not be shown.
  static int32_t Show(const rt::String& title, const rt::String& message, const std::vector<MessageBoxButton>& buttons);
  using Handler = std::function<int32_t(const rt::String& title, const rt::String& message,
                                        const std::vector<MessageBoxButton>& buttons)>;
  static void SetHandler(Handler handler);  // null restores the scripted default
  // Answers for the scripted default, used in order.
  static void QueueAnswer(int32_t result);
  static void ClearAnswers();
  // Whether dialogs are drawn inside the host's window and answered later (the window host sets it
  // while it runs); false headless, where the box answers at once.
  static void SetInWindow(bool on);
  static bool InWindow();
  // The answer of a dialog drawn in the window, for the run log like every box's.
  static void LogAnswer(const rt::String& title, const rt::String& message, int32_t result);
};

}  // namespace engine
