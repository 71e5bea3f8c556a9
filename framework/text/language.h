// The framework's static language manager: the built-in tables, the choice of language, the
// translation tables, the cached translation pipeline, script conversion and the per-code tables.
// Index 0 is the primary language (the program's own texts are written in it), 1 the secondary.
//
// Threads: the main thread and workers translate. Tables that change after start-up (the text
// and override tables, the pair index, pack texts, replacements, rules, the keep set) are built
// whole and published at once (rt::Published); builders are serialised by one mutex. The
// translation cache is a list under one lock. The script cache and its switch are main-thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "framework/text/language_list.h"
#include "framework/text/pack_records.h"
#include "runtime/array.h"
#include "runtime/published.h"
#include "runtime/regex.h"
#include "runtime/relaxed.h"
#include "runtime/string.h"

namespace vmf {

class AppCore;
class DrawContext;
class LocaleId;

// A row of a language table: [key, index-1 text, pack text (optional)].
using TextRow = rt::Array<rt::String>;
using TextRows = rt::Array<TextRow>;
// Rows by key length in UTF-16 units; a length without rows holds null.
using LengthIndex = rt::Array<TextRows>;
using TextMap = std::unordered_map<rt::String, rt::String>;

struct RegexRule {
  rt::String Pattern;
  rt::String Replacement;
  std::shared_ptr<const rt::Regex> Compiled;
};

// The pack texts of one language code.
struct PackTextSet {
  rt::String Code;
  TextMap Texts;
};

struct TranslationCacheEntry {
  rt::String Key;
  rt::String Result;
  rt::String Argument;  // null for plain translations
  int32_t Stamp = 0;
};

struct ScriptCacheEntry {
  rt::String Text;
  int32_t Stamp = 0;
};

class Language {
 public:
  // Builds the built-in tables once; every member that reads them calls it first, and a second
  // thread arriving meanwhile waits.
  static void StaticInit();

  // ---- selection
  static inline rt::Relaxed<int32_t> ForcedIndex = -1;  // imposed by a pack; -1 = none
  static inline rt::Relaxed<int32_t> CachedIndex = -1;  // chosen by GetIndex; -1 = not yet
  static inline rt::Published<rt::String> PackCode;     // code of the applied pack; null or empty = none
  static inline rt::Published<rt::String>& ForcedCode = PackCode;
  static int32_t GetIndex();
  static bool IsPrimary() { return GetIndex() == 0; }
  static bool IsSecondary() { return GetIndex() == 1; }
  static int32_t IndexForLocale(const rt::Ref<LocaleId>& locale);
  static rt::String GetCode();
  static bool IsPrimaryBuild();
  static bool GetTextMode() { return textMode_.Load(); }
  // A change purges the text-box cache first; the value is stored either way.
  static void SetTextMode(bool on);
  static bool GetThreadSwitch() { return !threadSwitchOff_; }
  static void SetThreadSwitch(bool on) { threadSwitchOff_ = !on; }
  static rt::String GetName(int32_t index);
  static rt::String GetCurrentName() { return GetName(GetIndex()); }
  static int32_t GetLanguageNumber();
  static bool CodeMatchesLayoutPattern();
  static bool CodeMatchesSecondPattern();

  // ---- built-in data (set by StaticInit)
  static inline rt::String PrimaryEntryId;
  static inline rt::String SecondaryEntryId;
  static inline rt::Array<rt::String> LanguageNames;
  static inline TextRows TextPairs;
  static inline TextRows LabelPairs;
  static inline TextRows CodeTable;
  static inline TextRows ExtraPairs;
  static inline rt::String KeySelectedPack, KeyAutoSelected, KeyLastLocale, KeyStoredPackId, KeyReportPackName,
      KeyPackCount;
  static inline rt::Array<rt::String> ScriptFrom;
  static inline rt::Array<rt::String> ScriptTo;
  static inline rt::Array<int32_t> ScriptExcluded;
  static inline bool ScriptPrepared = false;
  static inline std::unordered_map<rt::String, ScriptCacheEntry> ScriptCache;
  static inline int32_t ScriptPurgeFrame = 0;
  static inline bool ScriptEnabled = true;
  static inline rt::Relaxed<int32_t> PackState = 0;
  static inline rt::Relaxed<int32_t> MarkCounter = 0;
  // Texts whose table translation wins over an active pack (a set: values are always true).
  static inline rt::Published<std::unordered_map<rt::String, bool>> KeepBuiltIn;

  // ---- translation tables
  static void SetOverrideTable(const TextRows& rows);
  static void SetTextTable(const TextRows& rows);
  static LengthIndex BuildLengthIndex(const TextRows& rows);
  static rt::String CloseOpenTags(const rt::String& text);
  static void LoadSecondaryTables();
  static void LoadShippedTables();
  static inline std::function<void()> ListLoadHook;  // replaces LoadSecondaryTables when set
  static TextRows GetOverrideTable() { return OverrideTable.Load(); }
  static LengthIndex GetTextTable() { return TextTable.Load(); }
  static LengthIndex GetTextPairsIndex() { return TextPairsIndex.Load(); }
  static std::vector<RegexRule> GetRegexRules() { return RegexRules.Load(); }
  static void SetRegexRules(std::vector<RegexRule> rules);
  static bool GetRegexStage() { return RegexStage.Load(); }
  static void SetRegexStage(bool armed) { RegexStage = armed; }

  // ---- translation
  static rt::String Translate(const rt::String& text, bool split);
  static rt::String TranslateFormat(const rt::String& templateText, const rt::String& argument);
  static rt::String TranslateFormatInt(const rt::String& templateText, int64_t number);
  static rt::String TranslateFormatObject(const rt::String& templateText, const rt::Ref<rt::Object>& argument);
  static rt::String TranslateExact(const rt::String& text);
  static rt::String LookupReplacement(const rt::String& text);
  // The landed callers' name of LookupReplacement.
  static rt::String ApplyPackText(const rt::String& text) { return LookupReplacement(text); }
  static rt::String LookupPackText(const rt::String& text);  // null when the pack has none
  // Cache, shared by plain and formatted translations.
  static rt::String FindCached(const rt::String& key, const rt::String& argument);
  static void StoreCached(const rt::String& key, const rt::String& argument, const rt::String& result);
  static void TrimCache();
  static size_t GetCacheSize();
  static void ClearCache();
  // Attaches TrimCache to the core's per-frame event (once per core).
  static void AttachTrimCache(const rt::Ref<AppCore>& core);
  static void DetachTrimCache();

  // ---- script conversion (main thread)
  static rt::String ConvertScript(const rt::String& text);
  static void SetShapingEnabled(bool on) { ScriptEnabled = on; }
  static bool IsShapingEnabled() { return ScriptEnabled; }
  static rt::String RecodeScriptText(const rt::String& text);

  // ---- per-code tables
  static TextMap BuildResourceDictionary(const rt::String& code, bool primaryMode);
  static void BuildPackTexts();
  static TextMap GetPackTexts();
  static rt::String GetPackTextsCode();
  static void SetPackTexts(const rt::String& code, TextMap texts);
  // The embedded language archive's bytes in place of the compiled-in ones (tests); null = built in.
  static inline rt::ByteArray EmbeddedArchiveOverride;
  static TextMap GetReplacements() { return Replacements.Load(); }
  static void SetReplacements(TextMap map) { Replacements = std::move(map); }

  // ---- pack state the resource layer reads (the pack loader fills it)
  // Entries of the applied pack; null when none is applied (then tables are not patched).
  static inline rt::Array<rt::Ref<PackText>> PackEntries;
  // Per lower-cased table name: by row, that row's cells ascending by column, or an empty list.
  using PackCells = std::map<rt::String, std::vector<std::vector<RecordPosition>>>;
  static inline PackCells PackCellIndex;
  // Per lower-cased table name: its row and cell separators.
  static inline std::map<rt::String, rt::Ref<ResourceEntry>> ResourceEntries;
  // Resource folders of the active packs; null when none is active.
  static inline rt::Array<rt::String> PackFolders;
  static rt::Array<rt::String> GetPackTables() { return PackFolders; }
  // A shipped table's bytes with the applied pack's cells put in; other bytes unchanged.
  static rt::ByteArray PatchTableText(const rt::String& name, const rt::ByteArray& bytes);
  // The same over a pack state that is not published yet.
  static rt::ByteArray PatchTableTextWith(const rt::String& name, const rt::ByteArray& bytes,
                                          const rt::Array<rt::Ref<PackText>>& entries, const PackCells& cellIndex);

  // ---- user language packs
  static inline rt::String PackLabel;
  static inline rt::String PackBaseCode;
  static inline rt::Relaxed<int32_t> PackTextScale = -1;  // percent; -1 = measure
  static inline rt::String AppliedPackName;
  using PackKeys = std::map<rt::String, std::vector<rt::Ref<PackText>>>;
  // Source-table lines by lower-cased key; `entries` by number (a multiple of 512 long).
  static PackKeys ParseSourceTable(const rt::String& text, rt::Array<rt::Ref<PackText>>& entries);
  static PackKeys ParseSourceTableBytes(const rt::ByteArray& bytes, rt::Array<rt::Ref<PackText>>& entries);
  // Applies one pack text, or two (the first's entries win), or none (the built-in languages).
  // Everything is built first and published at the end: a failure raises and changes nothing.
  static void LoadPackText(const rt::ByteArray& first, const rt::ByteArray& second);
  // ---- pack list and loading
  using PackRow = rt::Array<rt::String>;  // base code, pack name, code
  struct PackHeader {
    rt::String Label, Code, BaseCode, Extra1, Extra2, Extra3;
  };
  static inline rt::Array<PackRow> PackNames;
  static inline rt::Array<PackRow> HiddenPackNames;
  static inline std::vector<rt::Ref<LanguageListRecord>> PackRecords;
  static inline rt::Ref<vmf::LanguageList> LanguageList;
  static void LoadPacks();
  static void ResetState();
  static PackHeader ParsePackList(const rt::ByteArray& bytes);
  // False only when a user pack is asked for and none is stored. Parser errors propagate.
  static bool ApplyPack(const rt::String& name, const rt::ByteArray& bytes, bool save);
  static void ComparePackCount();
  // ---- pack state
  static rt::String NormalizePackCode(const rt::String& text);  // null: no canonical code
  static rt::String GetStoredPackId();
  static rt::Array<PackRow> GetPackList() { return PackNames; }
  static rt::String GetAppliedPackName() { return AppliedPackName; }
  // The user packs a stored selection names, one split record per line, and the pack record the
  // game keeps with them; each replaced whole (any thread).
  static void SetSelectedPacks(const rt::Array<rt::Array<rt::String>>& packs);
  static rt::Array<rt::Array<rt::String>> GetSelectedPacks();
  static void SetPackRecord(const rt::Array<rt::Array<rt::String>>& rows);
  static rt::Array<rt::Array<rt::String>> GetPackRecord();
  static rt::Ref<LanguageListRecord> GetCurrentListRecord();
  static bool IsPackActive();
  static bool IsDebugMode();
  static void SetPackState(int32_t state) { PackState = state; }
  static void StorePackCount();
  static void ClearPackCount();

  // Draws the animated new-pack mark while new packs wait (pack state 2); -1 takes the counter.
  static void DrawNewPackMark(const rt::Ref<DrawContext>& g, int32_t x, int32_t y, int32_t bob, int32_t frame);
  // Debug listing of the built-in texts, a page of two columns; the notice when not primary.
  static rt::String DrawBuiltinList(const rt::Ref<DrawContext>& g, int32_t width, int32_t height, int32_t page);
  static bool GetBaseTextMode();

  // ---- translation templates
  // Template and pack rows by entry number (null where no row has the number).
  static rt::Array<rt::Ref<PackText>> ParsePackRows(const rt::String& text);
  // Merges a built template with its source table and the shipped packs; `suffix` is set as soon
  // as a shipped pack names one, so a failure later still leaves it.
  static void MergePackTemplate(const rt::String& templateText, const rt::String& sourceText, rt::String& suffix,
                                rt::String& mainText, rt::String& extraText, bool split);
  // Builds the translation template of a user pack: its file name, its text and, when the merge
  // split off carried entries, a second text (else null). Reads one published pack state.
  static void RunPackJob(bool fromPrimary, int32_t versionNumber, rt::String& fileName, rt::String& mainText,
                         rt::String& extraText, bool mergeFlag);
  static void RunPackJob(bool fromPrimary, int32_t versionNumber, rt::String& fileName, rt::String& mainText);

  // Back to the state after the static initialisation (tests; stands in for the pack loader's reset).
  static void ResetForTests();

 private:
  friend struct LanguageAccess;
  static rt::String LookupText(rt::String text, bool split);
  static rt::String LookupSegment(const rt::String& text);
  static rt::String LookupEntry(const rt::String& text);
  static rt::String CellOf(const TextRow& row);
  static void BuildBuiltIns();
  static rt::String ConvertScriptText(rt::String t);
  static void PrepareScriptPairs();

  static inline rt::Relaxed<bool> textMode_ = true;
  static inline thread_local bool threadSwitchOff_ = false;  // stored negated: a new thread reads on

  static inline rt::Published<TextRows> OverrideTable;
  static inline rt::Published<LengthIndex> TextTable;
  static inline rt::Published<LengthIndex> TextPairsIndex;
  static inline rt::Published<PackTextSet> PackTexts;
  static inline rt::Published<TextMap> Replacements;
  static inline rt::Published<std::vector<RegexRule>> RegexRules;
  // Armed for every thread; a thread translating a rule's replacement turns it off for itself.
  static inline rt::Relaxed<bool> RegexStage = false;
  static inline thread_local bool regexSuspended_ = false;

  static std::mutex& BuildMutex();
  static std::mutex& CacheMutex();
  static std::list<TranslationCacheEntry>& CacheList();
};

}  // namespace vmf
