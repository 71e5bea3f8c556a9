// Opening a URL with the desktop's handler. The URL is passed to xdg-open as one argument of a
// process started without a shell, so nothing in it is interpreted as a command. A host (the
// headless one, tests) may install its own handler instead.
#pragma once

#include <functional>
#include <string>

#include "runtime/string.h"

namespace engine {

class UrlOpener {
 public:
  // Only web and mail addresses (http, https, mailto), the share scheme line, and the absolute
  // path of an existing folder (shown in the file manager) are handed on: any other scheme could
  // start whatever program the desktop has registered for it. False, with a log line, for the
  // rest, for an empty URL, one starting with '-' (it would read as an option) or one holding a
  // control character; false too when the handler could not be started.
  static bool Open(const rt::String& url);
  using Handler = std::function<bool(const std::string& url)>;
  static void SetHandler(Handler handler);  // null restores xdg-open
  static bool IsAcceptable(const std::string& url);
  // Starts `program` with the URL as its only argument and reaps it in the background.
  static bool Spawn(const std::string& program, const std::string& url);
};

}  // namespace engine
