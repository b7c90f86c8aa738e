// The embedded store: one SQLite file, in WAL mode so that readers never wait for the writer, and
// every write transaction taking the write lock at its start (BEGIN IMMEDIATE): two workers of
// one machine claim jobs one after the other, never the same one.
#include <sqlite3.h>

#include <unordered_map>

#include "server/sql_store.h"

namespace {

// "$1" -> "?1": SQLite numbers its parameters with '?'.
std::string SqliteText(const std::string& sql) {
  // The text keeps its length, since one character replaces another: "$12" becomes "?12", and the
  // digits still pick the value. The scan knows nothing of quotes, so a statement must not hold a
  // '$' followed by a digit inside a literal.
  std::string text = sql;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '$' && text[i + 1] >= '0' && text[i + 1] <= '9') text[i] = '?';
  }
  return text;
}

// One connection and the statements prepared on it. The connection is opened with
// SQLITE_OPEN_NOMUTEX, so SQLite does no locking of its own around it: two threads must not use
// one store at the same time.
class SqliteStore final : public SqlStore {
 public:
  explicit SqliteStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      // Even a failed open usually leaves a handle that carries the error. Its message is copied
      // before the close frees it.
      const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw StoreError("cannot open the SQLite database " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, 30000);
    Plain("PRAGMA journal_mode = WAL");
    Plain("PRAGMA synchronous = NORMAL");
    // SQLite keeps this setting per connection, so it is made at each open.
    Plain("PRAGMA foreign_keys = ON");
  }
  ~SqliteStore() override {
    // Statements go first: sqlite3_close refuses to close a connection that still has some.
    for (auto& [text, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

 protected:
  SqlResult Exec(const std::string& sql, const std::vector<SqlValue>& values) override {
    sqlite3_stmt* statement = Prepared(sql);
    // A cached statement may still hold its last run. It must be reset before it can be bound
    // again, and clearing makes a parameter without a value NULL instead of the previous call's
    // value.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    for (std::size_t i = 0; i < values.size(); ++i) {
      // SQLite counts parameters from 1: values[0] is bound to ?1, the "$1" of the statement.
      const int at = static_cast<int>(i + 1);
      const SqlValue& v = values[i];
      int rc = SQLITE_OK;
      switch (v.kind) {
        case SqlValue::null:
          rc = sqlite3_bind_null(statement, at);
          break;
        case SqlValue::integer:
          rc = sqlite3_bind_int64(statement, at, v.number);
          break;
        case SqlValue::text:
          rc = sqlite3_bind_text(statement, at, v.bytes.data(), static_cast<int>(v.bytes.size()),
                                 SQLITE_TRANSIENT);
          break;
        case SqlValue::blob:
          rc = sqlite3_bind_blob(statement, at, v.bytes.data(), static_cast<int>(v.bytes.size()),
                                 SQLITE_TRANSIENT);
          break;
      }
      if (rc != SQLITE_OK) Fail("binding a value");
    }
    SqlResult result;
    for (;;) {
      const int rc = sqlite3_step(statement);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        // The reset ends the failed run so that the cached statement can be used again. The error
        // stays on the connection for Fail to read.
        sqlite3_reset(statement);
        Fail(sql.substr(0, 40));
      }
      SqlRow row;
      const int columns = sqlite3_column_count(statement);
      for (int c = 0; c < columns; ++c) {
        if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
          row.emplace_back(std::nullopt);
          continue;
        }
        // Values of every type leave as bytes: SQLite turns an integer 42 into the text "42". The
        // size is asked for after the bytes, because that conversion can change it.
        const void* bytes = sqlite3_column_blob(statement, c);
        const int size = sqlite3_column_bytes(statement, c);
        row.emplace_back(
            std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size)));
      }
      result.rows.push_back(std::move(row));
    }
    // SQLite counts the rows of the latest INSERT, UPDATE or DELETE, and a SELECT leaves that
    // count alone, so affected means something only after a write.
    result.affected = sqlite3_changes(db_);
    sqlite3_reset(statement);
    return result;
  }
  void Begin() override { Plain("BEGIN IMMEDIATE"); }
  void Commit() override { Plain("COMMIT"); }
  void Rollback() override { Plain("ROLLBACK"); }
  std::string IdColumn() const override { return "INTEGER PRIMARY KEY"; }
  std::string BlobType() const override { return "BLOB"; }
  // No row lock is needed: BEGIN IMMEDIATE already holds the write lock of the whole database.
  std::string ClaimLock() const override { return ""; }
  void LockForMigration() override {}

 private:
  // The cache is keyed by the text as the caller wrote it, with '$', and an entry lives as long as
  // the store. Values belong in the bindings: a text that changed with each call would add a
  // statement each time.
  sqlite3_stmt* Prepared(const std::string& sql) {
    const auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, SqliteText(sql).c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      Fail("preparing " + sql.substr(0, 40));
    }
    statements_.emplace(sql, statement);
    return statement;
  }
  void Plain(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      const std::string text = message != nullptr ? message : "?";
      sqlite3_free(message);
      throw StoreError(std::string("SQLite: ") + sql + ": " + text);
    }
  }
  // Reads the connection's latest error, so it must be called before another SQLite call replaces
  // that error.
  [[noreturn]] void Fail(const std::string& what) {
    throw StoreError("SQLite: " + what + ": " + sqlite3_errmsg(db_));
  }

  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path) {
  return std::make_unique<SqliteStore>(path);
}

std::unique_ptr<Store> OpenStore(const std::string& database) {
  // The prefix is seven characters long: "sqlite:scores.db" opens "scores.db". Text without it,
  // even a plain file path, is taken as a PostgreSQL connection string.
  if (database.starts_with("sqlite:")) return OpenSqliteStore(database.substr(7));
  return OpenPostgresStore(database);
}
