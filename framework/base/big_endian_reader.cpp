/*
 * Decodes typed values from a byte stream. Fixed-size reads and the body of a text go through
 * ReadExact, which loops over short reads and throws if the data runs out; ReadBigEndian then
 * builds the integers from the shared eight-byte scratch_. ReadFully uses the inherited Read
 * instead and reports a short count. Close drops inner_, after which typed reads throw.
 */
#include "framework/base/big_endian_reader.h"

#include <bit>
#include <string_view>

#include "framework/base/app_link.h"
#include "framework/base/input_stream_adapter.h"
#include "framework/storage/serializer.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace {

rt::Ref<InputStreamBase> Checked(rt::Ref<InputStreamBase> input) {
  if (!input) rt::ThrowArgumentNull("input");
  return input;
}

}  // namespace

// The base class and inner_ each get their own adapter over the same input. The base is
// initialised first, so Checked rejects a null input before the second adapter is made.
BigEndianReader::BigEndianReader(rt::Ref<InputStreamBase> input)
    : InputStreamBase(rt::New<InputStreamAdapter>(Checked(input))), inner_(rt::New<InputStreamAdapter>(input)) {}

void BigEndianReader::ReadExact(const rt::ByteArray& buffer, int32_t n) {
  if (!inner_) throw rt::ObjectDisposedException(rt::String("Cannot read from a closed reader."));
  int32_t got = 0;
  while (got < n) {
    // A stream may return fewer bytes than asked for, so each pass requests only the rest. Bytes
    // taken before a failure are not put back.
    int32_t r = inner_->Read(buffer, got, n - got);
    if (r <= 0) throw rt::EndOfStreamException();
    got += r;
  }
}

uint64_t BigEndianReader::ReadBigEndian(int32_t n) {
  ReadExact(scratch_, n);
  uint64_t v = 0;
  // The first byte ends up highest: 01 02 gives 0x0102, which is 258. n may be at most 8, the size
  // of scratch_.
  for (int32_t i = 0; i < n; i++) v = (v << 8) | scratch_[i];
  return v;
}

bool BigEndianReader::ReadBoolean() { return ReadBigEndian(1) != 0; }

int8_t BigEndianReader::ReadByte() { return static_cast<int8_t>(ReadBigEndian(1)); }

int32_t BigEndianReader::ReadUnsignedByte() { return static_cast<int32_t>(ReadBigEndian(1)); }

char16_t BigEndianReader::ReadChar() { return static_cast<char16_t>(ReadBigEndian(2)); }

int16_t BigEndianReader::ReadShort() { return static_cast<int16_t>(ReadBigEndian(2)); }

int32_t BigEndianReader::ReadUnsignedShort() { return static_cast<int32_t>(ReadBigEndian(2)); }

int32_t BigEndianReader::ReadInt() { return static_cast<int32_t>(ReadBigEndian(4)); }

int32_t BigEndianReader::ReadIntLittleEndian() {
  ReadExact(scratch_, 4);
  uint32_t v = 0;
  for (int32_t i = 3; i >= 0; i--) v = (v << 8) | scratch_[i];
  return static_cast<int32_t>(v);
}

int64_t BigEndianReader::ReadLong() { return static_cast<int64_t>(ReadBigEndian(8)); }

float BigEndianReader::ReadFloat() { return std::bit_cast<float>(static_cast<uint32_t>(ReadBigEndian(4))); }

double BigEndianReader::ReadDouble() { return std::bit_cast<double>(ReadBigEndian(8)); }

rt::String BigEndianReader::ReadText() {
  int32_t count = ReadUnsignedShort();
  if (count == 0) return rt::String::Empty();
  rt::ByteArray bytes(count);
  // The count is in bytes, not characters, so the body is read whole before it is decoded.
  ReadExact(bytes, count);
  // Stream texts are always UTF-8; a leading byte-order mark stays in the text.
  rt::String text(
      rt::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(count))));
  return app_link::CheckStreamTexts() ? Serializer::SubstituteText(text) : text;
}

int32_t BigEndianReader::SkipBytes(int32_t n) { return static_cast<int32_t>(Skip(n)); }

int32_t BigEndianReader::ReadFully(const rt::ByteArray& buffer) { return ReadFully(buffer, 0, buffer.Length()); }

int32_t BigEndianReader::ReadFully(const rt::ByteArray& buffer, int32_t offset, int32_t count) {
  int32_t got = 0;
  while (got < count) {
    int32_t r = Read(buffer, offset + got, count - got);
    // With 5 bytes left and 8 wanted the result is 5, and the next call gives -1. A count of 0
    // gives 0 without reading.
    if (r < 1) return got > 0 ? got : -1;
    got += r;
  }
  return got;
}

void BigEndianReader::Close() {
  if (inner_) {
    inner_->Close();
    inner_ = nullptr;
  }
  InputStreamBase::Close();
}

}  // namespace vmf
