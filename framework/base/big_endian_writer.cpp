/*
 * Encodes typed values as big-endian bytes. The numeric writes reduce to an unsigned bit pattern
 * that WriteBigEndian lays out in the shared scratch_ and sends in one block; WriteText sends a
 * two-byte length and then the UTF-8 bytes. Close drops inner_, after which typed writes throw.
 */
#include "framework/base/big_endian_writer.h"

#include <bit>
#include <cstring>
#include <string>

#include "framework/base/input_stream_adapter.h"
#include "framework/storage/serializer.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace {

rt::Ref<StreamOutput> Checked(rt::Ref<StreamOutput> output) {
  if (!output) rt::ThrowArgumentNull("output");
  return output;
}

}  // namespace

BigEndianWriter::BigEndianWriter(rt::Ref<StreamOutput> output)
    : StreamOutput(rt::New<InputStreamAdapter>(Checked(output))), inner_(rt::New<InputStreamAdapter>(output)) {}

void BigEndianWriter::WriteBigEndian(uint64_t v, int32_t n) {
  if (!inner_) throw rt::ObjectDisposedException(rt::String("Cannot write to a closed writer."));
  // Filled from the last byte backwards, taking the low byte each time: 0x0102 with n = 2 puts 02
  // in scratch_[1], then 01 in scratch_[0].
  for (int32_t i = n - 1; i >= 0; i--, v >>= 8) scratch_[i] = static_cast<uint8_t>(v);
  inner_->Write(scratch_, 0, n);
}

void BigEndianWriter::WriteBoolean(bool v) { WriteBigEndian(v ? 1 : 0, 1); }

void BigEndianWriter::WriteByte(int32_t v) { WriteBigEndian(static_cast<uint32_t>(v) & 0xFF, 1); }

void BigEndianWriter::WriteChar(char16_t v) { WriteBigEndian(v, 2); }

// Only the low 16 bits are kept, so -1 is written as FF FF, the same bytes as 65535.
void BigEndianWriter::WriteShort(int32_t v) { WriteBigEndian(static_cast<uint32_t>(v) & 0xFFFF, 2); }

void BigEndianWriter::WriteUnsignedShort(int32_t v) { WriteBigEndian(static_cast<uint32_t>(v) & 0xFFFF, 2); }

void BigEndianWriter::WriteInt(int32_t v) { WriteBigEndian(static_cast<uint32_t>(v), 4); }

void BigEndianWriter::WriteLong(int64_t v) { WriteBigEndian(static_cast<uint64_t>(v), 8); }

void BigEndianWriter::WriteFloat(float v) { WriteBigEndian(std::bit_cast<uint32_t>(v), 4); }

void BigEndianWriter::WriteDouble(double v) { WriteBigEndian(std::bit_cast<uint64_t>(v), 8); }

void BigEndianWriter::WriteText(const rt::String& text) {
  if (text.IsNull()) rt::ThrowArgumentNull("text");
  Serializer::CollectEditorText(text);
  std::string utf8 = text.ToUtf8();
  // Tested before the length goes out, so a refused text leaves no partial record in the output.
  // The limit counts UTF-8 bytes, not UTF-16 units.
  if (utf8.size() > static_cast<size_t>(kMaxTextBytes)) rt::ThrowArgument("The text is longer than 65535 UTF-8 bytes.");
  int32_t n = static_cast<int32_t>(utf8.size());
  WriteUnsignedShort(n);
  // An empty text is just its two zero length bytes; "é" is 00 02 C3 A9.
  if (n == 0) return;
  rt::ByteArray bytes(n);
  std::memcpy(bytes.Data(), utf8.data(), utf8.size());
  inner_->Write(bytes, 0, n);
}

void BigEndianWriter::Close() {
  // Clearing inner_ keeps a repeated Close from closing the adapter twice; the base class's Close
  // still runs each time.
  if (inner_) {
    inner_->Close();
    inner_ = nullptr;
  }
  StreamOutput::Close();
}

}  // namespace vmf
