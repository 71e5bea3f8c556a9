// The online service's routes: the two named-counter lists and the pending queue's sends, with
// listings the tests read back.
#include <string>
#include <utility>
#include <vector>

#include "apps/game_server/routes.h"
#include "apps/game_server/text_parse.h"

namespace game_server {

namespace np = vmf::net_protocol;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "name:5other-3": each counter is its name, then the joint and the count, or the negative count
// alone. Names run up to the joint or to a minus sign with a digit after it. False when damaged.
bool ParseCounters(const std::string& text, std::vector<std::pair<std::string, int64_t>>* out) {
  const std::string joint = np::kCounterJoint;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = at;
    while (end < text.size() && text.compare(end, joint.size(), joint) != 0 &&
           !(text[end] == '-' && end + 1 < text.size() && IsDigit(text[end + 1])))
      ++end;
    if (end == at || end == text.size()) return false;
    const std::string name = text.substr(at, end - at);
    if (text.compare(end, joint.size(), joint) == 0) end += joint.size();
    const bool negative = end < text.size() && text[end] == '-';
    const size_t first = negative ? end + 1 : end;
    size_t digits = first;
    while (digits < text.size() && IsDigit(text[digits])) ++digits;
    int64_t count = 0;
    if (!ParseInt(text.substr(first, digits - first), &count)) return false;
    out->emplace_back(name, negative ? -count : count);
    at = digits;
  }
  return !out->empty();
}

Reply AddCounters(Services& s, Request& r, int list) {
  const std::string text = r.Field(np::kCounterKey);
  r.logged.emplace_back("list", std::to_string(list));
  r.logged.emplace_back("counters", text);
  std::vector<std::pair<std::string, int64_t>> counters;
  if (!ParseCounters(text, &counters)) return ErrorReply(400, "Malformed counters");
  s.store.Transaction([&](Store& store) {
    for (const auto& [name, count] : counters)
      store.Exec(
          "INSERT INTO counters (name, count) VALUES (?, ?) "
          "ON CONFLICT(name) DO UPDATE SET count = count + excluded.count",
          {std::to_string(list) + "/" + name, count});
  });
  return OkReply("");
}

// One line per counter, "list/name count", by name.
Reply ListCounters(Services& s, Request&) {
  std::string out;
  for (const Row& row : s.store.Query("SELECT name, count FROM counters ORDER BY name"))
    out += std::get<std::string>(row.at(0)) + " " + std::to_string(std::get<int64_t>(row.at(1))) + "\n";
  return OkReply(out);
}

// A queued request as it arrives: its body (empty for a GET) is kept in arrival order.
Reply PendingSend(Services& s, Request& r) {
  r.logged.emplace_back("bytes", std::to_string(r.body.size()));
  s.store.Exec("INSERT INTO pending_sends (body, received) VALUES (?, strftime('%s','now'))",
               {Blob(r.body.begin(), r.body.end())});
  return OkReply("");
}

// One line per send, its body as text, in arrival order.
Reply ListPending(Services& s, Request&) {
  std::string out;
  for (const Row& row : s.store.Query("SELECT body FROM pending_sends ORDER BY id")) {
    const Blob& b = std::get<Blob>(row.at(0));
    out += std::string(b.begin(), b.end()) + "\n";
  }
  return OkReply(out);
}

}  // namespace

void RegisterServiceRoutes(RouteTable& table) {
  table.Add("GET", std::string("/") + np::kCounterPath0, [](Services& s, Request& r) { return AddCounters(s, r, 0); });
  table.Add("GET", std::string("/") + np::kCounterPath1, [](Services& s, Request& r) { return AddCounters(s, r, 1); });
  table.Add("GET", np::kServiceCountersPath, ListCounters);
  table.Add("GET", std::string("/") + np::kPendingPath, PendingSend);
  table.Add("POST", std::string("/") + np::kPendingPath, PendingSend);
  table.Add("GET", np::kServicePendingPath, ListPending);
}

}  // namespace game_server
