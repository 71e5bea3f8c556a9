// A compiled time-zone file of any bytes gives an offset of whole seconds, or none (0), and
// nothing is read outside the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>
#include <unistd.h>

#include "fuzz/scratch_folder.h"
#include "native/desktop/desktop_plugin.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string pattern = vmf_fuzz::MakeScratchFolder("zone_file");
  ::setenv("TZDIR", pattern.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = std::string(std::getenv("TZDIR")) + "/Fuzz";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  if (NativeGetTimeZoneOffsetMs("Fuzz") % 1000 != 0) std::abort();
  return 0;
}
