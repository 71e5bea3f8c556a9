// Records of a user language pack as the resource layer reads them: numbered pack texts, their
// places in shipped data files, and the row and cell separators of those files. Stand-in until
// the language packs land; the pack parser fills them.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class PackText : public rt::Object {
  RT_CLASS("vmf.PackText")

 public:
  PackText(int32_t number, const rt::String& key, const rt::String& firstSource) : Number(number), Key(key) {
    if (!firstSource.IsNull()) Source.push_back(firstSource);
  }
  int32_t Number;
  rt::String Key;
  std::vector<rt::String> Source;  // the shipped text, one element per line
  std::vector<rt::String> Lines;   // the pack's translation, one element per line
};

struct RecordPosition {
  RecordPosition(int32_t row, int32_t column) : Row(row), Column(column) {}
  RecordPosition(int32_t row, int32_t column, rt::Ref<PackText> record)
      : Row(row), Column(column), Record(std::move(record)) {}
  int32_t Row;
  int32_t Column;
  rt::Ref<PackText> Record;
};

class ResourceEntry : public rt::Object {
  RT_CLASS("vmf.ResourceEntry")

 public:
  ResourceEntry(const rt::String& name, char16_t rowSeparator, char16_t cellSeparator)
      : Name(name), RowSeparator(rowSeparator), CellSeparator(cellSeparator) {}
  rt::String Name;
  char16_t RowSeparator = u'\n';
  char16_t CellSeparator = u'\t';
};

}  // namespace vmf
