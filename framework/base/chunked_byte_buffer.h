// An output stream that keeps what is written in 256-byte chunks, so a large output never needs
// one contiguous buffer while it grows; and a bit writer over one.
#pragma once

#include <cstdint>

#include "framework/base/stream_output.h"

namespace vmf {

class ChunkedByteBuffer : public StreamOutput {
  RT_CLASS("vmf.ChunkedByteBuffer")
 public:
  static constexpr int32_t kChunkSize = 256;

  ChunkedByteBuffer() : ChunkedByteBuffer(1) {}
  // At least one chunk, whatever the capacity.
  explicit ChunkedByteBuffer(int32_t capacity);

  using StreamOutput::Write;
  void Write(int32_t value) override;
  void Write(const rt::ByteArray& buffer, int32_t offset, int32_t count) override;
  void Flush() override {}
  // Drops every chunk; the buffer takes no more writes.
  void Close() override;
  // Keeps the first chunk and starts over.
  void Reset();

  int32_t Length() const { return length_; }
  rt::ByteArray ToArray() const;
  rt::ByteArray CopyOut(int32_t offset, int32_t count) const { return CopyOutInto(offset, count, nullptr); }
  // Bytes past Length come out as zeros; a missing target gives a new array of count bytes.
  rt::ByteArray CopyOutInto(int32_t offset, int32_t count, const rt::ByteArray& target) const;

 private:
  void NextChunkIfFull();
  void Grow();

  rt::Array<rt::ByteArray> chunks_;
  int32_t length_ = 0;
  int32_t chunkIndex_ = 0;
  int32_t chunkOffset_ = 0;
};

class ChunkedOutput : public StreamOutput {
  RT_CLASS("vmf.ChunkedOutput")
 public:
  ChunkedOutput() : buffer_(rt::New<ChunkedByteBuffer>()) {}

  // Only bit 0 counts; bits fill each byte from its least significant bit.
  void WriteBit(int32_t bit);
  void Flush() override {}
  int32_t Length() const { return buffer_->Length(); }
  // These first write pending bits as one byte (none when no bit is pending).
  rt::ByteArray ToArray();
  rt::ByteArray CopyOut(int32_t offset, int32_t count);
  rt::ByteArray CopyOutInto(int32_t offset, int32_t count, const rt::ByteArray& target);
  void Reset();
  void Close() override { buffer_->Close(); }

 private:
  void WritePending();

  rt::Ref<ChunkedByteBuffer> buffer_;
  int32_t bits_ = 0;
  int32_t bitCount_ = 0;
};

}  // namespace vmf
