// The runtime's byte streams: the platform stream interface that library streams keep as their
// source or target, with an in-memory stream. End of data is a block read of 0 and a byte read of -1.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/array.h"
#include "runtime/object.h"

namespace rt {

enum class SeekOrigin : int32_t { Begin = 0, Current = 1, End = 2 };

class Stream : public Object {
  RT_CLASS("System.IO.Stream")
 public:
  virtual bool CanRead() const = 0;
  virtual bool CanSeek() const = 0;
  virtual bool CanWrite() const = 0;
  // Up to count bytes into buffer[offset..]; 0 at end of data.
  virtual int32_t Read(const ByteArray& buffer, int32_t offset, int32_t count) = 0;
  // One byte 0..255, or -1 at end of data.
  virtual int32_t ReadByte();
  virtual void Write(const ByteArray& buffer, int32_t offset, int32_t count) = 0;
  virtual void WriteByte(uint8_t value);
  virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
  virtual int64_t Length() = 0;
  virtual void SetLength(int64_t length) = 0;
  virtual int64_t Position() = 0;
  virtual void SetPosition(int64_t position) = 0;
  virtual void Flush() {}
  virtual void Close() {}
};

// Over a fixed range of a caller's array (readable and writable in place, not growable), or over
// its own growable store. Position may lie beyond the end; reads there give end of data.
class MemoryStream : public Stream {
  RT_CLASS("System.IO.MemoryStream")
 public:
  MemoryStream();  // growable, empty
  explicit MemoryStream(int32_t capacity);
  explicit MemoryStream(const ByteArray& bytes);
  MemoryStream(const ByteArray& bytes, int32_t offset, int32_t count);

  bool CanRead() const override { return open_; }
  bool CanSeek() const override { return open_; }
  bool CanWrite() const override { return open_; }
  int32_t Read(const ByteArray& buffer, int32_t offset, int32_t count) override;
  int32_t ReadByte() override;
  void Write(const ByteArray& buffer, int32_t offset, int32_t count) override;
  void WriteByte(uint8_t value) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Length() override;
  void SetLength(int64_t length) override;
  int64_t Position() override;
  void SetPosition(int64_t position) override;
  void Close() override { open_ = false; }

  // A copy of the bytes from the start of the range to its length; also after Close.
  ByteArray ToArray() const;

 private:
  void CheckOpen() const;
  uint8_t* Bytes();
  void EnsureLength(int64_t end);

  bool growable_ = true;
  bool open_ = true;
  ByteArray fixed_;
  int32_t origin_ = 0;    // start of the range in fixed_
  int32_t capacity_ = 0;  // fixed: range length
  std::vector<uint8_t> store_;
  int64_t length_ = 0;
  int64_t position_ = 0;
};

}  // namespace rt
