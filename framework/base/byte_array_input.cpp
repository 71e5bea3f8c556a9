#include "framework/base/byte_array_input.h"

namespace vmf {

ByteArrayInput::ByteArrayInput(const rt::ByteArray& bytes) : InputStreamBase(rt::New<rt::MemoryStream>(bytes)) {}

ByteArrayInput::ByteArrayInput(const rt::ByteArray& bytes, int32_t offset, int32_t length)
    : InputStreamBase(rt::New<rt::MemoryStream>(bytes, offset, length)) {}

int32_t ByteArrayInput::Available() {
  int64_t left = source_->Length() - source_->Position();
  return static_cast<int32_t>(left < 0 ? 0 : left);
}

}  // namespace vmf
