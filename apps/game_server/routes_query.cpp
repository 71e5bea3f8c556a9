// Table queries and item lines. A query names a table, columns, conditions and an order, each
// checked against a whitelist and the schema: only those names reach SQL, every value is bound.
// The long form answers one blob per row (user, record, then each column as a length and its
// bytes, -1 for none): with an order, the rows of ranks low to high, or in mode 2 the rows whose
// order field lies between low and high; the short form two blobs of rows with their rank: the
// top rows and the asking user's own. Item lines are kept line by line.
#include <algorithm>
#include <string>
#include <vector>

#include "apps/game_server/routes.h"
#include "apps/game_server/text_parse.h"
#include "game/online/ranking_protocol.h"

namespace game_server {

namespace np = vmf::net_protocol;
namespace rp = game::ranking_protocol;

namespace {

// The tables a query may read, by the client's name and the schema's, and the name a missing
// source stands for: the ranking table and the town ranking's record tables of version 216.
const std::vector<std::pair<std::string, std::string>> kQueryTables = {
    {"ranking", "ranking"},
    {std::string(rp::kTablePrefix) + "216" + rp::kTownSuffix,
     std::string(np::kRecordTablePrefix) + rp::kTablePrefix + "216" + rp::kTownSuffix},
    {std::string(rp::kTablePrefix) + "216" + rp::kTopSuffix,
     std::string(np::kRecordTablePrefix) + rp::kTablePrefix + "216" + rp::kTopSuffix},
};
const char* const kDefaultTable = "ranking";
// The long form's mode whose low and high bound the order field's value; other modes rank.
constexpr int64_t kValueRangeMode = 2;

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    const size_t end = text.find(sep, at);
    out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) return out;
    at = end + 1;
  }
}

bool ParseSigned(const std::string& text, int64_t* out) {
  const bool negative = !text.empty() && text[0] == '-';
  int64_t v = 0;
  if (!ParseInt(negative ? text.substr(1) : text, &v)) return false;
  *out = negative ? -v : v;
  return true;
}

struct Table {
  std::string name;
  std::vector<std::string> columns;  // the readable ones: every column but the row id
  bool Has(const std::string& c) const { return std::find(columns.begin(), columns.end(), c) != columns.end(); }
};

bool FindTable(Store& store, const std::string& wanted, Table* t) {
  const std::string name = wanted.empty() ? kDefaultTable : wanted;
  const auto known =
      std::find_if(kQueryTables.begin(), kQueryTables.end(), [&](const auto& entry) { return entry.first == name; });
  if (known == kQueryTables.end()) return false;
  t->name = known->second;
  for (const std::string& c : store.Columns(t->name))
    if (c != "record_id") t->columns.push_back(c);
  return true;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// "name<marker>value" items: the name a column, the value a quoted text ('' for ') or a number.
bool ParseConditions(const Table& t, const std::string& text, std::string* where, std::vector<Value>* values,
                     std::string* error) {
  *where = "1";
  if (text.empty()) return true;
  for (const std::string& item : Split(text, np::kListSeparator[0])) {
    size_t at = std::string::npos;
    std::string mark;
    for (const char* m : np::kConditionMarkers) {
      const size_t p = item.find(m);
      if (p != std::string::npos && p > 0) {
        at = p;
        mark = m;
        break;
      }
    }
    if (at == std::string::npos) {
      *error = "A condition has no operator|" + item;
      return false;
    }
    const std::string name = item.substr(0, at);
    const std::string raw = item.substr(at + mark.size());
    if (!t.Has(name)) {
      *error = "A condition names no column of the table|" + name;
      return false;
    }
    int64_t n = 0;
    if (raw.size() >= 2 && raw.front() == '\'' && raw.back() == '\'') {
      std::string v;
      const std::string inner = raw.substr(1, raw.size() - 2);
      for (size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == '\'') {
          if (i + 1 >= inner.size() || inner[i + 1] != '\'') {
            *error = "A condition's text is not quoted right|" + raw;
            return false;
          }
          ++i;
        }
        v.push_back(inner[i]);
      }
      values->push_back(v);
    } else if (ParseSigned(raw, &n)) {
      values->push_back(n);
    } else {
      *error = "A condition's value is neither a quoted text nor a number|" + raw;
      return false;
    }
    *where += " AND " + Quoted(name) + " " + mark + " ?";
  }
  return true;
}

bool ParseColumns(const Table& t, const std::string& text, std::vector<std::string>* out, std::string* error) {
  for (const std::string& c : Split(text, np::kListSeparator[0])) {
    if (!t.Has(c)) {
      *error = "No such column|" + c;
      return false;
    }
    out->push_back(c);
  }
  return true;
}

std::string ValueBytes(const Value& v, bool* isNull) {
  *isNull = std::holds_alternative<std::monostate>(v);
  if (std::holds_alternative<int64_t>(v)) return std::to_string(std::get<int64_t>(v));
  if (std::holds_alternative<std::string>(v)) return std::get<std::string>(v);
  if (std::holds_alternative<Blob>(v)) return std::string(std::get<Blob>(v).begin(), std::get<Blob>(v).end());
  return "";
}

// The columns of a row after its leading numbers.
void AppendColumns(std::string& blob, const Row& row, size_t from) {
  for (size_t i = from; i < row.size(); ++i) {
    bool isNull = false;
    const std::string bytes = ValueBytes(row[i], &isNull);
    AppendInt32(blob, isNull ? -1 : static_cast<int32_t>(bytes.size()));
    blob += bytes;
  }
}

std::string SelectList(const std::vector<std::string>& columns) {
  std::string out;
  for (const auto& c : columns) out += ", " + Quoted(c);
  return out;
}

Reply QueryLong(Services& s, Request& r) {
  Table t;
  const std::string source = r.Field(np::kQuerySourceParam);
  if (!FindTable(s.store, source, &t)) return ErrorReply(404, "No such table|" + source);
  std::vector<std::string> columns;
  std::string where, error;
  std::vector<Value> values;
  if (!ParseColumns(t, r.Field(np::kQueryColumnsParam), &columns, &error) ||
      !ParseConditions(t, r.Field(np::kQueryConditionsParam), &where, &values, &error))
    return ErrorReply(400, error);
  for (const char* name : {np::kQuerySourceParam, np::kQueryOrderParam, np::kQueryLowParam, np::kQueryHighParam,
                           np::kQueryTailParam, np::kQueryModeParam})
    r.logged.emplace_back(name, r.Field(name));
  int64_t mode = 0;
  if (!ParseSigned(r.Field(np::kQueryModeParam), &mode)) return ErrorReply(400, "Bad mode");
  const std::string tail = r.Field(np::kQueryTailParam);
  if (!tail.empty() && tail != "asc" && tail != "desc") return ErrorReply(400, "Bad ordering|" + tail);
  std::string sql = "SELECT user_number, record_no" + SelectList(columns) + " FROM " + Quoted(t.name) + " WHERE " +
                    where;
  if (r.Has(np::kQueryOrderParam)) {
    const std::vector<std::string> order = Split(r.Field(np::kQueryOrderParam), np::kListSeparator[0]);
    int64_t center = 0, low = 0, high = 0;
    if (!t.Has(order[0]) || order.size() > 2 || (order.size() == 2 && !ParseSigned(order[1], &center)))
      return ErrorReply(400, "Bad order|" + r.Field(np::kQueryOrderParam));
    if (!ParseSigned(r.Field(np::kQueryLowParam), &low) || !ParseSigned(r.Field(np::kQueryHighParam), &high))
      return ErrorReply(400, "Bad range");
    const std::string by = " ORDER BY " + Quoted(order[0]) + (tail == "asc" ? " ASC" : " DESC") + ", user_number";
    if (mode == kValueRangeMode) {
      // The rows whose order field lies in low .. high; the bounds may be below 1.
      sql += " AND " + Quoted(order[0]) + " BETWEEN ? AND ?" + by;
      values.push_back(low);
      values.push_back(high);
    } else {
      if (low < 1 || high < low) return ErrorReply(400, "Bad rank range");
      // Ranks low to high (from 1) in the order's direction.
      sql += by + " LIMIT ? OFFSET ?";
      values.push_back(high - low + 1);
      values.push_back(low - 1);
    }
  } else {
    sql += " ORDER BY record_id";
  }
  std::vector<std::string> blobs;
  for (const Row& row : s.store.Query(sql, values)) {
    std::string blob;
    AppendInt32(blob, static_cast<int32_t>(std::get<int64_t>(row[0])));
    AppendInt32(blob, static_cast<int32_t>(std::get<int64_t>(row[1])));
    AppendColumns(blob, row, 2);
    blobs.push_back(std::move(blob));
  }
  r.logged.emplace_back("records", std::to_string(blobs.size()));
  return OkBlobs(blobs);
}

Reply QueryShort(Services& s, Request& r) {
  Table t;
  const std::string selector = r.Field(np::kQuerySelectorParam);
  if (!FindTable(s.store, selector, &t)) return ErrorReply(404, "No such table|" + selector);
  std::vector<std::string> columns;
  std::string where, error;
  std::vector<Value> values;
  if (!ParseColumns(t, r.Field(np::kQueryColumnsParam), &columns, &error) ||
      !ParseConditions(t, r.Field(np::kQueryConditionsParam), &where, &values, &error))
    return ErrorReply(400, error);
  const std::string option = r.Field(np::kQueryOptionParam);
  const std::string key = option.empty() || option == np::kFalseText ? "score" : option;
  if (!t.Has(key)) return ErrorReply(400, "Bad key field|" + key);
  int64_t user = 0, count = 0;
  if (!ParseInt(r.Field(np::kUserParam), &user)) return ErrorReply(400, "Bad user");
  if (!ParseInt(r.Field(np::kQueryExtraParam), &count) || count < 1 || count > 100) return ErrorReply(400, "Bad count");
  r.logged.emplace_back("sel", selector);
  r.logged.emplace_back("user", r.Field(np::kUserParam));
  r.logged.emplace_back("count", r.Field(np::kQueryExtraParam));
  // The rank: one more than the rows of the same conditions with a greater key.
  const std::string k = Quoted(key);
  const std::string ranked = "SELECT user_number, record_no, (SELECT COUNT(*) FROM " + Quoted(t.name) +
                             " o WHERE o." + k + " > m." + k + " AND " + where + ") + 1" + SelectList(columns) +
                             " FROM " + Quoted(t.name) + " m WHERE " + where;
  std::vector<Value> twice = values;
  twice.insert(twice.end(), values.begin(), values.end());
  auto blobOf = [&](const std::vector<Row>& rows) {
    std::string blob;
    AppendInt32(blob, static_cast<int32_t>(rows.size()));
    for (const Row& row : rows) {
      for (int i = 0; i < 3; ++i) AppendInt32(blob, static_cast<int32_t>(std::get<int64_t>(row[i])));
      AppendColumns(blob, row, 3);
    }
    return blob;
  };
  std::vector<Value> own = twice;
  own.push_back(user);
  std::vector<Value> top = twice;
  top.push_back(count);
  return OkBlobs({blobOf(s.store.Query(ranked + " ORDER BY m." + k + " DESC, m.user_number LIMIT ?", top)),
                  blobOf(s.store.Query(ranked + " AND m.user_number = ? ORDER BY m.record_no", own))});
}

Reply Query(Services& s, Request& r) {
  const std::string act = r.Field(np::kActionParam);
  r.logged.emplace_back("act", act);
  r.logged.emplace_back("cols", r.Field(np::kQueryColumnsParam));
  r.logged.emplace_back("cond", r.Field(np::kQueryConditionsParam));
  if (act == np::kActQueryLong) return QueryLong(s, r);
  if (act == np::kActQueryShort) return QueryShort(s, r);
  return ErrorReply(400, "Unknown action|" + act);
}

// Item lines, one per line of the body: a kind (1, 2, 3 or 5) and the kind's field count.
Reply Items(Services& s, Request& r) {
  const std::vector<std::string> lines = Split(r.body, np::kLineSeparator[0]);
  const bool queued = r.Field(np::kQueuedParam) == np::kTrueText;
  std::string lastP;
  int kind = 0;
  for (const std::string& line : lines) {
    const std::vector<std::string> f = Split(line, np::kListSeparator[0]);
    kind = f[0].size() == 1 ? f[0][0] - '0' : 0;
    const size_t want = kind == 2 || kind == 5 ? 9 : 8;
    if ((kind < 1 || kind > 3) && kind != 5) return ErrorReply(400, "Bad item kind|" + f[0]);
    if (f.size() != want) return ErrorReply(400, "Bad item line|" + line);
    if (kind == 5) lastP = f[1];
  }
  s.store.Transaction([&](Store& store) {
    for (const std::string& line : lines)
      store.Exec("INSERT INTO item_lines (kind, line, queued) VALUES (?, ?, ?)",
                 {static_cast<int64_t>(line[0] - '0'), line, static_cast<int64_t>(queued ? 1 : 0)});
  });
  r.logged.emplace_back("lines", std::to_string(lines.size()));
  r.logged.emplace_back("queued", queued ? "1" : "0");
  if (kind == 5) return OkReply("line of " + lastP);
  return OkReply("stored " + std::to_string(lines.size()));
}

Reply ListItems(Services& s, Request&) {
  std::string out;
  for (const Row& row : s.store.Query("SELECT queued, line FROM item_lines ORDER BY id"))
    out += std::to_string(std::get<int64_t>(row[0])) + " " + std::get<std::string>(row[1]) + "\n";
  return OkReply(out);
}

}  // namespace

void RegisterQueryRoutes(RouteTable& table) {
  table.Add("GET", std::string("/") + np::kQueryPath, Query);
  table.Add("POST", std::string("/") + np::kItemPath, Items);
  table.Add("GET", "/items/list", ListItems);
}

}  // namespace game_server
