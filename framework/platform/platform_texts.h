// Fixed texts of the platform facade and its layers.
#pragma once

namespace vmf::platform_texts {

// Start-up: the dialog shown on the device for an unexpected platform code, and the label the
// engine version goes out with.
inline constexpr const char* kStartTitle = "Unsupported platform";
// Being inline, each constant has one definition however many source files include this header.
inline constexpr const char* kStartMessage = "This build is not made for this platform.";
inline constexpr const char* kEngineVersionLabel = "engine";
// The operating system's version text and the answer when it carries no number.
inline constexpr const char* kOsVersionRaw = "5.0.2";
inline constexpr const char* kOsVersionUnknown = "0";
// Off the device and on it.
inline constexpr const char* kEditorText = "editor";
inline constexpr const char* kDeviceText = "device";
inline constexpr const char* kTextPair[2] = {"first", "second"};
// The bound is written out: an eighth text does not compile until it is raised, while removing one
// leaves a null pointer at the end. Valid indexes are 0 to 6.
inline constexpr const char* kFixedTexts[7] = {"vmf", "platform", "bridge", "native", "device", "host", "desktop"};

// Native-data receivers and file notes.
inline constexpr const char* kReceiverRegistered = "receiver registered: ";
inline constexpr const char* kReceiverRegisteredEnd = "";
inline constexpr const char* kReceiverWriteFailed = "receiver file not written: ";
inline constexpr const char* kNativeFlagAsking = "native flag: asking";
inline constexpr const char* kNativeFlagAnswer = "native flag: ";

// Achievements and leaderboards.
inline constexpr const char* kShowBoardsStart = "leaderboards: showing";
inline constexpr const char* kShowBoardsShown = "leaderboards: shown";
inline constexpr const char* kShowBoardsEnd = "leaderboards: done";
inline constexpr const char* kScoreReported = "score reported";
inline constexpr const char* kScoreFailed = "score not reported";
// Ends in a colon and a space, so a value can follow directly.
inline constexpr const char* kProgressReported = "progress reported: ";
inline constexpr const char* kProgressReportedEnd = "%";
inline constexpr const char* kProgressFailed = "progress not reported";
inline constexpr const char* kNoAchievements = "achievements: none";
inline constexpr const char* kAchievementCount = "achievements: ";
inline constexpr const char* kAchievementCountEnd = " loaded";
inline constexpr const char* kAchievementListHead = "achievements:";
// Starts with a line break and two spaces, so whatever follows it stands on an indented line of
// its own.
inline constexpr const char* kAchievementItem = "\n  ";
inline constexpr const char* kAchievementField = ", ";
inline constexpr const char* kAchievementLineEnd = "";
inline constexpr const char* kResetDone = "achievements reset";
inline constexpr const char* kResetFailed = "achievements not reset";
inline constexpr const char* kResetAsked = "achievement reset asked";
inline constexpr const char* kNotSignedIn = "social: not signed in";

// Account data.
inline constexpr char16_t kPendingSeparator = u'\x1e';
inline constexpr const char* kPendingPart = "pending text ";
inline constexpr const char* kPendingPartEnd = ": ";
inline constexpr const char* kAccountKey = "account";
inline constexpr const char* kAccountPath = "account/entry";
inline constexpr const char* kAccountPrefix = "id=";
inline constexpr const char* kAccountPrefixWith = "link=";

// Achievement and leaderboard tables.
inline constexpr const char* kColumnSeparator = "\t";
// LeaderboardService::JoinIds puts it between identifiers, as in "a,b". An identifier must not
// hold a comma itself, or the joined text reads as one more identifier.
inline constexpr const char* kIdSeparator = ",";
// Logged with the index asked for when no table has been installed yet.
inline constexpr const char* kNoTable = "social table missing, index ";
// Followed by the index and, in brackets, the index and table length: 9 in a table of 4 ends in "9
// (9/4)". It is also used for an index inside the table whose entry is null.
inline constexpr const char* kIndexOutOfRange = "social index out of range: ";
// Followed by the index, whereas the line for a completed achievement carries the identifier.
inline constexpr const char* kBoardDisabled = "leaderboard disabled: ";
inline constexpr const char* kAlreadyDone = "achievement already complete: ";
// Followed by the identifier and the clamped percentage, so a report of 150 is logged as 100.
inline constexpr const char* kReportingProgress = "reporting progress ";
// Logged before the bridge is called, so the line shows an attempt and not a result.
inline constexpr const char* kReportingScore = "reporting score ";
// Logged even when no identifier qualified; nothing then follows the colon.
inline constexpr const char* kJoinedIds = "leaderboard ids: ";
inline constexpr const char* kRequestingScores = "requesting scores: ";

}  // namespace vmf::platform_texts
