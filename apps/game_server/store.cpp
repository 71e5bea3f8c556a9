#include "apps/game_server/store.h"

#include <stdexcept>

namespace game_server {

namespace {

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

struct Statement {
  sqlite3_stmt* s = nullptr;
  ~Statement() { sqlite3_finalize(s); }
};

}  // namespace

const std::vector<const char*>& Store::SchemaSteps() {
  static const std::vector<const char*> steps = {
      // 1: usage records (one row per record, its address without the pool's time stamp), the
      // request log's counters, named counters, pending-queue sends and static items.
      "CREATE TABLE usage_records (id INTEGER PRIMARY KEY, record TEXT NOT NULL UNIQUE, kind TEXT, "
      "text TEXT, app TEXT, received INTEGER NOT NULL);"
      "CREATE TABLE counters (name TEXT PRIMARY KEY, count INTEGER NOT NULL);"
      "CREATE TABLE pending_sends (id INTEGER PRIMARY KEY, body BLOB NOT NULL, received INTEGER NOT NULL);"
      "CREATE TABLE static_items (name TEXT PRIMARY KEY, content BLOB NOT NULL);"
      "CREATE TABLE echo_writes (id INTEGER PRIMARY KEY, client TEXT NOT NULL, seq INTEGER NOT NULL, "
      "UNIQUE(client, seq));"
      "INSERT INTO static_items (name, content) VALUES ('hello', 'Hello from the game server');"
      // The data version the game's start asks for: its second line is the number.
      "INSERT INTO static_items (name, content) VALUES ('data/version', 'data' || char(10) || '216');",
      // 2: the record endpoint's tables.
      kRecordTablesStep,
      // 3: the account-link server: one token per install, and the link codes with the install
      // that took each.
      "CREATE TABLE link_tokens (install_id TEXT PRIMARY KEY, token TEXT NOT NULL UNIQUE);"
      "CREATE TABLE link_codes (code TEXT PRIMARY KEY, version TEXT NOT NULL, platform TEXT NOT NULL, "
      "install_id TEXT);",
      // 4: the save-data transfer's items (one row per data version, label, index and upload stamp)
      // and the package chosen to be served instead of the last upload.
      "CREATE TABLE transfer_items (version TEXT NOT NULL, label TEXT NOT NULL, idx INTEGER NOT NULL, "
      "stamp TEXT NOT NULL, bytes BLOB NOT NULL, PRIMARY KEY (version, label, idx, stamp));"
      "CREATE TABLE transfer_serve (id INTEGER PRIMARY KEY CHECK (id = 1), bytes BLOB NOT NULL);",
      // 5: uploaded language pack texts, one per name and hash.
      "CREATE TABLE language_packs (name TEXT NOT NULL, hash INTEGER NOT NULL, version INTEGER NOT NULL, "
      "text TEXT NOT NULL, received INTEGER NOT NULL, PRIMARY KEY (name, hash));",
  };
  return steps;
}

Store::Store(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    const std::string text = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot open " + path + ": " + text);
  }
  sqlite3_busy_timeout(db_, 5000);
  Query("PRAGMA journal_mode=WAL");
  Exec("PRAGMA synchronous=NORMAL");
  const int64_t version = std::get<int64_t>(Query("PRAGMA user_version").at(0).at(0));
  const auto& steps = SchemaSteps();
  for (size_t i = static_cast<size_t>(version); i < steps.size(); ++i) {
    Transaction([&](Store&) {
      char* error = nullptr;
      if (sqlite3_exec(db_, steps[i], nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error("schema step " + std::to_string(i + 1) + ": " + text);
      }
      Exec("PRAGMA user_version=" + std::to_string(i + 1));
    });
  }
}

Store::~Store() { sqlite3_close(db_); }

std::vector<Row> Store::Run(const std::string& sql, const std::vector<Value>& values, int64_t* changes) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  Statement st;
  if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st.s, nullptr) != SQLITE_OK)
    Fail(db_, "prepare");
  for (size_t i = 0; i < values.size(); ++i) {
    const int at = static_cast<int>(i + 1);
    int rc = SQLITE_OK;
    if (std::holds_alternative<int64_t>(values[i]))
      rc = sqlite3_bind_int64(st.s, at, std::get<int64_t>(values[i]));
    else if (std::holds_alternative<double>(values[i]))
      rc = sqlite3_bind_double(st.s, at, std::get<double>(values[i]));
    else if (std::holds_alternative<std::string>(values[i])) {
      const auto& t = std::get<std::string>(values[i]);
      rc = sqlite3_bind_text(st.s, at, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    } else if (std::holds_alternative<Blob>(values[i])) {
      const auto& b = std::get<Blob>(values[i]);
      rc = sqlite3_bind_blob(st.s, at, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    } else
      rc = sqlite3_bind_null(st.s, at);
    if (rc != SQLITE_OK) Fail(db_, "bind");
  }
  std::vector<Row> rows;
  for (;;) {
    const int rc = sqlite3_step(st.s);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) Fail(db_, "step");
    Row row;
    for (int c = 0; c < sqlite3_column_count(st.s); ++c) {
      switch (sqlite3_column_type(st.s, c)) {
        case SQLITE_INTEGER: row.emplace_back(static_cast<int64_t>(sqlite3_column_int64(st.s, c))); break;
        case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(st.s, c)); break;
        case SQLITE_NULL: row.emplace_back(std::monostate{}); break;
        case SQLITE_BLOB: {
          const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st.s, c));
          row.emplace_back(Blob(p, p + sqlite3_column_bytes(st.s, c)));
          break;
        }
        default: {
          const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st.s, c));
          row.emplace_back(std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st.s, c))));
        }
      }
    }
    rows.push_back(std::move(row));
  }
  if (changes) *changes = sqlite3_changes64(db_);
  return rows;
}

std::vector<Row> Store::Query(const std::string& sql, const std::vector<Value>& values) {
  return Run(sql, values, nullptr);
}

int64_t Store::Exec(const std::string& sql, const std::vector<Value>& values) {
  int64_t changes = 0;
  Run(sql, values, &changes);
  return changes;
}

void Store::Transaction(const std::function<void(Store&)>& body) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  Exec("BEGIN IMMEDIATE");
  try {
    body(*this);
  } catch (...) {
    Exec("ROLLBACK");
    throw;
  }
  Exec("COMMIT");
}

std::vector<std::string> Store::Columns(const std::string& table) {
  std::vector<std::string> names;
  // The table name is bound: pragma_table_info takes it as a value.
  for (const Row& r : Query("SELECT name FROM pragma_table_info(?)", {table}))
    names.push_back(std::get<std::string>(r.at(0)));
  return names;
}

}  // namespace game_server
