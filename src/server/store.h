// Where everything the server knows is kept: players, submissions (the work queue) and the games
// they became. Two stores with one schema and one set of migrations (schema.cpp): SQLite, a file
// beside the server, and PostgreSQL for a deployment on several machines. Every statement is
// prepared, its values bound, never spliced into the text.
//
// The HTTP front keeps nothing of its own: every request reads and writes through a store, so any
// number of fronts and workers can share one PostgreSQL database.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/verify.h"

// The database could not be reached or refused a statement; the caller may try again.
struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct NewSubmission {
  std::string recordingHash;  // SHA-256 of the bytes
  std::string recording;
  std::string playerName;
  std::string keyHash;
  std::string address;
};

struct SubmitResult {
  std::int64_t id = 0;
  bool duplicate = false;  // the same bytes were sent before: id is that submission
};

struct Job {
  std::int64_t id = 0;
  std::int32_t attempts = 0;
  std::string recording;
  std::string playerName;
  std::string keyHash;
};

struct SubmissionStatus {
  std::int64_t id = 0;
  std::string state;  // "queued", "running", "accepted", "refused"
  std::string reason;
  std::string playerName;
  std::optional<VerifiedGame> game;  // when accepted
};

struct TableRow {
  std::int64_t game = 0;
  std::string player;
  std::int32_t score = 0;
  std::int32_t timeMs = 0;
  std::int32_t blocks = 0;
  std::int64_t acceptedAt = 0;  // seconds since 1970
};

struct TableName {
  std::string theme, variant, table;
};

struct QueueCounts {
  std::int64_t queued = 0, running = 0, accepted = 0, refused = 0;
};

class Store {
 public:
  virtual ~Store() = default;
  // Brings the schema to the newest version; safe for several processes at once.
  virtual void Migrate() = 0;
  virtual std::int32_t SchemaVersion() = 0;
  // The key hash that owns the name, if any.
  virtual std::optional<std::string> PlayerKeyHash(const std::string& name) = 0;
  virtual SubmitResult Submit(const NewSubmission& submission, std::int64_t now) = 0;
  // Takes the oldest job that is queued, or whose lease ran out (its worker died); the lease
  // token must come back with the verdict.
  virtual std::optional<Job> Claim(const std::string& token, std::int64_t now,
                                   std::int32_t leaseSeconds) = 0;
  // Records the verdict of a claimed job, in one transaction; false when the lease was lost to
  // another worker (nothing is written). An accepted game whose name belongs to another key is
  // refused instead ("name taken").
  virtual bool FinishAccepted(std::int64_t id, const std::string& token, const VerifiedGame& game,
                              std::int64_t now) = 0;
  virtual bool FinishRefused(std::int64_t id, const std::string& token, const std::string& reason,
                             std::int64_t now) = 0;
  // Puts a claimed job back in the queue at once (the worker is stopping, or could not check).
  virtual void Release(std::int64_t id, const std::string& token) = 0;
  virtual std::optional<SubmissionStatus> Status(std::int64_t id) = 0;
  virtual std::optional<std::string> AcceptedRecording(std::int64_t id) = 0;
  virtual std::vector<TableRow> Table(const TableName& name, std::int32_t limit) = 0;
  virtual std::vector<TableName> Tables() = 0;
  // Counts one request of the kind in the address's current minute; false past the limit.
  virtual bool CountRequest(const std::string& address, const std::string& kind,
                            std::int64_t minute, std::int32_t limit) = 0;
  virtual void ForgetRequestsBefore(std::int64_t minute) = 0;
  virtual QueueCounts Counts() = 0;
  virtual bool Healthy() = 0;
};

// "sqlite:PATH" or a PostgreSQL connection string. Throws StoreError when it cannot connect.
std::unique_ptr<Store> OpenStore(const std::string& database);
std::unique_ptr<Store> OpenSqliteStore(const std::string& path);
std::unique_ptr<Store> OpenPostgresStore(const std::string& connection);
