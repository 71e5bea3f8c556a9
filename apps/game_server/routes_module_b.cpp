// The friend-town entries: each caller (the login id of its request) registers a name, stores its
// online minutes, looks other towns up by code, asks them to be friends, answers the towns that
// asked it, removes them, and lists its entries: friends as kind 3, towns waiting for its answer
// as kind 1, with the other town's minutes as the value and its friend count as the extra. Every
// value is bound; error texts follow the caller's language.
#include <string>
#include <vector>

#include "apps/game_server/routes.h"
#include "apps/game_server/text_parse.h"
#include "game/online/entry_protocol.h"

namespace game_server {

namespace {

namespace ep = game::entry_protocol;
namespace np = vmf::net_protocol;

// Counted in characters, not bytes: twelve kana fit although they take 36 bytes in UTF-8.
constexpr size_t kNameCharacters = 12;

std::string PathOf(const char* path) { return std::string("/") + path; }

// Integers are turned into decimal text, so a uid or code compares equal to the request's text
// whichever type the column gives back.
std::string TextOf(const Value& v) {
  if (std::holds_alternative<std::string>(v)) return std::get<std::string>(v);
  if (std::holds_alternative<int64_t>(v)) return std::to_string(std::get<int64_t>(v));
  if (std::holds_alternative<Blob>(v)) {
    const Blob& b = std::get<Blob>(v);
    return std::string(b.begin(), b.end());
  }
  return "";
}

int64_t IntOf(const Value& v) { return std::holds_alternative<int64_t>(v) ? std::get<int64_t>(v) : 0; }

// Letters, digits and "-._*" as they are, every other byte escaped.
std::string PercentEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters for the table lookups below: a signed byte above 0x7F would give a
  // negative index. A space becomes %20 and "あ" becomes %E3%81%82.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '*') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

// Characters of well-formed UTF-8 without control characters; -1 otherwise.
int64_t NameLength(const std::string& text) {
  // The lead byte tells how many bytes to step over, so "あb" is 4 bytes but counts as 2. An empty
  // text gives 0, which Name refuses as well.
  int64_t n = 0;
  for (size_t i = 0; i < text.size(); ++n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The bounds test has to come before the loop below, which reads the following bytes without
    // checking the size again.
    if (len == 0 || i + len > text.size() || c < 0x20 || c == 0x7F) return -1;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return -1;
    i += len;
  }
  return n;
}

// True for an empty text too. NameLength has already refused tabs and line breaks when Name gets
// here, so there it catches names made only of spaces.
bool Blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// The caller's language picks the error texts.
struct Texts {
  bool ja;
  std::string Pick(const std::string& jaText, const std::string& enText) const { return ja ? jaText : enText; }
};
// Any language value other than kLanguagePrimary gets the English texts.
Texts TextsFor(const Request& r) { return {r.Field(np::kLanguageParam) == np::kLanguagePrimary}; }

Reply NoUser(const Texts& t) {
  return ErrorReply(401, t.Pick("ログインしていません", "You are not signed in."));
}
Reply NotRegistered(const Texts& t) {
  return ErrorReply(403, t.Pick("名前が登録されていません|先に名前を登録してください",
                                "No name yet|Register a name first."));
}

// The other fields mean something only when found is true; otherwise they keep their empty
// defaults.
struct User {
  bool found = false;
  std::string uid, code, name;
  int64_t minutes = 0;
};

// A column name cannot be bound, so it is pasted into the SQL and must be a literal from the code,
// here "uid" or "code". Text from a request belongs in value, which is bound.
User UserWhere(Store& store, const char* column, const std::string& value) {
  const std::string sql =
      std::string("SELECT uid, code, name, minutes FROM entry_users WHERE ") + column + " = ?";
  const auto rows = store.Query(sql, {value});
  User u;
  if (rows.empty()) return u;
  u.found = true;
  u.uid = TextOf(rows[0][0]);
  u.code = TextOf(rows[0][1]);
  u.name = TextOf(rows[0][2]);
  u.minutes = IntOf(rows[0][3]);
  return u;
}

// A friendship is one row whichever side asked, so both columns are searched. Requests still
// waiting are not counted.
int64_t FriendCount(Store& store, const std::string& uid) {
  const auto rows = store.Query(
      "SELECT COUNT(*) FROM entry_links WHERE accepted = 1 AND (from_uid = ? OR to_uid = ?)", {uid, uid});
  return IntOf(rows.at(0).at(0));
}

// One entry in wire order: code, name, kind, minutes, friend count. Only the name is
// percent-encoded. Each call runs one more query for the friend count.
std::string Line(Store& store, const User& u, int kind) {
  const std::string sep = ep::kEntrySeparator;
  return u.code + sep + PercentEncode(u.name) + sep + std::to_string(kind) + sep + std::to_string(u.minutes) + sep +
         std::to_string(FriendCount(store, u.uid));
}

// The link between two users in either direction: 0 none, 1 pending from a to b, 2 pending from b
// to a, 3 friends.
int LinkState(Store& store, const std::string& a, const std::string& b) {
  // The four values fill the placeholders in order, a to b and then b to a. Reading one row is
  // enough because Add inserts a link only when there is none in either direction.
  const auto rows = store.Query(
      "SELECT from_uid, accepted FROM entry_links WHERE (from_uid = ? AND to_uid = ?) OR (from_uid = ? AND to_uid = ?)",
      {a, b, b, a});
  if (rows.empty()) return 0;
  // The accepted flag is tested first, since the direction matters only while a request is
  // waiting.
  if (IntOf(rows[0][1]) == 1) return 3;
  return TextOf(rows[0][0]) == a ? 1 : 2;
}

// The caller, registered; an error reply otherwise.
bool Caller(Services& s, Request& r, User* out, Reply* error) {
  // Handlers that need a registered caller start here and return *error when the result is false;
  // on success error is left untouched.
  const Texts t = TextsFor(r);
  const std::string uid = r.Field(np::kLoginParam);
  if (uid.empty()) {
    *error = NoUser(t);
    return false;
  }
  *out = UserWhere(s.store, "uid", uid);
  if (!out->found) {
    *error = NotRegistered(t);
    return false;
  }
  return true;
}

// The limit a request sends: 1 to 100.
bool LimitOf(const Request& r, int64_t* out) { return ParseInt(r.Field(ep::kLimitParam), out) && *out >= 1 && *out <= 100; }

// The placeholder is sent as it is; the limit's number is not filled in here.
Reply Full(const Texts& t) {
  return ErrorReply(409, t.Pick("ともだちがいっぱいです|ともだちは" + std::string(ep::kCountPlaceholder) + "人までです",
                                "No room|You can have up to " + std::string(ep::kCountPlaceholder) + " friends."));
}

// Registers the caller or updates it. All checks run before the first write, so a bad minutes
// value cannot leave a new name stored behind an error reply.
Reply Name(Services& s, Request& r) {
  const Texts t = TextsFor(r);
  const std::string uid = r.Field(np::kLoginParam);
  // Presence is kept apart from content: a name sent empty is refused below, while a name not sent
  // leaves the stored one alone.
  const bool hasName = r.Has(ep::kNameParam), hasMinutes = r.Has(ep::kMinutesParam);
  const std::string name = r.Field(ep::kNameParam), minutesText = r.Field(ep::kMinutesParam);
  if (hasName) r.logged.emplace_back(ep::kNameParam, name);
  if (hasMinutes) r.logged.emplace_back(ep::kMinutesParam, minutesText);
  if (uid.empty()) return NoUser(t);
  int64_t minutes = 0;
  if (hasMinutes && !ParseInt(minutesText, &minutes)) return ErrorReply(400, "Malformed minutes");
  if (!hasName && !hasMinutes) return ErrorReply(400, "Nothing to store");
  if (hasName) {
    const int64_t length = NameLength(name);
    // NameLength gives -1 for malformed text and 0 for none, and both stop here. Twelve characters
    // pass, thirteen do not.
    if (length <= 0 || static_cast<size_t>(length) > kNameCharacters || Blank(name))
      return ErrorReply(400, t.Pick("その名前は使えません", "That name cannot be used."));
  }
  // Looked up directly instead of through Caller, which would turn away the new callers this route
  // has to register.
  const User me = UserWhere(s.store, "uid", uid);
  if (!me.found) {
    // Minutes alone cannot create a user; the first request must bring a name. If it brings no
    // minutes, they start at 0.
    if (!hasName) return NotRegistered(t);
    // The code other players type is the caller's user number.
    s.store.Exec("INSERT INTO entry_users (uid, code, name, minutes) VALUES (?, ?, ?, ?)", {uid, uid, name, minutes});
    return OkReply("");
  }
  // Separate updates, so a request with only one of the two fields leaves the other column as it
  // was.
  if (hasName) s.store.Exec("UPDATE entry_users SET name = ? WHERE uid = ?", {name, uid});
  if (hasMinutes) s.store.Exec("UPDATE entry_users SET minutes = ? WHERE uid = ?", {minutes, uid});
  return OkReply("");
}

Reply Find(Services& s, Request& r) {
  const Texts t = TextsFor(r);
  const std::string code = r.Field(ep::kCodeParam);
  r.logged.emplace_back(ep::kCodeParam, code);
  User me;
  Reply error;
  if (!Caller(s, r, &me, &error)) return error;
  if (code == me.code) return ErrorReply(400, t.Pick("自分のコードです", "That is your own code."));
  const User other = UserWhere(s.store, "code", code);
  // An unknown code is an ordinary result here, an empty OK reply, whereas Add answers it with
  // 404.
  if (!other.found) return OkReply("");
  // Only an accepted link shows as the counted kind. No link and a request waiting in either
  // direction both show as the waiting kind.
  return OkReply(Line(s.store, other, LinkState(s.store, me.uid, other.uid) == 3 ? ep::kCountedKind : ep::kWaitingKind));
}

// The link state decides the outcome: 0 stores a request, 2 accepts the one the other town sent,
// and 1 or 3 is refused.
Reply Add(Services& s, Request& r) {
  const Texts t = TextsFor(r);
  const std::string code = r.Field(ep::kCodeParam);
  r.logged.emplace_back(ep::kCodeParam, code);
  r.logged.emplace_back(ep::kLimitParam, r.Field(ep::kLimitParam));
  User me;
  Reply error;
  if (!Caller(s, r, &me, &error)) return error;
  int64_t limit = 0;
  if (!LimitOf(r, &limit)) return ErrorReply(400, "Malformed limit");
  const User other = UserWhere(s.store, "code", code);
  if (!other.found) return ErrorReply(404, t.Pick("そのタウンは見つかりません", "There is no such town."));
  if (other.uid == me.uid) return ErrorReply(400, t.Pick("自分のコードです", "That is your own code."));
  const int state = LinkState(s.store, me.uid, other.uid);
  // The marker sets the name apart; the menu takes it out.
  const std::string marked = std::string(ep::kErrorMarker) + "{0}" + ep::kErrorMarker;
  // Refusing state 1 as well keeps a second request from adding another row for the same pair.
  if (state == 3 || state == 1)
    return ErrorReply(409, t.Pick(marked + "とはもうつながっています", marked + " is already on your list."));
  // Counts the caller's accepted friends only, not the requests it has sent. With a limit of 20, a
  // caller with 19 friends passes and one with 20 is refused.
  if (FriendCount(s.store, me.uid) >= limit) return Full(t);
  if (state == 2) {
    // The other town asked first: asking back answers it.
    s.store.Exec("UPDATE entry_links SET accepted = 1 WHERE from_uid = ? AND to_uid = ?", {other.uid, me.uid});
  } else {
    // The direction is kept in the row: LinkState and List use it to tell who asked and who still
    // has to answer.
    s.store.Exec("INSERT INTO entry_links (from_uid, to_uid, accepted) VALUES (?, ?, 0)", {me.uid, other.uid});
  }
  return OkReply("");
}

// Turns a waiting request into a friendship by setting the flag on the existing row.
Reply Accept(Services& s, Request& r) {
  const Texts t = TextsFor(r);
  const std::string id = r.Field(ep::kIdParam);
  r.logged.emplace_back(ep::kIdParam, id);
  r.logged.emplace_back(ep::kLimitParam, r.Field(ep::kLimitParam));
  User me;
  Reply error;
  if (!Caller(s, r, &me, &error)) return error;
  int64_t limit = 0;
  if (!LimitOf(r, &limit)) return ErrorReply(400, "Malformed limit");
  const User other = UserWhere(s.store, "code", id);
  // Only state 2 passes, so a caller cannot accept a request it sent itself. An unknown code gets
  // the same 404, and {0} is sent unfilled.
  if (!other.found || LinkState(s.store, me.uid, other.uid) != 2)
    return ErrorReply(404, t.Pick("{0}からのお願いはもうありません", "{0} is no longer asking."));
  if (FriendCount(s.store, me.uid) >= limit) return Full(t);
  // The other town is from_uid because it asked; with the two swapped, the update would match no
  // row.
  s.store.Exec("UPDATE entry_links SET accepted = 1 WHERE from_uid = ? AND to_uid = ?", {other.uid, me.uid});
  return OkReply("");
}

// The accepted flag is not looked at, so one route ends a friendship, withdraws the caller's own
// request and turns down a received one.
Reply Remove(Services& s, Request& r) {
  const Texts t = TextsFor(r);
  const std::string id = r.Field(ep::kIdParam);
  r.logged.emplace_back(ep::kIdParam, id);
  User me;
  Reply error;
  if (!Caller(s, r, &me, &error)) return error;
  const User other = UserWhere(s.store, "code", id);
  const int64_t removed =
      other.found ? s.store.Exec("DELETE FROM entry_links WHERE (from_uid = ? AND to_uid = ?) OR "
                                 "(from_uid = ? AND to_uid = ?)",
                                 {me.uid, other.uid, other.uid, me.uid})
                  : 0;
  // The number of deleted rows tells whether there was a link, so no LinkState call is needed. An
  // unknown code ends in the same reply.
  if (removed == 0) return ErrorReply(404, t.Pick("{0}はリストにありません", "{0} is not on your list."));
  return OkReply("");
}

// A town the caller has no link with, the one with the most minutes; nothing when there is none.
Reply Pick(Services& s, Request& r) {
  User me;
  Reply error;
  if (!Caller(s, r, &me, &error)) return error;
  // ?1 is bound once and used throughout. A waiting request in either direction also rules a town
  // out, and equal minutes are settled by the lower code, so the choice is repeatable.
  const auto rows = s.store.Query(
      "SELECT code FROM entry_users u WHERE uid <> ?1 AND NOT EXISTS (SELECT 1 FROM entry_links l WHERE "
      "(l.from_uid = ?1 AND l.to_uid = u.uid) OR (l.from_uid = u.uid AND l.to_uid = ?1)) "
      "ORDER BY minutes DESC, code LIMIT 1",
      {me.uid});
  if (rows.empty()) return OkReply("");
  return OkReply(Line(s.store, UserWhere(s.store, "code", TextOf(rows[0][0])), ep::kWaitingKind));
}

// Friends and the towns waiting for the caller's answer, oldest link first; an unregistered
// caller has none.
Reply List(Services& s, Request& r) {
  // Caller is not used because it would answer an unregistered user with an error; here such a
  // user simply matches no links.
  const std::string uid = r.Field(np::kLoginParam);
  if (uid.empty()) return NoUser(TextsFor(r));
  // The CASE picks the other side of each link. Requests the caller sent itself are left out until
  // accepted. Accepting updates the row in place, so an entry keeps its position in the list.
  const auto rows = s.store.Query(
      "SELECT CASE WHEN from_uid = ?1 THEN to_uid ELSE from_uid END, accepted FROM entry_links "
      "WHERE (accepted = 1 AND (from_uid = ?1 OR to_uid = ?1)) OR (accepted = 0 AND to_uid = ?1) ORDER BY rowid",
      {uid});
  std::string body;
  int64_t count = 0;
  for (const auto& row : rows) {
    const User other = UserWhere(s.store, "uid", TextOf(row[0]));
    if (!other.found) continue;
    // The count rises only for entries that are written, so a skipped town leaves no stray
    // separator: three links with the middle one skipped give two lines and one separator.
    if (count++ > 0) body += ep::kListSeparator;
    body += Line(s.store, other, IntOf(row[1]) == 1 ? ep::kCountedKind : ep::kWaitingKind);
  }
  r.logged.emplace_back("entries", std::to_string(count));
  return OkReply(body);
}

}  // namespace

// Repeating a request that succeeded is not neutral: a second Add gets 409, and a second Accept or
// Remove gets 404, because the first has already changed the link.
void RegisterModuleBRoutes(RouteTable& table) {
  table.Add("GET", PathOf(ep::kNamePath), Name);
  table.Add("GET", PathOf(ep::kFindPath), Find);
  table.Add("GET", PathOf(ep::kAddPath), Add);
  table.Add("GET", PathOf(ep::kAcceptPath), Accept);
  table.Add("GET", PathOf(ep::kRemovePath), Remove);
  table.Add("GET", PathOf(ep::kPickPath), Pick);
  table.Add("GET", PathOf(ep::kListPath), List);
}

}  // namespace game_server
