#include "framework/base/byte_array_output.h"

namespace vmf {

ByteArrayOutput::ByteArrayOutput() : StreamOutput(rt::New<rt::MemoryStream>()) {}

ByteArrayOutput::ByteArrayOutput(int32_t initialCapacity) : StreamOutput(rt::New<rt::MemoryStream>(initialCapacity)) {}

rt::Ref<rt::MemoryStream> ByteArrayOutput::Memory() const { return Target().As<rt::MemoryStream>(); }

int32_t ByteArrayOutput::Size() { return static_cast<int32_t>(Memory()->Length()); }

rt::ByteArray ByteArrayOutput::ToArray() { return Memory()->ToArray(); }

rt::String ByteArrayOutput::ToText() {
  rt::ByteArray bytes = ToArray();
  return rt::String(rt::Utf8ToUtf16(
      std::string_view(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()))));
}

void ByteArrayOutput::Reset() { SetTarget(rt::New<rt::MemoryStream>()); }

}  // namespace vmf
