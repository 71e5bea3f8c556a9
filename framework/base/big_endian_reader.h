// Typed reader of the data-stream format: big-endian integers and IEEE bit patterns, and texts as
// an unsigned 16-bit byte count followed by UTF-8. Reads pass straight to the wrapped stream, so
// typed reads and plain block reads can be mixed.
#pragma once

#include "framework/base/input_stream_base.h"
#include "runtime/string.h"

namespace vmf {

class BigEndianReader : public InputStreamBase {
  RT_CLASS("vmf.BigEndianReader")
 public:
  explicit BigEndianReader(rt::Ref<InputStreamBase> input);

  using InputStreamBase::Read;

  // All of these raise end-of-stream when the data ends before the value is complete.
  bool ReadBoolean();
  int8_t ReadByte();
  int32_t ReadUnsignedByte();
  char16_t ReadChar();
  int16_t ReadShort();
  int32_t ReadUnsignedShort();
  int32_t ReadInt();
  int32_t ReadIntLittleEndian();
  int64_t ReadLong();
  float ReadFloat();
  double ReadDouble();
  rt::String ReadText();

  int32_t SkipBytes(int32_t n);
  // Reads until the range is full or the data ends; the count read, or -1 when none was left.
  int32_t ReadFully(const rt::ByteArray& buffer);
  int32_t ReadFully(const rt::ByteArray& buffer, int32_t offset, int32_t count);

  void Close() override;

 private:
  // Fills buffer[0..n) from the inner reader or raises end-of-stream.
  void ReadExact(const rt::ByteArray& buffer, int32_t n);
  uint64_t ReadBigEndian(int32_t n);

  rt::Ref<rt::Stream> inner_;
  rt::ByteArray scratch_{rt::ByteArray(8)};
};

}  // namespace vmf
