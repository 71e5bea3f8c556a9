// The server's state: one SQLite file in WAL mode, its schema made by numbered steps (the file's
// user_version says how far it is), every statement prepared with bound values. One connection,
// used under one lock: the server's threads take turns.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace game_server {

// Texts bind as TEXT, byte vectors as BLOB.
using Blob = std::vector<uint8_t>;
using Value = std::variant<std::monostate, int64_t, double, std::string, Blob>;
using Row = std::vector<Value>;

// The schema step of the record endpoint's tables (store_records.cpp).
extern const char* const kRecordTablesStep;

class Store {
 public:
  // Opens (or creates) the file and brings its schema up to date; a failure throws
  // std::runtime_error with SQLite's text.
  explicit Store(const std::string& path);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // One statement with its values bound in order; the rows it gives.
  std::vector<Row> Query(const std::string& sql, const std::vector<Value>& values = {});
  // Changed row count of the last Exec.
  int64_t Exec(const std::string& sql, const std::vector<Value>& values = {});
  // Runs body inside one transaction under the lock; a throw rolls it back.
  void Transaction(const std::function<void(Store&)>& body);

  // A script of statements (a seed file) in one transaction; a failure throws std::runtime_error
  // with SQLite's text and leaves nothing of it.
  void RunScript(const std::string& sql);

  // The column names of a table of the schema, in order; empty for an unknown table. Client texts
  // that name columns are checked against these, never pasted into SQL unchecked.
  std::vector<std::string> Columns(const std::string& table);

  // The schema's steps in order; a later issue appends steps, never edits old ones.
  static const std::vector<const char*>& SchemaSteps();

 private:
  std::vector<Row> Run(const std::string& sql, const std::vector<Value>& values, int64_t* changes);
  sqlite3* db_ = nullptr;
  std::recursive_mutex lock_;
};

}  // namespace game_server
