// The record endpoint: a body of up to three sections of records in the client's request form.
// "set" writes each record's values (the record made when missing), "update" writes them only into
// a record that exists, "ask" answers one blob per record with the values of its asked names
// (an empty blob for a record that does not exist). Table and field names are looked up in the
// schema and only the schema's own names go into SQL; values are always bound.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "apps/game_server/routes.h"
#include "framework/net/net_protocol.h"

namespace game_server {

namespace np = vmf::net_protocol;

namespace {

// The flags keep a null (length -1) apart from an empty string (length 0), since both leave the
// string empty.
struct Entry {
  std::string name;
  bool nameNull = false;
  std::string value;
  bool valueNull = false;
};

// Records finds rows by user and no; the id is read because it stands first in the sent form, and
// the reply takes its id from the table.
struct Record {
  int32_t id = 0;
  int32_t user = 0;
  int32_t no = 0;
  std::vector<Entry> entries;
};

// Reads the body's big-endian items; every length is checked against what is left.
class Cursor {
 public:
  // Keeps a reference, so the bytes must outlive the cursor.
  explicit Cursor(const std::string& bytes) : b_(bytes) {}
  // Can't wrap below zero, because at_ moves only after a check that enough bytes remain.
  size_t Left() const { return b_.size() - at_; }
  bool Int32(int32_t* out) {
    if (Left() < 4) return false;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(b_[at_++]);
    *out = static_cast<int32_t>(v);
    return true;
  }
  // int32 length (-1 for none), then the bytes.
  bool Block(std::string* out, bool* isNull) {
    int32_t n = 0;
    if (!Int32(&n)) return false;
    *isNull = n == -1;
    out->clear();
    if (n == -1) return true;
    // On this failure the length has already been consumed, so a caller can't retry and has to
    // give up the whole body.
    if (n < 0 || static_cast<size_t>(n) > Left()) return false;
    out->assign(b_, at_, static_cast<size_t>(n));
    at_ += static_cast<size_t>(n);
    return true;
  }

 private:
  const std::string& b_;
  size_t at_ = 0;
};

bool ReadRecord(Cursor& c, Record* r) {
  int32_t n = 0;
  if (!c.Int32(&r->id) || !c.Int32(&r->user) || !c.Int32(&r->no) || !c.Int32(&n)) return false;
  // Two lengths per entry make 8 bytes the least an entry can take, which stops a false count
  // before the loop starts.
  if (n < 0 || static_cast<size_t>(n) > c.Left() / 8) return false;
  for (int32_t i = 0; i < n; ++i) {
    Entry e;
    if (!c.Block(&e.name, &e.nameNull) || !c.Block(&e.value, &e.valueNull)) return false;
    r->entries.push_back(std::move(e));
  }
  return true;
}

// A sign alone is refused. Ten digits at most keep v from overflowing, and the last test bounds
// the magnitude by that of the smallest int32: "-2147483648" passes, "2147483649" does not.
bool IsInteger(const std::string& t) {
  size_t i = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i >= t.size() || t.size() - i > 10) return false;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
  }
  return v <= 2147483648LL;
}

// The client's field modes of the record path: 1 text, 2 binary, 0 plain.
int FieldMode(const std::string& rawName) {
  // The whole trimmed name is tried first, then only its part before the first separator. The text
  // tests come before the binary ones, so a name that fits both is text.
  const size_t b = rawName.find_first_not_of(" \t\r\n");
  const size_t e = rawName.find_last_not_of(" \t\r\n");
  const std::string name = b == std::string::npos ? std::string() : rawName.substr(b, e - b + 1);
  for (const char* n : np::kTextFieldNames)
    if (name == n) return 1;
  std::string first = name.substr(0, name.find(np::kFieldPartSeparator));
  const size_t fb = first.find_first_not_of(" \t");
  const size_t fe = first.find_last_not_of(" \t");
  first = fb == std::string::npos ? std::string() : first.substr(fb, fe - fb + 1);
  // The prefix alone is not enough; an integer in IsInteger's sense must follow it directly.
  auto numbered = [&](char prefix) { return first.size() > 1 && first[0] == prefix && IsInteger(first.substr(1)); };
  for (const char* n : np::kTextFieldParts)
    if (first == n) return 1;
  if (numbered(np::kTextFieldPrefix)) return 1;
  for (const char* n : np::kBinaryFieldParts)
    if (first == n) return 2;
  if (numbered(np::kBinaryFieldPrefix)) return 2;
  return 0;
}

// A text value as the client quotes it: 'it''s', or the null word alone. False when malformed.
bool UnquoteText(const std::string& sent, Value* out) {
  const size_t b = sent.find_first_not_of(" \t\r\n");
  const size_t e = sent.find_last_not_of(" \t\r\n");
  const std::string t = b == std::string::npos ? std::string() : sent.substr(b, e - b + 1);
  // Tested before the quotes, so only the bare word is NULL; the same word inside quotes is stored
  // as text.
  if (t == np::kNullWord) {
    *out = std::monostate{};
    return true;
  }
  const std::string quote = np::kQuoteText;
  // The length test keeps a lone quote from serving as both the opening and the closing one.
  if (t.size() < 2 * quote.size() || t.compare(0, quote.size(), quote) != 0 ||
      t.compare(t.size() - quote.size(), quote.size(), quote) != 0)
    return false;
  const std::string inner = t.substr(quote.size(), t.size() - 2 * quote.size());
  std::string text;
  for (size_t i = 0; i < inner.size(); ++i) {
    if (inner.compare(i, quote.size(), quote) == 0) {
      // A quote inside must be followed by another. At the end of inner the comparison sees an
      // empty rest and fails, so a single trailing quote is malformed too.
      if (inner.compare(i + quote.size(), quote.size(), quote) != 0) return false;
      // Stops one short of the pair's end because the loop adds the last step: in it''s the pair
      // starts at 2, i becomes 3, and the next character read is the s at 4.
      i += 2 * quote.size() - 1;
      text += quote;
    } else {
      text.push_back(inner[i]);
    }
  }
  *out = text;
  return true;
}

std::string Quoted(const std::string& identifier) { return "\"" + identifier + "\""; }

// The record table of the client's table name, as the schema names it; empty when there is none.
std::string FindTable(Store& store, const std::string& clientName, std::vector<std::string>* columns) {
  // An empty client name means the default table; any other name gets the record prefix, so it
  // can't reach a table outside that prefix.
  std::string wanted = np::kRecordDefaultTable;
  if (!clientName.empty()) {
    if (clientName.size() > 32) return "";
    for (char c : clientName)
      if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return "";
    wanted = np::kRecordTablePrefix + clientName;
  }
  // Asking the schema first means the name later put into SQL is one that exists there.
  const auto rows = store.Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?", {wanted});
  if (rows.empty()) return "";
  *columns = store.Columns(wanted);
  // Without these three columns the statements in Records could not address a row, so such a table
  // counts as missing. The columns may be filled by then; the caller goes by the returned name.
  for (const char* key : {"record_id", "user_number", "record_no"})
    if (std::find(columns->begin(), columns->end(), key) == columns->end()) return "";
  return std::get<std::string>(rows[0][0]);
}

// The schema's name of a field column equal to the client's name; empty for the keys and unknowns.
std::string FindColumn(const std::vector<std::string>& columns, const std::string& name) {
  // Refusing the keys keeps a written field from moving a row to another user or number.
  if (name == "record_id" || name == "user_number" || name == "record_no") return "";
  for (const std::string& c : columns)
    if (c == name) return c;
  return "";
}

// The counterpart of Cursor::Block for values that are not null; for a null the caller appends -1
// alone.
void AppendBlock(std::string& out, const std::string& bytes) {
  AppendInt32(out, static_cast<int32_t>(bytes.size()));
  out += bytes;
}

// A stored value as reply bytes; false for NULL.
bool ValueBytes(const Value& v, std::string* out) {
  // Leaves the output untouched on NULL. A double is written with six decimals, so 1.5 is sent as
  // "1.500000".
  if (std::holds_alternative<std::monostate>(v)) return false;
  if (std::holds_alternative<int64_t>(v)) {
    *out = std::to_string(std::get<int64_t>(v));
  } else if (std::holds_alternative<double>(v)) {
    *out = std::to_string(std::get<double>(v));
  } else if (std::holds_alternative<std::string>(v)) {
    *out = std::get<std::string>(v);
  } else {
    const Blob& b = std::get<Blob>(v);
    out->assign(b.begin(), b.end());
  }
  return true;
}

// The values are also positions in np::kSectionNames, since Records casts the matching index to
// this type; the two orders must stay the same.
enum Section { kSet, kUpdate, kAsk };

// Works in three steps: the whole body is parsed and checked, the writes run in one transaction,
// and the asks are answered last. An ask therefore sees the values written by the same request,
// even when its section comes first.
Reply Records(Services& s, Request& r) {
  const std::string tableName = r.Field(np::kTableKey);
  const std::string sectionText = r.Field(np::kSectionKey);
  r.logged.emplace_back("table", tableName);
  r.logged.emplace_back("sections", sectionText);
  std::vector<std::string> columns;
  const std::string table = FindTable(s.store, tableName, &columns);
  if (table.empty()) return ErrorReply(404, "No such record table|" + tableName);

  // The sections the address names, in order, each once.
  std::vector<Section> order;
  size_t at = 0;
  // The <= lets an empty list, or the end after a trailing separator, go round once more as an
  // empty name instead of being passed over.
  while (at <= sectionText.size()) {
    size_t end = sectionText.find(np::kSectionSeparator, at);
    // Needed for the step below: end + 1 on npos would wrap to 0 and start the list again.
    if (end == std::string::npos) end = sectionText.size();
    const std::string name = sectionText.substr(at, end - at);
    int k = -1;
    for (int i = 0; i < 3; ++i)
      if (name == np::kSectionNames[i]) k = i;
    if (k < 0 || std::find(order.begin(), order.end(), static_cast<Section>(k)) != order.end())
      return ErrorReply(400, "Bad section list|" + sectionText);
    order.push_back(static_cast<Section>(k));
    at = end + 1;
  }
  if (order.empty()) return ErrorReply(400, "Bad section list|" + sectionText);

  Cursor cursor(r.body);
  std::vector<std::pair<Section, std::vector<Record>>> sections;
  // The body holds no section marks, so the order given in the address decides which records
  // belong to which section.
  for (Section k : order) {
    int32_t count = 0;
    // A record's four leading integers take 16 bytes, so 40 bytes left allow at most 2 records. A
    // named section must hold at least one.
    if (!cursor.Int32(&count) || count < 1 || static_cast<size_t>(count) > cursor.Left() / 16)
      return ErrorReply(400, "Malformed record body");
    std::vector<Record> records(static_cast<size_t>(count));
    for (Record& rec : records)
      if (!ReadRecord(cursor, &rec)) return ErrorReply(400, "Malformed record body");
    sections.emplace_back(k, std::move(records));
  }
  if (cursor.Left() != 0) return ErrorReply(400, "Malformed record body");

  // Every written value is checked before anything is written.
  struct Write {
    int32_t user, no;
    std::string column;
    Value value;
    bool create;
  };
  std::vector<Write> writes;
  for (const auto& [k, records] : sections) {
    if (k == kAsk) continue;
    for (const Record& rec : records)
      for (const Entry& e : rec.entries) {
        // A null name is treated like an unknown one and refuses the whole request; in an ask
        // section the same name is merely skipped.
        const std::string column = e.nameNull ? std::string() : FindColumn(columns, e.name);
        if (column.empty()) return ErrorReply(400, "Unknown field|" + e.name);
        Value v;
        const int mode = FieldMode(e.name);
        if (e.valueNull) {
          v = std::monostate{};
        } else if (mode == 1) {
          if (!UnquoteText(e.value, &v)) return ErrorReply(400, "Malformed text value|" + e.name);
        } else if (mode == 2) {
          v = Blob(e.value.begin(), e.value.end());
        } else {
          // Bound as the text it came in, even when it is all digits.
          v = e.value;
        }
        writes.push_back({rec.user, rec.no, column, v, k == kSet});
      }
  }
  s.store.Transaction([&](Store& store) {
    // Writes run in the order sent, so if a record names a field twice, the later value stays.
    for (const Write& w : writes) {
      // Runs for each field of a set record: the first insert makes the row, the following ones
      // meet the conflict and do nothing. An update skips it, and its statement below then matches
      // no row if the record is missing.
      if (w.create)
        store.Exec("INSERT INTO " + Quoted(table) +
                       " (user_number, record_no) VALUES (?, ?) ON CONFLICT (user_number, record_no) DO NOTHING",
                   {int64_t{w.user}, int64_t{w.no}});
      store.Exec("UPDATE " + Quoted(table) + " SET " + Quoted(w.column) + " = ? WHERE user_number = ? AND record_no = ?",
                 {w.value, int64_t{w.user}, int64_t{w.no}});
    }
  });

  std::vector<std::string> blobs;
  int answered = 0;
  for (const auto& [k, records] : sections) {
    if (k != kAsk) continue;
    for (const Record& rec : records) {
      std::vector<std::pair<std::string, std::string>> asked;  // client's name, column
      for (const Entry& e : rec.entries) {
        const std::string column = e.nameNull ? std::string() : FindColumn(columns, e.name);
        if (column.empty()) continue;
        // A name asked twice is answered once, at the place of its first mention.
        if (std::none_of(asked.begin(), asked.end(), [&](const auto& a) { return a.first == e.name; }))
          asked.emplace_back(e.name, column);
      }
      // Selecting record_id first keeps the statement valid when no asked name is known, and a
      // returned row shows that the record exists.
      std::string select = "SELECT record_id";
      for (const auto& a : asked) select += ", " + Quoted(a.second);
      const auto rows = s.store.Query(select + " FROM " + Quoted(table) + " WHERE user_number = ? AND record_no = ?",
                                      {int64_t{rec.user}, int64_t{rec.no}});
      if (rows.empty()) {
        // The empty blob holds the record's place, so later blobs still line up with the records
        // asked.
        blobs.emplace_back();
        continue;
      }
      std::string blob;
      AppendInt32(blob, static_cast<int32_t>(std::get<int64_t>(rows[0][0])));
      AppendInt32(blob, rec.user);
      AppendInt32(blob, rec.no);
      // The count covers known names only, so it may be lower than the number asked; each value is
      // sent with its name.
      AppendInt32(blob, static_cast<int32_t>(asked.size()));
      for (size_t i = 0; i < asked.size(); ++i) {
        AppendBlock(blob, asked[i].first);
        std::string bytes;
        // Column 0 is record_id, so the value of asked[i] stands at i + 1.
        if (ValueBytes(rows[0][i + 1], &bytes)) {
          AppendBlock(blob, bytes);
        } else {
          AppendInt32(blob, -1);
        }
        ++answered;
      }
      blobs.push_back(std::move(blob));
    }
  }
  // Counts the field values sent for writing, including updates that found no record; the answered
  // count likewise includes NULL values.
  r.logged.emplace_back("written", std::to_string(writes.size()));
  r.logged.emplace_back("answered", std::to_string(answered));
  return OkBlobs(blobs);
}

}  // namespace

void RegisterRecordRoutes(RouteTable& table) {
  table.Add("POST", std::string("/") + np::kRecordPath, Records);
}

}  // namespace game_server
