// The texts the daily grant's web exchange shares with the game's server: paths below the online
// base address, the query keys and the poll reply's field separator.
#pragma once

namespace game::grant_protocol {

inline constexpr const char* kTokenPath = "grant/token";
inline constexpr const char* kPagePath = "grant/page";
inline constexpr const char* kPollPath = "grant/poll";
inline constexpr const char* kTokenKey = "?token=";
inline constexpr const char* kZoneKey = "zone";
inline constexpr const char* kLanguageKey = "lang";
// code, message and the Base64 response, in this order.
inline constexpr const char* kFieldSeparator = "\t";
// The server's control route that sets the next poll reply.
inline constexpr const char* kControlOfferPath = "/control/grant/offer";

}  // namespace game::grant_protocol
