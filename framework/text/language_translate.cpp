// The translation pipeline, the exact-match lookup, formatting and the translation cache.
#include <unordered_map>

#include "framework/app/app_core.h"
#include "framework/base/string_util.h"
#include "framework/text/language.h"
#include "framework/text/language_texts.h"
#include "runtime/number.h"
#include "runtime/scope_exit.h"

namespace vmf {

namespace lt = language_texts;

namespace {

// The core's frame count; frame 0 while no core runs (tools and tests translate without one).
int32_t CurrentFrame() {
  auto core = AppCore::get_Instance();
  return core ? core->get_FrameCount() : 0;
}

bool StartsWithTag(const rt::String& text) { return text.StartsWith(lt::kTagOpen) && text.Contains(">"); }

// The row itself (it shares its cells), so it stays valid when the index is replaced meanwhile.
TextRow FindInBucket(const LengthIndex& index, const rt::String& key) {
  if (index.IsNull()) return nullptr;
  // The key's length picks the bucket, so a key longer than any in the table misses at once. Among
  // equal keys the first row wins.
  const int32_t l = key.Length();
  if (l >= index.Length() || index[l].IsNull()) return nullptr;
  const TextRows& bucket = index[l];
  for (int32_t i = 0; i < bucket.Length(); ++i)
    if (bucket[i].Length() > 0 && bucket[i][0] == key) return bucket[i];
  return nullptr;
}

rt::String Replace(const rt::String& text, const char16_t* from, const char16_t* to) {
  return StringUtil::ReplaceAll(text, rt::String(from), rt::String(to));
}
rt::String Replace(const rt::String& text, const char* from, const char* to) {
  return StringUtil::ReplaceAll(text, from, to);
}

// Removes the no-translate marks from both ends and leaves those inside; a text made of marks
// alone becomes empty.
rt::String TrimMarks(const rt::String& text) {
  const auto v = text.View();
  size_t a = 0, b = v.size();
  while (a < b && v[a] == u'\u0008') ++a;
  while (b > a && v[b - 1] == u'\u0008') --b;
  return rt::String(v.substr(a, b - a));
}

FrameEventHandler& TrimHandler() {
  // One shared handler object, so that detaching passes the same handler that was attached.
  static FrameEventHandler handler(
      [](const rt::Ref<rt::Object>&, const rt::Ref<rt::Object>&) { Language::TrimCache(); });
  return handler;
}

// The core the trim is attached to; not owned, and only detached while it is still the instance.
AppCore*& TrimCore() {
  static AppCore* core = nullptr;
  return core;
}

// The cache's pairs found in constant time: each pair's first entry in list order (the one a walk
// from the front would meet) and how many entries hold the pair. Kept under the cache lock.
struct CachePair {
  // The argument is null for a plain translation and holds the inserted text for a formatted one,
  // which keeps the two kinds apart under one key.
  rt::String key, argument;
  bool operator==(const CachePair& o) const { return key == o.key && argument == o.argument; }
};
struct CachePairHash {
  size_t operator()(const CachePair& p) const {
    const size_t h = p.key.Hash();
    return h ^ (p.argument.Hash() + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
  }
};
struct CacheSlot {
  // List iterators stay valid while other entries are added or erased, so this one needs changing
  // only when its own entry goes.
  std::list<TranslationCacheEntry>::iterator first;
  int32_t count = 0;
};
using CacheIndex = std::unordered_map<CachePair, CacheSlot, CachePairHash>;
CacheIndex& CacheIndexOf() {
  static CacheIndex index;
  return index;
}

}  // namespace

// The column of a row for the current index: column 1 when the row is shorter, the pack's
// column 2 while a pack is active and the row has one.
rt::String Language::CellOf(const TextRow& row) {
  int32_t c = GetIndex();
  // A row with the cells A and B gives B for index 3. The fallback needs a second cell, so rows
  // read outside the base language must have two.
  if (c >= row.Length()) c = 1;
  if (!PackEntries.IsNull() && row.Length() >= 3) c = 2;
  return row[c];
}

// Asks the cache, then the built-in tables through LookupText, then the pack, and stores the
// outcome. Unchanged texts are stored too, so an untranslatable text does not go through the whole
// pipeline again while its entry lives.
rt::String Language::Translate(const rt::String& text, bool split) {
  if (text.IsNull() || text.IsEmpty()) return text;
  StaticInit();
  const rt::String hit = FindCached(text, nullptr);
  if (!hit.IsNull()) return hit;
  rt::String result = LookupText(text, split);
  bool keep = false;
  if (!PackEntries.IsNull()) {
    const auto set = KeepBuiltIn.Get();
    keep = set && set->count(text) != 0;
  }
  // The pack is asked when the tables changed nothing, and also overrides their answer while a
  // pack is active, unless KeepBuiltIn lists the text.
  if (result == text || (!PackEntries.IsNull() && !keep)) {
    const rt::String pack = LookupPackText(text);
    if (!pack.IsNull()) result = LookupReplacement(pack);
  }
  // The lookup ran without the cache lock, so another thread may have stored the same pair by now;
  // StoreCached counts such duplicates.
  StoreCached(text, nullptr, result);
  return result;
}

rt::String Language::LookupText(rt::String text, bool split) {
  // The tables had the same character swapped in their keys, so this has to come before any
  // lookup.
  text = Replace(text, lt::kNormFrom, lt::kNormTo);
  if (text.IndexOf(u'\u0008') >= 0) {
    // With the rule stage off or suspended, a marked text comes back untranslated, without its
    // marks. Otherwise just the marks at its ends go and the lookup continues.
    if (!RegexStage.Load() || regexSuspended_) return Replace(text, lt::kNoTranslateMark, u"");
    text = TrimMarks(text);
  }
  // With text mode off the tables are skipped and only a replacement for the whole text applies.
  if (!GetTextMode()) return LookupReplacement(text);
  if (text.Contains(lt::kLowerTrigger)) {
    // Keys in double brackets are matched in lower case: [[Key]] Go is looked up as [[key]] Go.
    static const rt::Regex lower(lt::kLowerPattern);
    const auto matches = lower.Matches(text);
    if (matches.Length() > 0) {
      rt::String out = rt::String::Empty();
      int32_t at = 0;
      for (int32_t i = 0; i < matches.Length(); ++i) {
        out = out + text.Substring(at, matches[i].index - at) + matches[i].value.ToLowerInvariant();
        at = matches[i].index + matches[i].length;
      }
      text = out + text.Substring(at);
    }
  }
  const rt::String n(lt::kPartSeparator), e(lt::kPartMark);
  if (text.Contains(n)) {
    const rt::String whole = StringUtil::ReplaceAll(text, n, e);
    rt::String answer = LookupSegment(whole);
    if (answer != whole) return StringUtil::ReplaceAll(answer, e, n);
    const rt::String plain = Replace(whole, lt::kSeparatorA, lt::kSeparatorPlain);
    answer = LookupSegment(plain);
    if (answer != plain) return StringUtil::ReplaceAll(answer, e, n);
    // Neither spelling of the whole text was found. Its parts are translated one by one only if
    // the caller allows it.
    if (!split) return text;
    const auto parts = StringUtil::Split(text, n);
    rt::String out = rt::String::Empty();
    for (int32_t i = 0; i < parts.Length(); ++i) out = i == 0 ? LookupSegment(parts[i]) : out + n + LookupSegment(parts[i]);
    return out;
  }
  rt::String answer = LookupSegment(text);
  if (answer != text) return answer;
  // The second try uses plain line feeds, the form in which TextPairs is indexed. On a miss the
  // text is returned with its own line breaks, not the rewritten copy.
  rt::String replaced = StringUtil::ReplaceAll(text, rt::String(lt::kSeparatorB), lt::kSeparatorPlain);
  replaced = Replace(replaced, lt::kSeparatorA, lt::kSeparatorPlain);
  answer = LookupSegment(replaced);
  return answer != replaced ? answer : text;
}

// Tries the text as it stands, then without its closing punctuation: for Ready?! it looks up Ready
// and puts ?! behind the answer. Each match has at least one character, so the head keeps
// shrinking and the loop ends.
rt::String Language::LookupSegment(const rt::String& text) {
  const rt::String r = LookupEntry(text);
  if (r != text) return r;
  static const rt::Regex trailing(lt::kTrailingPattern);
  rt::String tail = rt::String::Empty();
  rt::String head = text;
  for (;;) {
    const auto m = trailing.Match(head);
    if (!m.success || m.length == 0) return text;
    tail = m.value + tail;
    head = head.Substring(0, m.index);
    const rt::String answer = LookupEntry(head);
    if (answer != head) return answer + tail;
  }
}

// Sets a leading tag aside, then asks the text table, the built-in pairs and TranslateExact in
// that order. The regex rules run only when both indexed tables missed, since a hit returns early.
rt::String Language::LookupEntry(const rt::String& text) {
  rt::String prefix = rt::String::Empty();
  rt::String key = text;
  if (StartsWithTag(text)) {
    const int32_t close = text.IndexOf(u'>');
    prefix = text.Substring(0, close + 1);
    key = text.Substring(close + 1);
  }
  // The text table's second cell is the text in the translated language; the base language's text
  // is its key, so the table answers only outside the base language (the shipped table stays loaded
  // under the base language's pack, and a key there may also be a framework label).
  if (const TextRow row = GetIndex() != 0 ? FindInBucket(TextTable.Load(), key) : TextRow();
      !row.IsNull() && row.Length() > 1) {
    rt::String cell = row[1];
    // Rows merged in by LoadShippedTables did not pass through BuildLengthIndex, so their cells
    // may still start with a tag; the prefix of the searched text is used in its place.
    if (!cell.IsNull() && StartsWithTag(cell)) cell = cell.Substring(cell.IndexOf(u'>') + 1);
    return prefix + LookupReplacement(cell);
  }
  if (GetIndex() != 0) {
    LengthIndex index = TextPairsIndex.Load();
    if (index.IsNull()) {
      // First use: the pairs are rewritten and indexed once, before anyone reads the index.
      std::lock_guard<std::mutex> lock(BuildMutex());
      // Another thread may have finished the index while this one waited for the lock, so it is
      // read again before building.
      index = TextPairsIndex.Load();
      if (index.IsNull()) {
        for (int32_t r = 0; r < TextPairs.Length(); ++r)
          for (int32_t c = 0; c < TextPairs[r].Length(); ++c)
            TextPairs[r][c] = Replace(TextPairs[r][c], lt::kSeparatorA, lt::kSeparatorPlain);
        index = BuildLengthIndex(TextPairs);
        TextPairsIndex = index;
      }
    }
    if (const TextRow row = FindInBucket(index, key); !row.IsNull()) return prefix + LookupReplacement(CellOf(row));
  }
  rt::String v = LookupReplacement(TranslateExact(key));
  if (RegexStage.Load() && !regexSuspended_) {
    const auto rules = RegexRules.Get();
    if (rules)
      for (const auto& rule : *rules) {
        // Each rule works on the result of the rules before it, so their order in the file
        // matters.
        if (!rule.Compiled->IsMatch(v)) continue;
        rt::String replacement;
        {
          // The replacement is itself translated, with the rules suspended; otherwise a rule whose
          // replacement matches its own pattern would call itself without end. The guard lifts the
          // suspension even if the lookup throws.
          regexSuspended_ = true;
          rt::OnExit rearm([] { regexSuspended_ = false; });
          replacement = LookupEntry(rule.Replacement);
        }
        v = rule.Compiled->Replace(v, replacement);
      }
  }
  return prefix + v;
}

rt::String Language::TranslateExact(const rt::String& text) {
  if (text.IsNull() || text.IsEmpty() || !GetTextMode()) return text;
  StaticInit();
  // Overrides come before the test for the base language, so they apply there as well. The first
  // matching row wins.
  if (const auto table = OverrideTable.Get(); table && !table->IsNull()) {
    const TextRows& rows = *table;
    for (int32_t i = 0; i < rows.Length(); ++i) {
      const TextRow& row = rows[i];
      if (row.Length() > 1 && row[0].Length() == text.Length() && row[0] == text) return row[1];
    }
  }
  if (GetIndex() == 0) return text;
  // A text in the pack takes precedence over the built-in labels.
  if (!PackEntries.IsNull()) {
    const rt::String pack = LookupPackText(text);
    if (!pack.IsNull()) return LookupReplacement(pack);
  }
  for (int32_t i = 0; i < LabelPairs.Length(); ++i)
    if (LabelPairs[i].Length() > 0 && LabelPairs[i][0] == text) return CellOf(LabelPairs[i]);
  return text;
}

// Replaces whole texts, not parts of them. With Hi mapped to Hey, <sz=4>Hi becomes <sz=4>Hey; a
// miss returns the text with its tag untouched.
rt::String Language::LookupReplacement(const rt::String& text) {
  if (text.IsNull() || text.IsEmpty()) return text;
  const auto map = Replacements.Get();
  if (!map || map->empty()) return text;
  rt::String tag = rt::String::Empty();
  rt::String key = text;
  if (StartsWithTag(text)) {
    const int32_t close = text.IndexOf(u'>');
    tag = text.Substring(0, close + 1);
    key = text.Substring(close + 1);
  }
  const auto it = map->find(key);
  return it == map->end() ? text : tag + it->second;
}

rt::String Language::LookupPackText(const rt::String& text) {
  StaticInit();
  auto set = PackTexts.Get();
  // The set belongs to one language code and is rebuilt when the current code differs.
  if (!set || set->Code != GetCode()) {
    BuildPackTexts();
    set = PackTexts.Get();
  }
  if (!set) return nullptr;
  const auto it = set->Texts.find(text);
  // Null means the pack has no such text, so an empty translation can still be told from a miss.
  return it == set->Texts.end() ? rt::String() : it->second;
}

rt::String Language::TranslateFormat(const rt::String& templateText, const rt::String& argument) {
  const rt::String hit = FindCached(templateText, argument);
  if (!hit.IsNull()) return hit;
  // The template goes through Translate and is cached there on its own, so a new argument repeats
  // the formatting but not the table search.
  const rt::String result = StringUtil::Format(Translate(templateText, true), argument);
  StoreCached(templateText, argument, result);
  return result;
}

rt::String Language::TranslateFormatInt(const rt::String& templateText, int64_t number) {
  return TranslateFormat(templateText, rt::ToText(number));
}

rt::String Language::TranslateFormatObject(const rt::String& templateText, const rt::Ref<rt::Object>& argument) {
  // Checked before the cache is asked, so a null object throws instead of being formatted as empty
  // text.
  if (!argument) rt::ThrowNullReference();
  return TranslateFormat(templateText, argument->ToString());
}

// ---- cache

rt::String Language::FindCached(const rt::String& key, const rt::String& argument) {
  const int32_t frame = CurrentFrame();
  std::lock_guard<std::mutex> lock(CacheMutex());
  auto& index = CacheIndexOf();
  const auto it = index.find(CachePair{key, argument});
  if (it == index.end()) return nullptr;
  // A hit renews the stamp, so texts drawn regularly outlive TrimCache. A pair stored twice has
  // just its first entry renewed, and the other one ages out.
  it->second.first->Stamp = frame;
  return it->second.first->Result;
}

void Language::StoreCached(const rt::String& key, const rt::String& argument, const rt::String& result) {
  const int32_t frame = CurrentFrame();
  std::lock_guard<std::mutex> lock(CacheMutex());
  auto& list = CacheList();
  list.push_back(TranslationCacheEntry{key, result, argument, frame});
  // A new pair gets a slot with count 0, which makes the entry just appended its first; for a
  // known pair only the count grows.
  CacheSlot& slot = CacheIndexOf()[CachePair{key, argument}];
  if (slot.count++ == 0) slot.first = std::prev(list.end());
}

void Language::TrimCache() {
  const int32_t frame = CurrentFrame();
  std::lock_guard<std::mutex> lock(CacheMutex());
  auto& list = CacheList();
  auto& index = CacheIndexOf();
  // Walks from the back: erase returns the entry behind the removed one, and the next step back
  // lands on the one before it, so no entry is skipped.
  for (auto it = list.end(); it != list.begin();) {
    --it;
    // The age wraps with the 32-bit frame counter.
    const int32_t age = static_cast<int32_t>(static_cast<uint32_t>(frame) - static_cast<uint32_t>(it->Stamp));
    // At frame 120 an entry stamped 100 goes and one stamped 101 stays.
    if (age < 20) continue;
    const auto at = index.find(CachePair{it->Key, it->Argument});
    // The slot has to be settled before the entry is erased, or it would keep an iterator to a
    // dead entry. Each listed pair has a slot, so the find above succeeds.
    if (--at->second.count == 0) {
      index.erase(at);
    } else if (at->second.first == it) {
      // A pair stored twice (two threads missed it at once): its next entry becomes the first.
      auto next = std::next(it);
      while (!(next->Key == it->Key && next->Argument == it->Argument)) ++next;
      at->second.first = next;
    }
    it = list.erase(it);
  }
}

size_t Language::GetCacheSize() {
  std::lock_guard<std::mutex> lock(CacheMutex());
  return CacheList().size();
}

void Language::ClearCache() {
  std::lock_guard<std::mutex> lock(CacheMutex());
  // List and index are emptied under one lock, because the slots point into the list.
  CacheList().clear();
  CacheIndexOf().clear();
}

void Language::AttachTrimCache(const rt::Ref<AppCore>& core) {
  // Attaching to the same core twice would run the trim twice per event, so a repeat does nothing.
  if (!core || TrimCore() == core.Get()) return;
  DetachTrimCache();
  core->add_EventHandler(TrimHandler());
  TrimCore() = core.Get();
}

void Language::DetachTrimCache() {
  auto core = AppCore::get_Instance();
  if (TrimCore() && core.Get() == TrimCore()) core->remove_EventHandler(TrimHandler());
  // Forgotten in either case, so that a later AttachTrimCache starts fresh.
  TrimCore() = nullptr;
}

}  // namespace vmf
