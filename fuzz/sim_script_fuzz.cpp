// Any text as a vmf_sim run script is read whole or refused with the message naming its line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "apps/sim/sim_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  if (!sim::CheckScript("fuzz.txt", std::string(reinterpret_cast<const char*>(data), size), why) &&
      why.rfind("fuzz.txt:", 0) != 0)
    std::abort();
  return 0;
}
