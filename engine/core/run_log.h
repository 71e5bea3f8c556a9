// What a host did that a test or a scripted run wants to see afterwards: screenshots taken or
// requested, URLs opened headless, message boxes answered. Lines are also echoed to standard
// output when echo is on.
#pragma once

#include <string>
#include <vector>

namespace engine {

class RunLog {
 public:
  static void Add(const std::string& line);
  static std::vector<std::string> Lines();
  static void Clear();
  static void SetEcho(bool on);
};

}  // namespace engine
