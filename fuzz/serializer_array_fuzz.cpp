// Typed array reads over any bytes, for each count width and a few element kinds.
#include <cstddef>
#include <cstdint>

#include "framework/base/byte_array_input.h"
#include "framework/storage/serializer.h"
#include "runtime/exceptions.h"

namespace {

// Reads the same bytes twice, first into a default-constructed array and then into one of four
// elements. Each read has its own stream and its own try, so a failure in the first neither skips
// the second nor moves its starting point.
template <class E>
void Try(const rt::ByteArray& bytes, int32_t width) {
  try {
    auto in = rt::New<vmf::ByteArrayInput>(bytes);
    vmf::Serializer::ReadArray<E>(in, rt::Array<E>(), width);
  } catch (const rt::Exception&) {
  }
  try {
    auto in = rt::New<vmf::ByteArrayInput>(bytes);
    vmf::Serializer::ReadArray<E>(in, rt::Array<E>(4), width);
  } catch (const rt::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t widths[] = {1, 2, 4, 8};
  // The low two bits choose the width: a first byte of 6 gives index 2, width 4.
  const int32_t width = widths[data[0] & 3];
  rt::ByteArray bytes = rt::ByteArray::FromRange(data + 1, data + size);
  Try<int32_t>(bytes, width);
  Try<uint8_t>(bytes, width);
  Try<rt::String>(bytes, width);
  Try<rt::Array<int16_t>>(bytes, width);
  Try<rt::Array<rt::Array<bool>>>(bytes, width);
  return 0;
}
