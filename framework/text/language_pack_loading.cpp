// The pack list at start-up, the choice of pack by the stored selection or the device locale,
// and the application of a pack.
#include <exception>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/app/message_dialog.h"
#include "framework/base/boxed_int.h"
#include "framework/base/locale_id.h"
#include "framework/base/string_factory.h"
#include "framework/base/string_util.h"
#include "framework/base/worker_thread.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/text_style.h"
#include "framework/media/system_images.h"
#include "framework/input/input_recorder.h"
#include "framework/media/resource_archive.h"
#include "framework/net/usage_log.h"
#include "framework/base/percent_encoding.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/prefs_store.h"
#include "framework/text/language.h"
#include "framework/text/language_pack_format.h"
#include "framework/text/language_texts.h"
#include "runtime/runtime_failure.h"
#include "runtime/exceptions.h"
#include "runtime/intmath.h"
#include "runtime/number.h"
#include "runtime/regex.h"
#include "runtime/scope_exit.h"

namespace vmf {

namespace pf = pack_format;
namespace pl = pack_loading;
namespace lt = language_texts;

namespace {

void LogLine(const rt::String& text) {
  if (Config::LogEnabled) Log::Print(text);
}

// Returns null when the archive file is absent: ApplyPack treats that as a failure, while
// LoadPacks goes on with the built-in rows. The caller closes the archive.
rt::Ref<ResourceArchive> OpenLanguageArchive() {
  if (!FileStorage::FileExists(3, pl::kLanguageArchive)) return nullptr;
  return rt::New<ResourceArchive>(FileStorage::ReadExisting(3, pl::kLanguageArchive));
}

// Fixes the cell order the rest relies on: 0 is the base code, 1 the name ApplyPack takes, 2 the
// pack's own code.
Language::PackRow Row(const rt::String& base, const rt::String& name, const rt::String& code) {
  return Language::PackRow({base, name, code});
}

// The event is recorded on each call but flushed here only when saving; LoadPacks applies the
// stored pack without saving and flushes on its own.
void RecordUsage(std::initializer_list<rt::String> values, bool save) {
  UsageLog::Record(1, pl::kUsageEvent, rt::Array<rt::String>(values));
  if (save) {
    LogLine(pl::kUsageLog);
    UsageLog::Flush();
  }
}

// No name at all counts as shipped, so applying "no pack" never reads or writes the user pack
// file.
bool IsShipped(const rt::String& name) {
  static const rt::Regex pattern(pl::kShippedPackPattern);
  return rt::String::IsNullOrEmpty(name) || pattern.IsMatch(name);
}

}  // namespace

// Tries five patterns on the lower-case code, and the first match decides the family code. No
// match gives null, and a null argument throws, so callers pass an empty string for a missing
// code.
rt::String Language::NormalizePackCode(const rt::String& text) {
  if (text.IsNull()) rt::ThrowArgumentNull("text");
  const rt::String lower = text.ToLowerInvariant();
  for (int32_t f = 0; f < 5; ++f)
    if (rt::Regex::IsMatch(lower, lt::kFamilyPatterns[f])) return lt::kFamilyCodes[f];
  return nullptr;
}

rt::String Language::GetStoredPackId() { return PrefsStore::GetString(KeyStoredPackId, nullptr); }

rt::Ref<LanguageListRecord> Language::GetCurrentListRecord() {
  // Before LoadPacks has created the list, a new empty one answers, so the lookup works at any
  // time.
  const rt::Ref<vmf::LanguageList> list = LanguageList ? LanguageList : rt::New<vmf::LanguageList>();
  return list->Find(GetCode());
}

bool Language::IsPackActive() { return GetCurrentListRecord()->HasFlag(1); }

bool Language::IsDebugMode() { return Config::DebugMode; }

bool Language::GetBaseTextMode() {
  if (IsPrimary()) return false;
  const rt::String code = GetCode();
  // A missing code passes this test; any code other than the secondary one switches the mode off.
  if (!code.IsNull() && code != lt::kSecondaryCode) return false;
  return GetTextMode();
}

// Draws only in state 2, the one ComparePackCount sets for packs not yet seen. Passing -1 for bob
// or frame takes the shared counter, which runs from 0 to 15 and advances on every drawn call.
void Language::DrawNewPackMark(const rt::Ref<DrawContext>& g, int32_t x, int32_t y, int32_t bob, int32_t frame) {
  if (PackState.Load() != 2) return;
  MarkCounter = (MarkCounter.Load() + 1) % 16;
  if (bob == -1) bob = MarkCounter.Load();
  if (frame == -1) frame = MarkCounter.Load();
  // The integer division moves the mark by one pixel: counts 0 to 7 draw at y + 16, counts 8 to 15
  // at y + 15.
  SystemImages::DrawPackProgress(g, frame, static_cast<float>(x) - 0.5f, static_cast<float>(y + 16 - bob / 8), 0.75f);
}

// Lists the source texts of the built-in pairs in two columns, 12 pixels a line, wrapping round at
// the end of the table. Outside the primary language it draws nothing and returns the notice.
rt::String Language::DrawBuiltinList(const rt::Ref<DrawContext>& g, int32_t width, int32_t height, int32_t page) {
  StaticInit();
  if (!IsPrimary()) {
    if (Config::LogEnabled) Log::PrintNative(pl::kBuiltinListNotice);
    return pl::kBuiltinListNotice;
  }
  // Alpha 0, as the listing has always been drawn.
  g->SetColorArgb(255, 255, 255, 0);
  if (height < 12) return rt::String::Empty();
  const TextRows rows = TextPairs;
  const int32_t n = rows.Length();
  const int32_t lines = height / 12;
  // An empty table has to leave before the remainder by n below.
  if (n == 0) return rt::String::Empty();
  // Each line shows two texts, so a height of 120 gives 10 lines and 20 texts a page. With 50
  // rows, page 3 starts at 60 rem 50 = 10.
  int32_t i = rt::Rem(rt::MulWrap(rt::MulWrap(page, lines), 2), n);
  for (int32_t k = 0; k < lines; ++k) {
    g->DrawString(rows[rt::Rem(i, n)][0], 0, static_cast<float>(12 * k));
    g->DrawString(rows[rt::Rem(rt::AddWrap(i, 1), n)][0], static_cast<float>(width / 2), static_cast<float>(12 * k));
    i = rt::AddWrap(i, 2);
  }
  return rt::String::Empty();
}

// Remembers the current number of packs as seen and sets state 1, so a later start marks packs as
// new only if more are offered.
void Language::StorePackCount() {
  SetPackState(1);
  const int32_t n = PackNames.IsNull() ? 0 : PackNames.Length();
  PrefsStore::SetInt(KeyPackCount, n);
  PrefsStore::Save();
  LogLine(rt::String("Language packs seen: ") + KeyPackCount + " = " + rt::ToText(n));
}

// With no stored count, the next ComparePackCount that runs from state 0 sets state 2.
void Language::ClearPackCount() {
  PrefsStore::DeleteKey(KeyPackCount);
  PrefsStore::Save();
}

// Acts only from state 0, so the first result holds until the state is reset. With 3 stored and 5
// offered the state becomes 2; with an equal or smaller number offered it stays 1.
void Language::ComparePackCount() {
  if (PackState.Load() != 0) return;
  SetPackState(1);
  const int32_t visible = GetPackList().IsNull() ? 0 : GetPackList().Length();
  if (!PrefsStore::HasKey(KeyPackCount)) {
    SetPackState(2);
    return;
  }
  const int32_t stored = PrefsStore::GetInt(KeyPackCount, 0);
  LogLine(rt::String("Language packs: stored ") + rt::ToText(stored) + ", offered " + rt::ToText(visible));
  if (stored < visible) SetPackState(2);
}

// Returns the language state to its values before any load. Setting PackNames to null is what
// makes the next LoadPacks scan the archive again.
void Language::ResetState() {
  StaticInit();
  {
    std::lock_guard<std::mutex> lock(BuildMutex());
    CachedIndex = -1;
    ForcedIndex = -1;
    TextPairsIndex.Clear();
    PackEntries = nullptr;
    PackCellIndex.clear();
    PackFolders = nullptr;
    PackCode.Clear();
    PackLabel = nullptr;
    PackBaseCode = nullptr;
    PackTextScale = -1;
    AppliedPackName = nullptr;
    PackNames = nullptr;
    HiddenPackNames = nullptr;
    PackRecords.clear();
    LanguageList = nullptr;
    ResourceEntries.clear();
    KeepBuiltIn.Clear();
    textMode_ = true;
    TextTable.Clear();
    OverrideTable.Clear();
  }
  // The caches are cleared after the inner block has released the lock.
  ClearCache();
  DetachTrimCache();
}

// Reads the header of one pack, not a list: the directive lines at its top, up to the first line
// that has no comma or is not a directive. Directives further down are missed here, though
// PackParser accepts them anywhere.
Language::PackHeader Language::ParsePackList(const rt::ByteArray& bytes) {
  PackHeader header;
  header.Label = pf::kDefaultLabel;
  static const rt::Regex quoting(pl::kQuotingPattern);
  auto unquote = [](const rt::String& t) {
    const rt::RegexMatch m = quoting.Match(t);
    return m.success ? m.Group(1) : t;
  };
  const auto lines = StringFactory::FromUtf8(bytes).Split(u'\n');
  for (int32_t i = 0; i < lines.Length(); ++i) {
    const rt::String line = StringUtil::ReplaceAll(lines[i], "\r", rt::String::Empty());
    const int32_t comma = line.IndexOf(u',');
    if (comma < 0) break;
    // The key is lower-cased, so it can only equal directive constants written in lower case;
    // PackParser compares the key as written.
    const rt::String key = unquote(line.Substring(0, comma)).Trim().ToLowerInvariant();
    const rt::String value = unquote(line.Substring(comma + 1));
    if (!key.StartsWith(pf::kDirectivePrefix)) break;
    if (key == pf::kCodeKey) header.Code = rt::Regex::Replace(value, pf::kCodeCleaning, rt::String::Empty());
    else if (key == pf::kBaseCodeKey) header.BaseCode = value;
    else if (key == pf::kVersionKey) header.Extra1 = value;
  }
  // NormalizePackCode throws on null, so a pack without a code gets an empty one first.
  if (header.Code.IsNull()) header.Code = rt::String::Empty();
  const rt::String canonical = NormalizePackCode(header.Code);
  // A recognised family code overrides the base code the pack itself declares.
  if (!canonical.IsNull()) header.BaseCode = canonical;
  return header;
}

// Takes one of three ways: a built-in language by its id, a shipped pack or no pack, or the user's
// own pack. Bytes passed in replace reading from the archive or file. With save false the stored
// selection is left alone. It returns false only when the user pack file is absent; other failures
// throw.
bool Language::ApplyPack(const rt::String& name, const rt::ByteArray& givenBytes, bool save) {
  StaticInit();
  LogLine(rt::String(pl::kApplyLog) + (name.IsNull() ? rt::String("(none)") : name));
  if (!name.IsNull()) {
    // Read before ForcedIndex is cleared, so the cases below judge the language in force before
    // this call.
    const int32_t cached = GetIndex();
    ForcedIndex = -1;
    // From index 0, a named pack other than the primary forces index 1, and the primary or an
    // empty name drops the loaded tables. From index 1, only a return to the primary forces index
    // 0.
    if (cached == 0) {
      if (!name.IsEmpty() && name != PrimaryEntryId) {
        ForcedIndex = 1;
        if (name == SecondaryEntryId) LoadSecondaryTables();
      } else {
        OverrideTable.Clear();
        TextTable.Clear();
      }
    } else if (cached == 1 && name == PrimaryEntryId) {
      ForcedIndex = 0;
      OverrideTable.Clear();
      TextTable.Clear();
    }
  }
  if (!name.IsNull() && (name == PrimaryEntryId || name == SecondaryEntryId)) {
    if (save) {
      PrefsStore::SetString(KeySelectedPack, name);
      PrefsStore::Save();
    }
    // Must precede the load, which picks its default codes by this name.
    AppliedPackName = name;
    LoadPackText(nullptr, nullptr);
    const bool primary = name == PrimaryEntryId;
    // The load may change the letter case of a two-part code; these lines publish the constants as
    // they stand.
    PackCode = rt::String(primary ? lt::kPrimaryDefaultCode : lt::kSecondaryDefaultCode);
    PackBaseCode = primary ? pf::kPrimaryBaseCode : pf::kSecondaryBaseCode;
    PackLabel = pf::kDefaultLabel;
    PackTextScale = -1;
    RecordUsage({name}, save);
    return true;
  }

  const bool shipped = IsShipped(name);
  rt::ByteArray bytes = givenBytes, companion;
  // An empty or null name reads nothing, and the null bytes then make LoadPackText remove the
  // pack.
  if (bytes.IsNull() && !rt::String::IsNullOrEmpty(name)) {
    if (shipped) {
      const rt::Ref<ResourceArchive> archive = OpenLanguageArchive();
      if (!archive) rt::ThrowFormat("Language pack: the language archive is missing");
      rt::OnExit close([&] { archive->Close(); });
      // A name may hold two archive entries around a comma, the main pack first and its companion
      // second, in the order LoadPacks arranges.
      const auto parts = name.Split(u',');
      bytes = archive->ReadAllBytes(parts[0]);
      if (parts.Length() > 1) companion = archive->ReadAllBytes(parts[1]);
      // Only the main pack is required; null companion bytes load as if there were no companion.
      if (bytes.IsNull()) rt::ThrowFormat(("Language pack: no shipped pack " + parts[0].ToUtf8()).c_str());
    } else {
      if (!FileStorage::FileExists(1, pl::kUserPackFile)) return false;
      bytes = FileStorage::ReadFile(1, false, pl::kUserPackFile);
    }
  }
  // LoadPackText needs the new name while it runs, so on failure the old one is put back to match
  // the pack state still in force.
  const rt::String previousApplied = AppliedPackName;
  AppliedPackName = name;
  try {
    LoadPackText(bytes, companion);
  } catch (...) {
    AppliedPackName = previousApplied;
    throw;
  }
  if (shipped) {
    // For shipped packs the family code replaces the declared base, as ParsePackList does for the
    // list, so both agree.
    const rt::String canonical = NormalizePackCode(PackCode.Load().IsNull() ? rt::String::Empty() : PackCode.Load());
    if (!canonical.IsNull()) PackBaseCode = canonical;
    PackLabel = pf::kDefaultLabel;
    if (save) {
      PrefsStore::SetString(KeySelectedPack, name);
      PrefsStore::Save();
    }
    RecordUsage({PackCode.Load()}, save);
  } else if (save) {
    // The question comes up only for a name other than the last stored one, so this has to run
    // before that name is overwritten below. Saving the same pack again reuses the earlier answer.
    if (name != PrefsStore::GetString(KeyStoredPackId, nullptr)) {
      auto dialog = rt::New<MessageDialog>(3, pl::kPackDialogTitle);
      dialog->SetText(pl::kPackDialogText);
      PrefsStore::SetInt(KeyReportPackName, dialog->Show() == MessageDialog::kYes ? 1 : 0);
    }
    PrefsStore::SetString(KeyStoredPackId, name);
    // The file is written before the selection is set, so if writing throws, the selection does
    // not yet point to this pack.
    FileStorage::WriteFile(1, false, pl::kUserPackFile, bytes);
    PrefsStore::SetString(KeySelectedPack, name);
    PrefsStore::Save();
    // The pack's own name goes out only when the player agreed to it.
    if (PrefsStore::GetInt(KeyReportPackName, 0) == 1)
      RecordUsage({PackCode.Load(), PackLabel, PercentEncoding::Encode(name)}, save);
    else
      RecordUsage({PackCode.Load()}, save);
  }
  ClearCache();
  return true;
}

// Builds the pack list once, settles which pack is selected, applies it, and only then compares
// the pack count, which needs the finished list. A later call reuses PackNames unless ResetState
// has cleared it.
void Language::LoadPacks() {
  StaticInit();
  SetThreadSwitch(true);
  if (Config::SharedPrefs) {
    ResetState();
    TextStyle::SetDefaultInt(100);
    TextStyle::SetDefaultScale(0.0f);
  }
  if (PackNames.IsNull()) {
    // The two built-in languages come first and need no archive, so the list is never empty even
    // if the scan fails at once.
    std::vector<PackRow> rows{Row(pf::kPrimaryBaseCode, PrimaryEntryId, lt::kPrimaryDefaultCode),
                              Row(pf::kSecondaryBaseCode, SecondaryEntryId, lt::kSecondaryDefaultCode)};
    std::vector<PackRow> hidden;
    LanguageList = rt::New<vmf::LanguageList>();
    rt::Ref<ResourceArchive> archive;
    try {
      archive = OpenLanguageArchive();
      LanguageList->ArchivePresent = static_cast<bool>(archive);
      if (archive && archive->Exists(pl::kListEntry)) LanguageList->Load(archive->ReadAllBytes(pl::kListEntry));
      // Runs parallel to rows. The two null entries stand for the built-in languages and match no
      // key, so an archive pack is never merged into them.
      std::vector<rt::String> keys{rt::String(), rt::String()};
      const auto names = archive ? archive->GetNames() : rt::Array<rt::String>();
      for (int32_t i = 0; !names.IsNull() && i < names.Length(); ++i) {
        const rt::String entry = names[i];
        // Only entries at the top level of the archive with the pack suffix are packs.
        if (entry.Contains("/") || !entry.ToLowerInvariant().EndsWith(pl::kPackSuffix)) continue;
        const PackHeader h = ParsePackList(archive->ReadAllBytes(entry));
        // Entries with the same key are parts of one pack. ParsePackList gives each the default
        // label, so the base code and the code decide.
        const rt::String key = rt::String::Concat(h.BaseCode, ".") + h.Code + "." + h.Label;
        size_t at = 0;
        while (at < keys.size() && (keys[at].IsNull() || keys[at] != key)) ++at;
        if (at == keys.size()) {
          rows.push_back(Row(h.BaseCode, entry, h.Code));
          keys.push_back(key);
        } else if (entry.Contains(pl::kCompanionMarker)) {
          // A companion goes after the separator and a main pack before it, so the main name comes
          // first whatever the archive's order, as ApplyPack expects.
          rows[at][1] = rows[at][1] + pl::kPackNameSeparator + entry;
        } else {
          rows[at][1] = entry + pl::kPackNameSeparator + rows[at][1];
        }
      }
      std::vector<rt::Ref<LanguageListRecord>> records;
      const bool switches[] = {Config::LanguageOn1, Config::LanguageOn2,  Config::LanguageOn3,  Config::LanguageOn4,
                               Config::LanguageOn5, Config::LanguageOn6,  Config::LanguageOn7,  Config::LanguageOn8,
                               Config::LanguageOn9, Config::LanguageOn10, Config::LanguageOn11, Config::LanguageOn12,
                               Config::LanguageOn13};
      for (const auto& row : rows) {
        auto r = LanguageList->Find(row[2]);
        for (int32_t k = 0; k < 13; ++k) {
          // Switch 0 belongs to kCodeKV, switch 1 to kCodeKZ, and switches 2 to 12 to the numbered
          // codes 0 to 10; the order of the array above must match.
          const rt::String code = k == 0 ? lt::kCodeKV : k == 1 ? lt::kCodeKZ : lt::kNumberedCodes[k - 2];
          // Flag 4 hides the pack; rows with it move to the hidden list below.
          if (!switches[k] && rt::String::EqualsIgnoreCase(r->Name, code)) r->Flags |= 4;
        }
        records.push_back(r);
      }
      // Sorts by descending rank. The strict comparison keeps rows of equal rank in their earlier
      // order, and both vectors are swapped together because they are matched by index.
      for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = rows.size() - 1; j > i; --j)
          if (records[j - 1]->Rank < records[j]->Rank) {
            std::swap(records[j - 1], records[j]);
            std::swap(rows[j - 1], rows[j]);
          }
      // Going backwards keeps i valid for records, since erasing a row shifts only rows already
      // visited.
      for (size_t i = rows.size(); i-- > 0;)
        if (records[i]->HasFlag(4)) {
          hidden.push_back(rows[i]);
          rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
        }
    } catch (const rt::Exception& e) {
      if (Config::LogEnabled) {
        Log::Print(rt::String("Language packs: ") + rt::String(e.what()));
        auto dialog = rt::New<MessageDialog>(2, pl::kScanFailedTitle);
        dialog->SetPlainText(rt::String(e.what()));
        dialog->Show();
        WorkerThread::Sleep(1000);
      }
    }
    if (archive) archive->Close();
    // Reached after a failed scan too, publishing whatever rows had been gathered.
    PackNames = rt::Array<PackRow>::FromVector(rows);
    HiddenPackNames = rt::Array<PackRow>::FromVector(hidden);
  }
  // Rebuilt on every call, one record for each visible pack at the same index as PackNames.
  PackRecords.clear();
  for (int32_t i = 0; i < PackNames.Length(); ++i) {
    auto r = LanguageList->Find(PackNames[i][2]);
    if (r->HasFlag(1)) LanguageList->HasFlag1Record = true;
    if (r->HasFlag(2)) LanguageList->HasFlag2Record = true;
    PackRecords.push_back(r);
  }

  const rt::Ref<LocaleId> locale = LocaleId::Default();
  const rt::String localeText = locale->ToString();
  if (PrefsStore::HasKey(KeySelectedPack)) {
    const rt::String selection = PrefsStore::GetString(KeySelectedPack, rt::String::Empty());
    // A stored selection is dropped if no visible pack has flag 1, if it is empty or prefixed and
    // was not chosen by locale, if the device locale has changed, or if its pack is now hidden.
    bool drop = !LanguageList->HasFlag1Record;
    drop = drop || (PrefsStore::GetInt(KeyAutoSelected, 0) == 0 &&
                    (selection.IsEmpty() || selection.StartsWith(pl::kSelectionPrefix)));
    drop = drop || localeText != PrefsStore::GetString(KeyLastLocale, rt::String::Empty());
    for (int32_t i = 0; !HiddenPackNames.IsNull() && i < HiddenPackNames.Length(); ++i)
      drop = drop || selection == HiddenPackNames[i][1];
    if (drop) {
      PrefsStore::DeleteKey(KeySelectedPack);
      LogLine("Language pack selection dropped");
    }
  }
  // Written only after the comparison above, which needs the locale of the previous start.
  PrefsStore::SetString(KeyLastLocale, localeText);
  if (!PrefsStore::HasKey(KeySelectedPack)) {
    rt::String language = locale->Language().ToLowerInvariant();
    rt::String country = locale->Country().ToLowerInvariant();
    // Cuts a language such as sr-latn to sr, because the codes below are compared by language and
    // country.
    if (language.IndexOf(u'-') >= 0) language = language.Substring(0, language.IndexOf(u'-'));
    if (language == lt::kCodeKZ)
      for (int32_t k = 0; k < 3; ++k)
        if (country == pl::kCountryFrom[k]) country = pl::kCountryTo[k];
    // A match of language and country beats one of language alone. The loop does not stop early,
    // so the last match of each kind counts.
    PackRow exact, byLanguage;
    for (int32_t i = 0; i < PackNames.Length(); ++i) {
      const rt::String code = PackNames[i][2].IsNull() ? rt::String::Empty() : PackNames[i][2].ToLowerInvariant();
      if (code == language + "-" + country) exact = PackNames[i];
      const int32_t dash = code.IndexOf(u'-');
      if ((dash < 0 ? code : code.Substring(0, dash)) == language) byLanguage = PackNames[i];
    }
    PackRow chosen = exact.IsNull() ? byLanguage : exact;
    // Set to 1 only when the locale matched a pack. Falling back to the first pack stores 0, which
    // lets the test above drop an empty or prefixed selection at the next start and try the locale
    // again.
    PrefsStore::SetInt(KeyAutoSelected, chosen.IsNull() ? 0 : 1);
    if (chosen.IsNull() && PackNames.Length() > 0) chosen = PackNames[0];
    if (!chosen.IsNull()) PrefsStore::SetString(KeySelectedPack, chosen[1]);
  }

  // The stored pack is applied only when this file exists, since applying it stands in the same
  // block.
  if (FileStorage::FileExists(3, pl::kResourceEntryFile)) {
    const rt::String text = StringUtil::ReplaceAll(StringUtil::DecodeAuto(FileStorage::ReadExisting(3, pl::kResourceEntryFile)),
                                                   pl::kResourceEntryRemoved, rt::String::Empty());
    const auto lines = text.Split(u'\n');
    for (int32_t i = 0; i < lines.Length(); ++i) {
      const auto cells = lines[i].Split(u',');
      if (cells.Length() < 3) rt::ThrowFormat(("Resource entries, line " + std::to_string(i + 1) + ": three columns needed").c_str());
      // The separators are given as character numbers, so 9 means a tab; the mask keeps one UTF-16
      // unit.
      const auto rowSep = static_cast<char16_t>(BoxedInt::Parse(cells[1]) & 0xFFFF);
      const auto cellSep = static_cast<char16_t>(BoxedInt::Parse(cells[2]) & 0xFFFF);
      // Stored under the lower-case name, so lookups need lower case; a repeated name replaces the
      // earlier entry.
      ResourceEntries[cells[0].ToLowerInvariant()] = rt::New<ResourceEntry>(cells[0], rowSep, cellSep);
    }
    const rt::String selection = PrefsStore::GetString(KeySelectedPack, nullptr);
    bool applied = false;
    try {
      // Saving is off, so a normal start does not write the selection again or ask about a user
      // pack.
      applied = ApplyPack(selection, nullptr, false);
    } catch (const std::exception&) {
      // A stored broken pack must not break every start: fall back to no pack, keep the file.
      // Any C++ failure counts, an allocation failure too.
      Log::Print(rt::String("Language pack not applied: ") +
                 rt::DescribeException(rt::ToRuntimeFailure(std::current_exception())));
    }
    // Runs after a failure and also when the user pack file is missing. The null name gives
    // LoadPackText no bytes, so only built-in texts remain.
    if (!applied) ApplyPack(nullptr, nullptr, true);
    LogLine(rt::String("Language pack chosen: ") + (AppliedPackName.IsNull() ? rt::String("(none)") : AppliedPackName));
    UsageLog::Flush();
    ClearCache();
  }
  AttachTrimCache(AppCore::get_Instance());
  // Comes after the stored pack has been applied, because GetCode must reflect it, and saves the
  // secondary language as the new selection.
  if (Config::DefaultLanguage == 1 && Config::LanguageCodeCheck && GetCode() == lt::kPrimaryCode)
    ApplyPack(SecondaryEntryId, nullptr, true);
  ComparePackCount();
  if ((Config::DebugMode || InputRecorder::GetMode() != 0) && PrefsStore::GetString(pl::kShippedTablesKey, rt::String::Empty()) == pl::kShippedTablesOn)
    LoadShippedTables();
}

}  // namespace vmf

namespace vmf {

namespace {
// One mutex guards two independent values. It covers only the moment a member is replaced or read,
// so work on a returned array happens outside the lock.
struct StoredSelection {
  std::mutex lock;
  rt::Array<rt::Array<rt::String>> packs, record;
};
StoredSelection& Stored() {
  // A function-local static is built on first use and safely across threads, so these accessors
  // also work during the start-up of other static objects.
  static StoredSelection s;
  return s;
}
}  // namespace

// Replaces the whole selection; nothing is merged with the previous one.
void Language::SetSelectedPacks(const rt::Array<rt::Array<rt::String>>& packs) {
  std::lock_guard<std::mutex> hold(Stored().lock);
  Stored().packs = packs;
}

rt::Array<rt::Array<rt::String>> Language::GetSelectedPacks() {
  std::lock_guard<std::mutex> hold(Stored().lock);
  return Stored().packs;
}

// Kept apart from the selected packs: setting one leaves the other as it was.
void Language::SetPackRecord(const rt::Array<rt::Array<rt::String>>& rows) {
  std::lock_guard<std::mutex> hold(Stored().lock);
  Stored().record = rows;
}

rt::Array<rt::Array<rt::String>> Language::GetPackRecord() {
  std::lock_guard<std::mutex> hold(Stored().lock);
  return Stored().record;
}

}  // namespace vmf
