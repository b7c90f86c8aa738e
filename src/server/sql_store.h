// The store's logic written once over the few things a database must do: run a prepared
// statement with bound values, and hold a transaction. SqliteStore and PostgresStore supply them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store.h"

struct SqlValue {
  enum Kind : std::uint8_t { null, integer, text, blob } kind = null;
  std::int64_t number = 0;
  std::string bytes;
  static SqlValue Int(std::int64_t v) { return {integer, v, {}}; }
  static SqlValue Text(std::string v) { return {text, 0, std::move(v)}; }
  static SqlValue Blob(std::string v) { return {blob, 0, std::move(v)}; }
};

using SqlRow = std::vector<std::optional<std::string>>;

struct SqlResult {
  std::vector<SqlRow> rows;
  std::int64_t affected = 0;
};

class SqlStore : public Store {
 public:
  void Migrate() override;
  std::int32_t SchemaVersion() override;
  std::optional<std::string> PlayerKeyHash(const std::string& name) override;
  SubmitResult Submit(const NewSubmission& submission, std::int64_t now) override;
  std::optional<Job> Claim(const std::string& token, std::int64_t now,
                           std::int32_t leaseSeconds) override;
  bool FinishAccepted(std::int64_t id, const std::string& token, const VerifiedGame& game,
                      std::int64_t now) override;
  bool FinishRefused(std::int64_t id, const std::string& token, const std::string& reason,
                     std::int64_t now) override;
  void Release(std::int64_t id, const std::string& token) override;
  std::optional<SubmissionStatus> Status(std::int64_t id) override;
  std::optional<std::string> AcceptedRecording(std::int64_t id) override;
  std::vector<TableRow> Table(const TableName& name, std::int32_t limit) override;
  std::vector<TableName> Tables() override;
  bool CountRequest(const std::string& address, const std::string& kind, std::int64_t minute,
                    std::int32_t limit) override;
  void ForgetRequestsBefore(std::int64_t minute) override;
  QueueCounts Counts() override;
  bool Healthy() override;

 protected:
  // Statements use $1, $2, ... for their values. blobColumns: the result columns that are bytes.
  virtual SqlResult Exec(const std::string& sql, const std::vector<SqlValue>& values) = 0;
  // A transaction that writes: SQLite takes the write lock at once (BEGIN IMMEDIATE), so two
  // workers never both read a job as free.
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  // The dialect: the key column, the bytes type, and what locks the claimed row.
  virtual std::string IdColumn() const = 0;
  virtual std::string BlobType() const = 0;
  virtual std::string ClaimLock() const = 0;
  // Held across Migrate by every process, so that two never migrate at once.
  virtual void LockForMigration() = 0;

 private:
  template <typename F>
  auto InTransaction(F&& work);
};
