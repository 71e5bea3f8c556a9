#include "framework/text/language_list.h"

#include <optional>
#include <utility>

#include "framework/app/config.h"
#include "framework/base/boxed_int.h"
#include "framework/base/string_util.h"
#include "framework/text/language.h"
#include "framework/text/language_texts.h"
#include "runtime/exceptions.h"
#include "runtime/regex.h"

namespace vmf {

namespace ll = language_list_texts;
namespace lt = language_texts;

LanguageListRecord::LanguageListRecord(const rt::String& name, int32_t rank, int32_t flags)
    : Name(name.IsNull() ? rt::String::Empty() : name.ToLowerInvariant().Trim()), Rank(rank), Flags(flags) {}

bool LanguageList::ParseNumber(const rt::String& text, int32_t& value) {
  value = -1;
  const rt::String t = text.ToLowerInvariant().Trim();
  if (t.IsEmpty()) return true;
  try {
    value = BoxedInt::Parse(t);
    return true;
  } catch (const rt::Exception&) {
    value = 0;
    return false;
  }
}

bool LanguageList::ParseFlags(const rt::String& text, int32_t& flags) {
  if (text.IsNull() || text.IsEmpty()) {
    flags = LanguageListRecord::kUnset;
    return true;
  }
  flags = 0;
  const auto parts = StringUtil::SplitEx(text, "|", false, true, false);
  for (int32_t i = 0; !parts.IsNull() && i < parts.Length(); ++i) {
    const rt::String word = parts[i].ToLowerInvariant().Trim();
    if (word == ll::kFlagWords[0]) flags |= 1;
    else if (word == ll::kFlagWords[1]) flags |= 2;
    else if (word == ll::kFlagWords[2]) flags |= 4;
    else return false;
  }
  return true;
}

void LanguageList::Load(const rt::ByteArray& bytes) {
  if (bytes.IsNull()) return;
  Records.clear();
  DefaultFlags = LanguageListRecord::kUnset;
  static const rt::Regex header(ll::kHeaderSection, rt::Regex::IgnoreCase);
  static const rt::Regex language(ll::kLanguageSection, rt::Regex::IgnoreCase);
  static const rt::Regex records(ll::kRecordSection, rt::Regex::IgnoreCase);
  static const rt::Regex keyValue(ll::kKeyValue);
  const int32_t defaultLanguage = Config::DefaultLanguage;
  const rt::String target = defaultLanguage == 1   ? rt::String(lt::kSecondaryCode)
                            : defaultLanguage == 0 ? rt::String(lt::kPrimaryCode)
                                                   : rt::String(ll::kCommonSection);

  const auto pieces = StringUtil::SplitEx(StringUtil::DecodeAuto(bytes), "\n", false, true, false);
  int32_t state = -1;
  bool languageAccepted = false, recordsAccepted = false;
  rt::Ref<LanguageListRecord> current;
  for (int32_t i = 0; !pieces.IsNull() && i < pieces.Length(); ++i) {
    const rt::String line = pieces[i].Trim();
    if (line.IsEmpty() || line.StartsWith(ll::kCommentPrefix)) continue;
    auto fail = [&]() {
      const std::string message = ll::kErrorOpening + std::to_string(i + 1) + ll::kErrorSeparator +
                                  StringUtil::ReplaceAll(line, ll::kCellSeparator, ll::kCellSeparatorShown).ToUtf8();
      rt::ThrowFormat(message.c_str());
    };
    if (header.IsMatch(line)) {
      state = 0;
      continue;
    }
    const bool isLanguage = language.IsMatch(line);
    if (isLanguage || records.IsMatch(line)) {
      const rt::RegexMatch m = (isLanguage ? language : records).Match(line);
      const rt::String name = m.Group(1).IsNull() ? rt::String::Empty() : m.Group(1).ToLowerInvariant().Trim();
      bool& accepted = isLanguage ? languageAccepted : recordsAccepted;
      if ((!name.IsEmpty() || accepted) && name != target) {
        state = -1;
      } else {
        accepted = true;
        state = isLanguage ? 1 : 2;
      }
      continue;
    }
    if (state == -1) continue;
    const rt::RegexMatch kv = keyValue.Match(line);
    if (!kv.success) fail();
    const rt::String key = kv.Group(1).ToLowerInvariant().Trim();
    const rt::String value = kv.Group(2).Trim();
    if (state == 0) {
      if (key == ll::kHeaderNumberKey && !ParseNumber(value, HeaderNumber)) fail();
    } else if (state == 1) {
      if (key == ll::kFlagsKey && !ParseFlags(value, DefaultFlags)) fail();
    } else if (key == ll::kNameKey) {
      const int32_t flags = value.Contains(ll::kHiddenMarker) ? 4 : LanguageListRecord::kUnset;
      current = rt::New<LanguageListRecord>(StringUtil::ReplaceAll(value, ll::kHiddenMarker, rt::String::Empty()), -1,
                                            flags);
      Records.push_back(current);
    } else if (key == ll::kRankKey) {
      if (!current) fail();
      int32_t rank = 0;
      if (!ParseNumber(value, rank)) fail();
      current->Rank = rank * 100;
    } else if (key == ll::kFlagsKey) {
      if (!current) fail();
      int32_t flags = 0;
      if (!ParseFlags(value, flags)) fail();
      current->Flags = current->Flags == LanguageListRecord::kUnset ? flags : current->Flags | flags;
    }
  }
  const int32_t count = static_cast<int32_t>(Records.size());
  for (int32_t j = 0; j < count; ++j) Records[static_cast<size_t>(j)]->Rank += count - j;
}

rt::Ref<LanguageListRecord> LanguageList::Find(const rt::String& code) const {
  const rt::String c = code.IsNull() ? rt::String::Empty() : code.ToLowerInvariant().Trim();
  const int32_t dash = c.IndexOf(u'-');
  const rt::String base = dash < 0 ? c : c.Substring(0, dash);
  rt::Ref<LanguageListRecord> r;
  for (const rt::String& name : {c, base}) {
    for (auto it = Records.rbegin(); it != Records.rend() && !r; ++it)
      if ((*it)->Name == name) r = rt::New<LanguageListRecord>(**it);
    if (r) break;
  }
  if (!r) r = rt::New<LanguageListRecord>(c, -1, LanguageListRecord::kUnset);
  if (r->Flags == LanguageListRecord::kUnset) r->Flags = DefaultFlags;

  const bool p = base == lt::kPrimaryCode, s = base == lt::kSecondaryCode, a = ArchivePresent;
  const bool restrict = Config::LanguageCodeCheck;
  const int32_t dl = Config::DefaultLanguage;
  constexpr int32_t kNone = LanguageListRecord::kUnset;
  std::optional<std::pair<int32_t, int32_t>> d;
  if (dl == 0 || (dl == -1 && !Config::MultiLanguage)) {
    if (!a) d = p ? std::pair(0, 0) : std::pair(0, 4);
    else if (!restrict) d = p ? std::pair(200, 3) : s ? std::pair(100, 3) : std::pair(0, 3);
    else d = p ? std::pair(200, kNone) : std::pair(0, 4);
  } else if (dl == 1) {
    if (!a) d = s ? std::pair(0, 0) : std::pair(0, 4);
    else d = s ? std::pair(200, 3) : p ? std::pair(100, restrict ? 4 : 3) : std::pair(0, 3);
  } else if (dl == -1) {
    if (a) {
      d = s   ? std::pair(Language::IsSecondary() ? 200 : 100, 3)
          : p ? std::pair(Language::IsPrimary() ? 200 : 100, 3)
              : std::pair(0, 3);
    } else {
      d = s && Language::IsSecondary()   ? std::pair(200, 0)
          : p && Language::IsPrimary() ? std::pair(200, 0)
                                         : std::pair(0, 4);
    }
  }
  if (d) {
    if (r->Rank == -1) r->Rank = d->first;
    if (r->Flags == kNone) r->Flags = d->second;
  }
  if (r->Rank == -1) r->Rank = 0;
  if (r->Flags == kNone) r->Flags = 0;
  return r;
}

}  // namespace vmf
