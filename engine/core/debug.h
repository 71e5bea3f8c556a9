// The engine console: what scripts write with Debug.Log. On the desktop: the log (LogFile), each line
// marked "[console]" so that it can be told from the native log's "[native]" lines.
#pragma once

#include <functional>

#include "runtime/object.h"
#include "runtime/string.h"

namespace engine {

class Debug {
 public:
  // The object's text form; a null object prints as "Null".
  static void Log(const rt::Ref<rt::Object>& message);
  static void Log(const rt::String& message);
  // Replaces where the lines go (tests); nullptr restores standard error.
  static void SetSink(std::function<void(const rt::String&)> sink);
};

}  // namespace engine
