// The language list: a sectioned text file that gives each language code a sort rank and flag
// bits (two option bits and a hidden bit) for the pack list.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

namespace language_list_texts {
inline constexpr const char* kCommentPrefix = "#";
inline constexpr const char* kHeaderSection = "^\\[header\\]$";
inline constexpr const char* kLanguageSection = "^\\[language(?:\\s*:\\s*([^\\]]*))?\\]$";
inline constexpr const char* kRecordSection = "^\\[packs(?:\\s*:\\s*([^\\]]*))?\\]$";
inline constexpr const char* kKeyValue = "^([A-Za-z_]+)\\s*=(.*)$";
inline constexpr const char* kHeaderNumberKey = "number";
inline constexpr const char* kFlagsKey = "flags";
inline constexpr const char* kNameKey = "name";
inline constexpr const char* kRankKey = "rank";
inline constexpr const char* kFlagWords[] = {"menu", "store", "hidden"};
inline constexpr const char* kHiddenMarker = "!";
inline constexpr const char* kCommonSection = "all";
inline constexpr const char* kErrorOpening = "Language list, line ";
inline constexpr const char* kErrorSeparator = ": ";
inline constexpr const char* kCellSeparator = "\t";
inline constexpr const char* kCellSeparatorShown = " ";
}  // namespace language_list_texts

class LanguageListRecord : public rt::Object {
  RT_CLASS("vmf.LanguageListRecord")

 public:
  static constexpr int32_t kUnset = 255;
  LanguageListRecord(const rt::String& name, int32_t rank, int32_t flags);
  explicit LanguageListRecord(const LanguageListRecord& other) = default;
  bool HasFlag(int32_t mask) const { return (Flags & mask) != 0; }

  rt::String Name;
  int32_t Rank = -1;
  int32_t Flags = kUnset;
};

class LanguageList : public rt::Object {
  RT_CLASS("vmf.LanguageList")

 public:
  // Null: nothing. A bad line raises rt::FormatException naming the line; records before it stay.
  void Load(const rt::ByteArray& bytes);
  // A new record for the code: the listed one (exact, else its base), completed from the defaults.
  rt::Ref<LanguageListRecord> Find(const rt::String& code) const;
  static bool ParseNumber(const rt::String& text, int32_t& value);
  static bool ParseFlags(const rt::String& text, int32_t& flags);

  int32_t HeaderNumber = 0;
  int32_t DefaultFlags = LanguageListRecord::kUnset;
  std::vector<rt::Ref<LanguageListRecord>> Records;
  bool HasFlag1Record = false;
  bool HasFlag2Record = false;
  bool ArchivePresent = false;
};

}  // namespace vmf
