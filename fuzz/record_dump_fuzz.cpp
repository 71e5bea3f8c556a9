// The record dump's inputs: a packed text (or raw bytes) becomes a record or a failure.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/app/config.h"
#include "framework/storage/packer.h"
#include "framework/storage/record_table.h"
#include "runtime/exceptions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vmf::Config::LogEnabled = false;  // the codec's timing lines
  vmf::Packer::SetKeyTable(vmf::Packer::LoadKeyTable(rt::String(VMF_SOURCE_DIR) + "/data/settings/packer_key.txt"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const rt::String text = rt::String::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size)).Trim();
  try {
    const rt::ByteArray bytes = vmf::Packer::Unpack(text);
    auto record = rt::New<vmf::RecordTable>();
    record->Load(bytes);
    (void)record->ToBytes();
  } catch (const rt::Exception&) {
  }
  return 0;
}
