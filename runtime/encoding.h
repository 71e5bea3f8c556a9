// Character encodings looked up by name, as the managed base library has them. Names compare
// without regard to case. Decoding replaces invalid input with U+FFFD; encoding replaces a unit
// the charset cannot hold with '?' (UTF-8 writes a lone surrogate as U+FFFD).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/string.h"

namespace rt {

class Encoding {
 public:
  virtual ~Encoding() = default;

  // The encoding of that name: utf-8, utf-16 (little-endian), utf-16be, us-ascii, iso-8859-1,
  // shift_jis (code page 932), iso-2022-jp, and their usual aliases. An unknown name raises the
  // argument failure; a missing one the argument-null failure.
  static const Encoding& Get(const String& name);
  static const Encoding& Utf8();

  virtual String WebName() const = 0;
  virtual String Decode(const uint8_t* bytes, int32_t count) const = 0;
  virtual std::vector<uint8_t> Encode(std::u16string_view units) const = 0;

  String GetString(const ByteArray& bytes) const;
  String GetString(const ByteArray& bytes, int32_t offset, int32_t count) const;
  ByteArray GetBytes(const String& text) const;
};

}  // namespace rt
