/*
 * Moves primitives, byte blocks, texts and array counts between memory and a stream as bare bytes,
 * highest byte first except in the LE readers. Fixed-size reads go through ReadExactly, which
 * delivers the full count or raises; writes end in WriteBig or WriteBytes. Nothing in the data
 * names its type, so a reader must make the matching calls in the writer's order and widths. A
 * separate part keeps one process-wide list of deferred actions, which callers fill, run or clear,
 * and can nest in scopes closed in reverse order.
 */
#include "framework/storage/serializer.h"

#include <bit>
#include <cstring>
#include <limits>

#include "runtime/number.h"

namespace vmf {

namespace {

// Small results are read in place; larger ones in chunks, so memory follows the data that arrives.
constexpr int32_t kChunk = 64 * 1024;

// Shifts each byte in from the right, so the first one ends up highest: 01 02 gives 258, where
// ReadLittle gives 513. The result is zero-extended; signed callers cast it to their own width to
// recover the sign, so FF is 255 here and -1 in ReadInt8.
uint64_t ReadBig(const Serializer::In& in, int32_t n) {
  rt::ByteArray b = Serializer::ReadExactly(in, n);
  uint64_t v = 0;
  for (int32_t i = 0; i < n; ++i) v = (v << 8) | b[i];
  return v;
}

uint64_t ReadLittle(const Serializer::In& in, int32_t n) {
  rt::ByteArray b = Serializer::ReadExactly(in, n);
  uint64_t v = 0;
  for (int32_t i = n - 1; i >= 0; --i) v = (v << 8) | b[i];
  return v;
}

// Emits only the low n bytes of v, so the width passed here must equal the one the reader uses. An
// int16 of -2 goes out as FF FE.
void WriteBig(const Serializer::Out& out, uint64_t v, int32_t n) {
  if (!out) rt::ThrowNullReference();
  for (int32_t i = n - 1; i >= 0; --i) out->Write(static_cast<int32_t>((v >> (8 * i)) & 0xFF));
}

}  // namespace

const rt::ByteArray& Serializer::VersionMarker() {
  static const rt::ByteArray marker{'V', 'E', 'R'};
  return marker;
}

void Serializer::ThrowEndOfData(int64_t wanted, int64_t read) {
  throw IOFailure("Unexpected end of data: wanted " + rt::ToText(wanted) + " bytes, read " + rt::ToText(read) +
                  " before the end.");
}

// The null length is settled before the stream is touched. Other negative lengths, such as a
// damaged prefix handed on by ReadBytes, raise before any allocation.
rt::ByteArray Serializer::ReadExactly(const In& in, int32_t n) {
  if (n == -1) return rt::ByteArray();
  if (!in) rt::ThrowNullReference();
  if (n < 0) rt::ThrowOverflow("Arithmetic operation resulted in an overflow.");
  if (n <= kChunk) {
    rt::ByteArray result(n);
    ReadExactlyInto(in, result, n);
    return result;
  }
  std::vector<uint8_t> collected;
  rt::ByteArray scratch(kChunk);
  int32_t read = 0;
  while (read < n) {
    // Asks for no more than is still missing, so bytes after the block stay in the stream. With n
    // = 100000 the first request is 65536 and, if that is filled, the second is 34464. A shorter
    // read only adds a pass.
    const int32_t got = in->Read(scratch, 0, std::min(kChunk, n - read));
    if (got < 0) ThrowEndOfData(n, read);
    collected.insert(collected.end(), scratch.Data(), scratch.Data() + got);
    read += got;
  }
  return rt::ByteArray::FromVector(collected);
}

rt::ByteArray Serializer::ReadExactlyInto(const In& in, const rt::ByteArray& buffer, int32_t n) {
  if (n == -1) return rt::ByteArray();
  if (n <= 0) return buffer;
  if (!in) rt::ThrowNullReference();
  // Checked before the loop, so a bad range is met before any byte has been consumed.
  buffer.CheckRange(0, n);
  int32_t read = 0;
  while (read < n) {
    const int32_t got = in->Read(buffer, read, n - read);
    if (got < 0) ThrowEndOfData(n, read);
    read += got;
  }
  return buffer;
}

rt::ByteArray Serializer::ReadToEnd(const In& in) {
  if (!in) rt::ThrowNullReference();
  std::vector<uint8_t> collected;
  rt::ByteArray buffer(1024);
  for (;;) {
    const int32_t got = in->Read(buffer, 0, 1024);
    // Only a negative count ends the loop; a partly filled buffer does not mean the end of data.
    if (got < 0) break;
    collected.insert(collected.end(), buffer.Data(), buffer.Data() + got);
  }
  return rt::ByteArray::FromVector(collected);
}

rt::ByteArray Serializer::ReadBytes(const In& in, bool withLength) {
  if (!withLength) return ReadToEnd(in);
  // The length -1 comes back as null and 0 as an empty array, so the two stay distinct after a
  // round trip through WriteBytes.
  return ReadExactly(in, ReadInt32(in));
}

void Serializer::WriteBytes(const Out& out, const rt::ByteArray& bytes, bool withLength) {
  if (!out) rt::ThrowNullReference();
  if (withLength) {
    WriteInt32(out, bytes.IsNull() ? -1 : bytes.Length());
    if (bytes.IsNull()) return;
  } else if (bytes.IsNull()) {
    // Without a length prefix null has no form in the data, so it raises rather than passing for
    // an empty block.
    rt::ThrowArgumentNull("bytes");
  }
  if (bytes.Length() > 0) out->Write(bytes);
}

bool Serializer::ReadBoolean(const In& in) { return ReadBig(in, 1) == 1; }
void Serializer::WriteBoolean(const Out& out, bool v) { WriteBig(out, v ? 1 : 0, 1); }
int8_t Serializer::ReadInt8(const In& in) { return static_cast<int8_t>(ReadBig(in, 1)); }
void Serializer::WriteInt8(const Out& out, int32_t v) { WriteBig(out, static_cast<uint32_t>(v), 1); }
uint8_t Serializer::ReadUInt8(const In& in) { return static_cast<uint8_t>(ReadBig(in, 1)); }
void Serializer::WriteUInt8(const Out& out, int32_t v) { WriteBig(out, static_cast<uint32_t>(v), 1); }
int16_t Serializer::ReadInt16(const In& in) { return static_cast<int16_t>(ReadBig(in, 2)); }
int16_t Serializer::ReadInt16LE(const In& in) { return static_cast<int16_t>(ReadLittle(in, 2)); }
void Serializer::WriteInt16(const Out& out, int16_t v) { WriteBig(out, static_cast<uint16_t>(v), 2); }
uint16_t Serializer::ReadUInt16(const In& in) { return static_cast<uint16_t>(ReadBig(in, 2)); }
void Serializer::WriteUInt16(const Out& out, uint16_t v) { WriteBig(out, v, 2); }
int32_t Serializer::ReadInt32(const In& in) { return static_cast<int32_t>(ReadBig(in, 4)); }
int32_t Serializer::ReadInt32LE(const In& in) { return static_cast<int32_t>(ReadLittle(in, 4)); }
void Serializer::WriteInt32(const Out& out, int32_t v) { WriteBig(out, static_cast<uint32_t>(v), 4); }
uint32_t Serializer::ReadUInt32(const In& in) { return static_cast<uint32_t>(ReadBig(in, 4)); }
void Serializer::WriteUInt32(const Out& out, uint32_t v) { WriteBig(out, v, 4); }
int64_t Serializer::ReadInt64(const In& in) { return static_cast<int64_t>(ReadBig(in, 8)); }
int64_t Serializer::ReadInt64LE(const In& in) { return static_cast<int64_t>(ReadLittle(in, 8)); }
void Serializer::WriteInt64(const Out& out, int64_t v) { WriteBig(out, static_cast<uint64_t>(v), 8); }
uint64_t Serializer::ReadUInt64(const In& in) { return ReadBig(in, 8); }
void Serializer::WriteUInt64(const Out& out, uint64_t v) { WriteBig(out, v, 8); }
float Serializer::ReadFloat32(const In& in) { return std::bit_cast<float>(static_cast<uint32_t>(ReadBig(in, 4))); }
void Serializer::WriteFloat32(const Out& out, float v) { WriteBig(out, std::bit_cast<uint32_t>(v), 4); }
double Serializer::ReadFloat64(const In& in) { return std::bit_cast<double>(ReadBig(in, 8)); }
void Serializer::WriteFloat64(const Out& out, double v) { WriteBig(out, std::bit_cast<uint64_t>(v), 8); }
// A stored 12345 comes back as about 1.2345.
float Serializer::ReadFixed(const In& in) { return static_cast<float>(ReadInt32(in)) / 10000.0f; }

void Serializer::WriteString(const Out& out, const rt::String& text) {
  if (text.IsNull()) {
    WriteInt32(out, -1);
    return;
  }
  CollectEditorText(text);
  // Converted before the length is taken, because the prefix counts UTF-8 bytes, not characters: a
  // lone U+00E9 is written as length 2, then C3 A9.
  const std::string utf8 = text.ToUtf8();
  WriteBytes(out, rt::ByteArray::FromRange(utf8.begin(), utf8.end()), true);
}

void Serializer::WriteObjectString(const Out& out, const rt::Ref<rt::Object>& obj) {
  if (!obj) rt::ThrowNullReference();
  WriteString(out, obj->ToString());
}

// Version 5 becomes 56 45 52 00 00 00 05. The value is not checked here, but BeginVersionedRead
// accepts only 0 to 1000, so callers must stay within that range.
rt::Ref<VersionScope> Serializer::BeginVersionedWrite(const Out& out, int32_t version) {
  WriteBytesRaw(out, VersionMarker());
  WriteInt32(out, version);
  return rt::New<VersionScope>();
}

rt::Ref<VersionScope> Serializer::BeginVersionedRead(const In& in) {
  if (!in) rt::ThrowNullReference();
  const rt::ByteArray& marker = VersionMarker();
  int32_t version = 0;
  // A header takes 3 + 4 = 7 bytes. With fewer available, the data counts as having no header
  // instead of raising an end-of-data failure.
  if (in->Available() >= marker.Length() + 4) {
    in->SetMark(3);
    rt::ByteArray head = ReadExactly(in, 3);
    bool match = true;
    for (int32_t i = 0; i < marker.Length(); ++i) match = match && head[i] == marker[i];
    if (match) {
      const int32_t v = ReadInt32(in);
      if (v >= 0 && v <= 1000)
        version = v;
      else
        in->Reset();
    } else {
      in->Reset();
    }
  }
  // Pushed on every path that gets here, even as 0 when no header was found, so each returned
  // scope goes with exactly one push.
  in->PushVersion(version);
  return rt::New<VersionScope>(in);
}

// --- typed layer ---

void Serializer::ThrowUnsupportedValue(const rt::String& typeName) {
  throw rt::ArgumentException("Type cannot be read from the stream: " + typeName);
}

void Serializer::ThrowUnsupportedElement(const rt::String& typeName) {
  throw rt::ArgumentException("Array element type cannot be written to the stream: " + typeName);
}

void Serializer::ThrowTooLong(int64_t count, int64_t limit) {
  throw rt::ArgumentException("Array of " + rt::ToText(count) + " elements: the count must stay below " +
                              rt::ToText(limit));
}

// The count is signed in every width so that -1 can stand for null; in one byte it is FF. Width 1
// therefore takes at most 126 elements and width 2 at most 32766. The limit is tested before
// anything is written.
void Serializer::WriteCount(const Out& out, int32_t n, int32_t width) {
  switch (width) {
    case 1:
      if (n > 126) ThrowTooLong(n, 127);
      WriteInt8(out, n);
      break;
    case 2:
      if (n >= 32767) ThrowTooLong(n, 32767);
      WriteInt16(out, static_cast<int16_t>(n));
      break;
    case 8:
      WriteInt64(out, n);
      break;
    default:
      if (n >= std::numeric_limits<int32_t>::max()) ThrowTooLong(n, std::numeric_limits<int32_t>::max());
      WriteInt32(out, n);
      break;
  }
}

// The width must be the one given to WriteCount, since the data does not record it. Reading
// through the signed types turns a stored FF back into -1, which passes on to the caller as the
// null mark.
int32_t Serializer::ReadCount(const In& in, int32_t width) {
  int64_t n;
  switch (width) {
    case 1:
      n = ReadInt8(in);
      break;
    case 2:
      n = ReadInt16(in);
      break;
    case 8:
      n = ReadInt64(in);
      break;
    default:
      n = ReadInt32(in);
      break;
  }
  if (n < -1) rt::ThrowArgumentOutOfRange("length");
  // No array can hold more; the data cannot either.
  if (n > std::numeric_limits<int32_t>::max()) ThrowEndOfData(n, 0);
  return static_cast<int32_t>(n);
}

void Serializer::WriteSerializable(const Out& out, IStreamSerializable* obj) {
  WriteUInt8(out, obj ? 1 : 0);
  if (obj) obj->Write(out);
}

// The leading flag is 1 for null, the reverse of the presence byte in WriteSerializable. The table
// {{1, 2}, {}} takes 21 bytes: the flag 0, then the int32 values 2, 2, 1, 2, 0.
void Serializer::WriteJaggedInts(const Out& out, const rt::Array<rt::Array<int32_t>>& table) {
  WriteBoolean(out, table.IsNull());
  if (table.IsNull()) return;
  WriteInt32(out, table.Length());
  for (const auto& row : table) {
    WriteInt32(out, row.Length());
    for (int32_t v : row) WriteInt32(out, v);
  }
}

// --- deferred actions ---

namespace {

// New actions go to current; saved holds the lists of the enclosing scopes, innermost last. Lists
// are held by shared pointer, so opening or closing a scope moves pointers and copies no actions.
struct DeferredState {
  std::shared_ptr<std::vector<Serializer::DeferredAction>> current =
      std::make_shared<std::vector<Serializer::DeferredAction>>();
  std::vector<std::shared_ptr<std::vector<Serializer::DeferredAction>>> saved;
};

DeferredState& Deferred() {
  static DeferredState state;
  return state;
}

void RunList(const std::shared_ptr<std::vector<Serializer::DeferredAction>>& list) {
  // Actions added while running also run; an action that opens a scope does not redirect this run.
  for (size_t i = 0; i < list->size(); ++i) {
    // Copied out first, because the action may add others, and growing the vector would move the
    // element being called.
    Serializer::DeferredAction action = (*list)[i];
    action();
  }
  list->clear();
}

}  // namespace

void Serializer::AddDeferred(const DeferredAction& action) { Deferred().current->push_back(action); }
void Serializer::RunDeferred() { RunList(Deferred().current); }
void Serializer::ClearDeferred() { Deferred().current->clear(); }

// Sets the outer list aside untouched, so RunDeferred and ClearDeferred reach only the actions
// added since this call.
void Serializer::PushDeferredScope() {
  DeferredState& d = Deferred();
  d.saved.push_back(d.current);
  d.current = std::make_shared<std::vector<DeferredAction>>();
}

void Serializer::PopDeferredScope() {
  DeferredState& d = Deferred();
  // With no open scope this does nothing; the outermost list is left to RunDeferred.
  if (d.saved.empty()) return;
  // Runs while the inner list is still current, so actions added by these actions join it and run
  // too. The outer list is then restored without being run, and its actions wait for their own run
  // or pop.
  RunList(d.current);
  d.current = d.saved.back();
  d.saved.pop_back();
}

}  // namespace vmf
