// Stand-in until the language subsystem lands: only what the configuration, the string utilities
// and the time texts need.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/text/pack_records.h"
#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

class Language {
 public:
  // Index imposed by a language pack; -1 = none.
  static inline int32_t ForcedIndex = -1;
  static int32_t GetIndex() { return ForcedIndex != -1 ? ForcedIndex : 0; }
  static bool IsPrimary() { return GetIndex() == 0; }
  static bool IsPrimaryBuild() { return IsPrimary(); }
  static bool IsSecondary() { return GetIndex() == 1; }
  // The text in the current language; until language tables exist, the text itself.
  static rt::String Translate(const rt::String& text, int32_t /*flag*/) { return text; }
  // The current language's code; until language packs exist, the primary language's.
  static rt::String GetCode() { return ForcedCode.IsNull() ? rt::String("en") : ForcedCode; }
  static inline rt::String ForcedCode;
  // The text in the current language's script; until script tables exist, the text itself.
  static rt::String ConvertScript(const rt::String& text) { return text; }
  // The active language pack's entry for the text; until packs exist, the text itself.
  static rt::String ApplyPackText(const rt::String& text) { return text; }
  // Builds a language pack for the key: its file name and up to two texts. Until language packs
  // exist: a name made from the key and empty texts.
  static void RunPackJob(bool flag, int32_t key, rt::String& name, rt::String& first, rt::String& second,
                         bool /*wait*/) {
    name = rt::String(flag ? "pack_{0}_f.txt" : "pack_{0}.txt").Replace("{0}", std::to_string(key).c_str());
    first = rt::String::Empty();
    second = nullptr;
  }
  // The translated template with the argument text in its placeholders.
  static rt::String TranslateFormat(const rt::String& templateText, const rt::String& argument);
  static rt::String TranslateFormatInt(const rt::String& templateText, int32_t number);

  // Pack state the resource layer reads; the pack loader fills it (stand-ins until packs land).
  // Entries of the applied pack; null when none is applied (then tables are not patched).
  static inline rt::Array<rt::Ref<PackText>> PackEntries;
  // Per lower-cased table name: by row, that row's cells ascending by column, or an empty list.
  static inline std::map<rt::String, std::vector<std::vector<RecordPosition>>> PackCellIndex;
  // Per lower-cased table name: its row and cell separators.
  static inline std::map<rt::String, rt::Ref<ResourceEntry>> ResourceEntries;
  // Resource folders of the active packs; null when none is active.
  static inline rt::Array<rt::String> PackFolders;
  static inline rt::String CurrentName = "english";
  static rt::Array<rt::String> GetPackTables() { return PackFolders; }
  // The calling thread's use of the pack folders (on unless the thread switched it off).
  static bool GetThreadSwitch() { return ThreadSwitch(); }
  static void SetThreadSwitch(bool on) { ThreadSwitch() = on; }
  static rt::String GetCurrentName() { return CurrentName; }
  // A shipped table's bytes with the applied pack's cells put in; other bytes unchanged.
  static rt::ByteArray PatchTableText(const rt::String& name, const rt::ByteArray& bytes);

 private:
  static bool& ThreadSwitch() {
    thread_local bool on = true;
    return on;
  }
};

}  // namespace vmf
