// Script conversion for the one language whose texts the game's font draws from reordered glyph
// codes: the mark and prefix moves, the built-in substitution pairs and the fixed pairs, cached
// per source text. Main thread only.
#include "framework/app/app_core.h"
#include "framework/base/string_util.h"
#include "framework/text/language.h"
#include "runtime/regex.h"

namespace vmf {

namespace {

constexpr const char* kScriptCode = "th";
constexpr char16_t kMark = u'\u0E31';       // A
constexpr char16_t kMarkMoved = u'\uF710';  // B
constexpr char16_t kLink = u'\u0E3A';       // V
constexpr const char16_t* kSentinel = u"\uE000\uE000";
constexpr const char16_t* kPrefix = u"\u0E41\u0E41";       // R
constexpr const char16_t* kPrefixMoved = u"\uF711\uF711";  // G
constexpr const char16_t* kClusterClass = u"\u0E01-\u0E2E";  // K
// Applied before the prefix step.
constexpr const char16_t* kEarlyPairs[2][2] = {{u"\u0E33", u"\u0E4D\u0E32"},
                                               {u"\u0E4D\u0E32\uE000\uE000", u"\u0E33\uE000\uE000"}};
// Applied last.
constexpr const char16_t* kLatePairs[8][2] = {
    {u"\u0E48\u0E31", u"\uF712"}, {u"\u0E49\u0E31", u"\uF713"}, {u"\u0E4A\u0E31", u"\uF714"},
    {u"\u0E4B\u0E31", u"\uF715"}, {u"\u0E48\u0E34", u"\uF716"}, {u"\u0E49\u0E34", u"\uF717"},
    {u"\u0E4A\u0E34", u"\uF718"}, {u"\u0E4B\u0E34", u"\uF719"}};

int32_t CurrentFrame() {
  auto core = AppCore::get_Instance();
  return core ? core->get_FrameCount() : 0;
}

rt::String Str(char16_t c) { return rt::String::FromChar(c); }

}  // namespace

rt::String Language::RecodeScriptText(const rt::String& text) {
  if (text.IsNull()) return text;
  std::u16string out(text.View());
  for (char16_t& c : out)
    if (c >= 0x0040 && c <= 0x007D) c = static_cast<char16_t>(c + 0x00C0);
  return rt::String(std::move(out));
}

void Language::PrepareScriptPairs() {
  ScriptPrepared = true;
  for (int32_t u = 0; u < ScriptTo.Length(); ++u) {
    const rt::String to = ScriptTo[u];
    bool excluded = false;
    for (char16_t c : to.View())
      for (int32_t k = 0; k < ScriptExcluded.Length() && !excluded; ++k) excluded = c == ScriptExcluded[k];
    if (excluded) {
      ScriptFrom[u] = nullptr;
      ScriptTo[u] = nullptr;
    } else {
      ScriptTo[u] = RecodeScriptText(to);
    }
  }
}

rt::String Language::ConvertScript(const rt::String& text) {
  static const rt::String scriptCode(kScriptCode);
  if (!ScriptEnabled || GetCode() != scriptCode) return text;
  StaticInit();
  if (!ScriptPrepared) PrepareScriptPairs();
  if (text.IsNull() || text.IsEmpty()) return text;
  const int32_t frame = CurrentFrame();
  if (auto it = ScriptCache.find(text); it != ScriptCache.end()) {
    it->second.Stamp = frame;
    return it->second.Text;
  }
  if (ScriptPurgeFrame != frame) {
    ScriptPurgeFrame = frame;
    for (auto it = ScriptCache.begin(); it != ScriptCache.end();) {
      const int32_t age = static_cast<int32_t>(static_cast<uint32_t>(frame) - static_cast<uint32_t>(it->second.Stamp));
      it = age > 20 ? ScriptCache.erase(it) : std::next(it);
    }
  }
  const rt::String converted = ConvertScriptText(text);
  ScriptCache[text] = ScriptCacheEntry{converted, frame};
  return converted;
}

rt::String Language::ConvertScriptText(rt::String t) {
  // 1. Marks move in front of the character before them and of the linked characters before that.
  for (int32_t p = t.IndexOf(kMark); p != -1; p = t.IndexOf(kMark, p)) {
    if (p == 0) {
      p = 1;
      if (p >= t.Length()) break;
      continue;
    }
    const char16_t c = t[p - 1];
    t = t.Replace(Str(c) + Str(kMark), Str(kMarkMoved) + Str(c));
    for (int32_t j = p - 1; j - 2 >= 0 && t[j - 1] == kLink; j -= 2) {
      const char16_t c2 = t[j - 2];
      t = t.Replace(Str(c2) + Str(kLink) + Str(kMarkMoved), Str(kMarkMoved) + Str(c2) + Str(kLink));
    }
  }
  // 2. The sentinel keeps the cluster scan inside the text; then the early pairs.
  t = t + kSentinel;
  for (const auto& pair : kEarlyPairs) t = StringUtil::ReplaceAll(t, pair[0], pair[1]);
  // 3. The prefix moves behind the cluster that follows it; one at the very start stays.
  static const rt::Regex clusterChar(rt::String(u"[") + kClusterClass + u"]");
  const rt::String prefix(kPrefix);
  for (int32_t p = t.IndexOf(prefix); p > 0; p = t.IndexOf(prefix)) {
    const int32_t q = p + 2;
    int32_t end = q;
    while (end < t.Length() && clusterChar.IsMatch(Str(t[end]))) ++end;
    if (end < t.Length()) ++end;  // the character after the class run
    while (end + 1 < t.Length() && t[end] == kLink) end += 2;
    const rt::String cluster = t.Substring(q, end - q);
    t = t.Replace(prefix + cluster, cluster + kPrefixMoved);
  }
  // 4. The sentinel goes.
  t = t.Substring(0, t.Length() - 2);
  // 5. The built-in pairs, each until its search text is gone.
  for (int32_t u = 0; u < ScriptFrom.Length(); ++u) {
    const rt::String& from = ScriptFrom[u];
    if (from.IsNull() || from.IsEmpty() || ScriptTo[u].IsNull()) continue;
    while (t.Contains(from)) t = StringUtil::ReplaceAll(t, from, ScriptTo[u]);
  }
  // 6. The fixed pairs.
  for (const auto& pair : kLatePairs) t = StringUtil::ReplaceAll(t, pair[0], pair[1]);
  return t;
}

}  // namespace vmf
