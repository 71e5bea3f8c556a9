#include "framework/text/language.h"

#include <atomic>
#include <cstring>

#include "engine/core/player_prefs.h"
#include "framework/app/app_core.h"
#include "framework/app/app_core_links.h"
#include "framework/app/config.h"
#include "framework/base/locale_id.h"
#include "framework/text/language_data.h"
#include "framework/text/language_texts.h"
#include "framework/text/text_box.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace lt = language_texts;
namespace ld = language_data;

namespace {

std::once_flag g_initOnce;

rt::String Field(const char* name) {
  for (int32_t i = 0; i < ld::kFieldCount; ++i)
    if (std::strcmp(ld::kFields[i][0], name) == 0) return rt::String(ld::kFields[i][1]);
  return rt::String::Empty();
}

// Every row is a new array, so no row is shared between tables.
TextRows PairRows(const char* const (*pairs)[2], int32_t count) {
  TextRows rows(count);
  for (int32_t i = 0; i < count; ++i) rows[i] = TextRow({rt::String(pairs[i][0]), rt::String(pairs[i][1])});
  return rows;
}

}  // namespace

void Language::StaticInit() { std::call_once(g_initOnce, [] { BuildBuiltIns(); }); }

// The scalar switches start constant-initialised, so a value set before the first use survives
// this (lazy) initialisation; the test reset sets them again.
void Language::BuildBuiltIns() {
  PrimaryEntryId = Field("primary_entry_id");
  SecondaryEntryId = Field("secondary_entry_id");
  LanguageNames = rt::Array<rt::String>({Field("language_name_0"), Field("language_name_1")});
  TextPairs = PairRows(ld::kTextPairs, 318);
  LabelPairs = PairRows(ld::kLabelPairs, 94);
  CodeTable = TextRows(16);
  for (int32_t r = 0; r < 16; ++r) {
    TextRow row(ld::kCodeLengths[r]);
    for (int32_t c = 0; c < ld::kCodeLengths[r]; ++c) row[c] = rt::String(ld::kCodeTable[r][c]);
    CodeTable[r] = row;
  }
  ExtraPairs = TextRows(0);
  KeepBuiltIn.Clear();
  KeySelectedPack = Field("key_selected_pack");
  KeyAutoSelected = Field("key_auto_selected");
  KeyLastLocale = Field("key_last_locale");
  KeyStoredPackId = Field("key_stored_pack_id");
  KeyReportPackName = Field("key_report_pack_name");
  KeyPackCount = Field("key_pack_count");
  ClearCache();
  ScriptFrom = rt::Array<rt::String>(217);
  ScriptTo = rt::Array<rt::String>(217);
  for (int32_t u = 0; u < 217; ++u) {
    ScriptFrom[u] = rt::String(ld::kScriptFrom[u]);
    ScriptTo[u] = rt::String(ld::kScriptTo[u]);
  }
  ScriptExcluded = rt::Array<int32_t>(29);
  for (int32_t i = 0; i < 29; ++i) ScriptExcluded[i] = ld::kScriptExcluded[i];
  ScriptPrepared = false;
  ScriptCache.clear();
}

void Language::ResetForTests() {
  StaticInit();
  std::lock_guard<std::mutex> lock(BuildMutex());
  BuildBuiltIns();
  CachedIndex = -1;
  ForcedIndex = -1;
  textMode_ = true;
  ScriptEnabled = true;
  PackState = 0;
  MarkCounter = 0;
  ScriptPurgeFrame = 0;
  PackCode.Clear();
  OverrideTable.Clear();
  TextTable.Clear();
  TextPairsIndex.Clear();
  PackTexts.Clear();
  Replacements.Clear();
  RegexRules.Clear();
  RegexStage = false;
  ListLoadHook = nullptr;
  PackEntries = nullptr;
  PackFolders = nullptr;
  PackCellIndex.clear();
  PackLabel = nullptr;
  PackBaseCode = nullptr;
  PackTextScale = -1;
  AppliedPackName = nullptr;
  DetachTrimCache();
}

std::mutex& Language::BuildMutex() {
  static std::mutex m;
  return m;
}

std::mutex& Language::CacheMutex() {
  static std::mutex m;
  return m;
}

std::list<TranslationCacheEntry>& Language::CacheList() {
  static std::list<TranslationCacheEntry> list;
  return list;
}

// ---- selection

namespace {

// The store's revision when it last held no locale: the store is not asked again until it changes.
std::atomic<uint64_t> g_noLocaleAt{UINT64_MAX};

// The two steps below hold references, so they stay out of line: GetIndex's answer without a core,
// asked at every call until a locale can be asked, then needs no frame of its own.

// Whether the store holds a locale; when not, its revision is kept.
__attribute__((noinline)) bool StoreHoldsLocale(uint64_t revision) {
  static const rt::String localeKey(LocaleId::kDefaultLocaleKey);
  if (!rt::String::IsNullOrEmpty(engine::PlayerPrefs::GetString(localeKey, rt::String::Empty()))) return true;
  g_noLocaleAt.store(revision, std::memory_order_relaxed);
  return false;
}

__attribute__((noinline)) int32_t DeviceIndex() { return Language::IndexForLocale(LocaleId::Default()); }

}  // namespace

int32_t Language::GetIndex() {
  const int32_t forced = ForcedIndex;
  if (forced != -1) return forced;
  const int32_t cached = CachedIndex;
  if (cached != -1) return cached;
  int32_t index = Config::DefaultLanguage;
  if (index == -1 && Config::MultiLanguage && Config::FollowDeviceLanguage) {
    // The device locale is asked through the running core; without one and without a stored
    // locale (tools, tests) the primary language answers, uncached until the locale can be asked.
    if (!AppCore::HasInstance()) {
      const uint64_t revision = engine::PlayerPrefs::Revision();
      if (g_noLocaleAt.load(std::memory_order_relaxed) == revision) return 0;
      if (!StoreHoldsLocale(revision)) return 0;
    }
    index = DeviceIndex();
  }
  if (index == -1) index = 0;
  CachedIndex = index;
  return index;
}

int32_t Language::IndexForLocale(const rt::Ref<LocaleId>& locale) {
  const int32_t forced = ForcedIndex;
  if (forced != -1) return forced;
  if (LocaleId::OpEqual(locale, LocaleId::Predefined(11)) || LocaleId::OpEqual(locale, LocaleId::Predefined(12)))
    return 0;
  if (!locale) rt::ThrowNullReference();
  return locale->Language() == rt::String(lt::kPrimaryCode) ? 0 : 1;
}

rt::String Language::GetCode() {
  const rt::String pack = PackCode.Load();
  if (!rt::String::IsNullOrEmpty(pack)) return pack;
  // Asked many times a frame: the two codes are made once.
  static const rt::String primary(lt::kPrimaryDefaultCode), secondary(lt::kSecondaryDefaultCode);
  return IsPrimary() ? primary : secondary;
}

bool Language::IsPrimaryBuild() {
  const rt::String id = core_links::BridgeGetBundleIdentifier();
  if (!id.IsNull() && Config::VersionCode != 122) {
    const rt::String lower = id.ToLowerInvariant();
    if (lower.EndsWith(lt::kPrimaryCode) || lower.EndsWith(lt::kPrimaryVariantSuffix)) return true;
    if (lower.EndsWith(lt::kSecondaryCode) || lower.EndsWith(lt::kSecondaryVariantSuffix)) return false;
    if (Config::VersionCode == 8) return true;
  }
  return IsPrimary();
}

void Language::SetTextMode(bool on) {
  if (on != textMode_.Load()) TextBox::PurgeCache();
  textMode_ = on;
}

rt::String Language::GetName(int32_t index) {
  StaticInit();
  return LanguageNames[index];
}

int32_t Language::GetLanguageNumber() {
  const rt::String code = GetCode();
  if (rt::String::IsNullOrEmpty(code)) return 0;
  const rt::String lower = code.ToLowerInvariant();
  auto starts = [&](const char* prefix) { return lower.StartsWith(rt::String(prefix).ToLowerInvariant()); };
  if (starts(lt::kPrimaryCode)) return 0;
  if (starts(lt::kSecondaryCode)) return 1;
  int32_t number = 4;
  for (const char* k : lt::kNumberedCodes) {
    if (starts(k)) return number;
    ++number;
  }
  if (!starts(lt::kCodeKZ)) return 15;
  if (rt::String::EqualsIgnoreCase(code, lt::kCodeKV)) return 2;
  return 3;
}

bool Language::CodeMatchesLayoutPattern() {
  static const rt::Regex pattern(lt::kLayoutPattern, rt::Regex::IgnoreCase);
  const rt::String code = GetCode();
  return !code.IsNull() && pattern.IsMatch(code);
}

bool Language::CodeMatchesSecondPattern() {
  static const rt::Regex pattern(lt::kSecondPattern, rt::Regex::IgnoreCase);
  const rt::String code = GetCode();
  return !code.IsNull() && pattern.IsMatch(code);
}

}  // namespace vmf
