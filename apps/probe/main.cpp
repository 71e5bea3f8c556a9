/*
 * Picks a command by the first argument from a shared table and returns that command's result as
 * the exit code. Registration objects fill the table during static initialisation, so it is
 * complete before main reads it.
 */
#include <cstdio>
#include <exception>

#include "apps/probe/probe.h"
#include "tools/command_line.h"

namespace probe {

std::map<std::string, Entry>& Commands() {
  // Built on the first call, so a Registration in another file can insert whatever order the files
  // are initialised in.
  static std::map<std::string, Entry> commands;
  return commands;
}

Registration::Registration(const char* name, const char* usage, Command run) {
  Commands()[name] = Entry{usage, std::move(run)};
}

}  // namespace probe

int main(int argc, char** argv) {
  auto& commands = probe::Commands();
  std::string usage = "usage:\n";
  for (auto& [name, e] : commands) usage += "  vmf_probe " + name + " " + e.usage + "\n";
  if (vmf_cli::AsksForHelp(argc, argv)) return vmf_cli::Help(usage);
  if (argc < 2) return vmf_cli::UsageError(usage);
  auto it = commands.find(argv[1]);
  if (it == commands.end()) return vmf_cli::UsageError(usage);
  // Whatever a command lets escape is still one line and a failure, never an abort.
  try {
    return it->second.run(std::vector<std::string>(argv + 2, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vmf_probe %s: %s\n", argv[1], e.what());
    return vmf_cli::kFailed;
  }
}
