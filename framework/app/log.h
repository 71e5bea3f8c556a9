// The framework's log: writes only while logging is switched on, to the native log and, for an
// accompanying object, to the engine console. One listener may receive every notified message.
#pragma once

#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class LogListener {
 public:
  virtual ~LogListener() = default;
  virtual void OnLog(const rt::String& text) = 0;
};

class Log {
 public:
  // Composes the message with the object's short type name; returns the text, or the empty text.
  static rt::String Print(const rt::String& message, const rt::Ref<rt::Object>& object = nullptr);
  // Print, then hands the text to the listener (also while logging is off).
  static rt::String PrintAndNotify(const rt::String& message, const rt::Ref<rt::Object>& object = nullptr);
  // The object's text to the engine console; always returns the empty text.
  static rt::String PrintObject(const rt::Ref<rt::Object>& object);

  static rt::String Compose(const rt::String& message, const rt::Ref<rt::Object>& object);
  static rt::String ShortTypeName(const rt::Ref<rt::Object>& object);
  static void SetListener(LogListener* listener);
};

}  // namespace vmf
