// vmf_data_dump SUBCOMMAND ARGS...: prints built data back through the system's readers.
#include <cstdio>
#include <cstring>
#include <exception>

#include "tools/data_dump/dump.h"

namespace {

struct Command {
  const char* name;
  int (*run)(const data_dump::Args&);
  const char* usage;
};

constexpr Command kCommands[] = {
    {"sound", data_dump::DumpSound, "RESOURCES --data DIR  the sound archive's list and every clip it names"},
};

int Usage() {
  std::fprintf(stderr, "usage: vmf_data_dump SUBCOMMAND ...\n");
  for (const Command& c : kCommands) std::fprintf(stderr, "  %s %s\n", c.name, c.usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  for (const Command& c : kCommands)
    if (std::strcmp(argv[1], c.name) == 0) {
      try {
        return c.run(data_dump::Args(argv + 2, argv + argc));
      } catch (const std::exception& e) {
        std::fprintf(stderr, "vmf_data_dump %s: %s\n", c.name, e.what());
        return 1;
      }
    }
  return Usage();
}
