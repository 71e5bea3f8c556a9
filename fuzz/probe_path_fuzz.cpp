// Any bytes as a `vmf_probe path` map: the command prints a path or "no path", or refuses the map
// with exit 2; it never fails otherwise.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "apps/probe/probe.h"
#include "fuzz/scratch_folder.h"

namespace probe {

std::map<std::string, Entry>& Commands() {
  static std::map<std::string, Entry> commands;
  return commands;
}

Registration::Registration(const char* name, const char* usage, Command run) {
  Commands()[name] = Entry{usage, std::move(run)};
}

}  // namespace probe

namespace {
std::string g_map;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_map = vmf_fuzz::MakeScratchFolder("probe_path") + "/map.txt";
  // The maps printed for every input would only slow the run.
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(g_map.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  const int rc = probe::Commands().at("path").run({g_map});
  if (rc != 0 && rc != 2) std::abort();
  return 0;
}
