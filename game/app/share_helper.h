// The game's share sheet: a title and a text handed to the platform's share sheet, directly on
// the main thread or, from a worker, through the main thread's queue.
#pragma once

#include "runtime/string.h"

namespace game {

class ShareHelper {
 public:
  // Main thread.
  static void ShareText(const rt::String& title, const rt::String& text);
  // Any thread: runs ShareText on the main thread and returns once it ran.
  static bool RunOnMainThread(const rt::String& title, const rt::String& text);
};

}  // namespace game
