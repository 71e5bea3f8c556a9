// vmf_data_dump SUBCOMMAND ARGS...: prints built data back through the system's readers.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "tools/data_dump/dump.h"
#include "tools/data_dump/dump_maps.h"
#include "tools/command_line.h"

namespace {

// One subcommand: the word typed, the function that runs it, whose result becomes the exit code,
// and its usage text.
struct Command {
  const char* name;
  int (*run)(const data_dump::Args&);
  const char* usage;
};

// The only list of subcommands: main looks them up here and UsageText prints them in this order,
// so a new one needs just a row. The usage text is also shown alone after a usage error and should
// hold the arguments first.
constexpr Command kCommands[] = {
    {"archive", data_dump::DumpArchive, "FILE [--key-file F | --data DIR]  entry names, sizes and flags"},
    {"entry", data_dump::DumpEntry, "FILE NAME OUT [--key-file F | --data DIR]  one entry's bytes to OUT"},
    {"set", data_dump::DumpSet, "FILE [NAME] [--key-file F | --data DIR]  a sprite set (a file, or an archive entry)"},
    {"pack", data_dump::DumpPack, "FILE [--key-file F | --data DIR]  part lists with slots and options, and items"},
    {"sheet", data_dump::DumpSheet, "DATA BUILT OUT.png  contact sheet of every image and set frame of the built packs"},
    {"table", data_dump::DumpDataTable, "FILE  the data table's version and rows, read back by the client's parser"},
    {"inventory", data_dump::DumpInventory, "DATA BUILT  counts per kind and the uses not yet met"},
    {"sound", data_dump::DumpSound, "RESOURCES --data DIR  the sound archive's list and every clip it names"},
    {"map", data_dump::DumpMap, "N  the map loaded through the game's loader: grids, roads and buildings"},
    {"maps", data_dump::CheckMaps, "DATA [--walks]  each map's name in texts, and its start homes reach work and a shop by road in range"},
    {"tables", data_dump::DumpTables, "  rows of the master tables and the constant tables"},
};

std::string UsageText() {
  std::string out = "usage: vmf_data_dump SUBCOMMAND ...\n";
  for (const Command& c : kCommands) out += std::string("  ") + c.name + " " + c.usage + "\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Asked before the count and the lookup, so that a request for help is not taken for an unknown
  // subcommand.
  if (vmf_cli::AsksForHelp(argc, argv)) return vmf_cli::Help(UsageText());
  if (argc < 2) return vmf_cli::UsageError(UsageText());
  for (const Command& c : kCommands)
    if (std::strcmp(argv[1], c.name) == 0) {
      try {
        // The function gets only what follows the subcommand: for `vmf_data_dump table F` its args
        // are {"F"}.
        return c.run(data_dump::Args(argv + 2, argv + argc));
      } catch (const data_dump::UsageError& e) {
        // Wrong arguments repeat the usage of this subcommand alone and return kBadCommandLine, so
        // callers can tell them from a run that failed on its data.
        std::fprintf(stderr, "vmf_data_dump %s: %s\nusage: vmf_data_dump %s %s\n", c.name, e.what(), c.name, c.usage);
        return vmf_cli::kBadCommandLine;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "vmf_data_dump %s: %s\n", c.name, e.what());
        return vmf_cli::kFailed;
      }
    }
  // Reached only when no name matched exactly.
  return vmf_cli::UsageError(UsageText());
}
