// The typed requests: values by action and key (and the transfer codes), scores (the language
// packs' uploads), locale blobs, number lists, entries, the small static queries, posted texts and
// device values, status sends, the server time and the assigned numbers, with a listing the tests
// read back.
#include <chrono>
#include <string>
#include <vector>

#include "apps/game_server/routes.h"
#include "apps/game_server/text_parse.h"

namespace game_server {

namespace np = vmf::net_protocol;

namespace {

std::string AsText(const Value& v) {
  if (std::holds_alternative<Blob>(v)) {
    const Blob& b = std::get<Blob>(v);
    return std::string(b.begin(), b.end());
  }
  if (std::holds_alternative<int64_t>(v)) return std::to_string(std::get<int64_t>(v));
  return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
}

Blob Bytes(const std::string& s) { return Blob(s.begin(), s.end()); }

// The stored value of an action and key; false when there is none.
bool LoadValue(Services& s, const std::string& act, const std::string& id, std::string* out) {
  const auto rows = s.store.Query("SELECT value FROM typed_values WHERE act = ? AND id = ?", {act, id});
  if (rows.empty()) return false;
  *out = AsText(rows[0][0]);
  return true;
}

// The transfer by code answers its codes and every text upload; the typed values the rest. A
// long nobody has is no error: -1 is its "none".
Reply Ids(Services& s, Request& r) {
  const std::string act = r.Field(np::kActionParam);
  const std::string id = r.Field(np::kIdParam);
  r.logged.emplace_back("act", act);
  r.logged.emplace_back("id", id);
  if (act == np::kActLong) r.logged.emplace_back("n", r.Field(np::kCountParam));
  if (act != np::kActText && act != np::kActBlob && act != np::kActInt && act != np::kActIntB &&
      act != np::kActIntC && act != np::kActLong)
    return ErrorReply(400, "Unknown action|" + act);
  if (auto transfer = AnswerTransferCode(s, r, act, id)) return *transfer;
  std::string value;
  if (!LoadValue(s, act, id, &value)) return act == np::kActLong ? OkReply("-1") : ErrorReply(404, "No such value|" + id);
  return OkReply(value);
}

// The locale blobs; the scores are the language packs'.
Reply Scores(Services& s, Request& r) {
  const std::string act = r.Field(np::kActionParam);
  r.logged.emplace_back("act", act);
  if (act == np::kActLocale) {
    r.logged.emplace_back("loc", r.Field(np::kLocaleParam));
    std::vector<std::string> blobs{"locale " + r.Field(np::kLocaleParam)};
    if (r.Has(np::kLocaleXParam)) blobs.push_back("x " + r.Field(np::kLocaleXParam));
    return OkBlobs(blobs);
  }
  if (act != np::kActScore && act != np::kActScoreBlob) return ErrorReply(400, "Unknown action|" + act);
  return AnswerPackScore(s, r, act == np::kActScoreBlob);
}

Reply IntList(Services& s, Request& r) {
  const std::string k = r.Field(np::kListKeyParam);
  r.logged.emplace_back("k", k);
  std::string value;
  if (r.Field(np::kActionParam) != np::kActIntList || !LoadValue(s, np::kActIntList, k, &value))
    return ErrorReply(404, "No such list|" + k);
  return OkReply(value);
}

// An entry answers one blob, or none when the server has nothing for it.
Reply Entries(Services& s, Request& r) {
  const std::string act = r.Field(np::kActionParam);
  const std::string name = act == np::kActEntryFile ? r.Field(np::kEntryFileParam) : r.Field(np::kEntryNameParam);
  r.logged.emplace_back("act", act);
  r.logged.emplace_back("name", name);
  if (act != np::kActEntry && act != np::kActEntryFile) return ErrorReply(400, "Unknown action|" + act);
  std::string value;
  if (!LoadValue(s, act, name, &value)) return OkBlobs({});
  return OkBlobs({value});
}

Reply StaticQuery(Request& r, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += "|";
    out += r.Field(np::kQueryParams[i]);
    r.logged.emplace_back(np::kQueryParams[i], r.Field(np::kQueryParams[i]));
  }
  return OkReply(out);
}

Reply Posts(Services& s, Request& r) {
  const std::string act = r.Field(np::kActionParam);
  const std::string user = r.Field(np::kUserParam);
  r.logged.emplace_back("act", act);
  r.logged.emplace_back("user", user);
  if (act == np::kActPost) {
    s.store.Exec("INSERT INTO typed_posts (act, user, k, v, body) VALUES (?, ?, ?, ?, ?)",
                 {act, user, r.Field(np::kPostKeyParam), r.Field(np::kPostValueParam), Bytes(r.body)});
  } else if (act == np::kActDevice) {
    s.store.Exec("INSERT INTO typed_posts (act, user, v, body) VALUES (?, ?, ?, ?)",
                 {act, user, r.Field(np::kDeviceValueParam), Bytes(r.body)});
  } else {
    return ErrorReply(400, "Unknown action|" + act);
  }
  return OkReply("");
}

Reply Status(Services& s, Request& r) {
  const std::string login = r.Field(np::kLoginParam);
  if (login.empty()) return ErrorReply(400, "A status needs a login id");
  for (const char* name : {np::kStatusBundleParam, np::kStatusCountryParam, np::kStatusStateParam})
    r.logged.emplace_back(name, r.Field(name));
  s.store.Exec("INSERT INTO typed_status (login, bundle, country, state, body) VALUES (?, ?, ?, ?, ?)",
               {login, r.Field(np::kStatusBundleParam), r.Field(np::kStatusCountryParam),
                r.Field(np::kStatusStateParam), Bytes(r.body)});
  return OkReply("");
}

Reply Time(Services&, Request&) {
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  return OkReply(std::to_string(now));
}

// One number per login id, given in order the first time it asks.
Reply Number(Services& s, Request& r) {
  const std::string login = r.Field(np::kLoginParam);
  s.store.Exec("INSERT OR IGNORE INTO typed_numbers (login) VALUES (?)", {login});
  const auto rows = s.store.Query("SELECT number FROM typed_numbers WHERE login = ?", {login});
  return OkReply(AsText(rows.at(0).at(0)));
}

// What the typed requests left: one line per post and status send, in arrival order.
Reply List(Services& s, Request&) {
  std::string out;
  for (const Row& row : s.store.Query("SELECT act, user, k, v, body FROM typed_posts ORDER BY id"))
    out += "post " + AsText(row[0]) + " " + AsText(row[1]) + " " + AsText(row[2]) + " " + AsText(row[3]) + " " +
           AsText(row[4]) + "\n";
  for (const Row& row : s.store.Query("SELECT login, bundle, country, state, hex(body) FROM typed_status ORDER BY id"))
    out += "status " + AsText(row[0]) + " " + AsText(row[1]) + " " + AsText(row[2]) + " " + AsText(row[3]) + " " +
           AsText(row[4]) + "\n";
  return OkReply(out);
}

void Both(RouteTable& table, const std::string& path, Handler h) {
  table.Add("GET", path, h);
  table.Add("POST", path, h);
}

}  // namespace

void RegisterTypedRoutes(RouteTable& table) {
  const std::string slash = "/";
  Both(table, slash + np::kIdPath, Ids);
  Both(table, slash + np::kScorePath, Scores);
  Both(table, slash + np::kIntListPath, IntList);
  Both(table, slash + np::kEntryPath, Entries);
  Both(table, slash + np::kQueryAPath, [](Services&, Request& r) { return StaticQuery(r, 4); });
  Both(table, slash + np::kQueryCPath, [](Services&, Request& r) { return StaticQuery(r, 3); });
  Both(table, slash + np::kPostPath, Posts);
  Both(table, slash + np::kStatusPath, Status);
  Both(table, slash + np::kTimePath, Time);
  Both(table, slash + np::kNumberPath, Number);
  table.Add("GET", "/typed/list", List);
}

}  // namespace game_server
