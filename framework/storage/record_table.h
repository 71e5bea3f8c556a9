// The library's general-purpose serialisable record: five sections, of nested records, int32,
// int64, texts and byte blocks, with one byte form:
//   int32 section count (5), then per section: int32 type (0..4), int32 value count, values.
// Values: type 0 each nested record's own byte form as a block; 1 int32; 2 int64; 3 UTF-8 text
// blocks; 4 byte blocks (-1 for null). Sections are written in type order.
//
// Loading is shape-preserving: stored values fill existing arrays in place and keep their
// lengths (surplus values are read and dropped); missing fields are created at the stored length.
#pragma once

#include <cstdint>

#include "framework/base/input_stream_base.h"
#include "framework/base/stream_output.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class RecordTable : public rt::Object {
  RT_CLASS("vmf.RecordTable")

 public:
  using In = rt::Ref<InputStreamBase>;
  using Out = rt::Ref<StreamOutput>;

  static constexpr int32_t SectionCount = 5;

  // Any field may be null (a missing section). Entries of Records and Strings must not be null
  // when the record is written.
  rt::Array<rt::ByteArray> Blobs;
  rt::Array<rt::Ref<RecordTable>> Records;
  rt::Array<int32_t> Ints;
  rt::Array<int64_t> Longs;
  rt::Array<rt::String> Strings;

  RecordTable() = default;
  // Every section copied through its setter.
  RecordTable(const rt::Array<rt::Ref<RecordTable>>& records, const rt::Array<int32_t>& ints,
              const rt::Array<int64_t>& longs, const rt::Array<rt::String>& strings,
              const rt::Array<rt::ByteArray>& blobs);
  // A deep copy; a null record gives an empty one.
  explicit RecordTable(const rt::Ref<RecordTable>& other);
  static rt::Ref<RecordTable> Copy(const rt::Ref<RecordTable>& other);

  // The setters copy: arrays, every blob, and every nested record (a null one becomes empty).
  void SetRecords(const rt::Array<rt::Ref<RecordTable>>& records);
  void SetInts(const rt::Array<int32_t>& ints);
  void SetLongs(const rt::Array<int64_t>& longs);
  void SetStrings(const rt::Array<rt::String>& strings);
  void SetBlobs(const rt::Array<rt::ByteArray>& blobs);

  // A null entry of Records or Strings, at any depth, raises the argument failure before any
  // byte is written.
  virtual rt::ByteArray ToBytes();
  void Write(const Out& out);

  // Data ending inside a section raises IOFailure; sections read before it stay changed.
  void Load(const rt::ByteArray& bytes);
  void Read(const In& in);
  // As Load, but stops quietly when the data ends right before a section header.
  void LoadTolerant(const rt::ByteArray& bytes);
  void ReadTolerant(const In& in);

  void ReadSection(const In& in, int32_t type, int32_t count);
  void ReadSectionTolerant(const In& in, int32_t type, int32_t count) { ReadSection(in, type, count); }
  void WriteSection(const Out& out, int32_t type);

  // The array length of a section; 0 for a null field or an unknown type.
  int32_t SectionLength(int32_t type) const;
  // A display name for types 0..4, null otherwise.
  static rt::String SectionName(int32_t type);
  // Every blob becomes a new empty array; the section keeps its length.
  void ClearBlobs();

 private:
  void CheckWritable() const;
  void ReadAll(const In& in, bool tolerant);
};

// A holder of one int32 for the percentage done of a long request.
class ProgressCell : public rt::Object {
  RT_CLASS("vmf.ProgressCell")

 public:
  int32_t Value = 0;
  ProgressCell& SetValue(int32_t value) {
    Value = value;
    return *this;
  }
};

}  // namespace vmf
