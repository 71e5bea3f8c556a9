// Messages sent to a game object by name from outside the frame (native code, other threads):
// queued under a lock and delivered on the main thread at the start of the next frame, with the
// text as the one argument.
#pragma once

#include "runtime/string.h"

namespace engine {

class MessageQueue {
 public:
  static void Post(const rt::String& objectName, const rt::String& method, const rt::String& text);
  // Delivers what was posted; a message to an object that does not exist, or that no component
  // receives, is logged and dropped. Returns how many were delivered.
  static int32_t DeliverPending();
  static void Clear();
};

}  // namespace engine
