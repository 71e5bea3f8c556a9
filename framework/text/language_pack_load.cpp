// The user language pack: the source table, the pack texts and their formulas, and the state
// derived from them. A load builds everything into locals and publishes it at the end, so a
// failing pack leaves the previous state entirely in force.
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/base/boxed_int.h"
#include "framework/base/string_factory.h"
#include "framework/base/string_util.h"
#include "framework/draw/text_style.h"
#include "framework/media/resource_archive.h"
#include "framework/storage/file_storage.h"
#include "framework/text/language.h"
#include "framework/text/language_pack_format.h"
#include "framework/text/language_texts.h"
#include "runtime/exceptions.h"
#include "runtime/regex.h"
#include "runtime/scope_exit.h"

namespace vmf {

namespace pf = pack_format;
namespace lt = language_texts;

namespace {

using Entries = rt::Array<rt::Ref<PackText>>;
// The tests against this limit use >, so the number 1048576 itself still passes.
constexpr int32_t kMaxEntryNumber = 1 << 20;
constexpr int32_t kMaxRowNumber = 1 << 20;

// Puts one prefix before every failure raised through this helper and does not return, so callers
// need no value after it.
[[noreturn]] void Fail(const std::string& what) {
  const std::string message = "Language pack: " + what;
  rt::ThrowFormat(message.c_str());
}

// Replaces the parser's own exception with one that names the field and quotes the text, because a
// bare parse error would not tell which part of a pack is broken.
int32_t ParseInt(const rt::String& text, const char* what) {
  try {
    return BoxedInt::Parse(text);
  } catch (const rt::Exception&) {
    Fail(std::string(what) + " \"" + text.ToUtf8() + "\" is not a number");
  }
}

// Compiles each pattern once. The cache compares the pointer, not the characters, so a caller must
// pass a constant that lives as long as the program; a temporary buffer could return another
// pattern's regex. The regex sits behind a unique_ptr, so the returned reference stays valid after
// the lock is released and the map grows.
const rt::Regex& Pattern(const char* pattern) {
  static std::map<const char*, std::unique_ptr<rt::Regex>> cache;
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = cache[pattern];
  if (!slot) slot = std::make_unique<rt::Regex>(pattern);
  return *slot;
}

// No match gives the empty string, which Prepare reads as "nothing to add".
rt::String FirstMatch(const char* pattern, const rt::String& text) {
  const rt::RegexMatch m = Pattern(pattern).Match(text);
  return m.success ? m.value : rt::String::Empty();
}

// Removes one pair of enclosing quotes only when both ends have one: "abc" with its quotes has
// length 5 and yields Substring(1, 3). Doubled quotes inside are left for Prepare.
rt::String StripQuotes(const rt::String& text) {
  if (text.StartsWith("\"") && text.EndsWith("\"")) {
    // A single quote mark passes both tests above, and without this check the length asked for
    // below would be -1.
    if (text.Length() < 2) Fail("a value of one quote mark");
    return text.Substring(1, text.Length() - 2);
  }
  return text;
}

bool IsTrimCharacter(char16_t c) {
  for (const char16_t* t = pf::kTrimCharacters; *t; ++t)
    if (*t == c) return true;
  return false;
}

// Trims white space first, then characters of the pack format's own set from both ends. Text made
// only of such characters ends with a equal to b and gives an empty string.
rt::String TrimSpecial(const rt::String& text) {
  const rt::String t = text.Trim();
  const auto v = t.View();
  size_t a = 0, b = v.size();
  while (a < b && IsTrimCharacter(v[a])) ++a;
  while (b > a && IsTrimCharacter(v[b - 1])) --b;
  return rt::String(v.substr(a, b - a));
}

// The state one load builds before it is published.
struct LoadState {
  // Indexed by entry number, with null slots for numbers the source table does not use. It stays
  // null when no pack is given, and LoadPackText tests for that.
  Entries PackEntries;
  rt::String PackCode, PackLabel, PackBaseCode;
  // -1 asks TextScale to measure the size from samples.
  int32_t PackTextScale = -1;
  rt::Array<rt::String> PackFolders;
  // Entry key, then row number, then the cells of that row ordered by column.
  std::map<rt::String, std::vector<std::vector<RecordPosition>>> PackCellIndex;
  TextRows TextPairs, LabelPairs;
  int32_t DefaultPercent = 100;
};

// Fills the entries of a LoadState that ParseSourceTable has already built. ParseText runs once
// for each text, and EvaluateFormulas once after the last, because a formula may use the lines of
// entries from either text. The state is held by reference and must outlive the parser.
class PackParser {
 public:
  explicit PackParser(LoadState& state) : s_(state) {}

  // Reads lines of the form key,value. A directive key changes the state, an entry key starts a
  // translation, and an empty key adds one more line to the entry in progress; other keys are
  // ignored. Only the first comma separates, so a value may contain commas.
  void ParseText(const rt::String& text) {
    rt::Ref<PackText> current;
    rt::String prefix = rt::String::Empty(), suffix = rt::String::Empty();
    int32_t position = 0;
    while (position < text.Length()) {
      const int32_t comma = text.IndexOf(u',', position);
      if (comma < 0) Fail("a line without a comma at the end of the text");
      int32_t end = text.IndexOf(u'\n', comma);
      // A last line without a line feed runs to the end of the text; position then lies past the
      // length and ends the loop.
      if (end < 0) end = text.Length();
      const rt::String key = StripQuotes(text.Substring(position, comma - position));
      rt::String value = text.Substring(comma + 1, end - comma - 1);
      // The carriage return has to go before StripQuotes, otherwise the closing quote would not be
      // the last character and both quotes would stay.
      if (value.EndsWith("\r")) value = value.Substring(0, value.Length() - 1);
      value = StripQuotes(value);
      position = end + 1;

      if (key.StartsWith(pf::kDirectivePrefix)) {
        Directive(key, value);
      } else if (key.Length() > 0 && key.View()[0] == pf::kEntryPrefix) {
        int32_t n = 0;
        try {
          n = BoxedInt::Parse(key.Substring(1));
        } catch (const rt::Exception&) {
          // An entry key whose rest is not a number skips this line instead of failing the pack.
          continue;
        }
        // A number beyond the table fails the load, while an unused number within it is only
        // skipped. In the second case current becomes null, so the continuation lines of that
        // entry are dropped too.
        if (n < 0 || n >= s_.PackEntries.Length()) Fail("entry " + std::to_string(n) + " is outside the source table");
        current = s_.PackEntries[n];
        if (!current) continue;
        // Prefix and suffix are taken from the first source line and then applied to all
        // translated lines of the entry, continuation lines included.
        const rt::String first = current->Source.empty() ? rt::String::Empty() : current->Source[0];
        prefix = FirstMatch(pf::kPrefixPattern, first);
        suffix = FirstMatch(pf::kSuffixPattern, first);
        // Clearing makes a later text replace an earlier translation as a whole instead of adding
        // to it. LoadPackText relies on this when it parses the companion before the main pack.
        current->Lines.clear();
        current->Lines.push_back(Prepare(value, prefix, suffix));
      } else if (key.IsEmpty()) {
        if (current) current->Lines.push_back(Prepare(value, prefix, suffix));
      }
    }
  }

  // The first formula line of an entry decides. A reference is only noted in shared_, and any
  // other formula is worked out at once into the first line. References are resolved after the
  // loop, so they show the evaluated lines of their target whichever of the two entries comes
  // first in the table.
  void EvaluateFormulas() {
    for (int32_t i = 0; i < s_.PackEntries.Length(); ++i) {
      const rt::Ref<PackText>& entry = s_.PackEntries[i];
      if (!entry) continue;
      // A copy is walked, so the assignment to Lines[0] cannot alter the line still being read.
      for (const rt::String& line : std::vector<rt::String>(entry->Lines)) {
        if (!Pattern(pf::kFormulaPattern).IsMatch(line)) continue;
        const rt::RegexMatch ref = Pattern(pf::kReferencePattern).Match(line);
        if (ref.success) {
          const int32_t n = ParseInt(ref.Group(1), "reference");
          // A reference to a number outside the table or to an unused slot is not noted, and the
          // entry keeps its formula text.
          if (n >= 0 && n < s_.PackEntries.Length() && s_.PackEntries[n]) shared_[entry.Get()] = s_.PackEntries[n];
        } else {
          entry->Lines[0] = Evaluate(line);
        }
        break;
      }
    }
    // Shared lists: an entry shows its target's final lines.
    for (const auto& [entry, target] : shared_) entry->Lines = LinesOf(target.Get());
  }

 private:
  // Handles one directive line. Unknown keys are ignored, and a key that occurs again overwrites
  // the earlier value.
  void Directive(const rt::String& key, const rt::String& value) {
    if (key == pf::kLabelKey) {
      s_.PackLabel = value;
    } else if (key == pf::kCodeKey) {
      s_.PackCode = Pattern(pf::kCodeCleaning).Replace(value, rt::String::Empty());
    } else if (key == pf::kBaseCodeKey) {
      s_.PackBaseCode = value;
    } else if (key == pf::kScaleKey) {
      // The value 100 is set first so that it remains when the number cannot be read. Given 90
      // plus the suffix, the suffix is cut and 90 is stored; the automatic word stores -1.
      s_.PackTextScale = 100;
      rt::String v = value;
      if (v.EndsWith(pf::kPercentSuffix)) v = v.Substring(0, v.Length() - 1);
      if (rt::String::EqualsIgnoreCase(v, pf::kAutomaticWord)) {
        s_.PackTextScale = -1;
      } else {
        try {
          s_.PackTextScale = BoxedInt::Parse(v);
        } catch (const rt::Exception&) {
        }
      }
    } else if (key == pf::kVersionKey) {
      const rt::RegexMatch m = Pattern(pf::kVersionPattern).Match(value);
      // The parsed number is not kept. The call makes a pack fail when its version digits do not
      // form a valid integer.
      if (m.success) ParseInt(m.Group(1), "version");
    }
  }

  // Brings a translated line into the shape of its source: a missing prefix or suffix is added,
  // and one already there is not added twice. Reducing doubled quotes comes last, so the prefix
  // and suffix tests see the text as the pack wrote it.
  static rt::String Prepare(rt::String value, const rt::String& prefix, const rt::String& suffix) {
    if (!prefix.IsEmpty() && !value.StartsWith(prefix)) value = prefix + value;
    if (!suffix.IsEmpty() && !value.EndsWith(suffix)) value = value + suffix;
    if (!prefix.IsEmpty()) {
      // The prefix is literal text and must be escaped, or characters such as brackets would act
      // as regex operators. The expression depends on the prefix, so it cannot go through Pattern,
      // which needs constant pointers.
      const rt::Regex collapse(rt::String(pf::kCollapseOpen) + rt::Regex::Escape(prefix) + pf::kCollapseClose);
      value = collapse.Replace(value, pf::kCollapseReplacement);
    }
    return StringUtil::ReplaceAll(value, "\"\"", "\"");
  }

  // The lines an entry shows, following shared lists (a cycle ends at its start).
  const std::vector<rt::String>& LinesOf(PackText* entry) const {
    PackText* at = entry;
    // A chain without a cycle has at most shared_.size() links, so this bound stops only chains
    // that loop.
    for (size_t steps = 0; steps <= shared_.size(); ++steps) {
      const auto it = shared_.find(at);
      if (it == shared_.end()) break;
      at = it->second.Get();
    }
    return at->Lines;
  }

  // Scans a formula character by character and joins its pieces. With no kind set it gathers until
  // the text equals an opener; after that it gathers the token up to the closing character of that
  // kind. Literals are added as text, functions through Substring.
  rt::String Evaluate(const rt::String& line) {
    const auto v = line.View();
    size_t at = 0;
    while (at < v.size() && v[at] == u'=') ++at;
    enum Kind { None, Literal, Function } kind = None;
    std::u16string gathered, result;
    for (; at < v.size(); ++at) {
      const char16_t c = v[at];
      // Plain and ideographic spaces are skipped while nothing is gathered, that is before an
      // opener and directly after it. Spaces further inside a token are kept.
      if (gathered.empty() && (c == u' ' || c == u'\u3000')) continue;
      gathered.push_back(c);
      if (kind == None) {
        const rt::String g(gathered);
        if (g == pf::kLiteralOpener) {
          kind = Literal;
          gathered.clear();
        } else if (rt::String::EqualsIgnoreCase(g, pf::kFunctionOpener)) {
          kind = Function;
          gathered.clear();
        }
        continue;
      }
      const bool closes = (kind == Literal && c == u'\'') || (kind == Function && c == u')');
      // A closing character standing first in a token does not close it and is gathered as text.
      if (!closes || gathered.size() < 2) continue;
      // The closing character is still part of the gathered text here; TrimSpecial has to remove
      // it, or the last number of a function would not parse.
      const rt::String token = TrimSpecial(rt::String(gathered));
      if (kind == Literal) {
        result += token.View();
      } else {
        result += Substring(token).View();
      }
      gathered.clear();
      kind = None;
    }
    return rt::String(result);
  }

  // Cuts a piece out of a text or of a numbered entry's first line. The start counts from 1, or
  // from the end when negative; a negative count leaves that many characters off the end. For the
  // base abcdef, start 2 and count 3 give bcd, start -2 alone gives ef, and start 2 with count -1
  // gives bcde.
  rt::String Substring(const rt::String& token) {
    const rt::Array<rt::String> parts = token.Split(u',');
    if (parts.Length() < 2) Fail("the function \"" + token.ToUtf8() + "\" needs a start");
    // The first argument stands for itself unless it matches the number pattern and names an entry
    // that has lines.
    rt::String base = parts[0].Trim();
    const rt::RegexMatch m = Pattern(pf::kNumberPattern).Match(base);
    if (m.success) {
      const int32_t n = ParseInt(m.Group(1), "entry");
      if (n >= 0 && n < s_.PackEntries.Length() && s_.PackEntries[n]) {
        const auto& lines = LinesOf(s_.PackEntries[n].Get());
        if (!lines.empty()) base = lines[0];
      }
    }
    // The arithmetic is done in 64 bits, so extreme starts and counts from a pack cannot overflow
    // before the range check.
    const int64_t length = base.Length();
    const rt::String from = parts[1].Trim();
    const int64_t start = from.StartsWith("-") ? length + ParseInt(from, "start") : ParseInt(from, "start") - 1LL;
    int64_t count = length - start;
    if (parts.Length() > 2) {
      const rt::String c = parts[2].Trim();
      count = c.StartsWith("-") ? (length - start) + ParseInt(c, "count") : ParseInt(c, "count");
    }
    // Start 0 becomes -1 above and fails here; a count of 0 is allowed and gives an empty text.
    if (start < 0 || count < 0 || start + count > length) Fail("the range of \"" + token.ToUtf8() + "\" is outside its text");
    return base.Substring(static_cast<int32_t>(start), static_cast<int32_t>(count));
  }

  LoadState& s_;
  // Maps an entry to the entry whose lines it shows. The raw pointers stay valid because
  // PackEntries holds the entries. The map's order does not matter for chains that end, since
  // LinesOf follows each chain to an entry that is never overwritten.
  std::map<PackText*, rt::Ref<PackText>> shared_;
};

using KeyDictionary = std::map<rt::String, std::vector<rt::Ref<PackText>>>;

rt::String DecodeTable(const rt::ByteArray& bytes) {
  return StringUtil::ReplaceAll(StringUtil::DecodeAuto(bytes), pf::kRemovedLineEnd, rt::String::Empty());
}

// The four fields of a source-table line: the first three commas separate them, the last runs
// to the line's end. A line short of commas takes them from the following lines.
bool NextRecord(const rt::String& text, int32_t& position, rt::String (&fields)[4]) {
  if (position >= text.Length()) return false;
  int32_t at = position;
  // Only three commas are consumed, so 5,a,1-2,Hello, you gives the fields 5, a, 1-2 and "Hello,
  // you" with its comma.
  for (int f = 0; f < 3; ++f) {
    const int32_t comma = text.IndexOf(u',', at);
    if (comma < 0) {
      // The rest holds too few fields: it ends the table as a last, incomplete line.
      for (int g = f; g < 4; ++g) fields[g] = g == f ? text.Substring(at) : rt::String::Empty();
      position = text.Length();
      return true;
    }
    fields[f] = text.Substring(at, comma - at);
    at = comma + 1;
  }
  int32_t end = text.IndexOf(u'\n', at);
  if (end < 0) end = text.Length();
  fields[3] = text.Substring(at, end - at);
  position = end + 1;
  return true;
}

}  // namespace

// Builds the entries, indexed by number, and returns them grouped by lower-case key in file order.
// A line holds number, key, cells and text; the cells 1-2&3-0 mean row 1 column 2 and row 3 column
// 0. A line without a number adds its text as a further source line of the entry before it.
Language::PackKeys Language::ParseSourceTable(const rt::String& text,
                                                    Entries& entries) {
  entries = Entries(0);
  KeyDictionary map;
  rt::Ref<PackText> current;
  int32_t position = 0;
  rt::String fields[4];
  while (NextRecord(text, position, fields)) {
    const rt::String number = fields[0].Trim();
    const rt::String key = fields[1].ToLowerInvariant();
    const rt::String cells = fields[2].Trim();
    if (number.IsEmpty()) {
      // Continuation lines ahead of the first numbered line have no entry and are dropped.
      if (current) current->Source.push_back(fields[3]);
      continue;
    }
    const int32_t n = ParseInt(number, "number");
    if (n < 0) Fail("the number " + std::to_string(n) + " is negative");
    current = rt::New<PackText>(n, key, fields[3]);
    // Every accepted entry has at least one cell, and TranslateBuiltIns counts on this when it
    // uses up one cell for each row.
    if (cells.IsEmpty()) Fail("entry " + std::to_string(n) + " has no cells");
    const rt::Array<rt::String> parts = cells.Split(u'&');
    for (int32_t i = 0; i < parts.Length(); ++i) {
      const rt::Array<rt::String> rc = parts[i].Split(u'-');
      if (rc.Length() < 2) Fail("entry " + std::to_string(n) + " has the cell \"" + parts[i].ToUtf8() + "\"");
      const int32_t row = ParseInt(rc[0], "row");
      // The cell index keeps one list for every row up to the largest: a row past what any table
      // holds would allocate without bound.
      if (row > kMaxRowNumber)
        Fail(std::string("the source table ") + pf::kSourceTable + ": entry " + std::to_string(n) + " names row " +
             std::to_string(row) + ", more rows than a table holds");
      current->AddCell(row, ParseInt(rc[1], "column"));
    }
    // Numbers index an array: a huge one would allocate without bound.
    if (n > kMaxEntryNumber) Fail("the number " + std::to_string(n) + " is too large");
    if (n >= entries.Length()) {
      // The length the 512-step growth reaches, in one step.
      Entries grown(entries.Length() + (n - entries.Length()) / 512 * 512 + 512);
      for (int32_t i = 0; i < entries.Length(); ++i) grown[i] = entries[i];
      entries = grown;
    }
    // A repeated number replaces the earlier entry in this array, while the returned map keeps
    // both.
    entries[n] = current;
    map[key].push_back(current);
  }
  return map;
}

Language::PackKeys Language::ParseSourceTableBytes(const rt::ByteArray& bytes,
                                                         Entries& entries) {
  return ParseSourceTable(DecodeTable(bytes), entries);
}

namespace {

// Step 8: the built-in rows that the pack translates gain a third cell.
void TranslateBuiltIns(LoadState& s, const KeyDictionary& keys) {
  const auto builtin = keys.find(pf::kBuiltinKey);
  if (builtin == keys.end()) return;
  std::vector<rt::Ref<PackText>> candidates = builtin->second;
  // Each entry's cells are used up one per row; copies keep the shared entries intact.
  std::map<PackText*, size_t> used;
  if (!FileStorage::FileExists(3, pf::kBuiltinNumbers)) Fail("the built-in number file is missing");
  // Source text to the entry numbers listed for it, in file order.
  std::unordered_map<rt::String, std::vector<int32_t>> numbers;
  {
    Entries ignored;
    const rt::String text = DecodeTable(FileStorage::ReadFile(3, false, pf::kBuiltinNumbers));
    int32_t position = 0;
    rt::String fields[4];
    while (NextRecord(text, position, fields)) {
      const rt::String number = fields[0].Trim();
      if (fields[1].ToLowerInvariant() == pf::kBuiltinKey && !number.IsEmpty())
        numbers[fields[3]].push_back(ParseInt(number, "built-in number"));
    }
  }
  // Finds nothing once an entry has been used up and removed from candidates, even if the table
  // still holds it.
  auto find = [&](int32_t number) -> rt::Ref<PackText> {
    for (const auto& e : candidates)
      if (e->Number == number) return e;
    return nullptr;
  };
  // Both tables draw on the same candidates and counts, so a cell used for a text pair is no
  // longer available for a label pair.
  for (TextRows* table : {&s.TextPairs, &s.LabelPairs}) {
    TextRows rows(table->Length());
    for (int32_t r = 0; r < table->Length(); ++r) {
      const TextRow row = (*table)[r];
      rows[r] = row;
      if (row.IsNull() || row.Length() < 2) Fail("a built-in row has fewer than two cells");
      rt::Ref<PackText> entry;
      const auto listed = numbers.find(row[0]);
      if (listed != numbers.end()) {
        // The last listed number still available wins, but a missing first number ends the search.
        // For the list 4, 9 the entry is 9; with 9 used up it is 4; with 4 gone the row stays
        // untranslated.
        for (size_t i = 0; i < listed->second.size(); ++i) {
          const rt::Ref<PackText> e = find(listed->second[i]);
          if (e) entry = e;
          else if (i == 0) break;
        }
      } else {
        // Text without listed numbers is matched against the first source line, and the last
        // candidate that has a translation wins.
        for (const auto& e : candidates)
          if (!e->Source.empty() && e->Source[0] == row[0] && !e->Lines.empty()) entry = e;
      }
      if (!entry) continue;
      TextRow copy(3);
      copy[0] = row[0];
      copy[1] = row[1];
      copy[2] = entry->Lines.empty() ? rt::String::Empty() : entry->Lines[0];
      rows[r] = copy;
      // An entry with two cells translates two rows and is then removed, so a third row with the
      // same text needs another entry.
      if (++used[entry.Get()] >= entry->Cells.size()) {
        for (auto it = candidates.begin(); it != candidates.end(); ++it)
          if (*it == entry) {
            candidates.erase(it);
            break;
          }
      }
    }
    *table = rows;
  }
}

// Step 11: the text size, measured from samples when the pack asks for it.
int32_t TextScale(const LoadState& s, const KeyDictionary& keys) {
  int32_t scale = s.PackTextScale;
  const auto measured = keys.find(pf::kMeasuredKey);
  if (scale == -1 && measured != keys.end()) {
    std::vector<rt::Ref<PackText>> samples;
    // Samples are entries of one line on each side whose source has 50 to 199 characters.
    for (const auto& e : measured->second)
      if (e->Source.size() == 1 && e->Lines.size() == 1 && e->Source[0].Length() >= 50 && e->Source[0].Length() <= 199)
        samples.push_back(e);
    const int32_t count = static_cast<int32_t>(samples.size());
    // Thins large sets evenly: 50 samples give step 2 and 25 measurements, while fewer than 40 are
    // all measured.
    const int32_t step = count < 20 ? 1 : count / 20;
    int64_t sum = 0;
    int32_t taken = 0;
    TextStyle style;
    for (int32_t i = 0; i < count; i += step) {
      try {
        const int64_t source = style.StringWidth(samples[static_cast<size_t>(i)]->Source[0]);
        const int64_t translation = style.StringWidth(samples[static_cast<size_t>(i)]->Lines[0]);
        // Source width as a percentage of translated width: 300 against 400 gives 75, so a longer
        // translation leads to a smaller size.
        sum += translation == 0 ? 0 : source * 100 / translation;
        ++taken;
      } catch (const rt::Exception&) {
      }
    }
    scale = taken == 0 ? 100 : static_cast<int32_t>(sum / taken);
    // An average above 95 counts as full size, and nothing measured goes below 75; values from 75
    // to 95 stay.
    if (scale > 95) scale = 100;
    if (scale < 75) scale = 75;
  }
  // Catches a -1 that could not be measured for lack of the key, and zero or negative sizes from
  // the pack.
  if (scale < 1) scale = 100;
  if (!s.PackCode.IsNull() && s.PackCode.ToLowerInvariant().StartsWith(pf::kReducedScalePrefix))
    scale = static_cast<int32_t>(static_cast<float>(scale) * 0.85f);
  return scale;
}

// Step 9: the two shipped text tables read with the new pack's cells and without; a row whose
// second field differs keeps its built-in translation.
struct ShippedTables {
  // Both stay null when their archive entry is absent, and LoadPackText then leaves the
  // corresponding table alone.
  TextRows Overrides, Texts;
  std::unordered_map<rt::String, bool> Keep;
};

ShippedTables ReadShippedTables(const LoadState& s) {
  ShippedTables out;
  if (!FileStorage::FileExists(3, lt::kTablesArchive)) return out;
  auto archive = rt::New<ResourceArchive>(FileStorage::ReadExisting(3, lt::kTablesArchive));
  // Closes the archive on every way out, including a failure raised for a malformed line.
  rt::OnExit closeArchive([&] { archive->Close(); });
  // The bytes read here must be unpatched, because they are compared with the patched form made
  // from the pack being loaded.
  archive->PatchText = false;
  for (const bool textTable : {false, true}) {
    const char* entry = textTable ? lt::kTextEntry : lt::kOverrideEntry;
    if (!archive->Exists(entry)) continue;
    const rt::ByteArray raw = archive->ReadAllBytes(entry);
    // The new entries and cell index are passed in, since the published ones still belong to the
    // previous pack.
    const rt::ByteArray patched = Language::PatchTableTextWith(entry, raw, s.PackEntries, s.PackCellIndex);
    const auto on = StringUtil::SplitEx(StringFactory::FromUtf8(patched), StringUtil::kLineSeparator, false, false, false);
    const auto off = StringUtil::SplitEx(StringFactory::FromUtf8(raw), StringUtil::kLineSeparator, false, false, false);
    auto field2 = [&](const rt::String& line, int32_t number) {
      const auto fields = line.Split(u'\t');
      if (fields.Length() < 2) Fail(std::string(entry) + " line " + std::to_string(number + 1) + " has no second field");
      return fields[1];
    };
    TextRows rows(on.Length());
    for (int32_t i = 0; i < on.Length(); ++i) {
      // The empty piece after a final line feed is no line.
      const bool last = i == on.Length() - 1 && on[i].IsEmpty();
      const bool changed = !last && i < off.Length() && field2(on[i], i) != field2(off[i], i);
      rt::String line = on[i];
      if (textTable) line = StringUtil::ReplaceAll(line, lt::kSeparatorInFiles, lt::kSeparatorA);
      rows[i] = StringUtil::SplitEx(line, lt::kPartSeparator, false, false, false);
      // Rows are remembered by their first cell, the one that also identifies them after
      // splitting.
      if (changed) out.Keep[rows[i][0]] = true;
    }
    (textTable ? out.Texts : out.Overrides) = rows;
  }
  return out;
}

}  // namespace

// Loads a pack from its main bytes and an optional companion; null main bytes mean no pack.
// AppliedPackName must already hold the new name, because the default codes depend on it.
void Language::LoadPackText(const rt::ByteArray& first, const rt::ByteArray& second) {
  StaticInit();
  LoadState s;
  const bool primary = AppliedPackName == PrimaryEntryId;
  s.PackCode = primary ? lt::kPrimaryDefaultCode : lt::kSecondaryDefaultCode;
  s.PackBaseCode = primary ? pf::kPrimaryBaseCode : pf::kSecondaryBaseCode;
  s.PackLabel = pf::kDefaultLabel;
  s.TextPairs = TextPairs;
  s.LabelPairs = LabelPairs;
  KeyDictionary keys;
  if (!first.IsNull()) {
    if (!FileStorage::FileExists(3, pf::kSourceTable)) Fail("the source table is missing");
    keys = ParseSourceTableBytes(FileStorage::ReadFile(3, false, pf::kSourceTable), s.PackEntries);
    PackParser parser(s);
    // The companion is parsed first, so the main pack's lines win for entries and directives found
    // in both.
    for (const rt::ByteArray& bytes : second.IsNull() ? std::vector<rt::ByteArray>{first}
                                                      : std::vector<rt::ByteArray>{second, first})
      parser.ParseText(StringUtil::ReplaceAll(StringUtil::DecodeAuto(bytes), pf::kRemovedLineEnd, rt::String::Empty()));
    parser.EvaluateFormulas();
  }

  // Step 5: the code and its base.
  if (!s.PackCode.IsEmpty()) {
    const rt::Array<rt::String> parts = s.PackCode.Split(u'-');
    // Only a code of exactly two parts is changed, for example PT-br to pt-BR.
    if (parts.Length() == 2) s.PackCode = parts[0].ToLowerInvariant() + "-" + parts[1].ToUpperInvariant();
  }
  if (rt::String::IsNullOrEmpty(s.PackBaseCode)) s.PackBaseCode = s.PackCode;
  // Step 6: the folder chain.
  if (!s.PackCode.IsNull()) {
    // The full code comes first and the part before the dash last: pt-BR leads to pt-BR, then pt.
    std::vector<rt::String> folders{s.PackCode};
    if (s.PackCode == pf::kChainCode1) folders.push_back(pf::kChainText1);
    if (s.PackCode == pf::kChainCode2 || s.PackCode == pf::kChainCode3) folders.push_back(pf::kChainText2);
    const rt::Array<rt::String> parts = s.PackCode.Split(u'-');
    if (parts.Length() >= 2) folders.push_back(parts[0]);
    s.PackFolders = rt::Array<rt::String>(static_cast<int32_t>(folders.size()));
    for (size_t i = 0; i < folders.size(); ++i) s.PackFolders[static_cast<int32_t>(i)] = folders[i];
  }
  // Step 7: the cell index, each row's cells ascending by column, equal columns in entry order.
  for (const auto& [key, list] : keys) {
    // At least one row exists even for a key without cells. Cells in rows 0 and 3 give four lists,
    // two of them empty.
    int32_t rows = 1;
    for (const auto& e : list)
      for (const auto& [row, column] : e->Cells) rows = std::max(rows, row + 1);
    std::vector<std::vector<RecordPosition>> index(static_cast<size_t>(rows));
    for (const auto& e : list)
      for (const auto& [row, column] : e->Cells)
        if (row >= 0) index[static_cast<size_t>(row)].emplace_back(row, column, e);
    for (auto& cells : index)
      std::stable_sort(cells.begin(), cells.end(),
                       [](const RecordPosition& a, const RecordPosition& b) { return a.Column < b.Column; });
    s.PackCellIndex[key] = std::move(index);
  }
  // This needs the final lines from EvaluateFormulas, and the next step needs the finished cell
  // index. Both can fail, so they run ahead of publishing.
  TranslateBuiltIns(s, keys);
  ShippedTables tables = ReadShippedTables(s);
  if (!s.PackEntries.IsNull()) s.DefaultPercent = TextScale(s, keys);
  const int32_t scale = s.PackEntries.IsNull() ? s.PackTextScale : s.DefaultPercent;

  // Everything parsed: publish.
  if (!tables.Overrides.IsNull()) SetOverrideTable(tables.Overrides);
  if (!tables.Texts.IsNull()) SetTextTable(tables.Texts);
  std::lock_guard<std::mutex> lock(BuildMutex());
  KeepBuiltIn = std::move(tables.Keep);
  PackEntries = s.PackEntries;
  PackCode = s.PackCode;
  PackLabel = s.PackLabel;
  PackBaseCode = s.PackBaseCode;
  PackTextScale = scale;
  PackFolders = s.PackFolders;
  PackCellIndex = std::move(s.PackCellIndex);
  // Without this key TranslateBuiltIns changed nothing. The length index has to be built after
  // TextPairs is assigned, because it is made from it.
  if (keys.count(pf::kBuiltinKey) != 0) {
    TextPairs = s.TextPairs;
    LabelPairs = s.LabelPairs;
    TextPairsIndex = BuildLengthIndex(TextPairs);
  }
  // The lock is still held during these last calls, and a std::mutex must not be taken twice by
  // one thread, so none of them may lock BuildMutex.
  TextStyle::SetDefaultInt(s.DefaultPercent);
  TextStyle::SetDefaultScale(0.0f);
  ClearCache();
}

}  // namespace vmf
