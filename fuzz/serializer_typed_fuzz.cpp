// The serialiser's typed reads over any bytes: the first byte picks a sequence of kinds, which are
// read until the data ends in a failure.
#include <cstddef>
#include <cstdint>

#include "framework/base/byte_array_input.h"
#include "framework/containers/fixed100.h"
#include "framework/containers/quad_records.h"
#include "framework/containers/rect_records.h"
#include "framework/storage/serializer.h"
#include "framework/storage/stream_serializable.h"
#include "runtime/exceptions.h"

namespace {

// Treats the leading bytes as a short list of kinds and the rest as one stream that those kinds
// read in turn. Each read starts where the one before it stopped, so the order of the kinds
// decides how the same data is interpreted.
enum class Colour : int32_t { Red = 1, Blue = 3 };

class Tagged : public rt::Object, public vmf::IStreamSerializable {
  RT_CLASS("fuzz.Tagged")
 public:
  void Write(const vmf::Serializer::Out& out) override { vmf::Serializer::WriteInt32(out, value); }
  void Read(const vmf::Serializer::In& in) override {
    value = vmf::Serializer::ReadInt32(in);
    name = vmf::Serializer::ReadString(in);
  }
  int32_t value = 0;
  rt::String name;
};

void ReadOne(const vmf::Serializer::In& in, int kind) {
  using S = vmf::Serializer;
  // Kind bytes wrap at 16, so 23 gives 7 and reads a Tagged, while 15 falls to the default.
  switch (kind % 16) {
    case 0: (void)S::ReadValue<bool>(in); break;
    case 1: (void)S::ReadValue<int16_t>(in); break;
    case 2: (void)S::ReadValue<int64_t>(in); break;
    case 3: (void)S::ReadValue<double>(in); break;
    case 4: (void)S::ReadValue<rt::String>(in); break;
    case 5: (void)S::ReadValue<vmf::Fixed100>(in); break;
    case 6: (void)S::ReadValue<Colour>(in); break;
    case 7: (void)S::ReadSerializable(in, rt::New<Tagged>()); break;
    case 8: (void)S::ReadTyped<rt::Array<rt::String>>(in); break;
    case 9: (void)S::ReadTyped<rt::Array<rt::Array<float>>>(in); break;
    case 10: (void)S::BeginVersionedRead(in); break;
    case 11: (void)S::ReadBytes(in, true); break;
    case 12: (void)S::ReadVector3Fixed(in); break;
    case 13: (void)S::ReadFloatRect(in); break;
    case 14: (void)S::ReadInt5(in); break;
    default: (void)S::ReadFixed(in); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The count byte is also the first kind: a value of 10 gives 1 + 10 % 8 = 3 kinds, held in bytes
  // 0 to 2, and the stream starts at byte 3.
  const size_t kinds = 1 + data[0] % 8;
  if (size <= kinds) return 0;
  rt::ByteArray bytes = rt::ByteArray::FromRange(data + kinds, data + size);
  auto in = rt::New<vmf::ByteArrayInput>(bytes);
  try {
    // The kinds repeat in a cycle, and the cap of 64 reads ends the run even if the data never
    // does. The try encloses the loop, so the first failure stops all further reads.
    for (int round = 0; round < 64; ++round) ReadOne(in, data[round % kinds]);
  } catch (const rt::Exception&) {
  }
  return 0;
}
