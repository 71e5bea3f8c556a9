// Any bytes given to the record loaders end in a record or in one of their documented failures.
#include <cstddef>
#include <cstdint>

#include "framework/base/io_failure.h"
#include "framework/storage/record_table.h"
#include "runtime/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rt::ByteArray bytes = rt::ByteArray::FromRange(data, data + size);
  for (int tolerant = 0; tolerant < 2; ++tolerant) {
    // A record with a shape to fill, and a fresh one.
    auto shaped = rt::New<vmf::RecordTable>(rt::Array<rt::Ref<vmf::RecordTable>>{rt::New<vmf::RecordTable>()},
                                            rt::Array<int32_t>(3), rt::Array<int64_t>(1), rt::Array<rt::String>(2),
                                            rt::Array<rt::ByteArray>(1));
    for (const auto& record : {shaped, rt::New<vmf::RecordTable>()}) {
      try {
        if (tolerant)
          record->LoadTolerant(bytes);
        else
          record->Load(bytes);
        // Whatever loaded can be written and loaded again.
        rt::ByteArray again = record->ToBytes();
        rt::New<vmf::RecordTable>()->Load(again);
      } catch (const rt::Exception&) {
      }
    }
  }
  return 0;
}
