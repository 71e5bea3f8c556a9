#include "framework/base/chunked_byte_buffer.h"

#include <algorithm>
#include <cstring>

#include "runtime/exceptions.h"

namespace vmf {

ChunkedByteBuffer::ChunkedByteBuffer(int32_t capacity) {
  int64_t n = (static_cast<int64_t>(capacity) + kChunkSize - 1) / kChunkSize;
  chunks_ = rt::Array<rt::ByteArray>(static_cast<int32_t>(std::max<int64_t>(n, 1)));
  for (rt::ByteArray& c : chunks_) c = rt::ByteArray(kChunkSize);
}

void ChunkedByteBuffer::Grow() {
  rt::Array<rt::ByteArray> grown(chunks_.Length() + 1);
  std::copy(chunks_.begin(), chunks_.end(), grown.begin());
  grown[chunks_.Length()] = rt::ByteArray(kChunkSize);
  chunks_ = grown;
}

void ChunkedByteBuffer::NextChunkIfFull() {
  if (chunks_.IsNull()) rt::ThrowNullReference();
  if (chunkOffset_ < kChunkSize) return;
  chunkIndex_++;
  chunkOffset_ = 0;
  if (chunkIndex_ >= chunks_.Length()) Grow();
}

void ChunkedByteBuffer::Write(int32_t value) {
  NextChunkIfFull();
  chunks_[chunkIndex_][chunkOffset_] = static_cast<uint8_t>(value);
  chunkOffset_++;
  length_++;
}

void ChunkedByteBuffer::Write(const rt::ByteArray& buffer, int32_t offset, int32_t count) {
  if (count < 1) return;
  buffer.CheckRange(offset, count);
  while (count > 0) {
    NextChunkIfFull();
    int32_t n = std::min(count, kChunkSize - chunkOffset_);
    std::memcpy(chunks_[chunkIndex_].Data() + chunkOffset_, buffer.Data() + offset, static_cast<size_t>(n));
    chunkOffset_ += n;
    length_ += n;
    offset += n;
    count -= n;
  }
}

void ChunkedByteBuffer::Close() {
  chunks_ = nullptr;
  length_ = chunkIndex_ = chunkOffset_ = 0;
}

void ChunkedByteBuffer::Reset() {
  if (chunks_.IsNull()) rt::ThrowNullReference();
  chunks_ = rt::Array<rt::ByteArray>{chunks_[0]};
  length_ = chunkIndex_ = chunkOffset_ = 0;
}

rt::ByteArray ChunkedByteBuffer::ToArray() const { return CopyOutInto(0, length_, nullptr); }

rt::ByteArray ChunkedByteBuffer::CopyOutInto(int32_t offset, int32_t count, const rt::ByteArray& target) const {
  rt::ByteArray out = target.IsNull() ? rt::ByteArray(count) : target;
  if (chunks_.IsNull()) rt::ThrowNullReference();
  int32_t chunk = offset / kChunkSize, at = offset % kChunkSize;
  int32_t pos = offset;
  for (int32_t i = 0; i < count && chunk < chunks_.Length(); i++, pos++) {
    out[i] = pos < length_ ? chunks_[chunk][at] : 0;
    if (++at == kChunkSize) {
      at = 0;
      chunk++;
    }
  }
  return out;
}

void ChunkedOutput::WriteBit(int32_t bit) {
  bits_ |= (bit & 1) << bitCount_;
  if (++bitCount_ == 8) {
    buffer_->Write(bits_ & 0xFF);
    bits_ = bitCount_ = 0;
  }
}

void ChunkedOutput::WritePending() {
  if (bitCount_ == 0) return;
  buffer_->Write(bits_ & 0xFF);
  bits_ = bitCount_ = 0;
}

rt::ByteArray ChunkedOutput::ToArray() {
  WritePending();
  return buffer_->ToArray();
}

rt::ByteArray ChunkedOutput::CopyOut(int32_t offset, int32_t count) {
  WritePending();
  return buffer_->CopyOut(offset, count);
}

rt::ByteArray ChunkedOutput::CopyOutInto(int32_t offset, int32_t count, const rt::ByteArray& target) {
  WritePending();
  return buffer_->CopyOutInto(offset, count, target);
}

void ChunkedOutput::Reset() {
  buffer_->Reset();
  bits_ = bitCount_ = 0;
}

}  // namespace vmf
