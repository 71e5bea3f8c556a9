// The texts the ranking of towns shares with the game's server: the record tables' names, the
// field names of a town record, the field lists and ordering of the two queries, the counter
// value a download sends, and the query route with its parameter names.
#pragma once

namespace game::ranking_protocol {

// Table names: prefix + decimal version code + suffix.
inline constexpr const char* kTablePrefix = "rk";
inline constexpr const char* kTownSuffix = "_towns";
inline constexpr const char* kTopSuffix = "_top";

inline constexpr const char* kYearField = "year";
inline constexpr const char* kNameField = "name";
inline constexpr const char* kDateMoneyField = "t1";
inline constexpr const char* kInfoAField = "t2";
inline constexpr const char* kInfoBField = "t3";
inline constexpr const char* kPictureField = "b1";
inline constexpr const char* kSaveField = "b2";
inline constexpr const char* kFlagField = "flag";
inline constexpr const char* kCounterField = "visits";
inline constexpr const char* kRankField = "rank";

// The date-and-money text: year, month, week and money joined by this.
inline constexpr const char* kListSeparator = ",";
inline constexpr const char* kTownFields = "year";
inline constexpr const char* kTopFields = "year,name,t3";
inline constexpr const char* kTownOrdering = "random";
inline constexpr const char* kDownloadCounter = "1";

// The table queries: a ranged query of one table answers a blob a record; the short query answers
// at most two blobs of record lists (the top list and the asker's own line).
inline constexpr const char* kQueryPath = "ranking/query";
inline constexpr const char* kActionKey = "act";
inline constexpr const char* kRangedAction = "many";
inline constexpr const char* kShortAction = "short";
inline constexpr const char* kSourceKey = "src";
inline constexpr const char* kColumnsKey = "cols";
inline constexpr const char* kOrderKey = "order";
inline constexpr const char* kLowKey = "low";
inline constexpr const char* kHighKey = "high";
inline constexpr const char* kTailKey = "tail";
inline constexpr const char* kModeKey = "mode";
inline constexpr const char* kUserKey = "key";
inline constexpr const char* kSelectorKey = "sel";
inline constexpr const char* kOptionKey = "opt";
inline constexpr const char* kFlagKey = "flag";
inline constexpr const char* kExtraKey = "extra";
// The name the short query's third number is stored under.
inline constexpr const char* kThirdNumberName = "rank";
// Seeds the other players' towns and top lists (loopback server only).
inline constexpr const char* kControlSeedPath = "/control/ranking/seed";

}  // namespace game::ranking_protocol
