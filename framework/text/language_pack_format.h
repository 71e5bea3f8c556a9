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

}  // namespace vmf::pack_loading
