// Scramble keys kept as settings: a text of hexadecimal byte pairs (blanks between them allowed),
// lines starting with "#" ignored.
#pragma once

#include <string>

#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

class ScrambleKeyFile {
 public:
  // The game's save key under the data folder's settings.
  static constexpr const char* kSaveKeyFile = "settings/save_scramble_key.txt";

  // Raises rt::FormatException for a character that is not a hexadecimal digit, an odd count of
  // digits or no digits at all.
  static rt::ByteArray Parse(const std::string& text);
  // Null when the file does not exist.
  static rt::ByteArray Read(const std::string& path);
  static rt::ByteArray ReadSaveKey();
};

}  // namespace vmf
