// A fresh folder of the test's own under the system's temporary folder, removed at the end.
// The name carries the process id and a counter: ctest runs many test processes at once.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "runtime/string.h"

namespace vmf_test {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "vmf_test") {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            (prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  rt::String Text() const { return rt::String::FromUtf8(path_.string()); }

 private:
  std::filesystem::path path_;
};

}  // namespace vmf_test
