// A fresh folder under /tmp for a fuzz target's files, removed when the run ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace vmf_fuzz {

inline std::string MakeScratchFolder(const std::string& name) {
  std::string pattern = "/tmp/vmf_" + name + "_fuzz_XXXXXX";
  if (!::mkdtemp(pattern.data())) std::abort();
  static std::string folder;
  folder = pattern;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  });
  return pattern;
}

}  // namespace vmf_fuzz
