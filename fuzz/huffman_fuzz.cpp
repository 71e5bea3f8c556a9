// Decompressing any bytes ends in bytes or a failure; compressing them round-trips.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/app/config.h"
#include "framework/storage/huffman_codec.h"
#include "runtime/exceptions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vmf::Config::LogEnabled = false;  // the codec's timing lines
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rt::ByteArray bytes = rt::ByteArray::FromRange(data, data + size);
  try {
    vmf::HuffmanCodec::Decompress(bytes);
  } catch (const rt::Exception&) {
  }
  rt::ByteArray back = vmf::HuffmanCodec::Decompress(vmf::HuffmanCodec::Compress(bytes));
  if (back.ToVector() != bytes.ToVector()) std::abort();
  return 0;
}
