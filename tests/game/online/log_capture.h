// The run's log lines for a test: a log file in a temporary folder, read back whole.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log_file.h"
#include "tests/support/temp_folder.h"

namespace game_test {

class LogCapture {
 public:
  LogCapture() {
    std::string error;
    engine::LogFile::Open(folder_.path().string(), "run", 1, error);
  }
  ~LogCapture() { engine::LogFile::Close(); }
  std::string Text() const {
    std::ifstream in(engine::LogFile::Path());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  size_t Count(const std::string& part) const {
    const std::string text = Text();
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

 private:
  vmf_test::TempFolder folder_{"vmf_log_capture"};
};

}  // namespace game_test
