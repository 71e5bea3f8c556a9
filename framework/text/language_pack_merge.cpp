// The translation template's merge: source keys and cells, reference formulas for texts that
// differ only by their ending, translations carried over from the shipped packs, and the split
// of the carried entries into a second text.
#include <map>
#include <utility>
#include <vector>

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/boxed_int.h"
#include "framework/base/locale_id.h"
#include "framework/base/string_factory.h"
#include "framework/base/string_util.h"
#include "framework/media/resource_archive.h"
#include "framework/storage/file_storage.h"
#include "framework/text/language.h"
#include "framework/text/language_pack_format.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"
#include "runtime/regex.h"
#include "runtime/scope_exit.h"
#include "runtime/string_builder.h"

namespace vmf {

namespace pf = pack_format;
namespace pl = pack_loading;
namespace pt = pack_template;

namespace {

using Entries = rt::Array<rt::Ref<PackText>>;
// Entry lists are indexed by entry number, so this bounds how far a single row can grow a list.
// The limit itself is accepted.
constexpr int32_t kMaxEntryNumber = 1 << 20;

[[noreturn]] void Fail(const std::string& what) {
  const std::string message = "Language template: " + what;
  rt::ThrowFormat(message.c_str());
}

// Quotes come off only as a pair, and quotes inside the field stay. The field "ab" has length 4
// and yields the 2 characters from index 1.
rt::String StripQuotes(const rt::String& field) {
  if (field.StartsWith("\"") && field.EndsWith("\"")) {
    // A lone quote mark both starts and ends with a quote, so the Substring below would get the
    // length -1.
    if (field.Length() < 2) Fail("a field of one quote mark");
    return field.Substring(1, field.Length() - 2);
  }
  return field;
}

rt::String Padded(int32_t number) { return StringUtil::PadLeft(rt::ToText(number), 5, u'0'); }

// Counts UTF-16 units of the lines alone, without separators or quotes.
int32_t TotalLength(const std::vector<rt::String>& lines) {
  int32_t n = 0;
  for (const auto& l : lines) n += l.Length();
  return n;
}

// Replaces group 1 of the first match in `text`; the patterns make group 1 the whole match.
rt::String ReplaceFirstMatch(const rt::String& text, const rt::Regex& pattern, const rt::String& value) {
  const rt::RegexMatch m = pattern.Match(text);
  if (!m.success) return text;
  return text.Substring(0, m.index) + value + text.Substring(m.index + m.length);
}

// The language value of a shipped pack's code row: after the next comma, to the line feed less
// the character before it, lower-cased, quotes trimmed.
rt::String CodeValue(const rt::String& text, int32_t keyAt) {
  const int32_t comma = text.IndexOf(u',', keyAt);
  if (comma < 0) Fail("the code row of a shipped pack has no value");
  const int32_t feed = text.IndexOf(u'\n', comma);
  if (feed < 0 || feed - comma - 2 < 0) Fail("the code row of a shipped pack has no line end");
  // The text must still have its two-character line ends here. With the comma at 0, "de" in quotes
  // at 1 to 4, a carriage return at 5 and the feed at 6, the length is 4 and the return is left
  // out.
  const rt::String value = text.Substring(comma + 1, feed - comma - 2).ToLowerInvariant();
  const auto v = value.View();
  size_t a = 0, b = v.size();
  while (a < b && v[a] == u'"') ++a;
  while (b > a && v[b - 1] == u'"') --b;
  return rt::String(v.substr(a, b - a));
}

}  // namespace

// Walks back from the end over tail characters, so Stem + Tail is again the whole text. If the
// pattern takes "!" as a tail character, "Go!!" gives the stem "Go" and the tail "!!". A text of
// tail characters alone gets an empty stem, which the merge skips.
StemRecord::StemRecord(const rt::String& numberText, const rt::String& text) : NumberText(numberText) {
  int32_t cut = text.Length();
  while (cut > 0 && !IsStemChar(text.View()[static_cast<size_t>(cut - 1)])) --cut;
  Stem = text.Substring(0, cut);
  Tail = text.Substring(cut);
}

bool StemRecord::IsStemChar(char16_t c) {
  static const rt::Regex tail(pt::kTailPattern);
  return !tail.IsMatch(rt::String(std::u16string(1, c)));
}

// The result is indexed by entry number, with null slots for numbers that have no row, so callers
// must check each slot. A number that occurs twice adds its lines to the same entry.
Entries Language::ParsePackRows(const rt::String& text) {
  std::vector<rt::Ref<PackText>> list;
  rt::Ref<PackText> current;
  int32_t position = 0;
  while (position < text.Length()) {
    // The first comma ends the key field, so further commas belong to the value.
    const int32_t comma = text.IndexOf(u',', position);
    if (comma < 0) Fail("a row without a comma at the end of the text");
    int32_t end = text.IndexOf(u'\n', comma);
    if (end < 0) end = text.Length();
    const rt::String first = StripQuotes(text.Substring(position, comma - position));
    int32_t valueEnd = end;
    // The carriage return is dropped only in front of a line feed. A value of just a carriage
    // return becomes empty, with length 0.
    if (end < text.Length() && end > comma + 1 && text.View()[static_cast<size_t>(end - 1)] == u'\r') --valueEnd;
    const rt::String second = StripQuotes(text.Substring(comma + 1, valueEnd - comma - 1));
    position = end + 1;
    if (first.Length() > 0 && first.View()[0] == pf::kEntryPrefix) {
      int32_t n = 0;
      try {
        n = BoxedInt::Parse(first.Substring(1));
      } catch (const rt::Exception&) {
        // A prefixed first field without a number after it is no entry row, so it is passed over
        // rather than reported.
        continue;
      }
      if (n < 0 || n > kMaxEntryNumber) Fail("the entry number " + std::to_string(n) + " is out of range");
      if (static_cast<size_t>(n) >= list.size()) list.resize(static_cast<size_t>(n) + 1);
      auto& slot = list[static_cast<size_t>(n)];
      if (!slot) slot = rt::New<PackText>(n, nullptr, nullptr);
      current = slot;
      current->Lines.push_back(second);
    } else if (current && first.IsEmpty()) {
      // A row with an empty first field continues the latest entry. Before the first entry there
      // is nothing to continue, and the row is ignored.
      current->Lines.push_back(second);
    }
  }
  return Entries::FromVector(list);
}

void Language::MergePackTemplate(const rt::String& templateText, const rt::String& sourceText, rt::String& suffix,
                                 rt::String& mainText, rt::String& extraText, bool split) {
  // Stays null unless a chosen pack's name matches the suffix pattern. With several matching
  // folders the last such name counts.
  suffix = nullptr;
  const int32_t marker = templateText.IndexOf(rt::String(pt::kDataRowMarker));
  if (marker < 0) Fail("the template has no entry rows");
  rt::String header = templateText.Substring(0, marker);
  const Entries entries = ParsePackRows(templateText);
  Entries sources;
  ParseSourceTable(sourceText, sources);
  for (int32_t n = 0; n < entries.Length() && n < sources.Length(); ++n) {
    // Template and source table are joined by entry number. An entry without a source row keeps a
    // null Key and an empty Source.
    if (!entries[n] || !sources[n]) continue;
    entries[n]->Key = sources[n]->Key;
    entries[n]->Cells = sources[n]->Cells;
    entries[n]->Source = sources[n]->Source;
  }
  // Taken before any line is replaced, so it measures the template's own text.
  int64_t total = 0;
  for (int32_t n = 0; n < entries.Length(); ++n)
    if (entries[n]) total += TotalLength(entries[n]->Lines);
  int64_t remaining = total;

  // Texts that differ from an earlier one only by their tail refer to the first of their stem.
  std::map<rt::String, StemRecord> stems;
  for (int32_t n = 0; n < entries.Length(); ++n) {
    const rt::Ref<PackText>& e = entries[n];
    // Only entries of one source text and one line can be written as a single formula.
    if (!e || e->Source.size() != 1 || e->Lines.size() != 1) continue;
    StemRecord record(rt::ToText(e->Number), e->Source[0]);
    if (record.Stem.IsEmpty()) continue;
    const auto found = stems.find(record.Stem);
    if (found == stems.end()) {
      // Only the first entry of a stem enters the map, and it is not turned into a formula itself.
      // A reference therefore points at a plain entry, never at another reference.
      stems.emplace(record.Stem, record);
      continue;
    }
    const StemRecord& prev = found->second;
    const rt::String reference = rt::String(std::u16string(1, pf::kEntryPrefix)) + StringUtil::PadLeft(prev.NumberText, 5, u'0');
    rt::String line;
    // A reference alone would drop this text's own tail: it is used only for the same text.
    if (prev.Tail.IsEmpty() && record.Tail.IsEmpty()) {
      line = StringUtil::Format(pt::kReferenceTemplate1, reference);
    } else {
      // The formula gets the length of the earlier tail and the text of the new one. If dots and
      // "!" are tail characters, "Save!" after "Save..." passes the count 3 and the tail "!".
      line = StringUtil::Format(pt::kReferenceTemplate2, reference + pt::kReferenceJoiner1 + rt::ToText(prev.Tail.Length())) +
             pt::kReferenceJoiner2 + record.Tail + pt::kReferenceClosing;
    }
    // Must come before the assignment below, which overwrites the line being measured.
    remaining -= e->Lines[0].Length();
    e->Lines[0] = line;
    // An entry's number is also its index in the list. Setting Reference keeps the entry out of
    // the carrying step and ties it to the other entry's output text.
    e->Reference = entries[BoxedInt::Parse(prev.NumberText)];
  }

  if (FileStorage::FileExists(3, pl::kLanguageArchive)) {
    // Lower case, because CodeValue lowers the pack's value before the two are compared.
    const rt::String locale = LocaleId::Default()->ToString().ToLowerInvariant();
    const rt::Array<rt::String> localeParts = locale.Split(u'-');
    auto archive = rt::New<ResourceArchive>(FileStorage::ReadFile(3, false, pl::kLanguageArchive));
    // Runs on exceptions too, so a Fail further down still closes the archive.
    rt::OnExit closeArchive([&] { archive->Close(); });
    // Folders in the order of their first entry.
    std::vector<std::pair<rt::String, std::vector<rt::String>>> folders;
    const rt::Array<rt::String> names = archive->GetNames();
    for (int32_t i = 0; !names.IsNull() && i < names.Length(); ++i) {
      const int32_t slash = names[i].LastIndexOf(u'/');
      // Skips names without a folder part.
      if (slash <= 0) continue;
      const rt::String folder = names[i].Substring(0, slash);
      auto it = folders.begin();
      while (it != folders.end() && it->first != folder) ++it;
      if (it == folders.end()) it = folders.insert(folders.end(), {folder, {}});
      it->second.push_back(names[i]);
    }
    static const rt::Regex headerPatterns[3] = {rt::Regex(pt::kHeaderPatterns[0]), rt::Regex(pt::kHeaderPatterns[1]),
                                                rt::Regex(pt::kHeaderPatterns[2])};
    static const rt::Regex suffixPattern(pt::kSuffixPattern);
    for (const auto& [folder, files] : folders) {
      rt::String best;
      int32_t bestScore = 0;
      for (const rt::String& name : files) {
        if (!name.EndsWith(pt::kPackExtension)) continue;
        const rt::ByteArray bytes = archive->ReadAllBytes(name);
        if (bytes.IsNull()) Fail("the shipped pack " + name.ToUtf8() + " cannot be read");
        const rt::String text = StringFactory::FromUtf8(bytes);
        const int32_t keyAt = text.IndexOf(rt::String(pf::kCodeKey));
        if (keyAt < 0) continue;
        const rt::String value = CodeValue(text, keyAt);
        // An exact locale beats a bare language, and another region does not count. For the locale
        // de-at, the value de-at scores 2, de scores 1 and de-de scores 0.
        const int32_t score = value == locale ? 2 : (value.IndexOf(u'-') < 0 && value == localeParts[0]) ? 1 : 0;
        // The strict comparison keeps the first of equally good packs and never picks one with
        // score 0.
        if (score > bestScore) {
          best = name;
          bestScore = score;
        }
      }
      if (best.IsNull()) continue;
      const rt::ByteArray table = archive->ReadAllBytes(folder + pt::kFolderSourceEnding);
      if (table.IsNull()) Fail("the folder " + folder.ToUtf8() + " has no source table");
      // The entries already hold their own Key, Cells and Source from the template's table, so the
      // list can be reused for this folder's table.
      ParseSourceTableBytes(table, sources);
      const rt::String packText =
          StringUtil::ReplaceAll(StringFactory::FromUtf8(archive->ReadAllBytes(best)), pf::kRemovedLineEnd, rt::String::Empty());
      rt::String values[3];
      for (int32_t i = 0; i < 3; ++i) {
        const rt::RegexMatch m = headerPatterns[i].Match(packText);
        // A value the pack does not have becomes empty and also blanks that place in the header.
        values[i] = m.success ? m.Group(1) : rt::String::Empty();
      }
      for (int32_t i = 0; i < 3; ++i) header = ReplaceFirstMatch(header, headerPatterns[i], values[i]);
      const rt::RegexMatch named = suffixPattern.Match(best);
      if (named.success) suffix = named.Group(1);

      const Entries packEntries = ParsePackRows(packText);
      for (int32_t i = 0; i < packEntries.Length(); ++i) {
        const rt::Ref<PackText>& p = packEntries[i];
        if (!p || p->Number >= sources.Length() || !sources[p->Number]) continue;
        bool formula = false;
        // One formula line is enough to keep the whole entry from being carried over.
        for (const auto& line : p->Lines) formula = formula || line.StartsWith(pt::kFormulaMark);
        if (!formula) sources[p->Number]->Lines = p->Lines;
      }
      // Entries are matched by key and source text, not by number, so a text may have another
      // number in the shipped pack. A key can occur more than once, hence the list.
      std::map<rt::String, std::vector<rt::Ref<PackText>>> byKey;
      for (int32_t n = 0; n < sources.Length(); ++n)
        if (sources[n] && !sources[n]->Source.empty()) byKey[sources[n]->Key].push_back(sources[n]);
      for (int32_t n = 0; n < entries.Length(); ++n) {
        const rt::Ref<PackText>& e = entries[n];
        if (!e || e->Reference) continue;
        if (e->Key.IsNull()) Fail("the entry " + std::to_string(n) + " is not in the source table");
        const auto candidates = byKey.find(e->Key);
        if (candidates == byKey.end()) continue;
        for (const auto& c : candidates->second) {
          // Requires identical source cells, so a translation of a since changed text is not
          // carried.
          if (c->Lines.empty() || c->Source.size() != e->Source.size() || c->Source != e->Source) continue;
          remaining -= TotalLength(e->Lines);
          e->Lines = c->Lines;
          e->Carried = true;
          break;
        }
      }
    }
  }

  rt::StringBuilder main(header), extra;
  for (int32_t n = 0; n < entries.Length(); ++n) {
    const rt::Ref<PackText>& e = entries[n];
    if (!e) continue;
    // A formula needs the row it names in the same text, so it follows that entry's Carried flag.
    // One step is enough, as references do not chain.
    const PackText& owner = e->Reference ? *e->Reference : *e;
    rt::StringBuilder& target = split && owner.Carried ? extra : main;
    // The line feed goes before a row, so neither text ends with one. The first row of the extra
    // text has none, and the header put in front later brings it.
    if (target.Length() > 0) target.Append(u'\n');
    target.Append(pt::kEntryRowStart).Append(Padded(e->Number)).Append(pt::kKeySeparator);
    target.Append(e->Lines.empty() ? rt::String::Empty() : e->Lines[0]).Append(u'"');
    for (size_t j = 1; j < e->Lines.size(); ++j) target.Append(pt::kContinuationVariant).Append(e->Lines[j]).Append(u'"');
  }
  // Without carried rows the extra text stays empty and gets no header.
  if (extra.Length() > 0) extra.Insert(0, header + "\n");
  if (Config::LogEnabled) {
    // An empty template would divide by zero. A total of 200 with 50 remaining gives 75.
    const int64_t percent = total == 0 ? 0 : (total - remaining) * 100 / total;
    Log::Print(rt::String(pt::kMergeLog[0]) + rt::ToText(total) + pt::kMergeLog[1] + rt::ToText(remaining) +
               pt::kMergeLog[2] + rt::ToText(percent) + pt::kMergeLog[3]);
  }
  mainText = main.ToString();
  extraText = extra.ToString();
}

}  // namespace vmf
