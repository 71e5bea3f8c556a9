// An output stream into a growing in-memory buffer. Closing it keeps the bytes.
#pragma once

#include "framework/base/stream_output.h"
#include "runtime/string.h"

namespace vmf {

class ByteArrayOutput : public StreamOutput {
  RT_CLASS("vmf.ByteArrayOutput")
 public:
  ByteArrayOutput();
  explicit ByteArrayOutput(int32_t initialCapacity);

  int32_t Size();
  rt::ByteArray ToArray();
  // The bytes as UTF-8; a byte-order mark stays in the text.
  rt::String ToText();
  void Reset();
  void Close() override {}

 private:
  rt::Ref<rt::MemoryStream> Memory() const;
};

}  // namespace vmf
