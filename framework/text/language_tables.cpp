// The run-time translation tables: length indexes, open-tag closing, the setters and the loaders
// of the shipped tables and rules.
#include <map>
#include <vector>

#include "framework/base/boxed_int.h"
#include "framework/base/string_factory.h"
#include "framework/base/string_util.h"
#include "framework/media/resource_archive.h"
#include "framework/storage/file_storage.h"
#include "framework/text/language.h"
#include "framework/text/language_texts.h"
#include "runtime/number.h"
#include "runtime/scope_exit.h"

namespace vmf {

namespace lt = language_texts;

namespace {

// A null cell counts as untagged, so cells can be passed in unchecked. The closing bracket may
// stand anywhere in the cell, and everything up to the first one is then taken as the tag.
bool StartsWithTag(const rt::String& cell) {
  return !cell.IsNull() && cell.StartsWith(lt::kTagOpen) && cell.Contains(">");
}

rt::String StripLeadingTag(const rt::String& cell) { return cell.Substring(cell.IndexOf(u'>') + 1); }

// Every match of the pattern replaced by what make gives for it; text between matches kept.
template <class F>
rt::String ReplaceMatches(const rt::Regex& pattern, const rt::String& text, F make) {
  // Match positions refer to the original text, so the result is built up separately and no
  // replacement can shift a later match.
  const auto matches = pattern.Matches(text);
  if (matches.Length() == 0) return text;
  rt::String out = rt::String::Empty();
  int32_t at = 0;
  for (int32_t i = 0; i < matches.Length(); ++i) {
    const auto& m = matches[i];
    out = out + text.Substring(at, m.index - at) + make(m);
    at = m.index + m.length;
  }
  return out + text.Substring(at);
}

int32_t ParseGroup(const rt::RegexMatch& m, int32_t group) { return BoxedInt::Parse(m.Group(group).Trim()); }

rt::String ThreeParts(const char* format, int32_t a, int32_t b, int32_t c) {
  return StringUtil::Format(format, rt::ToText(a) + "|" + rt::ToText(b) + "|" + rt::ToText(c));
}

TextRows ToRows(const std::vector<TextRow>& rows) { return TextRows::FromVector(rows); }

// Null lines give null rows, which LoadSecondaryTables takes as a reason to keep the table already
// set.
TextRows SplitLines(const rt::Array<rt::String>& lines, bool separatorMark) {
  std::vector<TextRow> rows;
  if (lines.IsNull()) return nullptr;
  for (int32_t i = 0; i < lines.Length(); ++i) {
    rt::String line = lines[i];
    // In the file a backslash followed by n stands for a line break, because a real one would end
    // the row; here it becomes CR LF.
    if (separatorMark) line = StringUtil::ReplaceAll(line, lt::kSeparatorInFiles, lt::kSeparatorA);
    rows.push_back(StringUtil::SplitEx(line, lt::kPartSeparator, false, false, false));
  }
  return ToRows(rows);
}

}  // namespace

// Rewrites the first two cells in the caller's own rows, with the same character swap LookupText
// applies to incoming text; without it a key holding the swapped character would not match. A null
// table is stored as it is, and TranslateExact then skips the override step.
void Language::SetOverrideTable(const TextRows& rows) {
  std::lock_guard<std::mutex> lock(BuildMutex());
  if (!rows.IsNull()) {
    for (int32_t r = 0; r < rows.Length(); ++r) {
      TextRow row = rows[r];
      for (int32_t c = 0; c < 2 && c < row.Length(); ++c)
        row[c] = StringUtil::ReplaceAll(row[c], rt::String(lt::kNormFrom), rt::String(lt::kNormTo));
    }
  }
  OverrideTable = rows;
}

void Language::SetTextTable(const TextRows& rows) {
  // The index is built before the lock is taken, so the lock covers just the swap. Null rows clear
  // the table.
  LengthIndex index = rows.IsNull() ? LengthIndex() : BuildLengthIndex(rows);
  std::lock_guard<std::mutex> lock(BuildMutex());
  TextTable = index;
}

// Groups the rows by key length: index[5] holds the rows whose key has five characters, so a
// lookup compares no others. The rows passed in are rewritten in place. LookupEntry calls this
// while holding BuildMutex, which is not recursive, so the lock must not be taken in here.
LengthIndex Language::BuildLengthIndex(const TextRows& rows) {
  static const rt::Regex p1(lt::kColourNamePattern);
  static const rt::Regex p2(lt::kColourPartsPattern);
  static const rt::Regex p3(lt::kHexColourPattern);
  const rt::String o1 = lt::kOpeners[0], te = lt::kTagEnd;

  // First pass: both colour notations in the keys are brought to one spelling, so [color=Red]
  // becomes <cl=red> and spaces around the three numbers go.
  for (int32_t r = 0; r < rows.Length(); ++r) {
    TextRow row = rows[r];
    if (row.Length() == 0 || row[0].IsNull()) continue;
    rt::String key = ReplaceMatches(p1, row[0], [&](const rt::RegexMatch& m) {
      return o1 + m.Group(1).ToLowerInvariant() + te;
    });
    key = ReplaceMatches(p2, key, [&](const rt::RegexMatch& m) {
      return o1 + ThreeParts(lt::kColourFormat, ParseGroup(m, 1), ParseGroup(m, 2), ParseGroup(m, 3)) + te;
    });
    row[0] = key;
  }

  std::vector<TextRow> out;
  // Second pass: leading tags are cut off because LookupEntry also cuts the tag off the text
  // before it searches, and puts it back in front of the answer.
  for (int32_t r = 0; r < rows.Length(); ++r) {
    TextRow row = rows[r];
    for (int32_t c = 0; c < row.Length(); ++c) {
      if (!StartsWithTag(row[c])) continue;
      row[c] = StripLeadingTag(row[c]);
      // The cut can leave later tags unclosed in a translation, so these are closed here. The key
      // is left alone, since it must equal the searched text; its closed form is added below as a
      // row of its own.
      if (c >= 1) row[c] = CloseOpenTags(row[c]);
    }
    if (row.Length() > 0 && (row[0] == lt::kDashKey || row[0] == lt::kDashKeyWide))
      for (int32_t c = 1; c < row.Length(); ++c) row[c] = lt::kDashKeyWide;
    out.push_back(row);
    if (row.Length() == 0 || row[0].IsNull()) continue;

    const rt::String v = CloseOpenTags(row[0]);
    // Decided once for the whole key: six hex digits before the first comma of a colour tag switch
    // all its colour tags to the hex reading.
    const bool hex = p3.IsMatch(v);
    rt::String variant = ReplaceMatches(p2, v, [&](const rt::RegexMatch& m) {
      rt::String colour;
      if (!hex) {
        colour = ThreeParts(lt::kColourVariant, ParseGroup(m, 1), ParseGroup(m, 2), ParseGroup(m, 3));
      } else {
        const rt::String g = m.Group(1).Trim();
        colour = rt::String::Empty();
        // The first group is cut into pairs of digits and the other two groups are dropped: 102030
        // gives 16,32,48. A pair that is missing counts as 0.
        for (int32_t at = 0; at <= 4; at += 2) {
          const int32_t part = g.Length() >= at + 2 ? BoxedInt::ParseRadix(g.Substring(at, 2), 16) : 0;
          colour = at == 0 ? rt::ToText(part) : colour + lt::kPackNameSeparator + rt::ToText(part);
        }
      }
      return o1 + colour + te;
    });
    if (variant != row[0]) {
      // Row copies share their cells, so a clone is needed; writing to a plain copy would also
      // change the key of the row already added.
      TextRow copy = row.Clone();
      copy[0] = variant;
      out.push_back(copy);
    }
    // A third spelling with the other tag name is added if the variant holds such a tag, so one
    // source row yields at most three rows.
    const rt::String swapped = StringUtil::ReplaceAll(variant, lt::kVariantFrom, lt::kVariantTo);
    if (swapped != variant) {
      TextRow copy = row.Clone();
      copy[0] = swapped;
      out.push_back(copy);
    }
  }

  int32_t longest = 0;
  for (const auto& row : out)
    if (row.Length() > 0 && !row[0].IsNull() && row[0].Length() > longest) longest = row[0].Length();
  // One bucket more than the longest key, because the length itself is the position: a longest key
  // of 7 needs buckets 0 to 7.
  std::vector<std::vector<TextRow>> buckets(static_cast<size_t>(longest + 1));
  const bool secondary = !IsPrimary();
  const rt::String a(lt::kNormFrom), b(lt::kNormTo);
  for (const auto& row : out) {
    if (row.Length() == 0 || row[0].IsNull()) continue;
    buckets[static_cast<size_t>(row[0].Length())].push_back(row);
    if (secondary)
      for (int32_t c = 0; c < 2 && c < row.Length(); ++c) {
        // w shares its cells with the row just put in the bucket, so the assignment changes that
        // row. One character replaces one character, so the key's length and its bucket stay
        // right.
        TextRow w = row;
        w[c] = StringUtil::ReplaceAll(w[c], a, b);
      }
  }
  LengthIndex index(static_cast<int32_t>(buckets.size()));
  for (size_t l = 0; l < buckets.size(); ++l)
    if (!buckets[l].empty()) index[static_cast<int32_t>(l)] = ToRows(buckets[l]);
  return index;
}

// Keeps a list of the closing tags still awaited while walking over every '<', then appends what
// is left: <cl=1,2,3>Hi becomes <cl=1,2,3>Hi</cl>. A closing tag that matches no open one is
// ignored.
rt::String Language::CloseOpenTags(const rt::String& text) {
  if (text.IsNull()) return text;
  std::vector<rt::String> open;
  for (int32_t at = text.IndexOf(u'<'); at >= 0; at = text.IndexOf(u'<', at + 1)) {
    const rt::String rest = text.Substring(at);
    bool opener = false;
    for (const char* o : lt::kOpeners) opener = opener || rest.StartsWith(o);
    if (opener) {
      open.push_back(rt::String(lt::kCloserPrefix) + rest.Substring(1, rest.Length() >= 3 ? 2 : rest.Length() - 1) +
                     lt::kTagEnd);
      continue;
    }
    bool closer = false;
    for (const char* c : lt::kClosers) closer = closer || rest.StartsWith(c);
    if (!closer) continue;
    const rt::String five = rest.Substring(0, rest.Length() < 5 ? rest.Length() : 5);
    for (auto it = open.rbegin(); it != open.rend(); ++it)
      if (*it == five) {
        // A reverse iterator's base lies one element further on, so std::next is needed to erase
        // the element that was found.
        open.erase(std::next(it).base());
        break;
      }
  }
  rt::String out = text;
  for (const auto& c : open) out = out + c;
  return out;
}

void Language::LoadSecondaryTables() {
  // A hook takes over the loading completely; nothing below runs after it.
  if (ListLoadHook) {
    ListLoadHook();
    return;
  }
  rt::Ref<FileStorage> store = FileStorage::Open(3, false, nullptr);
  rt::OnExit closeStore([&] { store->Close(); });
  if (!store->Exists(lt::kTablesArchive)) return;
  auto archive = rt::New<ResourceArchive>(FileStorage::ReadExisting(3, lt::kTablesArchive));
  rt::OnExit closeArchive([&] { archive->Close(); });
  const TextRows overrides = SplitLines(StringUtil::ReadLines(archive, lt::kOverrideEntry), false);
  const TextRows texts = SplitLines(StringUtil::ReadLines(archive, lt::kTextEntry), true);
  // A null result leaves the current table in place instead of clearing it.
  if (!overrides.IsNull()) SetOverrideTable(overrides);
  if (!texts.IsNull()) SetTextTable(texts);
}

void Language::LoadShippedTables() {
  // The pack entries are set aside while source files are read and always put back.
  const rt::Array<rt::Ref<PackText>> savedEntries = PackEntries;
  rt::OnExit restore([&] { PackEntries = savedEntries; });

  if (!IsPrimary()) {
    rt::Ref<FileStorage> store = FileStorage::Open(3, false, nullptr);
    rt::OnExit closeStore([&] { store->Close(); });
    if (store->Exists(lt::kPairArchive)) {
      // While PackEntries is null, PatchTableText hands bytes back unchanged. The entries return
      // just for reading the translated half of each pair.
      PackEntries = nullptr;
      auto archive = rt::New<ResourceArchive>(store->ReadAllBytes(lt::kPairArchive));
      rt::OnExit closeArchive([&] { archive->Close(); });
      std::vector<rt::String> files;
      const auto names = archive->GetNames();
      for (int32_t i = 0; !names.IsNull() && i < names.Length(); ++i) {
        if (!names[i].Contains(lt::kPairMarker)) continue;
        const rt::String file = names[i].Substring(names[i].LastIndexOf(u'/') + 1);
        // The same file name is expected under both folders, so it is listed once, in the order
        // first seen.
        bool seen = false;
        for (const auto& f : files) seen = seen || f == file;
        if (!seen) files.push_back(file);
      }
      std::vector<rt::String> order;
      std::unordered_map<rt::String, rt::String> pairs;
      for (const auto& file : files) {
        const rt::String fa = rt::String(lt::kPairFolderSource) + file;
        const rt::String fb = rt::String(lt::kPairFolderTranslated) + file;
        if (!archive->Exists(fa) || !archive->Exists(fb)) continue;
        const auto a = StringFactory::FromUtf8(archive->ReadAllBytes(fa)).Split(u'\t');
        PackEntries = savedEntries;
        const auto b = StringFactory::FromUtf8(archive->ReadAllBytes(fb)).Split(u'\t');
        PackEntries = nullptr;
        // Cells are paired by position, and surplus cells of the longer file are ignored.
        for (int32_t i = 0; i < a.Length() && i < b.Length(); ++i) {
          const rt::String& s = a[i];
          if (s == b[i] || s.Length() >= 128 || s.Contains(lt::kSeparatorA)) continue;
          bool wide = false;
          for (char16_t c : s.View()) wide = wide || c >= 0x0100;
          // A source needs at least one character from U+0100 up; a plain ASCII word such as Start
          // is skipped.
          if (!wide) continue;
          // The order keeps a source's first position, while a later file's translation replaces
          // an earlier one.
          if (pairs.find(s) == pairs.end()) order.push_back(s);
          pairs[s] = b[i];
        }
      }
      if (!order.empty()) {
        // The lock spans reading the old index, merging and the swap, so a table set by another
        // thread in between cannot be lost.
        std::lock_guard<std::mutex> lock(BuildMutex());
        const LengthIndex old = TextTable.Load();
        std::vector<std::vector<TextRow>> buckets;
        for (int32_t l = 0; !old.IsNull() && l < old.Length(); ++l) {
          buckets.emplace_back();
          if (!old[l].IsNull())
            for (int32_t k = 0; k < old[l].Length(); ++k) buckets.back().push_back(old[l][k]);
        }
        // New rows go behind the old ones of the same length. FindInBucket returns the first
        // match, so a row that was already in the table wins.
        for (const auto& s : order) {
          const size_t len = static_cast<size_t>(s.Length());
          if (buckets.size() < len + 1) buckets.resize(len + 1);
          buckets[len].push_back(TextRow({s, pairs[s]}));
        }
        LengthIndex index(static_cast<int32_t>(buckets.size()));
        for (size_t l = 0; l < buckets.size(); ++l)
          if (!buckets[l].empty() || (!old.IsNull() && static_cast<int32_t>(l) < old.Length() &&
                                      !old[static_cast<int32_t>(l)].IsNull()))
            index[static_cast<int32_t>(l)] = ToRows(buckets[l]);
        TextTable = index;
      }
    }
  }

  if (FileStorage::FileExists(3, lt::kRulesFile)) {
    const rt::String text = StringFactory::FromUtf8(FileStorage::ReadFile(3, false, lt::kRulesFile));
    const bool primary = IsPrimary();
    std::vector<RegexRule> rules;
    const auto lines = text.Split(u'\n');
    for (int32_t i = 0; i < lines.Length(); ++i) {
      const rt::String line = lines[i];
      if (line.Trim().IsEmpty() || line.StartsWith(lt::kRulesComment)) continue;
      // The first field is the pattern and the last the replacement; fields between them are
      // ignored, so a, b, c gives the rule a to c.
      const auto fields = line.Split(u'\t');
      if (fields.Length() < 2) continue;
      const rt::String pattern = fields[0].Trim();
      if (pattern.IsEmpty()) continue;
      if (primary) {
        bool narrow = true;
        for (char16_t c : pattern.View()) narrow = narrow && c < 0x0100;
        if (!narrow) continue;
      }
      rules.push_back(RegexRule{pattern, fields[fields.Length() - 1].Trim(), nullptr});
    }
    // If the file exists its rules replace the whole list, even when no line passed the checks;
    // without the file the list stays as it was.
    SetRegexRules(std::move(rules));
  }
  RegexStage = true;
}

void Language::SetRegexRules(std::vector<RegexRule> rules) {
  // Patterns are compiled before the lock is taken. LookupEntry uses Compiled without a null
  // check, so every rule must have it before the list is published.
  for (auto& r : rules)
    if (!r.Compiled) r.Compiled = std::make_shared<const rt::Regex>(r.Pattern);
  std::lock_guard<std::mutex> lock(BuildMutex());
  RegexRules = std::move(rules);
}

}  // namespace vmf
