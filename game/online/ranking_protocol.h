// The texts the ranking of towns shares with the game's server: the record tables' names, the
// field names of a town record, the field lists and ordering of the two queries and the counter
// value a download sends. The queries are the online service's table queries.
#pragma once

#include "framework/net/net_protocol.h"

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
// The top list's rank: the short query's third number.
inline constexpr const char* kRankField = vmf::net_protocol::kQueryRankName;

// The date-and-money text: year, month, week and money joined by the field-list separator.
inline constexpr const char* kListSeparator = vmf::net_protocol::kListSeparator;
inline constexpr const char* kTownFields = "year";
inline constexpr const char* kTopFields = "year,name,t3";
// The town query's mode and ordering: the records whose year lies between the bounds, by year.
inline constexpr const char* kTownOrdering = "asc";
inline constexpr const char* kDownloadCounter = "1";

}  // namespace game::ranking_protocol
