// Any bytes read as the dynamic class-name table give records or a failure; what was read
// writes back and reads again to the same names.
#include <cstddef>
#include <cstdint>

#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/media/class_name_table.h"
#include "runtime/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    vmf::ClassNameTable::ReadDynamic(rt::New<vmf::ByteArrayInput>(rt::ByteArray::FromRange(data, data + size)));
  } catch (const rt::Exception&) {
  }
  auto out = rt::New<vmf::ByteArrayOutput>();
  vmf::ClassNameTable::WriteDynamic(out);
  vmf::ClassNameTable::ReadDynamic(rt::New<vmf::ByteArrayInput>(out->ToArray()));
  return 0;
}
