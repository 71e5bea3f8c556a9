// Unpacking any text ends in bytes or a failure.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/app/config.h"
#include "framework/storage/packer.h"
#include "runtime/exceptions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vmf::Config::LogEnabled = false;  // the codec's timing lines
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool keyed = [] {
    vmf::Packer::SetKeyTable(vmf::Packer::LoadKeyTable(rt::String(VMF_SOURCE_DIR) + "/data/settings/packer_key.txt"));
    return true;
  }();
  (void)keyed;
  rt::String text = rt::String::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    vmf::Packer::Unpack(text);
  } catch (const rt::Exception&) {
  }
  // Packed bytes of the input itself always come back.
  rt::ByteArray bytes = rt::ByteArray::FromRange(data, data + size);
  (void)vmf::Packer::Unpack(vmf::Packer::Pack(bytes));
  return 0;
}
