// The per-code tables: the family texts of the built-in code table, the embedded language
// archive's dictionaries and the whole-text replacements.
#include <array>
#include <map>
#include <vector>

#include "engine/core/player_prefs.h"
#include "framework/app/config.h"
#include "framework/base/boxed_int.h"
#include "framework/base/input_stream_base.h"
#include "framework/base/string_util.h"
#include "framework/media/resource_archive.h"
#include "framework/storage/file_storage.h"
#include "framework/text/language.h"
#include "framework/text/language_data.h"
#include "framework/text/language_texts.h"
#include "runtime/exceptions.h"
#include "runtime/scope_exit.h"
#include "runtime/stream.h"

namespace vmf {

namespace lt = language_texts;

namespace {

// Strips whole runs of quotes at either end, paired or not. A text of quotes alone becomes empty.
rt::String TrimQuotes(const rt::String& text) {
  const auto v = text.View();
  size_t a = 0, b = v.size();
  while (a < b && v[a] == u'"') ++a;
  while (b > a && v[b - 1] == u'"') --b;
  return rt::String(v.substr(a, b - a));
}

// Takes the zero-based index and reports it counted from 1.
[[noreturn]] void LineError(const rt::String& file, int32_t line, const char* what) {
  const std::string message = "Language file " + file.ToUtf8() + ", line " + std::to_string(line + 1) + ": " + what;
  rt::ThrowFormat(message.c_str());
}

// Lines "number,text" into column `column` of rows indexed by number.
void ReadNumbered(const rt::Array<rt::String>& lines, int32_t column, const rt::String& file,
                  std::map<int32_t, std::array<rt::String, 2>>& rows) {
  for (int32_t i = 0; !lines.IsNull() && i < lines.Length(); ++i) {
    const rt::String& line = lines[i];
    if (line.Trim().IsEmpty()) continue;  // the end of a file that ends with a line feed
    // Only the first comma separates, so the text may contain commas.
    const int32_t comma = line.IndexOf(u',');
    if (comma < 0) LineError(file, i, "no comma");
    int32_t number = 0;
    try {
      number = BoxedInt::Parse(TrimQuotes(line.Substring(0, comma)));
    } catch (const rt::Exception&) {
      // Replaces the parser's exception with one that names the file and line.
      LineError(file, i, "the number is not a decimal number");
    }
    if (number < 0) LineError(file, i, "the number is negative");
    // The first use of a number creates a row with both columns null, and the other column is left
    // alone. A repeated number overwrites the earlier text.
    rows[number][static_cast<size_t>(column)] = TrimQuotes(line.Substring(comma + 1));
  }
}

}  // namespace

// Joins two files by line number into a map from base text to translation. With 7,Yes in the base
// file and 7,Ja in the pack, the result maps Yes to Ja. If a base text occurs under several
// numbers, the highest complete one wins.
TextMap Language::BuildResourceDictionary(const rt::String& code, bool primaryMode) {
  const rt::String lower = code.ToLowerInvariant();
  TextMap result;
  const rt::ByteArray bytes = EmbeddedArchiveOverride.IsNull()
                                  ? rt::ByteArray::FromRange(language_data::kArchive,
                                                             language_data::kArchive + language_data::kArchiveSize)
                                  : EmbeddedArchiveOverride;
  rt::Ref<InputStreamBase> stream = InputStreamBase::FromStream(rt::New<rt::MemoryStream>(bytes));
  rt::OnExit closeStream([&] { stream->Close(); });
  auto archive = rt::New<ResourceArchive>(stream);
  // Guards run in reverse order, so the archive closes before the stream it reads from.
  rt::OnExit closeArchive([&] { archive->Close(); });
  archive->PatchText = false;

  const rt::String name = lower == rt::String(lt::kAliasedCode) ? rt::String(lt::kAliasName) : lower;
  rt::String fileName = name + lt::kPackExtension;
  if (!archive->Exists(fileName)) {
    // Falls back from a regional code to its language: pt-br tries the file for pt-br, then the
    // one for pt. The aliased code falls back to its own name here, not to the alias.
    const int32_t dash = lower.IndexOf(u'-');
    fileName = (dash < 0 ? lower : lower.Substring(0, dash)) + lt::kPackExtension;
  }
  // A language without a pack is no error; the caller gets an empty map.
  if (!archive->Exists(fileName)) return result;
  const rt::String baseFile = primaryMode ? lt::kBasePrimaryFile : lt::kBaseSecondaryFile;
  // By number, in number order; a map, so a large number costs nothing.
  std::map<int32_t, std::array<rt::String, 2>> rows;
  ReadNumbered(StringUtil::ReadLines(archive, baseFile), 0, baseFile, rows);
  ReadNumbered(StringUtil::ReadLines(archive, fileName), 1, fileName, rows);
  for (const auto& [number, row] : rows)
    if (!row[0].IsNull() && !row[1].IsNull()) result[row[0]] = row[1];
  return result;
}

// Everything is built in local maps and published at the end, so an exception on the way leaves
// the previous texts in place.
void Language::BuildPackTexts() {
  StaticInit();
  const rt::String code = GetCode();
  const rt::String lower = code.IsNull() ? rt::String::Empty() : code.ToLowerInvariant();
  int32_t family = -1;
  // The first matching pattern decides, so the order of the patterns matters where several fit one
  // code.
  for (int32_t f = 0; f < 6 && family < 0; ++f) {
    static const std::vector<std::shared_ptr<rt::Regex>> patterns = [] {
      std::vector<std::shared_ptr<rt::Regex>> v;
      for (const char* p : lt::kFamilyPatterns) v.push_back(std::make_shared<rt::Regex>(p));
      return v;
    }();
    if (patterns[static_cast<size_t>(f)]->IsMatch(lower)) family = f;
  }
  if (family < 0) family = IsPrimary() ? 0 : 1;

  TextMap texts;
  // Column 0 holds the keys themselves, so family 0 needs no texts and its map stays empty.
  if (family != 0) {
    for (int32_t r = 0; r < CodeTable.Length(); ++r) {
      const TextRow& row = CodeTable[r];
      // A short row or an empty cell falls back to column 1. For family 4, a row of 3 cells uses
      // row[1].
      rt::String value = family < row.Length() && !rt::String::IsNullOrEmpty(row[family]) ? row[family] : row[1];
      if (!rt::String::IsNullOrEmpty(value)) texts[row[0]] = value;
    }
    // Runs after the table, so the archive's translation wins where both have the same base text.
    for (auto& [base, translation] : BuildResourceDictionary(lower, true)) texts[base] = translation;
  }

  TextMap replacements;
  if (Config::OffDevice &&
      engine::PlayerPrefs::GetString(lt::kReplacementTestKey, rt::String::Empty()) == lt::kReplacementEnabled) {
    // Entered first, so a pair from the file below can override a built-in one.
    for (int32_t r = 0; r < ExtraPairs.Length(); ++r) replacements[ExtraPairs[r][0]] = ExtraPairs[r][1];
    const rt::String file = rt::String(lt::kReplacementPrefix) + lt::kFamilyCodes[family] + lt::kReplacementEnding;
    const rt::ByteArray bytes = FileStorage::FileExists(3, file) ? FileStorage::ReadFile(3, false, file) : nullptr;
    if (!bytes.IsNull() && bytes.Length() > 0) {
      const rt::String text = StringUtil::ReplaceAll(StringUtil::DecodeAuto(bytes), lt::kRemovedLineEnd, "");
      const auto lines = text.Split(u'\n');
      // Holds the first line of a pair until its partner arrives; null means none is waiting. A
      // last line without a partner is dropped.
      rt::String pending;
      for (int32_t i = 0; i < lines.Length(); ++i) {
        rt::String line = lines[i].Trim();
        // Skipped lines do not count, so comments and blank lines may stand between the two halves
        // of a pair.
        if (line.IsEmpty() || line.StartsWith(lt::kCommentMark)) continue;
        // Cuts through the first closing bracket. A line that holds only a tag becomes empty but
        // still counts as half of a pair, since only null marks a free slot.
        if (line.StartsWith(lt::kTagStart) && line.Contains(">")) line = line.Substring(line.IndexOf(u'>') + 1);
        if (pending.IsNull()) {
          pending = line;
        } else {
          replacements[pending] = line;
          pending = nullptr;
        }
      }
    }
  }

  // Held only while publishing, so the file reading and parsing above do not block other writers.
  std::lock_guard<std::mutex> lock(BuildMutex());
  PackTexts = PackTextSet{code, std::move(texts)};
  Replacements = std::move(replacements);
}

// Keeps the set it fetched while copying from it, and gives an empty map before the first build.
TextMap Language::GetPackTexts() {
  const auto set = PackTexts.Get();
  return set ? set->Texts : TextMap();
}

// Fetches the set separately from GetPackTexts, so a rebuild between the two calls can pair a code
// with texts of another set.
rt::String Language::GetPackTextsCode() {
  const auto set = PackTexts.Get();
  return set ? set->Code : rt::String();
}

// Replaces code and texts as one set and leaves Replacements as they were. The next BuildPackTexts
// overwrites it.
void Language::SetPackTexts(const rt::String& code, TextMap texts) {
  std::lock_guard<std::mutex> lock(BuildMutex());
  PackTexts = PackTextSet{code, std::move(texts)};
}

}  // namespace vmf
