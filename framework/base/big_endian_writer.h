// Typed writer of the data-stream format (see BigEndianReader). Every write reaches the wrapped
// output at once.
#pragma once

#include "framework/base/stream_output.h"
#include "runtime/string.h"

namespace vmf {

class BigEndianWriter : public StreamOutput {
  RT_CLASS("vmf.BigEndianWriter")
 public:
  // A text whose UTF-8 form is longer than the 16-bit count can hold.
  static constexpr int32_t kMaxTextBytes = 65535;

  explicit BigEndianWriter(rt::Ref<StreamOutput> output);

  using StreamOutput::Write;

  void WriteBoolean(bool v);
  void WriteByte(int32_t v);
  void WriteChar(char16_t v);
  void WriteShort(int32_t v);
  void WriteUnsignedShort(int32_t v);
  void WriteInt(int32_t v);
  void WriteLong(int64_t v);
  void WriteFloat(float v);
  void WriteDouble(double v);
  // Refuses a missing text and one over kMaxTextBytes before writing anything.
  void WriteText(const rt::String& text);

  void Close() override;

 private:
  void WriteBigEndian(uint64_t v, int32_t n);

  rt::Ref<rt::Stream> inner_;
  rt::ByteArray scratch_{rt::ByteArray(8)};
};

}  // namespace vmf
