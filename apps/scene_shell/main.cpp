/*
 * Reads a whole script file into memory, then runs it through shell::RunScript. Script output goes
 * to stdout and diagnostics to stderr. Exit status is 0 on success, 1 when the script fails and 2
 * when reading throws rt::Exception.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "apps/scene_shell/run_script.h"
#include "engine/core/files.h"
#include "runtime/exceptions.h"
#include "tools/command_line.h"

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: scene_shell_demo --headless --script FILE\n";
  if (vmf_cli::AsksForHelp(argc, argv)) return vmf_cli::Help(kUsage);
  const char* script = nullptr;
  bool headless = false;
  // A trailing --script without a value falls through to the usage error; if repeated, the last
  // one wins.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0)
      headless = true;
    else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc)
      script = argv[++i];
    else
      return vmf_cli::UsageError(kUsage);
  }
  if (!script) return vmf_cli::UsageError(kUsage);
  // The flag affects only this notice; the run is the same either way.
  if (!headless) std::fprintf(stderr, "no window mode: running headless\n");
  std::string text;
  try {
    const rt::ByteArray bytes = engine::Files::ReadNamedFile(script);
    text.assign(bytes.begin(), bytes.end());
  } catch (const rt::Exception& e) {
    std::fprintf(stderr, "cannot read %s: %s\n", script, e.Message().ToUtf8().c_str());
    return 2;
  }
  std::string error;
  const bool ok = shell::RunScript(text, shell::RunLimits(), [](const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    // Flushed per line, so earlier output is already out if a later command hangs or crashes.
    std::fflush(stdout);
  }, error);
  if (!ok) std::fprintf(stderr, "scene_shell_demo: %s\n", error.c_str());
  return ok ? 0 : 1;
}
