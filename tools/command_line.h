// The command line every program of the project keeps: --help prints the usage on standard output
// and exits 0; a command line the program cannot take prints the usage on standard error and
// exits 2; a failure is one line on standard error and exit 1. Header only, so the generators
// that link none of the project's libraries use it too.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

namespace vmf_cli {

inline constexpr int kFailed = 1;
inline constexpr int kBadCommandLine = 2;

// True when an argument is --help.
inline bool AsksForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0) return true;
  return false;
}

inline int Help(const std::string& usage) {
  std::fputs(usage.c_str(), stdout);
  return 0;
}

inline int UsageError(const std::string& usage) {
  std::fputs(usage.c_str(), stderr);
  return kBadCommandLine;
}

}  // namespace vmf_cli
