/*
 * Turns payload bytes into Base64 text and back through a chain of compression, checksum and XOR
 * with a table-derived key. Packing and unpacking run the same steps in opposite order, so a
 * change to one side needs its mirror on the other. The key table is the one piece of shared
 * state: it sits behind a mutex and is filled either by a setter or from the settings file on
 * first use.
 */
#include "framework/storage/packer.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "engine/core/application.h"
#include "framework/app/base64.h"
#include "framework/storage/crc32.h"
#include "framework/storage/huffman_codec.h"
#include "framework/storage/xor_scrambler.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"

namespace vmf {

namespace {

// The mutex guards the table; a null table means that none was set or loaded yet.
struct KeyTableState {
  std::mutex mu;
  rt::Array<int32_t> table;
};

KeyTableState& TableState() {
  static KeyTableState s;
  return s;
}

}  // namespace

rt::String Packer::DefaultKeyTablePath() { return engine::Application::DataPath() + "/settings/packer_key.txt"; }

rt::Array<int32_t> Packer::LoadKeyTable(const rt::String& path) {
  std::ifstream file(path.ToUtf8(), std::ios::binary);
  if (!file) throw rt::FileNotFoundException("Cannot read the packer key table '" + path + "'.");
  std::vector<int32_t> values;
  std::string line;
  int lineNo = 0;
  while (std::getline(file, line)) {
    // Skipped lines count too, so the number in the failure message is the line's real position in
    // the file.
    ++lineNo;
    rt::String text = rt::String::FromUtf8(line).Trim();
    if (text.IsEmpty() || text[0] == u'#') continue;
    int32_t v;
    if (!rt::TryParseInt32(text, v))
      throw rt::FormatException("Packer key table '" + path + "', line " + rt::ToText(lineNo) +
                                ": not an int32 value.");
    values.push_back(v);
  }
  if (values.size() != static_cast<size_t>(kKeyEntries))
    throw rt::FormatException("Packer key table '" + path + "' holds " +
                              rt::ToText(static_cast<int32_t>(values.size())) + " values instead of 11.");
  return rt::Array<int32_t>::FromVector(values);
}

void Packer::SetKeyTable(const rt::Array<int32_t>& table) {
  if (table.IsNull() || table.Length() != kKeyEntries)
    throw rt::ArgumentException("The packer key table needs 11 values.");
  KeyTableState& s = TableState();
  std::lock_guard<std::mutex> lock(s.mu);
  // Cloned, so that later changes to the caller's array do not alter the key.
  s.table = table.Clone();
}

rt::Array<int32_t> Packer::KeyTable() {
  KeyTableState& s = TableState();
  std::lock_guard<std::mutex> lock(s.mu);
  // Loading happens under the lock, so threads that arrive together read the file once. A failed
  // load throws before the assignment: the table stays null and the next call tries again.
  if (s.table.IsNull()) s.table = LoadKeyTable(DefaultKeyTablePath());
  return s.table;
}

rt::ByteArray Packer::Key() {
  rt::Array<int32_t> table = KeyTable();
  rt::ByteArray key(4 * kKeyEntries);
  for (int32_t j = 0; j < kKeyEntries; ++j)
    for (int32_t m = 0; m < 4; ++m) key[4 * j + m] = static_cast<uint8_t>(static_cast<uint32_t>(table[j]) >> (8 * m));
  return key;
}

rt::ByteArray Packer::AddChecksum(const rt::ByteArray& bytes) {
  const int64_t crc = Crc32::Compute(bytes);
  rt::ByteArray out(bytes.Length() + 8);
  // Highest byte first: i = 0 takes bits 56..63 and i = 7 the lowest eight. CheckChecksum rebuilds
  // the value in that order.
  for (int32_t i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(static_cast<uint64_t>(crc) >> (8 * (7 - i)));
  std::copy(bytes.begin(), bytes.end(), out.Data() + 8);
  return out;
}

rt::ByteArray Packer::CheckChecksum(const rt::ByteArray& bytes) {
  if (bytes.Length() < 8) throw rt::ArgumentException("A packed text holds at least its 8-byte checksum.");
  uint64_t stored = 0;
  for (int32_t i = 0; i < 8; ++i) stored = (stored << 8) | bytes[i];
  // Exactly 8 bytes leave an empty rest, which is what an empty payload packs to.
  rt::ByteArray rest = rt::ByteArray::FromRange(bytes.begin() + 8, bytes.end());
  if (static_cast<int64_t>(stored) != Crc32::Compute(rest)) throw rt::Exception();
  return rest;
}

rt::String Packer::ToText(const rt::ByteArray& bytes) { return Base64::Encode(XorScrambler::XorWithKey(bytes, Key())); }

rt::ByteArray Packer::FromText(const rt::String& text) {
  rt::ByteArray bytes = Base64::TryDecode(text);
  if (bytes.IsNull()) throw rt::FormatException("The packed text is not Base64.");
  return XorScrambler::XorWithKey(bytes, Key());
}

rt::String Packer::Pack(const rt::ByteArray& bytes) {
  if (bytes.IsNull()) rt::ThrowNullReference();
  // The checksum covers the compressed block, so Unpack can refuse damaged data before the decoder
  // sees it.
  return ToText(AddChecksum(HuffmanCodec::Compress(bytes)));
}

rt::ByteArray Packer::Unpack(const rt::String& text) { return HuffmanCodec::Decompress(CheckChecksum(FromText(text))); }

}  // namespace vmf
