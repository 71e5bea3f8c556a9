// Parsing any text as a headless run script ends in a script or the parser's named failure.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/host_headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    (void)engine::Script::Parse(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
