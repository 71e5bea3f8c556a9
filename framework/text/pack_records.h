// Records of a user language pack: numbered pack texts of the source table, their places in
// shipped data files, and the row and cell separators of those files.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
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
  void AddCell(int32_t row, int32_t column) { Cells.emplace_back(row, column); }
  int32_t Number;
  rt::String Key;
  std::vector<std::pair<int32_t, int32_t>> Cells;  // (row, column) in table order
  std::vector<rt::String> Source;  // the shipped text, one element per line
  std::vector<rt::String> Lines;   // the pack's translation, one element per line
  bool Carried = false;
  rt::Ref<PackText> Reference;
};

struct RecordPosition {
  RecordPosition(int32_t row, int32_t column) : Row(row), Column(column) {}
  RecordPosition(int32_t row, int32_t column, rt::Ref<PackText> record)
      : Row(row), Column(column), Record(std::move(record)) {}
  int32_t Row;
  int32_t Column;
  rt::Ref<PackText> Record;
};

// A one-line text split for the template merge: the tail is the longest run of tail characters at
// its end, the stem what comes before.
struct StemRecord {
  StemRecord(const rt::String& numberText, const rt::String& text);
  rt::String NumberText;
  rt::String Stem;
  rt::String Tail;
  rt::String Join() const { return Stem + Tail; }
  static bool IsStemChar(char16_t c);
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
