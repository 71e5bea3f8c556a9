// The translation template of a user language pack: every text of the shipped source table, one
// numbered row each, filled with what the system knows of the chosen language, then merged.
#include <mutex>
#include <unordered_map>

#include "engine/core/player_prefs.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/boxed_int.h"
#include "framework/base/string_ops.h"
#include "framework/base/string_util.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/file_storage.h"
#include "framework/text/language.h"
#include "framework/text/language_pack_format.h"
#include "framework/text/language_texts.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"
#include "runtime/regex.h"
#include "runtime/string_builder.h"

namespace vmf {

namespace pf = pack_format;
namespace pt = pack_template;
namespace lt = language_texts;

namespace {

rt::String Padded(const rt::String& number) { return StringUtil::PadLeft(number, 5, u'0'); }

// The off-device test language, read on the main thread; null when unset.
rt::String TestLanguage() {
  static const MainThreadFunc query = [] {
    return rt::BoxValue(engine::PlayerPrefs::GetString(pt::kTestLanguageKey, rt::String::Empty()));
  };
  const rt::Ref<AppCore> core = AppCore::get_Instance();
  const rt::Ref<rt::Object> answer = core ? core->InvokeOnMainThread(query, true) : query();
  const rt::String text = rt::Unbox<rt::String>(answer);
  return rt::String::IsNullOrEmpty(text) ? rt::String() : text;
}

// A pack line for a quoted field: a lone quote doubled, an existing pair kept as two.
void AppendEscaped(rt::StringBuilder& out, const rt::String& line) {
  const auto v = line.View();
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] != u'"') {
      out.Append(v[i]);
    } else if (i == 0 || v[i - 1] != u'"') {
      out.Append(pt::kQuoteEscape);
    }
  }
}

rt::String WithSeparator(const rt::String& suffix) {
  return suffix.StartsWith(pt::kSuffixSeparator) ? suffix : rt::String(pt::kSuffixSeparator) + suffix;
}

}  // namespace

void Language::RunPackJob(bool fromPrimary, int32_t versionNumber, rt::String& fileName, rt::String& mainText) {
  rt::String extra;
  RunPackJob(fromPrimary, versionNumber, fileName, mainText, extra, false);
}

void Language::RunPackJob(bool fromPrimary, int32_t versionNumber, rt::String& fileName, rt::String& mainText,
                          rt::String& extraText, bool mergeFlag) {
  StaticInit();
  // One published pack state: a load that publishes meanwhile is seen whole or not at all.
  rt::Array<rt::Ref<PackText>> packEntries;
  rt::String packCode, packBaseCode;
  {
    std::lock_guard<std::mutex> lock(BuildMutex());
    packEntries = PackEntries;
    packCode = PackCode.Load();
    packBaseCode = PackBaseCode;
  }
  const bool hasPack = !packEntries.IsNull() && packEntries.Length() > 0;
  const bool loadedExport = Config::DebugMode && hasPack;
  const bool splitFlag = mergeFlag && fromPrimary && !hasPack;
  const rt::String testLanguage = Config::OffDevice ? TestLanguage() : rt::String();

  TextMap knownPairs;
  if (!((loadedExport || fromPrimary) && testLanguage.IsNull())) {
    OnlineServiceBase::Instance();
    const bool plain = !loadedExport && !fromPrimary;
    knownPairs = BuildResourceDictionary(plain ? GetCode() : testLanguage, plain ? false : fromPrimary);
  }

  const rt::String tableName = fromPrimary ? pt::kPrimarySourceTable : pt::kSecondarySourceTable;
  if (!FileStorage::FileExists(3, tableName))
    throw rt::IOException(rt::String("Language template: the source table ") + tableName + " is missing.");
  const rt::String sourceText =
      StringUtil::ReplaceAll(StringUtil::DecodeAuto(FileStorage::ReadFile(3, false, tableName)), pt::kLineBreak, "\n");

  const rt::String primaryCanonical = lt::kFamilyCodes[0], secondaryCanonical = lt::kFamilyCodes[1];
  const rt::String primaryLanguageCode = lt::kPrimaryDefaultCode, secondaryLanguageCode = lt::kSecondaryDefaultCode;
  rt::String languageCode, canonicalCode;
  if (loadedExport) {
    languageCode = packCode;
    canonicalCode = packBaseCode;
  } else {
    canonicalCode = fromPrimary ? primaryCanonical : secondaryCanonical;
    if (!testLanguage.IsNull()) {
      languageCode = testLanguage;
      for (const auto& pair : pt::kCodePairs)
        if (rt::String::EqualsIgnoreCase(testLanguage, pair[0])) canonicalCode = pair[1];
    } else {
      languageCode = fromPrimary ? primaryLanguageCode : secondaryLanguageCode;
    }
  }
  const rt::String versionText =
      rt::ToText(versionNumber / 100) + "." + StringUtil::PadLeft(rt::ToText(versionNumber % 100), 2, u'0');

  rt::StringBuilder out;
  const std::pair<const char*, rt::String> header[] = {
      {pf::kBaseCodeKey, canonicalCode},
      {pf::kCodeKey, languageCode},
      {pf::kScaleKey, pf::kAutomaticWord},
      {pf::kVersionKey, rt::ToText(Config::VersionCode) + pt::kVersionEnding},
      {pt::kProductVersionKey, versionText + pt::kVersionEnding},
      {pf::kLabelKey, pf::kDefaultLabel}};
  for (size_t i = 0; i < std::size(header); ++i) {
    if (i > 0) out.Append(u'\n');
    out.Append(u'"').Append(header[i].first).Append(pt::kKeySeparator).Append(header[i].second).Append(u'"');
  }

  static const rt::Regex cleaning(pt::kTextCleaning);
  bool skipping = false;
  rt::String lastPackCode;
  int32_t position = 0;
  while (position < sourceText.Length()) {
    int32_t commas[3];
    int32_t at = position;
    for (int32_t& c : commas) {
      c = sourceText.IndexOf(u',', at);
      if (c < 0) rt::ThrowFormat("Language template: a source-table line has fewer than three commas");
      at = c + 1;
    }
    int32_t end = sourceText.IndexOf(u'\n', commas[2]);
    if (end < 0) end = sourceText.Length();
    const rt::String f0 = sourceText.Substring(position, commas[0] - position);
    const rt::String f1 = sourceText.Substring(commas[0] + 1, commas[1] - commas[0] - 1);
    rt::String f3 = sourceText.Substring(commas[2] + 1, end - commas[2] - 1);
    position = end + 1;

    if (skipping && f0.IsEmpty()) continue;
    if (!f0.IsEmpty()) {
      bool builtIn = false;
      for (int32_t r = 0; r < CodeTable.Length() && !builtIn; ++r) {
        const rt::String base = CodeTable[r].IsNull() || CodeTable[r].Length() == 0 ? rt::String() : CodeTable[r][0];
        if (base.IsNull()) continue;
        builtIn = f3 == base || f3 == StringUtil::ReplaceAll(base, "\n", pt::kLineFeedEscape);
      }
      if (builtIn) continue;
    }
    if (loadedExport && !f0.IsEmpty()) {
      const int32_t n = BoxedInt::Parse(f0);
      if (n >= 0 && n < packEntries.Length() && packEntries[n] && !packEntries[n]->Lines.empty()) {
        const auto& lines = packEntries[n]->Lines;
        for (size_t j = 0; j < lines.size(); ++j) {
          out.Append(u'\n');
          if (j == 0) out.Append(pt::kEntryRowStart).Append(Padded(f0)).Append(pt::kKeySeparator);
          else out.Append(pt::kContinuationRowStart);
          AppendEscaped(out, lines[j]);
          out.Append(u'"');
          lastPackCode = packCode;
        }
        skipping = true;
        continue;
      }
    }
    if (!knownPairs.empty() && f1 == pt::kPlainTextKey) {
      const auto known = knownPairs.find(f3);
      if (known != knownPairs.end()) {
        f3 = known->second;
        knownPairs.erase(known);
      }
    }
    for (int32_t length = -1; length != f3.Length();) {
      length = f3.Length();
      f3 = cleaning.Replace(f3, rt::String::Empty());
    }
    if (!f3.IsEmpty()) {
      f3 = StringUtil::ReplaceAll(f3, "\"", pt::kQuoteEscape);
      out.Append(u'\n');
      if (f0.IsEmpty()) out.Append(pt::kContinuationRowStart);
      else out.Append(pt::kEntryRowStart).Append(Padded(f0)).Append(pt::kKeySeparator);
      out.Append(f3).Append(u'"');
    }
    skipping = false;
  }

  const rt::String templateText = out.ToString();
  FileStorage::WriteFile(1, true, pt::kTemplateDump, StringOps::ToUtf8(templateText));
  mainText = templateText;
  extraText = nullptr;
  rt::String suffix;
  try {
    rt::String merged, extra;
    MergePackTemplate(templateText, sourceText, suffix, merged, extra, splitFlag);
    mainText = merged;
    if (!extra.IsEmpty()) extraText = extra;
  } catch (const rt::Exception&) {
    if (Config::DebugMode) throw;
  }

  if (!testLanguage.IsNull() && suffix.IsNull()) {
    if (rt::String::EqualsIgnoreCase(testLanguage, pt::kSpecialCode1)) {
      suffix = pt::kSpecialSuffix1;
    } else if (rt::String::EqualsIgnoreCase(testLanguage, pt::kSpecialCode2)) {
      suffix = pt::kSpecialSuffix2;
    } else {
      const int32_t dash = testLanguage.IndexOf(u'-');
      suffix = (dash < 0 ? testLanguage : testLanguage.Substring(0, dash)).ToLowerInvariant();
    }
  }
  if (suffix.IsNull() && fromPrimary) suffix = pt::kPrimaryPlaceholder;
  rt::String name = Config::LanguagePackPrefix;
  if (!rt::String::IsNullOrEmpty(suffix)) name = name + WithSeparator(suffix);
  if (suffix.IsNull() && !lastPackCode.IsNull() && !rt::String::EqualsIgnoreCase(lastPackCode, secondaryLanguageCode))
    name = name + WithSeparator(StringUtil::ReplaceAll(lastPackCode, "-", "_"));
  static const rt::Regex nameCleaning(pt::kNameCleaning);
  name = nameCleaning.Replace(name, rt::String::Empty()) + pt::kPackExtension;
  if (Config::LogEnabled) Log::Print(rt::String(pt::kLogOpening) + name + pt::kLogClosing);
  fileName = name;
}

}  // namespace vmf
