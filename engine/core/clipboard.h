// The system clipboard's text. A window host hands it to the desktop; without one (headless runs,
// tests) the text is kept and each one set is written to the run log as "clipboard <text>".
#pragma once

#include <functional>
#include <string>

namespace engine {

class Clipboard {
 public:
  static void SetText(const std::string& text);  // UTF-8
  static std::string GetText();
  // The window host's sink; null goes back to recording.
  static void SetHandler(std::function<void(const std::string&)> handler);
};

}  // namespace engine
