/*
 * Holds the ordered route table, turns raw query text into decoded fields, and answers the usage,
 * echo, static-item and fault-control requests. A lookup gives the first matching route, and
 * RunRoute calls its handler with the shared store and fault table, turning an exception into an
 * error reply. Handlers read the request's decoded fields, or its raw query where the exact text
 * matters, and append what the log should show to the request as they go. Routes have to be
 * registered before the first lookup, and their order decides between overlapping patterns.
 */
#include "apps/game_server/routes.h"

#include <chrono>
#include <optional>

#include "apps/game_server/faults.h"
#include "apps/game_server/text_parse.h"

namespace game_server {

namespace np = vmf::net_protocol;

std::string Request::Field(const std::string& name) const {
  const auto it = query.find(name);
  return it == query.end() ? std::string() : it->second;
}

void RouteTable::Add(std::string method, std::string pattern, Handler handler) {
  routes_.push_back({std::move(method), std::move(pattern), std::move(handler)});
}

// The pointer leads into the table's vector, so a later Add may leave it dangling.
const Route* RouteTable::Find(const std::string& method, const std::string& path) const {
  for (const Route& r : routes_)
    if (r.method == method && FaultTable::Matches(r.pattern, path)) return &r;
  return nullptr;
}

Reply RunRoute(const Route& route, Services& s, Request& r) {
  try {
    return route.handler(s, r);
  } catch (const std::exception& e) {
    // Fields the handler logged before it threw are kept, ahead of this one. Not only SQLite
    // failures land here: a std::get on the wrong column type or an out-of-range at() in a handler
    // does too.
    r.logged.emplace_back("error", e.what());
    return ErrorReply(500, "Server failure");
  }
}

// One pass, and decoded output is never scanned again: "a%2Bb" gives "a+b" (2 * 16 + 11 = 43, a
// plus) and that plus does not become a space, while "%252B" gives "%2B".
std::string PercentDecode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out.push_back(' ');
    } else if (text[i] == '%' && i + 2 < text.size() + 0 && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Pairs are split before they are decoded, so an escaped '&' or '=' stays inside its value.
// "a=1&&b" gives a with "1" and b with an empty value; the empty pair is skipped, and a repeated
// name keeps all its values.
std::multimap<std::string, std::string> ParseQuery(const std::string& raw) {
  std::multimap<std::string, std::string> fields;
  size_t at = 0;
  while (at <= raw.size() && !raw.empty()) {
    size_t end = raw.find('&', at);
    if (end == std::string::npos) end = raw.size();
    const std::string pair = raw.substr(at, end - at);
    if (!pair.empty()) {
      const size_t eq = pair.find('=');
      fields.emplace(PercentDecode(pair.substr(0, eq)),
                     eq == std::string::npos ? std::string() : PercentDecode(pair.substr(eq + 1)));
    }
    at = end + 1;
  }
  return fields;
}

// Works on the undecoded text and drops each pair that begins with the key. The other pairs keep
// their order and escapes, so two requests that differ only in the stamp give the same string.
std::string WithoutTimestamp(const std::string& raw) {
  const std::string key = np::kTimestampKey;
  std::string out;
  size_t at = 0;
  while (at <= raw.size() && !raw.empty()) {
    size_t end = raw.find('&', at);
    if (end == std::string::npos) end = raw.size();
    const std::string pair = raw.substr(at, end - at);
    if (pair.compare(0, key.size(), key) != 0) {
      if (!out.empty()) out += '&';
      out += pair;
    }
    at = end + 1;
  }
  return out;
}

namespace {

int64_t NowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A usage record: stored once, however often the client repeats it after a lost reply.
Reply UsageRecord(Services& s, Request& r) {
  // Logged before the check, so a refused record still shows its fields; an absent one is logged
  // as empty.
  for (const char* name : {"v", "kind", "time", "src", "tag", "app", "text", "r"})
    r.logged.emplace_back(name, r.Field(name));
  // Has, not Field, for kind and text: an empty value is accepted and only a missing field is
  // refused.
  if (r.Field("v") != "1" || !r.Has("kind") || !r.Has("text")) return ErrorReply(400, "Malformed usage record");
  // The record column takes the query without its time stamp, so a resend carries the same text
  // and OR IGNORE can drop it. The reply is the same whether or not a row was added.
  s.store.Exec("INSERT OR IGNORE INTO usage_records (record, kind, text, app, received) VALUES (?, ?, ?, ?, ?)",
               {WithoutTimestamp(r.rawQuery), r.Field("kind"), r.Field("text"), r.Field("app"), NowMillis()});
  return OkReply("");
}

// Echo: a POST answers its body, a GET its query (without the time stamp). With client and seq
// fields the pair is written once, which the load run counts.
Reply Echo(Services& s, Request& r) {
  const std::string client = r.Field("client");
  if (!client.empty()) {
    const std::string seq = r.Field("seq");
    int64_t n = 0;
    // Checked before the insert, so a refused sequence number writes nothing.
    if (!ParseInt(seq, &n)) return ErrorReply(400, "Bad sequence number");
    s.store.Exec("INSERT OR IGNORE INTO echo_writes (client, seq) VALUES (?, ?)", {client, n});
    r.logged.emplace_back("client", client);
    r.logged.emplace_back("seq", seq);
  }
  if (r.Field("blobs") == "1") {
    std::vector<std::string> parts;
    // Equal keys keep their insertion order in a multimap, so blobs come out in that order. An
    // empty b still counts: values "x", "" and "y" make three blobs of lengths 1, 0 and 1.
    for (auto [it, end] = r.query.equal_range("b"); it != end; ++it) parts.push_back(it->second);
    return OkBlobs(parts);
  }
  r.logged.emplace_back("bytes", std::to_string(r.method == "POST" ? r.body.size() : r.rawQuery.size()));
  return OkReply(r.method == "POST" ? r.body : WithoutTimestamp(r.rawQuery));
}

// A static item's content, stored as TEXT or as BLOB; nullopt when there is no such item.
std::optional<std::string> LoadStaticItem(Services& s, const std::string& name) {
  const auto rows = s.store.Query("SELECT content FROM static_items WHERE name = ?", {name});
  if (rows.empty()) return std::nullopt;
  const auto& v = rows[0][0];
  if (std::holds_alternative<Blob>(v)) {
    const Blob& b = std::get<Blob>(v);
    return std::string(b.begin(), b.end());
  }
  // Any other column type, NULL included, reads as empty content. The item still exists, so
  // callers answer OK with an empty body rather than 404.
  return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
}

Reply StaticItem(Services& s, Request& r) {
  // The route's pattern is this prefix plus '*', so the path is at least as long as the prefix.
  // The rest may hold slashes, which lets it name the same GROUP/NAME items as GameQuery.
  const std::string name = r.path.substr(std::string(np::kStaticPath).size());
  r.logged.emplace_back("name", name);
  const auto content = LoadStaticItem(s, name);
  if (!content) return ErrorReply(404, "No such item|" + name);
  return OkReply(*content);
}

// The game's queries: /game/VERSION?a=GROUP&b=NAME answers the static item GROUP/NAME.
Reply GameQuery(Services& s, Request& r) {
  const std::string name = r.Field("a") + "/" + r.Field("b");
  r.logged.emplace_back("a", r.Field("a"));
  r.logged.emplace_back("b", r.Field("b"));
  const auto content = LoadStaticItem(s, name);
  if (!content) return ErrorReply(404, "No such item|" + name);
  return OkReply(*content);
}

Reply UsageCount(Services& s, Request&) {
  const auto rows = s.store.Query("SELECT COUNT(*) FROM usage_records");
  return OkReply(std::to_string(std::get<int64_t>(rows.at(0).at(0))));
}

Reply EchoWriteCount(Services& s, Request& r) {
  // Total rows, then distinct pairs: three rows with one pair stored twice answer "3 2", and equal
  // numbers mean no pair was written twice.
  const auto rows = s.store.Query("SELECT COUNT(*), COUNT(DISTINCT client || ':' || seq) FROM echo_writes");
  (void)r;
  return OkReply(std::to_string(std::get<int64_t>(rows.at(0).at(0))) + " " +
                 std::to_string(std::get<int64_t>(rows.at(0).at(1))));
}

Reply AddFaults(Services& s, Request& r) {
  std::string error;
  // The parser's own message goes back to the caller here, unlike the fixed text RunRoute sends
  // for an exception.
  if (!s.faults.Add(r.body, &error)) return ErrorReply(400, error);
  r.logged.emplace_back("rules", std::to_string(r.body.size()));
  return OkReply("");
}

Reply ClearFaults(Services& s, Request&) {
  s.faults.Clear();
  return OkReply("");
}

}  // namespace

void RegisterRoutes(RouteTable& table) {
  table.Add("GET", np::kUsagePath, UsageRecord);
  table.Add("GET", "/usage/count", UsageCount);
  table.Add("GET", "/game/*", GameQuery);
  table.Add("GET", np::kEchoPath, Echo);
  table.Add("POST", np::kEchoPath, Echo);
  table.Add("GET", "/echo/count", EchoWriteCount);
  table.Add("GET", std::string(np::kStaticPath) + "*", StaticItem);
  table.Add("POST", np::kControlFaultsPath, AddFaults);
  table.Add("POST", std::string(np::kControlFaultsPath) + "/clear", ClearFaults);
  RegisterServiceRoutes(table);
  RegisterRecordRoutes(table);
  RegisterLinkRoutes(table);
  RegisterTransferRoutes(table);
  RegisterModuleBRoutes(table);
  RegisterLoginRoutes(table);
  RegisterWebRoutes(table);
  RegisterPageRoutes(table);
  RegisterAnnounceRoutes(table);
  RegisterTypedRoutes(table);
  RegisterQueryRoutes(table);
  RegisterReportRoutes(table);
  RegisterGrantRoutes(table);
  RegisterImageRoutes(table);
  RegisterLanguagePackRoutes(table);
}

}  // namespace game_server
