// Generates the C++ sources of the game's compiled-in data from data/:
//   vmf_data_gen texts TEXTS.tsv...                        checks the texts only
//   vmf_data_gen master MASTER_DIR OUT.cpp TEXTS.tsv...    the master tables (texts checked too)
//   vmf_data_gen tables STATE_TABLES.tsv OUT.cpp           the record's constant tables
//   vmf_data_gen prefetch PATTERNS.tsv OUT.cpp             the prefetch batch's built-in patterns
// Every problem is printed as file:line: what; any problem fails the run and writes nothing.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/data_gen/master_gen.h"
#include "tools/data_gen/prefetch_gen.h"
#include "tools/data_gen/tables_gen.h"
#include "tools/data_gen/cpp_output.h"
#include "tools/data_gen/texts_check.h"
#include "tools/tsv/tsv.h"
#include "tools/command_line.h"

namespace {

int Report(const std::vector<std::string>& problems) {
  for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
  return problems.empty() ? 0 : 1;
}

constexpr const char* kUsage =
    "usage: vmf_data_gen texts TEXTS.tsv... | master MASTER_DIR OUT.cpp TEXTS.tsv... | tables STATE_TABLES.tsv "
    "OUT.cpp | prefetch PATTERNS.tsv OUT.cpp\n";

int Run(const std::vector<std::string>& args) {
  if (args.size() >= 2 && args[0] == "texts") {
    std::vector<std::string> problems;
    datagen::LoadTexts({args.begin() + 1, args.end()}, problems);
    return Report(problems);
  }
  if (args.size() >= 4 && args[0] == "master") {
    std::vector<std::string> problems;
    const datagen::TextSet texts = datagen::LoadTexts({args.begin() + 3, args.end()}, problems);
    datagen::MasterSource master = datagen::GenerateMaster(args[1], texts);
    problems.insert(problems.end(), master.problems.begin(), master.problems.end());
    if (Report(problems)) return 1;
    datagen::WriteFile(args[2], master.cpp);
    return 0;
  }
  if (args.size() == 3 && args[0] == "tables") {
    datagen::WriteFile(args[2], datagen::GenerateTables(args[1]).cpp);
    return 0;
  }
  if (args.size() == 3 && args[0] == "prefetch") {
    datagen::WriteFile(args[2], datagen::GeneratePrefetchPatterns(args[1]));
    return 0;
  }
  return vmf_cli::UsageError(kUsage);
}

}  // namespace

int main(int argc, char** argv) {
  if (vmf_cli::AsksForHelp(argc, argv)) return vmf_cli::Help(kUsage);
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const vmf_tools::DataError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vmf_data_gen: %s\n", e.what());
    return 1;
  }
}
