#include <cstdio>

#include "apps/probe/probe.h"

namespace probe {

std::map<std::string, Entry>& Commands() {
  static std::map<std::string, Entry> commands;
  return commands;
}

Registration::Registration(const char* name, const char* usage, Command run) {
  Commands()[name] = Entry{usage, std::move(run)};
}

}  // namespace probe

int main(int argc, char** argv) {
  auto& commands = probe::Commands();
  if (argc >= 2) {
    auto it = commands.find(argv[1]);
    if (it != commands.end()) return it->second.run(std::vector<std::string>(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "usage:\n");
  for (auto& [name, e] : commands) std::fprintf(stderr, "  vmf_probe %s %s\n", name.c_str(), e.usage.c_str());
  return 2;
}
