// Writes resource archive files (the system itself only reads them). Besides well-formed
// archives it writes the damaged ones tests need: any reserved value, names with a byte-order
// mark, any flag bytes and sizes, entries pointing at chosen offsets, counts and lengths that do
// not match the data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vmf_tools {

struct ArchiveEntry {
  std::string name;               // UTF-8, written as given
  std::vector<uint8_t> payload;   // the record's bytes
  bool byteOrderMark = false;     // EF BB BF before the name
  std::optional<int32_t> size;    // the table's size field; default: the payload's length
  uint8_t flag = 0;
  // The table's offset field. When set, no record is written for the entry: the offset points
  // wherever it says (at another entry's record, into raw bytes, outside the block).
  std::optional<int32_t> offset;
};

class ArchiveWriter {
 public:
  ArchiveWriter& Add(ArchiveEntry entry);
  ArchiveWriter& Add(const std::string& name, const std::string& payload);

  int32_t reserved = 0;
  std::optional<int32_t> countField;       // the entry count written; default: the entries
  std::optional<int32_t> dataLengthField;  // D written; default: the block's length
  std::vector<uint8_t> extraData;          // raw bytes appended to the data block

  // The records are laid out in entry order, each a big-endian length and the payload.
  std::vector<uint8_t> Build() const;
  // The record offset of each entry as Build lays them out (set offsets as given).
  std::vector<int32_t> Offsets() const;

 private:
  std::vector<ArchiveEntry> entries_;
};

// Writes bytes to a file, creating its folders, through the engine's writer: the old file stays
// whole when the write fails, and a target that is no regular file (a device, a FIFO, a folder) is
// refused, never replaced. False on failure, with the reason in *error when one is given.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);

}  // namespace vmf_tools
