// Byte arrays as text blobs: Base64 of ([checksum of C, 8 bytes big-endian][C]) XOR the packer
// key, where C is the Huffman block of the payload (the payload itself when empty). The key is
// a setting (data/settings/packer_key.txt) shared by every party that reads the blobs; the
// packer obfuscates, it does not protect.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

class Packer {
 public:
  // A null payload raises the null-access failure.
  static rt::String Pack(const rt::ByteArray& bytes);
  // Text that is not Base64 raises the format failure; fewer than 8 bytes the argument failure;
  // a checksum mismatch a plain failure; a damaged block the codec's failures.
  static rt::ByteArray Unpack(const rt::String& text);

  static rt::ByteArray AddChecksum(const rt::ByteArray& bytes);
  static rt::ByteArray CheckChecksum(const rt::ByteArray& bytes);
  // XORs the array in place with the key and returns its Base64 text.
  static rt::String ToText(const rt::ByteArray& bytes);
  static rt::ByteArray FromText(const rt::String& text);

  // 44 bytes, built anew from the key table: entry j gives bytes 4j..4j+3, lowest byte first.
  static rt::ByteArray Key();

  // The key table: loaded on first use from the data folder's settings file unless set.
  static rt::Array<int32_t> KeyTable();
  static void SetKeyTable(const rt::Array<int32_t>& table);  // eleven entries
  // Reads a key table file: eleven int32 lines; blank lines and lines starting with '#' skipped.
  static rt::Array<int32_t> LoadKeyTable(const rt::String& path);
  static rt::String DefaultKeyTablePath();

  static constexpr int32_t kKeyEntries = 11;
};

}  // namespace vmf
