/*
 * Writes a record's five optional arrays as typed, counted sections and fills them again from such
 * bytes. Writing validates the whole record tree first and then emits headers and values; loading
 * reads a header at a time and hands the values to one shared routine that respects arrays already
 * present. Nested records travel as byte blocks of their own, so both directions recurse, and a
 * per-thread depth counter limits the loading side.
 */
#include "framework/storage/record_table.h"

#include <vector>

#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/base/string_util.h"
#include "framework/storage/serializer.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace {

// Reads `count` values into `field`. A missing field is created from the values as they arrive,
// so a count from damaged data fails at the end of the data instead of in an allocation.
// `read(i, current)` reads value i; `current` is the entry it would replace (or a default).
template <class T, class ReadFn>
void ReadValues(rt::Array<T>& field, int32_t count, ReadFn read) {
  // With no array to give the shape, the stored count decides the length and each value is kept.
  if (field.IsNull()) {
    if (count < 0) rt::ThrowOverflow("Arithmetic operation resulted in an overflow.");
    std::vector<T> items;
    // The reservation stops at 1024 entries because the count is unverified; beyond that the
    // vector grows only as values really arrive.
    items.reserve(static_cast<size_t>(std::min(count, 1024)));
    for (int32_t i = 0; i < count; ++i) items.push_back(read(i, true, T()));
    field = rt::Array<T>::FromVector(items);
    return;
  }
  const int32_t length = field.Length();
  // Surplus values must still be read, or the next section header would be taken from the middle
  // of this one. With length 2 and count 5, values 2..4 are read and dropped; with length 5 and
  // count 2, entries 2..4 keep their old content.
  for (int32_t i = 0; i < count; ++i) {
    const bool kept = i < length;
    T v = read(i, kept, kept ? field[i] : T());
    if (kept) field[i] = v;
  }
}

// Nested records are loaded recursively; far deeper nesting than any record the system builds
// is damaged data, refused before it can exhaust the stack.
constexpr int32_t kMaxNesting = 256;
// Counted per thread, so loads running in parallel do not use up each other's depth.
thread_local int32_t nesting = 0;

struct NestingGuard {
  NestingGuard() {
    if (++nesting > kMaxNesting) {
      // The destructor does not run when a constructor throws, so the increment is taken back
      // here. Otherwise each refusal would lower the limit for later loads on this thread.
      --nesting;
      throw rt::FormatException("Records are nested too deeply.");
    }
  }
  ~NestingGuard() { --nesting; }
};

}  // namespace

RecordTable::RecordTable(const rt::Array<rt::Ref<RecordTable>>& records, const rt::Array<int32_t>& ints,
                         const rt::Array<int64_t>& longs, const rt::Array<rt::String>& strings,
                         const rt::Array<rt::ByteArray>& blobs) {
  SetRecords(records);
  SetInts(ints);
  SetLongs(longs);
  SetStrings(strings);
  SetBlobs(blobs);
}

RecordTable::RecordTable(const rt::Ref<RecordTable>& other) {
  // A null source leaves the five fields null, which writes as five sections of count 0.
  if (!other) return;
  SetRecords(other->Records);
  SetInts(other->Ints);
  SetLongs(other->Longs);
  SetStrings(other->Strings);
  SetBlobs(other->Blobs);
}

rt::Ref<RecordTable> RecordTable::Copy(const rt::Ref<RecordTable>& other) { return rt::New<RecordTable>(other); }

void RecordTable::SetRecords(const rt::Array<rt::Ref<RecordTable>>& records) {
  if (records.IsNull()) {
    Records = nullptr;
    return;
  }
  rt::Array<rt::Ref<RecordTable>> copy(records.Length());
  // The copy constructor calls SetRecords again for the entry's own children, so the whole tree is
  // duplicated and a null entry becomes an empty record.
  for (int32_t i = 0; i < records.Length(); ++i) copy[i] = rt::New<RecordTable>(records[i]);
  Records = copy;
}

void RecordTable::SetInts(const rt::Array<int32_t>& ints) { Ints = ints.IsNull() ? nullptr : ints.Clone(); }
void RecordTable::SetLongs(const rt::Array<int64_t>& longs) { Longs = longs.IsNull() ? nullptr : longs.Clone(); }
void RecordTable::SetStrings(const rt::Array<rt::String>& strings) {
  Strings = strings.IsNull() ? nullptr : strings.Clone();
}

void RecordTable::SetBlobs(const rt::Array<rt::ByteArray>& blobs) {
  if (blobs.IsNull()) {
    Blobs = nullptr;
    return;
  }
  rt::Array<rt::ByteArray> copy(blobs.Length());
  for (int32_t i = 0; i < blobs.Length(); ++i) copy[i] = blobs[i].IsNull() ? rt::ByteArray() : blobs[i].Clone();
  Blobs = copy;
}

// Walks the nested records as well. Null blobs pass, since the byte form has a marker for them,
// while a null text or record would be written as something that loading refuses.
void RecordTable::CheckWritable() const {
  if (!Strings.IsNull())
    for (const rt::String& s : Strings)
      if (s.IsNull()) throw rt::ArgumentException("A record cannot store a null text.");
  if (!Records.IsNull())
    for (const rt::Ref<RecordTable>& r : Records) {
      if (!r) throw rt::ArgumentException("A record cannot store a null nested record.");
      r->CheckWritable();
    }
}

rt::ByteArray RecordTable::ToBytes() {
  auto out = rt::New<ByteArrayOutput>();
  try {
    Write(out);
  } catch (...) {
    // The stream is closed on the failure path too, and the exception goes on to the caller.
    out->Close();
    throw;
  }
  rt::ByteArray bytes = out->ToArray();
  out->Close();
  return bytes;
}

void RecordTable::Write(const Out& out) {
  // Must come first: a null found halfway would leave a partial record in the caller's stream.
  CheckWritable();
  Serializer::WriteInt32(out, SectionCount);
  for (int32_t type = 0; type < SectionCount; ++type) {
    Serializer::WriteInt32(out, type);
    // This count has to match what WriteSection emits for the type. A record holding just the Ints
    // 7 and 9 takes 4 bytes for the section count, 5 * 8 for the headers and 8 for the values, 52
    // in all.
    Serializer::WriteInt32(out, SectionLength(type));
    WriteSection(out, type);
  }
}

void RecordTable::WriteSection(const Out& out, int32_t type) {
  switch (type) {
    case 0:
      // ToBytes is virtual, so a derived record decides its own block. The block carries its
      // length, which lets a reader take it whole before parsing it.
      if (!Records.IsNull())
        for (const auto& r : Records) Serializer::WriteBytes(out, r->ToBytes(), true);
      break;
    case 1:
      if (!Ints.IsNull())
        for (int32_t v : Ints) Serializer::WriteInt32(out, v);
      break;
    case 2:
      if (!Longs.IsNull())
        for (int64_t v : Longs) Serializer::WriteInt64(out, v);
      break;
    case 3:
      if (!Strings.IsNull())
        for (const rt::String& s : Strings) Serializer::WriteString(out, s);
      break;
    case 4:
      if (!Blobs.IsNull())
        for (const rt::ByteArray& b : Blobs) Serializer::WriteBytes(out, b, true);
      break;
    default:
      break;
  }
}

void RecordTable::Load(const rt::ByteArray& bytes) {
  if (bytes.IsNull()) rt::ThrowArgumentNull("bytes");
  auto in = rt::New<ByteArrayInput>(bytes);
  try {
    Read(in);
  } catch (...) {
    in->Close();
    throw;
  }
  in->Close();
}

void RecordTable::LoadTolerant(const rt::ByteArray& bytes) {
  if (bytes.IsNull()) rt::ThrowArgumentNull("bytes");
  auto in = rt::New<ByteArrayInput>(bytes);
  try {
    ReadTolerant(in);
  } catch (...) {
    in->Close();
    throw;
  }
  in->Close();
}

void RecordTable::Read(const In& in) { ReadAll(in, false); }
void RecordTable::ReadTolerant(const In& in) { ReadAll(in, true); }

void RecordTable::ReadAll(const In& in, bool tolerant) {
  // The count comes from the data, not from SectionCount, and sections are accepted in any order.
  // Zero or a negative count reads nothing.
  const int32_t sections = Serializer::ReadInt32(in);
  for (int32_t s = 0; s < sections; ++s) {
    // Tested only between sections: data that ends inside a header or among the values still fails
    // in tolerant mode.
    if (tolerant && in->Available() <= 0) return;
    const int32_t type = Serializer::ReadInt32(in);
    const int32_t count = Serializer::ReadInt32(in);
    if (tolerant)
      ReadSectionTolerant(in, type, count);
    else
      ReadSection(in, type, count);
  }
}

void RecordTable::ReadSection(const In& in, int32_t type, int32_t count) {
  switch (type) {
    case 0:
      ReadValues(Records, count, [&](int32_t, bool, const rt::Ref<RecordTable>& current) {
        // A loaded nested record keeps the shape of the entry it replaces.
        NestingGuard guard;
        // The data goes into a copy, so if loading it fails, the entry in the field is still the
        // old one. A null current entry gives an empty record, whose arrays then take their stored
        // lengths.
        auto loaded = rt::New<RecordTable>(current);
        // Nested blocks are loaded strictly even when the outer record is read tolerantly. A null
        // block fails in Load.
        loaded->Load(Serializer::ReadBytes(in, true));
        return loaded;
      });
      break;
    case 1:
      ReadValues(Ints, count, [&](int32_t, bool, int32_t) { return Serializer::ReadInt32(in); });
      break;
    case 2:
      ReadValues(Longs, count, [&](int32_t, bool, int64_t) { return Serializer::ReadInt64(in); });
      break;
    case 3:
      ReadValues(Strings, count, [&](int32_t, bool kept, const rt::String&) {
        rt::ByteArray bytes = Serializer::ReadBytes(in, true);
        if (bytes.IsNull()) throw rt::FormatException("A record's text section holds a null text.");
        // Stored texts of records are never substituted.
        return kept ? StringUtil::DecodeAuto(bytes) : rt::String();
      });
      break;
    case 4:
      ReadValues(Blobs, count, [&](int32_t, bool, const rt::ByteArray&) { return Serializer::ReadBytes(in, true); });
      break;
    default:
      break;  // unknown types hold nothing: the next bytes are the next section header
  }
}

int32_t RecordTable::SectionLength(int32_t type) const {
  switch (type) {
    case 0:
      return Records.IsNull() ? 0 : Records.Length();
    case 1:
      return Ints.IsNull() ? 0 : Ints.Length();
    case 2:
      return Longs.IsNull() ? 0 : Longs.Length();
    case 3:
      return Strings.IsNull() ? 0 : Strings.Length();
    case 4:
      return Blobs.IsNull() ? 0 : Blobs.Length();
    default:
      return 0;
  }
}

rt::String RecordTable::SectionName(int32_t type) {
  switch (type) {
    case 0:
      return "Records";
    case 1:
      return "Integers";
    case 2:
      return "Long integers";
    case 3:
      return "Texts";
    case 4:
      return "Blobs";
    default:
      return rt::String();
  }
}

void RecordTable::ClearBlobs() {
  if (Blobs.IsNull()) return;
  // Null entries become empty arrays as well. Keeping the length matters for a later load, which
  // fills only the entries that exist.
  for (int32_t i = 0; i < Blobs.Length(); ++i) Blobs[i] = rt::ByteArray(0);
}

}  // namespace vmf
