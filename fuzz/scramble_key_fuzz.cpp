// A scramble key file of any text gives its key bytes (one per digit pair) or a format failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/storage/scramble_key_file.h"
#include "runtime/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  rt::ByteArray key;
  try {
    key = vmf::ScrambleKeyFile::Parse(text);
  } catch (const rt::FormatException&) {
    return 0;
  }
  if (key.IsNull() || key.Length() == 0 || static_cast<size_t>(key.Length()) * 2 > size) std::abort();
  return 0;
}
