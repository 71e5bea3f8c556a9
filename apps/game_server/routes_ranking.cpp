// The ranking of towns: the ranged query of a record table (the records whose key field lies
// between two bounds, one blob a record) and the short query of the top lists (the first rows by
// the key field with their ranks, and the asker's own rows). Table and field names are checked
// against the schema before they go into SQL; every value is bound. A control route gives the
// seeded towns their pictures from the fixture folder.
#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "apps/game_server/routes.h"
#include "game/online/ranking_protocol.h"

namespace game_server {

namespace {

namespace rp = game::ranking_protocol;
namespace np = vmf::net_protocol;

bool SignedInt(const std::string& text, int64_t* out) {
  if (text.empty() || text.size() > 12) return false;
  size_t at = text[0] == '-' ? 1 : 0;
  if (at == text.size()) return false;
  int64_t v = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    v = v * 10 + (text[at] - '0');
  }
  *out = text[0] == '-' ? -v : v;
  return true;
}

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    const size_t a = part.find_first_not_of(' '), b = part.find_last_not_of(' ');
    out.push_back(a == std::string::npos ? std::string() : part.substr(a, b - a + 1));
  }
  return out;
}

std::string Quoted(const std::string& identifier) { return "\"" + identifier + "\""; }

// The schema's record table of a client table name, with its columns; empty when there is none.
std::string Table(Store& store, const std::string& client, std::vector<std::string>* columns) {
  if (client.empty() || client.size() > 32) return "";
  for (char c : client)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return "";
  const std::string name = np::kRecordTablePrefix + client;
  *columns = store.Columns(name);
  return columns->empty() ? "" : name;
}

// The client's field names as the schema's own, or false when one is unknown or a key.
bool Fields(const std::vector<std::string>& columns, const std::string& list, std::vector<std::string>* out) {
  for (const std::string& f : SplitList(list)) {
    if (f == "record_id" || f == "user_number" || f == "record_no") return false;
    const auto it = std::find(columns.begin(), columns.end(), f);
    if (it == columns.end()) return false;
    out->push_back(*it);
  }
  return !out->empty();
}

void PutInt(std::string& out, int64_t v) { AppendInt32(out, static_cast<int32_t>(v)); }

void PutValue(std::string& out, const Value& v) {
  std::string bytes;
  if (std::holds_alternative<std::monostate>(v)) {
    AppendInt32(out, -1);
    return;
  }
  if (std::holds_alternative<int64_t>(v)) bytes = std::to_string(std::get<int64_t>(v));
  if (std::holds_alternative<double>(v)) bytes = std::to_string(std::get<double>(v));
  if (std::holds_alternative<std::string>(v)) bytes = std::get<std::string>(v);
  if (std::holds_alternative<Blob>(v)) bytes.assign(std::get<Blob>(v).begin(), std::get<Blob>(v).end());
  AppendInt32(out, static_cast<int32_t>(bytes.size()));
  out += bytes;
}

std::string Select(const std::vector<std::string>& fields) {
  std::string s;
  for (const std::string& f : fields) s += ", " + Quoted(f);
  return s;
}

void SeedPictures(Store& store);

Reply Ranged(Services& s, Request& r) {
  // The seeded towns get their pictures with the first query.
  static std::once_flag seeded;
  std::call_once(seeded, [&] { SeedPictures(s.store); });
  std::vector<std::string> columns, fields;
  const std::string table = Table(s.store, r.Field(rp::kSourceKey), &columns);
  if (table.empty()) return ErrorReply(404, "No such record table");
  if (!Fields(columns, r.Field(rp::kColumnsKey), &fields)) return ErrorReply(400, "Unknown field");
  const std::vector<std::string> order = SplitList(r.Field(rp::kOrderKey));
  std::vector<std::string> key;
  int64_t low = 0, high = 0;
  if (order.empty() || !Fields(columns, order[0], &key) || !SignedInt(r.Field(rp::kLowKey), &low) ||
      !SignedInt(r.Field(rp::kHighKey), &high))
    return ErrorReply(400, "Malformed range");
  r.logged.emplace_back("table", r.Field(rp::kSourceKey));
  r.logged.emplace_back("range", std::to_string(low) + ".." + std::to_string(high));
  const auto rows = s.store.Query("SELECT user_number, record_no" + Select(fields) + " FROM " + Quoted(table) +
                                      " WHERE " + Quoted(key[0]) + " BETWEEN ? AND ? ORDER BY record_id",
                                  {low, high});
  std::vector<std::string> blobs;
  for (const Row& row : rows) {
    std::string b;
    PutInt(b, std::get<int64_t>(row[0]));
    PutInt(b, std::get<int64_t>(row[1]));
    for (size_t c = 2; c < row.size(); ++c) PutValue(b, row[c]);
    blobs.push_back(b);
  }
  r.logged.emplace_back("records", std::to_string(blobs.size()));
  return OkBlobs(blobs);
}

Reply Short(Services& s, Request& r) {
  std::vector<std::string> columns, fields, key;
  const std::string table = Table(s.store, r.Field(rp::kSelectorKey), &columns);
  if (table.empty()) return ErrorReply(404, "No such record table");
  int64_t count = 0, user = -1;
  if (!Fields(columns, r.Field(rp::kColumnsKey), &fields) || !Fields(columns, r.Field(rp::kOptionKey), &key) ||
      !SignedInt(r.Field(rp::kExtraKey), &count) || count < 0 || count > 100)
    return ErrorReply(400, "Malformed top list query");
  SignedInt(r.Field(rp::kUserKey), &user);
  const std::string k = Quoted(key[0]);
  const std::string ranked = "SELECT user_number, record_no, (SELECT COUNT(*) FROM " + Quoted(table) + " o WHERE o." +
                             k + " > t." + k + ") + 1" + Select(fields) + " FROM " + Quoted(table) + " t ";
  const auto top = s.store.Query(ranked + "ORDER BY " + k + " DESC, record_id LIMIT ?", {count});
  const auto own = s.store.Query(ranked + "WHERE user_number = ? ORDER BY " + k + " DESC LIMIT 1", {user});
  std::vector<std::string> blobs;
  for (const auto* list : {&top, &own}) {
    std::string b;
    PutInt(b, static_cast<int64_t>(list->size()));
    for (const Row& row : *list) {
      for (size_t c = 0; c < 3; ++c) PutInt(b, std::get<int64_t>(row[c]));
      for (size_t c = 3; c < row.size(); ++c) PutValue(b, row[c]);
    }
    blobs.push_back(b);
  }
  r.logged.emplace_back("top", std::to_string(top.size()));
  r.logged.emplace_back("own", std::to_string(own.size()));
  return OkBlobs(blobs);
}

Reply Query(Services& s, Request& r) {
  const std::string action = r.Field(rp::kActionKey);
  if (action == rp::kRangedAction) return Ranged(s, r);
  if (action == rp::kShortAction) return Short(s, r);
  return ErrorReply(400, "Unknown ranking action");
}

// The pictures of the seeded towns: town_N.png of the fixture folder for record number 1 of user
// 900 + N, stored as the client stores a binary field (a flag byte 0, then the bytes).
int SeedPicturesCounted(Store& store) {
  int pictures = 0;
  for (int n = 1; n <= 9; ++n) {
    std::ifstream in(std::string(VMF_RANKING_PICTURES) + "/town_" + std::to_string(n) + ".png", std::ios::binary);
    if (!in) continue;
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string png = bytes.str();
    Blob stored(1, 0);
    stored.insert(stored.end(), png.begin(), png.end());
    store.Exec("UPDATE " + Quoted(std::string(np::kRecordTablePrefix) + rp::kTablePrefix + "216" + rp::kTownSuffix) +
                   " SET b1 = ? WHERE user_number = ? AND record_no = 1",
               {stored, static_cast<int64_t>(900 + n)});
    ++pictures;
  }
  return pictures;
}

void SeedPictures(Store& store) { SeedPicturesCounted(store); }

Reply Seed(Services& s, Request& r) {
  r.logged.emplace_back("pictures", std::to_string(SeedPicturesCounted(s.store)));
  return OkReply("");
}

}  // namespace

void RegisterRankingRoutes(RouteTable& table) {
  table.Add("GET", std::string("/") + rp::kQueryPath, Query);
  table.Add("POST", std::string("/") + rp::kQueryPath, Query);
  table.Add("POST", rp::kControlSeedPath, Seed);
}

}  // namespace game_server
