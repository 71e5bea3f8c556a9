// The stored pending sends of any bytes read as records or fail with the runtime's failure; what
// was read writes back and reads again as just as many records with the same times and counters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/net/pending_queue.h"
#include "runtime/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<rt::Ref<vmf::PendingRequest>> records;
  try {
    records = vmf::PendingQueue::Read(rt::New<vmf::ByteArrayInput>(rt::ByteArray::FromRange(data, data + size)));
  } catch (const rt::Exception&) {
    return 0;
  }
  vmf::PendingQueue queue;
  queue.Replace(records);
  const auto out = rt::New<vmf::ByteArrayOutput>();
  queue.Write(out);
  const auto again = vmf::PendingQueue::Read(rt::New<vmf::ByteArrayInput>(out->ToArray()));
  if (again.size() != records.size()) std::abort();
  for (size_t i = 0; i < records.size(); ++i)
    // Addresses are compared by presence only: damaged text decodes to replacement characters,
    // which need not come back as the same characters.
    if (again[i]->address.IsNull() != records[i]->address.IsNull() || again[i]->time != records[i]->time ||
        again[i]->attempts != records[i]->attempts || again[i]->body.IsNull() != records[i]->body.IsNull())
      std::abort();
  return 0;
}
