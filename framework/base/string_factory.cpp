/*
 * Turns bytes, characters, numbers and objects into rt::String. Byte input goes either to the
 * runtime's encodings or, for Shift_JIS, through DecodeShiftJis, which looks up each code in the
 * range tables. The whole-array forms FromUtf8 and FromBytes check for a byte-order mark, while
 * the range forms decode exactly the bytes asked for.
 */
#include "framework/base/string_factory.h"

#include <string>

#include "framework/base/shift_jis_tables.h"
#include "runtime/encoding.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"

namespace vmf {

namespace {

bool HasByteOrderMark(const rt::ByteArray& b) {
  return b.Length() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
}

bool IsShiftJisName(const rt::String& charset) {
  return rt::String::EqualsIgnoreCase(charset, StringFactory::kShiftJisName);
}

// General number text, except that an exponent of -5 is written in fixed notation.
rt::String GeneralText(double v, int precision) {
  rt::String s = rt::FormatGeneral(v, precision);
  std::u16string u = s.Units();
  size_t e = u.find(u"E-05");
  if (e == std::u16string::npos) return s;
  bool negative = u[0] == u'-';
  std::u16string digits;
  for (size_t i = negative ? 1 : 0; i < e; i++)
    if (u[i] != u'.') digits += u[i];
  return rt::String((negative ? u"-" : u"") + std::u16string(u"0.0000") + digits);
}

}  // namespace

rt::String StringFactory::FromUtf8(const rt::ByteArray& bytes) {
  if (bytes.IsNull()) rt::ThrowNullReference();
  int32_t skip = HasByteOrderMark(bytes) ? 3 : 0;
  return rt::Encoding::Utf8().Decode(bytes.Data() + skip, bytes.Length() - skip);
}

rt::String StringFactory::FromUtf8Range(const rt::ByteArray& bytes, int32_t offset, int32_t count) {
  if (bytes.IsNull()) rt::ThrowNullReference();
  return rt::Encoding::Utf8().GetString(bytes, offset, count);
}

rt::String StringFactory::FromBytes(const rt::ByteArray& bytes, const rt::String& charset) {
  if (bytes.IsNull() || charset.IsNull()) rt::ThrowNullReference();
  // Shift_JIS is picked out before the runtime is asked for an encoding, and its bytes are decoded
  // from the first one, with no mark skipped.
  if (IsShiftJisName(charset)) return DecodeShiftJis(bytes);
  const rt::Encoding& encoding = rt::Encoding::Get(charset);
  int32_t skip = HasByteOrderMark(bytes) ? 3 : 0;
  return encoding.Decode(bytes.Data() + skip, bytes.Length() - skip);
}

rt::String StringFactory::FromBytesRange(const rt::ByteArray& bytes, int32_t offset, int32_t count,
                                         const rt::String& charset) {
  if (bytes.IsNull() || charset.IsNull()) rt::ThrowNullReference();
  // The range must be checked before the pointer is moved by offset, as the decoders below see
  // only a pointer and a count.
  bytes.CheckRange(offset, count);
  if (IsShiftJisName(charset)) return DecodeShiftJis(bytes.Data() + offset, count);
  return rt::Encoding::Get(charset).Decode(bytes.Data() + offset, count);
}

rt::String StringFactory::DecodeShiftJis(const rt::ByteArray& bytes) {
  if (bytes.IsNull()) rt::ThrowNullReference();
  return DecodeShiftJis(bytes.Data(), bytes.Length());
}

rt::String StringFactory::DecodeShiftJis(const uint8_t* bytes, int32_t count) {
  std::u16string out;
  // Each code uses one or two bytes and yields one unit, so count is an upper bound.
  out.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; i++) {
    int32_t code = bytes[i];
    // Bytes in these two ranges lead a pair: 0x82 followed by 0xA0 gives 130 * 256 + 160 = 33440.
    // Any other byte is looked up as a code by itself.
    if ((code >= 0x81 && code <= 0x9F) || (code >= 0xE0 && code <= 0xEA)) {
      if (++i >= count) rt::ThrowIndexOutOfRange();
      code = code * 256 + bytes[i];
    }
    // An unmapped code is not dropped; it adds a zero unit to the text.
    out += ShiftJisLookup(code);
  }
  return rt::String(std::move(out));
}

char16_t StringFactory::ShiftJisLookup(int32_t code) {
  for (const char16_t* table : sjis::kTables) {
    // The tables ascend, so once one starts above the code no later table can hold it.
    if (table[0] > code) return 0;
    if (table[1] < code) continue;
    // Units begin at index 2, after the two bounds: in a table whose first code is 100, code 103
    // is at index 5.
    return table[2 + (code - table[0])];
  }
  return 0;
}

rt::String StringFactory::FromCharArray(const rt::Array<char16_t>& units) {
  if (units.IsNull()) rt::ThrowNullReference();
  return rt::String(units.Data(), units.Length());
}

rt::String StringFactory::FromCharRange(const rt::Array<char16_t>& units, int32_t start, int32_t count) {
  if (units.IsNull()) rt::ThrowNullReference();
  units.CheckRange(start, count);
  return rt::String(units.Data() + start, count);
}

rt::String StringFactory::Copy(const rt::String& s) { return rt::String(s.Units()); }

rt::String StringFactory::FromInt(int32_t v) { return rt::ToText(v); }

rt::String StringFactory::FromLong(int64_t v) { return rt::ToText(v); }

rt::String StringFactory::FromFloat(float v) { return GeneralText(v, 7); }

rt::String StringFactory::FromDouble(double v) { return GeneralText(v, 15); }

rt::String StringFactory::FromObject(const rt::Ref<rt::Object>& o) { return o ? o->ToString() : kNullText; }

}  // namespace vmf
