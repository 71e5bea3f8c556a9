// Lets a library stream stand where a platform stream is expected. End of data (-1) becomes the
// platform's 0. The position counts bytes passed through unless the input has a seekable source.
#pragma once

#include <cstdint>

#include "runtime/stream.h"

namespace vmf {

class InputStreamBase;
class StreamOutput;

class InputStreamAdapter : public rt::Stream {
  RT_CLASS("vmf.InputStreamAdapter")
 public:
  explicit InputStreamAdapter(rt::Ref<InputStreamBase> input) : input_(std::move(input)) {}
  explicit InputStreamAdapter(rt::Ref<StreamOutput> output) : output_(std::move(output)) {}

  const rt::Ref<InputStreamBase>& Input() const { return input_; }
  const rt::Ref<StreamOutput>& Output() const { return output_; }

  bool CanRead() const override { return static_cast<bool>(input_); }
  bool CanSeek() const override { return true; }
  bool CanWrite() const override { return static_cast<bool>(output_); }
  int32_t Read(const rt::ByteArray& buffer, int32_t offset, int32_t count) override;
  int32_t ReadByte() override;
  void Write(const rt::ByteArray& buffer, int32_t offset, int32_t count) override;
  void WriteByte(uint8_t value) override;
  // Writes the full int32 to the output, which keeps its low 8 bits.
  void WriteValue(int32_t value);
  int64_t Seek(int64_t offset, rt::SeekOrigin origin) override;
  int64_t Length() override;
  void SetLength(int64_t length) override;
  int64_t Position() override;
  void SetPosition(int64_t position) override;
  void Flush() override;
  void Close() override;

 private:
  rt::Ref<InputStreamBase> input_;
  rt::Ref<StreamOutput> output_;
  int32_t position_ = 0;
};

}  // namespace vmf
