// Fixed texts of the user language pack format, the source table and the derived pack state.
#pragma once

namespace vmf::pack_format {

// Shipped files (storage kind 3).
inline constexpr const char* kSourceTable = "language/pack_source.csv";
inline constexpr const char* kBuiltinNumbers = "language/pack_builtin.csv";
inline constexpr const char* kRemovedLineEnd = "\r";

// Directives of a pack text.
inline constexpr const char* kDirectivePrefix = "@";
inline constexpr const char* kLabelKey = "@label";
inline constexpr const char* kCodeKey = "@code";
inline constexpr const char* kBaseCodeKey = "@base";
inline constexpr const char* kScaleKey = "@scale";
inline constexpr const char* kVersionKey = "@version";
inline constexpr const char* kCodeCleaning = "[^A-Za-z0-9-]";
inline constexpr const char* kVersionPattern = "^v(.*)$";
inline constexpr const char* kPercentSuffix = "%";
inline constexpr const char* kAutomaticWord = "auto";
inline constexpr const char* kDefaultLabel = "Custom";
inline constexpr char16_t kEntryPrefix = u'#';

// A leading tag or trailing closing tag of the source text is kept around the translation;
// repeats of the prefix collapse to one.
inline constexpr const char* kPrefixPattern = "^<[^/>][^>]*>";
inline constexpr const char* kSuffixPattern = "</[^>]*>$";
inline constexpr const char* kCollapseOpen = "(";
inline constexpr const char* kCollapseClose = "){2,}";
inline constexpr const char* kCollapseReplacement = "$1";

// Formulas.
inline constexpr const char* kFormulaPattern = "^=";
inline constexpr const char* kReferencePattern = "^=\\s*#(\\d+)\\s*$";
inline constexpr const char* kNumberPattern = "^#(\\d+)$";
inline constexpr const char* kLiteralOpener = "'";
inline constexpr const char* kFunctionOpener = "mid(";
inline constexpr const char16_t kTrimCharacters[] = u"')(\"";

// Derived state.
inline constexpr const char* kBuiltinKey = "#builtin";
inline constexpr const char* kMeasuredKey = "#measure";
inline constexpr const char* kReducedScalePrefix = "th";
inline constexpr const char* kChainCode1 = "zh-TW";
inline constexpr const char* kChainText1 = "zh-hant";
inline constexpr const char* kChainCode2 = "zh-CN";
inline constexpr const char* kChainCode3 = "zh-SG";
inline constexpr const char* kChainText2 = "zh-hans";
inline constexpr const char* kPrimaryBaseCode = "ja";
inline constexpr const char* kSecondaryBaseCode = "en";

}  // namespace vmf::pack_format

namespace vmf::pack_loading {

inline constexpr const char* kLanguageArchive = "language_packs.vpk";  // storage kind 3
inline constexpr const char* kListEntry = "languages.txt";
inline constexpr const char* kPackSuffix = ".pack";
inline constexpr const char* kCompanionMarker = "_base";
inline constexpr const char* kPackNameSeparator = ",";
inline constexpr const char* kSelectionPrefix = "user:";
inline constexpr const char* kShippedPackPattern = "^[A-Za-z0-9_.-]+\\.pack(,[A-Za-z0-9_.-]+\\.pack)?$";
inline constexpr const char* kUserPackFile = "user_language.pack";  // storage kind 1
inline constexpr const char* kResourceEntryFile = "language/resource_entries.csv";
inline constexpr const char* kResourceEntryRemoved = "\r";
// Country replacements of the KZ language, applied in turn.
inline constexpr const char* kCountryFrom[] = {"mo", "sg", "my"};
inline constexpr const char* kCountryTo[] = {"hk", "cn", "cn"};
inline constexpr const char* kQuotingPattern = "^\"(.*)\"$";
inline constexpr const char* kShippedTablesKey = "vmf.lang.shipped_tables";
inline constexpr const char* kShippedTablesOn = "on";
inline constexpr const char* kScanFailedTitle = "Language packs";
inline constexpr const char* kPackDialogTitle = "Your language pack";
inline constexpr const char* kPackDialogText = "May we send the name of your language pack with the usage records?";
inline constexpr const char* kApplyLog = "Language pack applied: ";
inline constexpr const char* kBuiltinListNotice = "The built-in text list shows the primary language only.";
inline constexpr const char* kUsageEvent = "language_pack";
inline constexpr const char* kUsageLog = "Language pack usage recorded";

}  // namespace vmf::pack_loading

namespace vmf::pack_template {

// Shipped source tables the template is built from (storage kind 3), by base language.
inline constexpr const char* kPrimarySourceTable = "language/pack_source_primary.csv";
inline constexpr const char* kSecondarySourceTable = vmf::pack_format::kSourceTable;
inline constexpr const char* kTemplateDump = "language_template.txt";  // storage kind 1
inline constexpr const char* kTestLanguageKey = "vmf.lang.test_language";
inline constexpr const char* kLineBreak = "\r\n";
inline constexpr const char* kLineFeedEscape = "\\n";
// Header keys: the directive keys of the pack format; the product-version key is one the parser ignores.
inline constexpr const char* kProductVersionKey = "@product";
inline constexpr const char* kVersionEnding = "";
inline constexpr const char* kKeySeparator = "\",\"";
inline constexpr const char* kEntryRowStart = "\"#";
inline constexpr const char* kContinuationRowStart = "\"\",\"";
inline constexpr const char* kContinuationVariant = "\n\"\",\"";
inline constexpr const char* kQuoteEscape = "\"\"";
inline constexpr const char* kPlainTextKey = "menu";
// Control characters and zero-width marks never belong in a translation template.
inline constexpr const char* kTextCleaning = "[\\x00-\\x08\\x0B\\x0C\\x0E-\\x1F\\x{200B}\\x{FEFF}]";
// Language codes and the canonical code whose template they take.
inline constexpr const char* kCodePairs[12][2] = {
    {"ja", "ja"},       {"ja-JP", "ja"},    {"en", "en"},       {"en-US", "en"},    {"en-GB", "en"},
    {"zh-TW", "zh-tw"}, {"zh-HK", "zh-tw"}, {"zh-Hant", "zh-tw"}, {"zh-CN", "zh-cn"}, {"zh-Hans", "zh-cn"},
    {"zh-SG", "zh-cn"}, {"ko", "ko"}};
inline constexpr const char* kSpecialCode1 = "zh-TW";
inline constexpr const char* kSpecialSuffix1 = "tw";
inline constexpr const char* kSpecialCode2 = "zh-CN";
inline constexpr const char* kSpecialSuffix2 = "cn";
inline constexpr const char* kSuffixSeparator = "_";
// Replaced by the choice scene's export with the chosen code's suffix; survives the name cleaning.
inline constexpr const char* kPrimaryPlaceholder = "LANG";
// The file name keeps letters, digits, '_', '-' and '.' only, so a pack's code cannot steer a path.
inline constexpr const char* kNameCleaning = "[^A-Za-z0-9_.-]";
inline constexpr const char* kPackExtension = ".pack";
inline constexpr const char* kLogOpening = "Language template: ";
inline constexpr const char* kLogClosing = " built";

// The merge.
// The line feed that opens the first entry row: the header before it ends with its last row.
inline constexpr const char* kDataRowMarker = "\n\"#";
// Characters that end a text without changing its stem ("Level 2", "Done!").
inline constexpr const char* kTailPattern = "^[0-9!?.:\u3002\uFF01\uFF1F\u2026]$";
inline constexpr const char* kReferenceTemplate1 = "={0}";
inline constexpr const char* kReferenceTemplate2 = "=mid({0}";
inline constexpr const char* kReferenceJoiner1 = ",1,-";
inline constexpr const char* kReferenceJoiner2 = ") '";
inline constexpr const char* kReferenceClosing = "'";
inline constexpr const char* kFolderSourceEnding = "/source.csv";
// Header values taken from the best-matching shipped pack; group 1 is the whole match, so it can
// be replaced in place.
inline constexpr const char* kHeaderPatterns[3] = {"(?<=\"@label\",\")([^\"\\n]*)(?=\")",
                                                   "(?<=\"@scale\",\")([^\"\\n]*)(?=\")",
                                                   "(?<=\"@base\",\")([^\"\\n]*)(?=\")"};
inline constexpr const char* kSuffixPattern = "_([a-z]{2}(?:_[a-z]{2})?)\\.pack$";
inline constexpr const char* kFormulaMark = "=";
// "Language template: 120 characters, 30 to translate, 75% filled in" (references and carried texts)
inline constexpr const char* kMergeLog[4] = {"Language template: ", " characters, ", " to translate, ", "% filled in"};

}  // namespace vmf::pack_template
