// The language manager's fixed texts: codes, patterns, tags, markers and file names.
#pragma once

namespace vmf::language_texts {

// Language codes: the primary and secondary languages are those of the locale constants at
// positions 11/12 and 0/4/20/21.
inline constexpr const char* kPrimaryCode = "ja";
inline constexpr const char* kSecondaryCode = "en";
inline constexpr const char* kPrimaryDefaultCode = "ja";
inline constexpr const char* kSecondaryDefaultCode = "en";
inline constexpr const char* kPrimaryVariantSuffix = ".jp";
inline constexpr const char* kSecondaryVariantSuffix = ".global";
// Language numbers 4 to 14 by code prefix; KZ is the language of the Chinese locale constants.
inline constexpr const char* kNumberedCodes[] = {"ko", "es", "fr", "de", "it", "pt", "ru", "th", "vi", "id", "ar"};
inline constexpr const char* kCodeKZ = "zh";
inline constexpr const char* kCodeKV = "zh-tw";
// Languages whose spaces are no line-break points, and the right-to-left languages.
inline constexpr const char* kLayoutPattern = "^(zh|th)";
inline constexpr const char* kSecondPattern = "^(ar|he|fa)";

// The pipeline's letters.
inline constexpr const char* kTagOpen = "<";         // T
inline constexpr const char16_t* kNormFrom = u"\u301C";  // A: wave dash
inline constexpr const char16_t* kNormTo = u"\uFF5E";    // B: full-width tilde
inline constexpr const char16_t* kNoTranslateMark = u"\u0008";  // M
inline constexpr const char* kLowerTrigger = "[[";   // H
inline constexpr const char* kLowerPattern = "\\[\\[[^\\]]*\\]\\]";  // PL
inline constexpr const char* kPartSeparator = "\t";  // N
inline constexpr const char16_t* kPartMark = u"\u2409";  // E: stands for N inside keys
inline constexpr const char* kSeparatorA = "\r\n";   // S1
inline constexpr const char16_t* kSeparatorB = u"\u2028";  // S2
inline constexpr const char* kSeparatorPlain = "\n";  // W
inline constexpr const char* kTrailingPattern = "[!?\uFF01\uFF1F\u3002.\u2026]+$";  // PT: never empty
inline constexpr const char* kSeparatorInFiles = "\\n";  // X: stands for S1 in the table files

// Key normalisation of the tables.
inline constexpr const char* kColourNamePattern = "\\[color=([A-Za-z0-9]+)\\]";  // P1
inline constexpr const char* kColourPartsPattern =
    "<cl=\\s*([0-9A-Fa-f]+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*>";  // P2
inline constexpr const char* kHexColourPattern = "<cl=\\s*[0-9A-Fa-f]{6}\\s*,";  // P3
inline constexpr const char* kColourFormat = "{0},{1},{2}";    // F1
inline constexpr const char* kColourVariant = "{0}, {1}, {2}";  // F2
inline constexpr const char* kVariantFrom = "<cl=";  // R1
inline constexpr const char* kVariantTo = "<c2=";    // R2
inline constexpr const char* kDashKey = "-";         // K1
inline constexpr const char* kDashKeyWide = "\uFF0D";  // K2
inline constexpr const char* kOpeners[] = {"<cl=", "<sz=", "<c2="};  // O1..O3
inline constexpr const char* kClosers[] = {"</cl>", "</sz>", "</c2>"};  // C1..C3
inline constexpr const char* kCloserPrefix = "</";  // CP
inline constexpr const char* kTagEnd = ">";         // TE
inline constexpr const char* kPackNameSeparator = ",";  // SEP

// Shipped tables (storage kind 3).
inline constexpr const char* kTablesArchive = "language/tables.vpk";
inline constexpr const char* kOverrideEntry = "override.txt";
inline constexpr const char* kTextEntry = "text.txt";
inline constexpr const char* kPairArchive = "language/pairs.vpk";
inline constexpr const char* kPairMarker = ".pair";
inline constexpr const char* kPairFolderSource = "src/";
inline constexpr const char* kPairFolderTranslated = "dst/";
inline constexpr const char* kRulesFile = "language/rules.txt";
inline constexpr const char* kRulesComment = "#";

// Per-code tables: family patterns 0 to 5 over the lower-cased code, and their code texts.
inline constexpr const char* kFamilyPatterns[] = {"^ja", "^en", "^zh-(tw|hk|hant)", "^zh", "^ko", "^(fr|de|it|es|pt)"};
inline constexpr const char* kFamilyCodes[] = {"ja", "en", "zh-tw", "zh-cn", "ko", "eu"};
inline constexpr const char* kAliasedCode = "zh-hant";
inline constexpr const char* kAliasName = "zh-tw";
inline constexpr const char* kPackExtension = ".lng";
inline constexpr const char* kBasePrimaryFile = "base_primary.lng";
inline constexpr const char* kBaseSecondaryFile = "base_secondary.lng";
inline constexpr const char* kReplacementPrefix = "language/replace_";
inline constexpr const char* kReplacementEnding = ".txt";
inline constexpr const char* kReplacementTestKey = "vmf.lang.replacements";
inline constexpr const char* kReplacementEnabled = "on";
inline constexpr const char* kRemovedLineEnd = "\r";
inline constexpr const char* kCommentMark = "//";
inline constexpr const char* kTagStart = "<";

}  // namespace vmf::language_texts
