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
      // 5: the friend-town entries: one row per registered caller (its code is what others type)
      // and one per link between two callers, pending until the asked one answers.
      "CREATE TABLE entry_users (uid TEXT PRIMARY KEY, code TEXT NOT NULL UNIQUE, name TEXT NOT NULL, "
      "minutes INTEGER NOT NULL DEFAULT 0);"
      "CREATE TABLE entry_links (from_uid TEXT NOT NULL, to_uid TEXT NOT NULL, accepted INTEGER NOT NULL, "
      "PRIMARY KEY (from_uid, to_uid));",
      // 6: the login's users, one per install: the random login id the install keeps, the logins
      // so far, and the flag and login codes the login reply carries.
      "CREATE TABLE login_users (user INTEGER PRIMARY KEY, login_id TEXT NOT NULL UNIQUE, "
      "logins INTEGER NOT NULL, flag INTEGER NOT NULL DEFAULT 0, codes TEXT NOT NULL DEFAULT '', "
      "created INTEGER NOT NULL);",
      // 7: the transfer by code: each upload under its code, its time in seconds and its status.
      "CREATE TABLE transfer_codes (code TEXT PRIMARY KEY, data BLOB NOT NULL, issued INTEGER NOT NULL, "
      "status INTEGER NOT NULL);",
      // 8: the typed requests (values by action and key, scores, posts, status sends, assigned
      // numbers), the ranking table the queries read, item lines, report uploads, diagnostics
      // parts and bulk items.
      "CREATE TABLE typed_values (act TEXT NOT NULL, id TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY (act, id));"
      "CREATE TABLE typed_scores (id INTEGER PRIMARY KEY, k TEXT, a INTEGER, b INTEGER, body BLOB);"
      "CREATE TABLE typed_posts (id INTEGER PRIMARY KEY, act TEXT NOT NULL, user TEXT, k TEXT, v TEXT, body BLOB);"
      "CREATE TABLE typed_status (id INTEGER PRIMARY KEY, login TEXT, bundle TEXT, country TEXT, state TEXT, "
      "body BLOB NOT NULL);"
      "CREATE TABLE typed_numbers (number INTEGER PRIMARY KEY, login TEXT NOT NULL UNIQUE);"
      "INSERT INTO typed_numbers (number, login) VALUES (4700, '');"
      "INSERT INTO typed_values VALUES ('int', 'seven', '7'), ('int', 'bad', '7x'), ('intb', 'seven', '17'), "
      "('intc', 'seven', '27'), ('long', 'big', '5000000000'), ('long', 'zero', '0'), ('long', 'neg', '-3'), "
      "('long', 'bad', 'many'), ('ints', 'towns', '3,1,4,1,5'), ('blob', 'hello', 'Hello blob'), "
      "('entry', 'news', 'News of the day'), ('file', 'manifest.txt', 'manifest body');"
      "CREATE TABLE ranking (record_id INTEGER PRIMARY KEY, user_number INTEGER NOT NULL, record_no INTEGER NOT NULL, "
      "name TEXT, score INTEGER, level INTEGER, version INTEGER NOT NULL, state INTEGER NOT NULL, "
      "UNIQUE (user_number, record_no));"
      "INSERT INTO ranking (user_number, record_no, name, score, level, version, state) VALUES "
      "(101, 1, 'Ash', 900, 9, 25, 0), (102, 1, 'Birch', 800, 8, 25, 0), (103, 1, 'Cedar', 700, 7, 25, 0), "
      "(104, 1, 'Daisy''s', 600, 6, 25, 0), (105, 1, 'Elm', 500, 5, 25, 0), (106, 1, 'Fir', 400, 4, 24, 0), "
      "(107, 1, 'Gorse', 300, NULL, 25, 0), (108, 1, 'Holly', 200, 2, 25, 1);"
      "CREATE TABLE item_lines (id INTEGER PRIMARY KEY, kind INTEGER NOT NULL, line TEXT NOT NULL, "
      "queued INTEGER NOT NULL);"
      "CREATE TABLE report_uploads (id INTEGER PRIMARY KEY, login TEXT, bundle TEXT, body BLOB NOT NULL);"
      "CREATE TABLE diagnostics_parts (id INTEGER PRIMARY KEY, service TEXT, failed INTEGER NOT NULL, "
      "bundle TEXT, part TEXT NOT NULL, idx INTEGER NOT NULL, report TEXT NOT NULL, body TEXT NOT NULL);"
      "CREATE TABLE bulk_items (name TEXT PRIMARY KEY, bytes BLOB NOT NULL);"
      "INSERT INTO bulk_items VALUES ('hello', 'bulk hello');",
      // 9: the daily grant: the tokens handed out with the request each came with, and the offer a
      // poll answers.
      "CREATE TABLE grant_tokens (token TEXT PRIMARY KEY, body BLOB NOT NULL, received INTEGER NOT NULL);"
      "CREATE TABLE grant_offer (id INTEGER PRIMARY KEY CHECK (id = 1), code INTEGER NOT NULL, message TEXT NOT NULL, "
      "result INTEGER NOT NULL, amount INTEGER NOT NULL, time INTEGER NOT NULL, state INTEGER NOT NULL, "
      "gkey INTEGER NOT NULL, pairs TEXT NOT NULL, raw TEXT, empty_token INTEGER NOT NULL DEFAULT 0);"
      "INSERT INTO grant_offer (id, code, message, result, amount, time, state, gkey, pairs) "
      "VALUES (1, 0, 'ok', 0, 300, 0, 0, 1, '1,2');",
      // 10: the ranking of towns of data version 216: town records with pictures and saves, and the
      // top list by game year; other players' records seeded (their pictures by a control route).
      "CREATE TABLE records_rk216_towns (record_id INTEGER PRIMARY KEY, user_number INTEGER NOT NULL, "
      "record_no INTEGER NOT NULL, year INTEGER, name TEXT, t1 TEXT, t2 TEXT, t3 TEXT, b1 BLOB, b2 BLOB, "
      "flag INTEGER, visits INTEGER, UNIQUE (user_number, record_no));"
      "CREATE TABLE records_rk216_top (record_id INTEGER PRIMARY KEY, user_number INTEGER NOT NULL, "
      "record_no INTEGER NOT NULL, year INTEGER, name TEXT, t3 TEXT, UNIQUE (user_number, record_no));"
      "INSERT INTO records_rk216_towns (user_number, record_no, year, name, t1, t2, t3, flag, visits) VALUES "
      "(901, 1, 3, 'Maple Bay', '2,4,1,152000', 'A', '3', 1, 12),"
      "(902, 1, 9, 'Cedar Hill', '8,1,3,820500', 'B', '1', 1, 4),"
      "(903, 1, 7, 'Lantern Row', '6,9,2,2400000', 'A', '5', 1, 30),"
      "(904, 1, 20, 'Far Peak', '19,0,0,9990000', 'C', '2', 1, 2);"
      "INSERT INTO records_rk216_top (user_number, record_no, year, name, t3) VALUES "
      "(903, 1, 31, 'Lantern Row', '5'), (911, 1, 28, 'Stone Ford', '4'), (912, 1, 28, 'Bell Cove', NULL),"
      "(913, 1, 22, 'Pine Gate', '2'), (901, 1, 17, 'Maple Bay', '3'), (914, 1, 12, 'Dune End', '1'),"
      "(902, 1, 9, 'Cedar Hill', '1'), (915, 1, 4, 'Fern Lane', '2');",
      // 11: the image cache's lists by language code: "name#b#c#d" lines.
      "CREATE TABLE image_lists (lang TEXT PRIMARY KEY, body TEXT NOT NULL);"
      "INSERT INTO image_lists (lang, body) VALUES "
      "('en', 'town_1.png#Maple Bay#sea#1' || char(10) || 'town_2.png#Cedar Hill#hills#2' || char(10) || "
      "'town_3.png#Lantern Row#night#3'),"
      "('ja', 'town_1.png#Maple Bay#sea#1' || char(10) || 'town_4.png#Far Peak#snow#4');",
      // 12: uploaded language pack texts, one per name and hash.
      "CREATE TABLE language_packs (name TEXT NOT NULL, hash INTEGER NOT NULL, version INTEGER NOT NULL, "
      "text TEXT NOT NULL, received INTEGER NOT NULL, PRIMARY KEY (name, hash));",
      // 13: the scores are the language packs' checks and uploads, kept in step 12's table.
      "DROP TABLE typed_scores;",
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
      // An empty vector's data() may be null, which SQLite binds as NULL: an empty blob is a value.
      rc = b.empty() ? sqlite3_bind_zeroblob(st.s, at, 0)
                     : sqlite3_bind_blob(st.s, at, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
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

void Store::RunScript(const std::string& sql) {
  Transaction([&](Store&) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string text = error ? error : "?";
      sqlite3_free(error);
      throw std::runtime_error("seed: " + text);
    }
  });
}

std::vector<std::string> Store::Columns(const std::string& table) {
  std::vector<std::string> names;
  // The table name is bound: pragma_table_info takes it as a value.
  for (const Row& r : Query("SELECT name FROM pragma_table_info(?)", {table}))
    names.push_back(std::get<std::string>(r.at(0)));
  return names;
}

}  // namespace game_server
