// The index of the record's fields: group, name, declared type and initial value as listed, and
// the current length and element width of each field, read from the field itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game {

struct FieldInfo {
  std::string Group;
  std::string Name;
  std::string Type;     // as declared: "short[400][3]", "int[][][]", "PixelImage", ...
  std::string Initial;  // as listed
  // "-" for a single value, "null" for a null array, else the lengths by level: "400x3", and
  // rows of differing lengths in parentheses: "2x(25/34)".
  std::function<std::string()> Length;
  // Bytes of one element (of the innermost level); 0 for references and texts.
  int32_t Width = 0;
};

// Every field of the record in declaration order.
const std::vector<FieldInfo>& FieldIndex();

// One tab-separated line per field: group, field, type, length, initial value.
std::string DumpFieldIndex();

}  // namespace game
