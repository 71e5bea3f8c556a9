// A read-only archive of named entries: a table followed by one data block, held in memory.
// Big-endian int32 fields: reserved (ignored), data length D, entry count N; N names (int32
// length, UTF-8 bytes, a leading byte-order mark skipped); N offsets into the data block; N
// sizes; N flag bytes; then the D bytes of the data block. The record at an offset is an unsigned
// 32-bit length M and M payload bytes. An entry with flag bit 0 and a size of 1 or more is
// refused when opened.
//
// Names are found case-insensitively (folded with the invariant lower-casing, the same on every
// device) through the resource loader's density and language variants; a later entry whose
// folded name repeats an earlier one replaces it. A path archive maps names onto shipped files
// under a base path, with an optional table shipped beside them. Missing entries give null, -1 or
// false; malformed data raises failures and reads nothing outside the data block.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "framework/base/input_stream_base.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class ResourceArchive : public rt::Object {
  RT_CLASS("vmf.ResourceArchive")

 public:
  class Entry : public rt::Object {
    RT_CLASS("vmf.ResourceArchive+Entry")

   public:
    Entry(const rt::String& name, int32_t offset, int32_t size, uint8_t flag)
        : name(name), offset(offset), size(size), flag(flag) {}
    rt::String name;  // as stored in the file
    int32_t offset;
    int32_t size;
    uint8_t flag;
  };

  // The whole array is an archive file; a null array raises the null-reference failure.
  explicit ResourceArchive(const rt::ByteArray& bytes);
  // Reads the table from the caller's stream, which stays open.
  explicit ResourceArchive(const rt::Ref<InputStreamBase>& stream);
  // Entries are shipped files under basePath; the table, when shipped, is basePath plus the
  // archive extension, or the same name inside the folder.
  static rt::Ref<ResourceArchive> FromPath(const rt::String& basePath);
  // The program's compiled-in resources stand for the loaded assembly: the first whose name ends
  // in "." + name (dots literal), else the shipped file of that name; neither raises a failure
  // naming the archive. Its entries can be replaced by shipped files under the override folder.
  static rt::Ref<ResourceArchive> FromEmbedded(const rt::String& name);

  // Replaces the table and the data block with those read from the stream.
  void ReadHeader(const rt::Ref<InputStreamBase>& stream);

  bool Exists(const rt::String& name);
  int32_t GetSize(const rt::String& name);
  // A new stream over a copy of the entry's bytes; null when missing.
  rt::Ref<InputStreamBase> OpenEntry(const rt::String& name);
  rt::ByteArray ReadAllBytes(const rt::String& name);
  // The table's folded names in table order; null for a path archive or one without table.
  rt::Array<rt::String> GetNames() const;
  rt::String GetBasePath() const { return basePath_; }
  rt::Ref<Entry> FindEntry(const rt::String& name);
  rt::String NormaliseName(const rt::String& name) const;
  rt::Ref<InputStreamBase> OpenShipped(const rt::String& name);
  bool ShippedExists(const rt::String& name);
  // Afterwards the archive answers "missing" to everything; streams already opened stay valid.
  void Close();
  void Dispose() { Close(); }

  rt::String OverrideFolder;
  // While on, opened entries pass through Language::PatchTableText.
  bool PatchText = true;

 private:
  struct NoTable {};
  explicit ResourceArchive(NoTable) {}
  bool IsPathArchive() const { return !basePath_.IsNull(); }
  // basePath_ + name, or null when the joined path is one the engine refuses.
  rt::String ShippedPath(const rt::String& name) const;

  bool hasTable_ = false;
  bool hasFolders_ = false;  // some name holds a "/"
  std::unordered_map<rt::String, rt::Ref<Entry>> table_;  // by the folded name
  std::vector<rt::String> order_;
  rt::ByteArray data_;
  rt::String basePath_;
};

}  // namespace vmf
