// The fixed texts of the resource layer: failure messages, extensions, folder names and the
// names of the shipped tables it reads.
#pragma once

namespace vmf::media_texts {

// Archives.
inline constexpr const char* kNegativeCount = "The archive's entry count is negative.";
inline constexpr const char* kUnsupportedEntry = "The archive entry is stored in a form this build cannot read.";
inline constexpr const char* kEmbeddedMissingA = "The archive \"";
inline constexpr const char* kEmbeddedMissingB = "\" is neither built in nor shipped.";
inline constexpr const char* kMissingEntry = "Archive entry missing: ";
inline constexpr const char* kNegativeLength = "The archive holds a negative length.";
// Path archives read a table named with extension A or B from its file with extension C; C also
// marks the text tables a language pack patches.
inline constexpr const char* kExtensionA = ".tsv";
inline constexpr const char* kExtensionB = ".tab";
inline constexpr const char* kExtensionC = ".txt";
inline constexpr const char* kArchiveExtension = ".vpk";
// Appended to a name: how the engine build stores an archive file.
inline constexpr const char* kArchiveAltExtension = ".bytes";
// An embedded archive's name, dots taken literally, at the end of the resource name.
inline constexpr const char* kPatternDot = "\\.";
inline constexpr const char* kPatternEnd = "$";
inline constexpr const char* kOverridePrefix = "override/";
// Table names may come with Windows separators.
inline constexpr const char* kPatchNameFrom = "\\";
inline constexpr const char* kPatchNameTo = "/";

// Versioned streams: "<A><v><B><base><C>".
inline constexpr const char* kVersionNewerA = "The data's version ";
inline constexpr const char* kVersionNewerB = " is newer than the version this build reads (";
inline constexpr const char* kVersionNewerC = ").";

// Resource loader.
inline constexpr const char* kDensityFolders[4] = {"ldpi", "mdpi", "hdpi", "xhdpi"};
// Empty: shipped resources sit at the root of the engine's resource folder, where the storage
// layer has always read them.
inline constexpr const char* kResourcePrefix = "";
inline constexpr const char* kIndexName = "resource_index";
inline constexpr const char* kIndexSeparator = "\n";
inline constexpr const char* kDebugFileName = "debug.vpk";

// Task trees.
inline constexpr const char* kNodeOpen = "TaskNode(";
inline constexpr const char* kNodeVisits = ", visits ";
inline constexpr const char* kNodeClose = ")";
inline constexpr const char* kTreeLineOpen = "[";
inline constexpr const char* kTreeLineMiddle = "] ";
inline constexpr const char* kTreeLineSeparator = "\n";
inline constexpr const char* kUnknownPayload = "The task node's payload class is not known: ";

// Class-name table: its archive entry, and the escape of the line separator inside its fields.
inline constexpr const char* kClassTableEntry = "class_names.txt";
inline constexpr const char* kClassTableEscapedSeparator = "\\n";
inline constexpr const char* kClassRecordOutOfRange = "A class-name record's number is out of range.";

}  // namespace vmf::media_texts
