// The fixed texts of the friend-town entries, shared by module B and the online menu (game/online,
// game/online_scenes) and by the loopback server's entry routes (apps/game_server/routes_module_b.cpp),
// so both ends read the same bytes. Plain constants only: the server includes this header without
// the game's libraries.
#pragma once

namespace game::entry_protocol {

// An entry line: id, text (percent-encoded UTF-8), kind, value, extra, joined by kEntrySeparator;
// a list joins its lines by kListSeparator. Kind 1 waits for the player's answer, kind 3 counts.
inline constexpr const char* kEntrySeparator = ",";
inline constexpr const char* kListSeparator = "\n";
inline constexpr int kWaitingKind = 1;
inline constexpr int kCountedKind = 3;
// Every entry's text ends with this; one is appended when the server's text lacks it.
inline constexpr const char* kEntrySuffix = "\u266A";

// Request paths (relative to the service's base; the server sees them with a leading '/').
// Name: with a name it registers or renames the caller, with minutes it stores its online minutes.
inline constexpr const char* kNamePath = "entries/name.do";     // name, minutes
inline constexpr const char* kFindPath = "entries/find.do";     // code -> one entry line or nothing
inline constexpr const char* kAddPath = "entries/add.do";       // code (the entry's id), limit
inline constexpr const char* kAcceptPath = "entries/accept.do"; // id, limit: answers a waiting entry
inline constexpr const char* kRemovePath = "entries/remove.do"; // id
inline constexpr const char* kPickPath = "entries/pick.do";     // one town to visit, or nothing
inline constexpr const char* kListPath = "entries/list.do";     // the caller's entry list

// Parameter names (the service adds the '&' in front and the '=' after).
inline constexpr const char* kNameParam = "ename";
inline constexpr const char* kMinutesParam = "eminutes";
inline constexpr const char* kCodeParam = "ecode";
inline constexpr const char* kLimitParam = "elimit";
inline constexpr const char* kIdParam = "eid";

// Error texts the server sends and the menu shows: the placeholder stands for the entry limit, {0}
// for the entry's text, the marker is taken out, and the part separator (the pool's line break)
// splits a title from its message.
inline constexpr const char* kCountPlaceholder = "{limit}";
inline constexpr const char* kErrorMarker = "##";
inline constexpr const char* kErrorPartSeparator = "\n";
// Taken out of an entered code before it is looked up.
inline constexpr const char* kCodeSeparator = "-";

// The charset a name must encode in to be accepted.
inline constexpr const char* kCheckCharset = "Shift_JIS";

}  // namespace game::entry_protocol
