/*
 * Serialises a list of entries into one archive held in memory: three header numbers, the names,
 * the offsets, the sizes, the flags and then the data block. Entries are gathered with Add, and
 * Build and Offsets walk the same list in the same order, so their layout rules must agree. The
 * optional fields replace only the number written and leave the real data as it is. WriteFileBytes
 * is separate and turns exceptions into a false return.
 */
#include "tools/archive_writer/archive_writer.h"

#include <filesystem>

#include "engine/core/files.h"
#include "runtime/exceptions.h"

namespace vmf_tools {

namespace {

void Int32(std::vector<uint8_t>& out, int32_t v) {
  // Unsigned, so the shifts work on the bit pattern: -1 goes out as FF FF FF FF and 258 as 00 00
  // 01 02.
  const uint32_t u = static_cast<uint32_t>(v);
  out.push_back(static_cast<uint8_t>(u >> 24));
  out.push_back(static_cast<uint8_t>(u >> 16));
  out.push_back(static_cast<uint8_t>(u >> 8));
  out.push_back(static_cast<uint8_t>(u));
}

}  // namespace

ArchiveWriter& ArchiveWriter::Add(ArchiveEntry entry) {
  entries_.push_back(std::move(entry));
  return *this;
}

ArchiveWriter& ArchiveWriter::Add(const std::string& name, const std::string& payload) {
  ArchiveEntry e;
  e.name = name;
  e.payload.assign(payload.begin(), payload.end());
  return Add(std::move(e));
}

std::vector<int32_t> ArchiveWriter::Offsets() const {
  std::vector<int32_t> offsets;
  int32_t at = 0;
  for (const ArchiveEntry& e : entries_) {
    if (e.offset) {
      offsets.push_back(*e.offset);
      continue;
    }
    offsets.push_back(at);
    // The 4 is the length in front of the payload. Payloads of 3 and 5 bytes give offsets 0 and 7,
    // counted from the start of the data block.
    at += 4 + static_cast<int32_t>(e.payload.size());
  }
  return offsets;
}

std::vector<uint8_t> ArchiveWriter::Build() const {
  std::vector<uint8_t> block;
  for (const ArchiveEntry& e : entries_) {
    // Must skip the same entries as Offsets does, or the later offsets would miss their records.
    if (e.offset) continue;
    Int32(block, static_cast<int32_t>(e.payload.size()));
    block.insert(block.end(), e.payload.begin(), e.payload.end());
  }
  block.insert(block.end(), extraData.begin(), extraData.end());

  std::vector<uint8_t> out;
  Int32(out, reserved);
  Int32(out, dataLengthField.value_or(static_cast<int32_t>(block.size())));
  Int32(out, countField.value_or(static_cast<int32_t>(entries_.size())));
  for (const ArchiveEntry& e : entries_) {
    std::string name = e.byteOrderMark ? "\xEF\xBB\xBF" + e.name : e.name;
    // Taken after the mark is added, so its three bytes count in the name's length.
    Int32(out, static_cast<int32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
  }
  for (int32_t offset : Offsets()) Int32(out, offset);
  for (const ArchiveEntry& e : entries_) Int32(out, e.size.value_or(static_cast<int32_t>(e.payload.size())));
  for (const ArchiveEntry& e : entries_) out.push_back(e.flag);
  out.insert(out.end(), block.begin(), block.end());
  return out;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  try {
    const std::filesystem::path p(path);
    // A bare file name has no parent, and then there is no folder to create.
    if (p.has_parent_path()) engine::Files::CreateDirectories(p.parent_path().string());
    engine::Files::WriteAllBytes(path, rt::ByteArray::FromVector(bytes));
    return true;
  } catch (const rt::Exception& e) {
    if (error) *error = e.Message().ToUtf8();
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  }
  return false;
}

}  // namespace vmf_tools
