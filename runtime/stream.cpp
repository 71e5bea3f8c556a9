/*
 * Keeps a byte sequence with one position for reads and writes, held either in a vector that grows
 * or in a window of an array passed in. Calls that read or change data check the open flag, then
 * address the bytes through Bytes, which hides which store is in use. Writes that pass the end go
 * through EnsureLength, which checks the limits before the position moves. In the growing form the
 * vector's size equals length_ between calls, and the shortcut in WriteByte relies on that.
 */
#include "runtime/stream.h"

#include <algorithm>
#include <cstring>

#include "runtime/exceptions.h"

namespace rt {

int32_t Stream::ReadByte() {
  ByteArray one(1);
  return Read(one, 0, 1) > 0 ? one[0] : -1;
}

void Stream::WriteByte(uint8_t value) {
  ByteArray one{value};
  Write(one, 0, 1);
}

MemoryStream::MemoryStream() = default;

MemoryStream::MemoryStream(int32_t capacity) {
  if (capacity < 0) ThrowArgumentOutOfRange("capacity");
  store_.reserve(static_cast<size_t>(capacity));
}

// Null passes a count of 0 here so that Length is not called on it; the delegated constructor then
// raises the null failure.
MemoryStream::MemoryStream(const ByteArray& bytes) : MemoryStream(bytes, 0, bytes.IsNull() ? 0 : bytes.Length()) {}

MemoryStream::MemoryStream(const ByteArray& bytes, int32_t offset, int32_t count) {
  if (bytes.IsNull()) ThrowArgumentNull("buffer");
  bytes.CheckRange(offset, count);
  growable_ = false;
  fixed_ = bytes;
  origin_ = offset;
  capacity_ = count;
  length_ = count;
}

void MemoryStream::CheckOpen() const {
  if (!open_) throw ObjectDisposedException(String("Cannot access a closed Stream."));
}

uint8_t* MemoryStream::Bytes() { return growable_ ? store_.data() : fixed_.Data() + origin_; }

void MemoryStream::EnsureLength(int64_t end) {
  if (end <= length_) return;
  if (end > INT32_MAX) throw IOException(String("Stream was too long."));
  // A window cannot grow: with capacity 4, a write ending at 5 fails and length_ stays as it was.
  if (!growable_) {
    if (end > capacity_) throw NotSupportedException(String("Memory stream is not expandable."));
  } else {
    store_.resize(static_cast<size_t>(end));
  }
  length_ = end;
}

int32_t MemoryStream::Read(const ByteArray& buffer, int32_t offset, int32_t count) {
  if (buffer.IsNull()) ThrowArgumentNull("buffer");
  buffer.CheckRange(offset, count);
  CheckOpen();
  // Negative when the position lies beyond the end, hence the test for <= 0.
  int64_t n = std::min<int64_t>(count, length_ - position_);
  if (n <= 0) return 0;
  std::memcpy(buffer.Data() + offset, Bytes() + position_, static_cast<size_t>(n));
  position_ += n;
  return static_cast<int32_t>(n);
}

int32_t MemoryStream::ReadByte() {
  CheckOpen();
  if (position_ >= length_) return -1;
  return Bytes()[position_++];
}

void MemoryStream::Write(const ByteArray& buffer, int32_t offset, int32_t count) {
  if (buffer.IsNull()) ThrowArgumentNull("buffer");
  buffer.CheckRange(offset, count);
  CheckOpen();
  if (count == 0) return;
  int64_t end = position_ + count;
  int64_t oldLength = length_;
  // May throw, so it runs before any byte or the position changes.
  EnsureLength(end);
  // A write that starts past the end leaves zeros in the gap.
  if (position_ > oldLength) std::memset(Bytes() + oldLength, 0, static_cast<size_t>(position_ - oldLength));
  // memmove, since the source may be the very array this stream writes into.
  std::memmove(Bytes() + position_, buffer.Data() + offset, static_cast<size_t>(count));
  position_ = end;
}

void MemoryStream::WriteByte(uint8_t value) {
  CheckOpen();
  // Saves write byte by byte, nearly always at the end of a growing stream.
  if (growable_ && position_ == length_ && length_ < INT32_MAX) {
    store_.push_back(value);
    length_ = ++position_;
    return;
  }
  // A growing stream at INT32_MAX also lands here, and EnsureLength raises the failure.
  int64_t oldLength = length_;
  EnsureLength(position_ + 1);
  // Needed for a window, whose array may still hold old bytes: after SetLength(4) and
  // SetPosition(6), bytes 4 and 5 are cleared, the value goes to 6 and the length becomes 7.
  if (position_ > oldLength) std::memset(Bytes() + oldLength, 0, static_cast<size_t>(position_ - oldLength));
  Bytes()[position_++] = value;
}

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin) {
  CheckOpen();
  // An unknown origin yields length_ here but is rejected before the value is used. With 10 bytes,
  // End and -3 give 7.
  int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? position_ : length_;
  if (origin != SeekOrigin::Begin && origin != SeekOrigin::Current && origin != SeekOrigin::End)
    ThrowArgument("Invalid seek origin.");
  int64_t p = base + offset;
  if (p < 0) throw IOException(String("An attempt was made to move the position before the beginning of the stream."));
  position_ = p;
  return p;
}

int64_t MemoryStream::Length() {
  CheckOpen();
  return length_;
}

void MemoryStream::SetLength(int64_t length) {
  CheckOpen();
  if (length < 0 || length > INT32_MAX) ThrowArgumentOutOfRange("value");
  if (length > length_) {
    int64_t old = length_;
    EnsureLength(length);
    std::memset(Bytes() + old, 0, static_cast<size_t>(length - old));
  } else {
    // A window keeps the cut-off bytes in the caller's array; just length_ drops.
    if (growable_) store_.resize(static_cast<size_t>(length));
    length_ = length;
  }
  if (position_ > length_) position_ = length_;
}

int64_t MemoryStream::Position() {
  CheckOpen();
  return position_;
}

void MemoryStream::SetPosition(int64_t position) {
  CheckOpen();
  if (position < 0 || position > INT32_MAX) ThrowArgumentOutOfRange("value");
  position_ = position;
}

ByteArray MemoryStream::ToArray() const {
  ByteArray out(static_cast<int32_t>(length_));
  const uint8_t* src = growable_ ? store_.data() : fixed_.Data() + origin_;
  if (length_ > 0) std::memcpy(out.Data(), src, static_cast<size_t>(length_));
  return out;
}

}  // namespace rt
