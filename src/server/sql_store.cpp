/*
 * Implements the store's queries once for both SQL dialects, with the differences coming in
 * through IdColumn, BlobType and ClaimLock. A submission enters as queued through Submit, becomes
 * running through Claim, and ends through FinishAccepted or FinishRefused, or goes back to the
 * queue through Release. Claim writes a token into the row, and the three closing methods act just
 * while that token still stands there. Methods that write run inside InTransaction, so their
 * statements take effect together or not at all.
 */
#include "server/sql_store.h"

#include <charconv>

#include "server/schema.h"

namespace {

// NULL gives 0, and so does text that does not start with a number or does not fit, because
// from_chars then leaves value untouched.
std::int64_t Number(const std::optional<std::string>& field) {
  if (!field) return 0;
  std::int64_t value = 0;
  std::from_chars(field->data(), field->data() + field->size(), value);
  return value;
}

// NULL and an empty text look the same afterwards; where the difference matters, test the optional
// itself, as Status does.
std::string Text(const std::optional<std::string>& field) { return field.value_or(""); }

}  // namespace

// Commits when work returns, by whichever return statement, and rolls back when it throws, passing
// on the original exception. The result is kept in a variable, so work must return something; that
// is why some callers return a plain true. Do not call another method that uses this from inside
// work, as that would issue a second Begin. The return type is deduced, so this definition has to
// stand above its callers.
template <typename F>
auto SqlStore::InTransaction(F&& work) {
  Begin();
  try {
    auto result = work();
    Commit();
    return result;
  } catch (...) {
    try {
      Rollback();
    } catch (...) {
      // The connection is gone with its transaction.
    }
    throw;
  }
}

// Brings the schema from its recorded version to the newest in one transaction, so a failing
// statement undoes all the versions of this run. A database at version 1 skips the first entry,
// runs the two statements of version 2 and records 2.
void SqlStore::Migrate() {
  InTransaction([&] {
    // Comes before the version is read: two processes starting together could otherwise both see
    // the old version and create the same tables.
    LockForMigration();
    Exec(
        "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
        "applied_at BIGINT NOT NULL)",
        {});
    const SqlResult done = Exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations", {});
    const std::int64_t current = done.rows.empty() ? 0 : Number(done.rows[0][0]);
    for (const Migration& m : Migrations()) {
      if (m.version <= current) continue;
      for (const std::string& statement : m.statements) {
        Exec(ForDialect(statement, IdColumn(), BlobType()), {});
      }
      Exec("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)",
           {SqlValue::Int(m.version), SqlValue::Int(0)});
    }
    return true;
  });
}

// Needs the table that Migrate creates, so it belongs after a migration.
std::int32_t SqlStore::SchemaVersion() {
  const SqlResult r = Exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations", {});
  return r.rows.empty() ? 0 : static_cast<std::int32_t>(Number(r.rows[0][0]));
}

// Gives nothing for a name without an accepted game, since FinishAccepted is what adds players; a
// waiting submission does not reserve its name.
std::optional<std::string> SqlStore::PlayerKeyHash(const std::string& name) {
  const SqlResult r = Exec("SELECT key_hash FROM players WHERE name = $1", {SqlValue::Text(name)});
  if (r.rows.empty()) return std::nullopt;
  return Text(r.rows[0][0]);
}

// Queues a recording, or finds the earlier submission with the same bytes. The unique
// recording_hash decides, so two equal submissions arriving together still make one row. For a
// duplicate the caller gets the earlier id, and the new name and key hash are not stored.
SubmitResult SqlStore::Submit(const NewSubmission& s, std::int64_t now) {
  return InTransaction([&] {
    const SqlResult inserted = Exec(
        "INSERT INTO submissions (recording_hash, recording, size_bytes, player_name, key_hash, "
        "address, state, created_at) VALUES ($1, $2, $3, $4, $5, $6, 'queued', $7) "
        "ON CONFLICT (recording_hash) DO NOTHING RETURNING id",
        {SqlValue::Text(s.recordingHash), SqlValue::Blob(s.recording),
         SqlValue::Int(static_cast<std::int64_t>(s.recording.size())), SqlValue::Text(s.playerName),
         SqlValue::Text(s.keyHash), SqlValue::Text(s.address), SqlValue::Int(now)});
    SubmitResult result;
    if (!inserted.rows.empty()) {
      result.id = Number(inserted.rows[0][0]);
      return result;
    }
    // On a conflict DO NOTHING returns no row, not even the existing one, so its id takes a second
    // query.
    const SqlResult earlier = Exec("SELECT id FROM submissions WHERE recording_hash = $1",
                                   {SqlValue::Text(s.recordingHash)});
    result.duplicate = true;
    if (!earlier.rows.empty()) result.id = Number(earlier.rows[0][0]);
    return result;
  });
}

// Takes the oldest waiting job, or one whose worker let its lease run out, and marks it in the
// same statement that picks it. With now = 1000 and a lease of 60, lease_until is 1060 and the job
// can be taken over from 1061 on. The new token replaces the old one, which shuts out the earlier
// worker. Attempts are counted here, at the start, so a worker that crashes has used one up; the
// limit is left to the caller.
std::optional<Job> SqlStore::Claim(const std::string& token, std::int64_t now,
                                   std::int32_t leaseSeconds) {
  return InTransaction([&]() -> std::optional<Job> {
    const SqlResult r = Exec(
        "UPDATE submissions SET state = 'running', claim_token = $1, lease_until = $2, "
        "attempts = attempts + 1 WHERE id = (SELECT id FROM submissions WHERE state = 'queued' "
        "OR (state = 'running' AND lease_until < $3) ORDER BY id LIMIT 1" +
            ClaimLock() + ") RETURNING id, attempts, recording, player_name, key_hash",
        {SqlValue::Text(token), SqlValue::Int(now + leaseSeconds), SqlValue::Int(now)});
    if (r.rows.empty()) return std::nullopt;
    Job job;
    job.id = Number(r.rows[0][0]);
    job.attempts = static_cast<std::int32_t>(Number(r.rows[0][1]));
    job.recording = Text(r.rows[0][2]);
    job.playerName = Text(r.rows[0][3]);
    job.keyHash = Text(r.rows[0][4]);
    return job;
  });
}

// Closes a job whose recording was verified. True means the job is finished, which includes ending
// as refused for a repeated game or a name held by another key; false means the claim was lost and
// nothing was written. If a statement throws, the rollback leaves the row running until its lease
// ends and it can be claimed again.
bool SqlStore::FinishAccepted(std::int64_t id, const std::string& token, const VerifiedGame& g,
                              std::int64_t now) {
  return InTransaction([&] {
    // Taking the row back from our claim first: a worker whose lease ran out writes nothing.
    const SqlResult mine = Exec(
        "UPDATE submissions SET state = 'accepted', reason = '', finished_at = $3, "
        "claim_token = NULL WHERE id = $1 AND claim_token = $2 AND state = 'running' "
        "RETURNING player_name, key_hash",
        {SqlValue::Int(id), SqlValue::Text(token), SqlValue::Int(now)});
    if (mine.rows.empty()) return false;
    const std::string name = Text(mine.rows[0][0]);
    const std::string keyHash = Text(mine.rows[0][1]);
    // The same game in other bytes (another summary line, say) was counted already.
    const SqlResult earlier =
        Exec("SELECT submission_id FROM games WHERE play_hash = $1", {SqlValue::Text(g.playHash)});
    if (!earlier.rows.empty()) {
      // Matches by id alone, because the update above has already cleared the token. It overwrites
      // the accepted state inside the same transaction, so no other connection sees that state.
      Exec("UPDATE submissions SET state = 'refused', reason = $2 WHERE id = $1",
           {SqlValue::Int(id), SqlValue::Text("the same game was accepted before, as game " +
                                              Text(earlier.rows[0][0]))});
      return true;
    }
    // The first accepted game ties the name to its key hash. An existing player is left as it is,
    // and the query below reads whichever row stands, so the comparison works for new and known
    // names alike.
    Exec(
        "INSERT INTO players (name, key_hash, created_at) VALUES ($1, $2, $3) "
        "ON CONFLICT (name) DO NOTHING",
        {SqlValue::Text(name), SqlValue::Text(keyHash), SqlValue::Int(now)});
    const SqlResult player =
        Exec("SELECT id, key_hash FROM players WHERE name = $1", {SqlValue::Text(name)});
    if (player.rows.empty() || Text(player.rows[0][1]) != keyHash) {
      Exec("UPDATE submissions SET state = 'refused', reason = $2 WHERE id = $1",
           {SqlValue::Int(id), SqlValue::Text("the name is taken by another player key")});
      return true;
    }
    // Must come before the entries, which refer to this row. The unique play_hash also covers two
    // workers finishing the same game at once: the later insert fails and its transaction is
    // rolled back.
    Exec(
        "INSERT INTO games (submission_id, player_id, theme, variant, mode, score, time_ms, "
        "blocks, stage, cleared, accepted_at, play_hash) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, "
        "$9, $10, $11, $12)",
        {SqlValue::Int(id), SqlValue::Int(Number(player.rows[0][0])), SqlValue::Text(g.theme),
         SqlValue::Text(g.variant), SqlValue::Text(g.mode), SqlValue::Int(g.score),
         SqlValue::Int(g.timeMs), SqlValue::Int(g.blocks), SqlValue::Int(g.stage),
         SqlValue::Int(g.cleared ? 1 : 0), SqlValue::Int(now), SqlValue::Text(g.playHash)});
    for (const VerifiedGame::Entry& e : g.entries) {
      Exec(
          "INSERT INTO entries (submission_id, theme, variant, table_name, order_value) "
          "VALUES ($1, $2, $3, $4, $5)",
          {SqlValue::Int(id), SqlValue::Text(g.theme), SqlValue::Text(g.variant),
           SqlValue::Text(e.table), SqlValue::Int(e.orderValue)});
    }
    return true;
  });
}

// Returns false when the token no longer matches, for example after the lease ran out and another
// worker claimed the job.
bool SqlStore::FinishRefused(std::int64_t id, const std::string& token, const std::string& reason,
                             std::int64_t now) {
  return InTransaction([&] {
    const SqlResult r = Exec(
        "UPDATE submissions SET state = 'refused', reason = $3, finished_at = $4, "
        "claim_token = NULL WHERE id = $1 AND claim_token = $2 AND state = 'running'",
        {SqlValue::Int(id), SqlValue::Text(token), SqlValue::Text(reason), SqlValue::Int(now)});
    return r.affected == 1;
  });
}

// Hands a job back without a verdict. Taking one off attempts undoes the count made by Claim, so
// the interrupted run does not use up a try. If the claim is already lost, nothing changes and the
// caller is not told.
void SqlStore::Release(std::int64_t id, const std::string& token) {
  InTransaction([&] {
    Exec(
        "UPDATE submissions SET state = 'queued', claim_token = NULL, lease_until = 0, "
        "attempts = attempts - 1 WHERE id = $1 AND claim_token = $2 AND state = 'running'",
        {SqlValue::Int(id), SqlValue::Text(token)});
    return true;
  });
}

std::optional<SubmissionStatus> SqlStore::Status(std::int64_t id) {
  const SqlResult r = Exec(
      "SELECT s.id, s.state, s.reason, s.player_name, g.theme, g.variant, g.mode, g.score, "
      "g.time_ms, g.blocks, g.stage, g.cleared FROM submissions s LEFT JOIN games g "
      "ON g.submission_id = s.id WHERE s.id = $1",
      {SqlValue::Int(id)});
  if (r.rows.empty()) return std::nullopt;
  const SqlRow& row = r.rows[0];
  SubmissionStatus status;
  status.id = Number(row[0]);
  status.state = Text(row[1]);
  status.reason = Text(row[2]);
  status.playerName = Text(row[3]);
  // The left join gives NULL for the game's columns when there is no game, and theme is NOT NULL
  // in games, so this one column tells whether a game exists.
  if (row[4]) {
    VerifiedGame g;
    g.theme = Text(row[4]);
    g.variant = Text(row[5]);
    g.mode = Text(row[6]);
    g.score = static_cast<std::int32_t>(Number(row[7]));
    g.timeMs = static_cast<std::int32_t>(Number(row[8]));
    g.blocks = static_cast<std::int32_t>(Number(row[9]));
    g.stage = static_cast<std::int32_t>(Number(row[10]));
    g.cleared = Number(row[11]) != 0;
    // The tables are worked out again from the game instead of read from entries, so the other
    // fields must be filled first.
    g.entries = TablesOf(g);
    status.game = g;
  }
  return status;
}

// The inner join with games keeps recordings that are queued or refused from being handed out;
// they look the same as an unknown id.
std::optional<std::string> SqlStore::AcceptedRecording(std::int64_t id) {
  const SqlResult r = Exec(
      "SELECT s.recording FROM submissions s JOIN games g ON g.submission_id = s.id "
      "WHERE s.id = $1",
      {SqlValue::Int(id)});
  if (r.rows.empty()) return std::nullopt;
  return Text(r.rows[0][0]);
}

// The smallest order_value ranks first, and equal values go to the lower submission id, the one
// sent in earlier.
std::vector<TableRow> SqlStore::Table(const TableName& name, std::int32_t limit) {
  const SqlResult r = Exec(
      "SELECT g.submission_id, p.name, g.score, g.time_ms, g.blocks, g.accepted_at "
      "FROM entries e JOIN games g ON g.submission_id = e.submission_id "
      "JOIN players p ON p.id = g.player_id "
      "WHERE e.theme = $1 AND e.variant = $2 AND e.table_name = $3 "
      "ORDER BY e.order_value, e.submission_id LIMIT $4",
      {SqlValue::Text(name.theme), SqlValue::Text(name.variant), SqlValue::Text(name.table),
       SqlValue::Int(limit)});
  std::vector<TableRow> rows;
  for (const SqlRow& row : r.rows) {
    rows.push_back({Number(row[0]), Text(row[1]), static_cast<std::int32_t>(Number(row[2])),
                    static_cast<std::int32_t>(Number(row[3])),
                    static_cast<std::int32_t>(Number(row[4])), Number(row[5])});
  }
  return rows;
}

// Names come from the entries themselves, so a table appears with its first accepted game.
std::vector<TableName> SqlStore::Tables() {
  const SqlResult r = Exec(
      "SELECT DISTINCT theme, variant, table_name FROM entries "
      "ORDER BY theme, variant, table_name",
      {});
  std::vector<TableName> names;
  for (const SqlRow& row : r.rows) names.push_back({Text(row[0]), Text(row[1]), Text(row[2])});
  return names;
}

// Counts the request and tells whether it is still within the limit for that minute. With a limit
// of 3, the first three calls give true and the fourth false; refused requests go on raising the
// count. A limit of 0 or less switches the check off and writes nothing.
bool SqlStore::CountRequest(const std::string& address, const std::string& kind,
                            std::int64_t minute, std::int32_t limit) {
  if (limit <= 0) return true;
  const SqlResult r = InTransaction([&] {
    return Exec(
        "INSERT INTO request_counts (address, kind, minute, count) VALUES ($1, $2, $3, 1) "
        "ON CONFLICT (address, kind, minute) DO UPDATE SET count = request_counts.count + 1 "
        "RETURNING count",
        {SqlValue::Text(address), SqlValue::Text(kind), SqlValue::Int(minute)});
  });
  return !r.rows.empty() && Number(r.rows[0][0]) <= limit;
}

// The given minute itself is kept, so passing the current one does not reset counts in use.
void SqlStore::ForgetRequestsBefore(std::int64_t minute) {
  InTransaction([&] {
    Exec("DELETE FROM request_counts WHERE minute < $1", {SqlValue::Int(minute)});
    return true;
  });
}

QueueCounts SqlStore::Counts() {
  const SqlResult r = Exec("SELECT state, COUNT(*) FROM submissions GROUP BY state", {});
  QueueCounts counts;
  for (const SqlRow& row : r.rows) {
    const std::string state = Text(row[0]);
    const std::int64_t n = Number(row[1]);
    // A state without submissions has no row in the result, so its count keeps the value
    // QueueCounts starts with.
    if (state == "queued") counts.queued = n;
    if (state == "running") counts.running = n;
    if (state == "accepted") counts.accepted = n;
    if (state == "refused") counts.refused = n;
  }
  return counts;
}

// Asks for a constant, so it tests the connection and not the schema. A StoreError becomes false;
// other exceptions pass through.
bool SqlStore::Healthy() {
  try {
    const SqlResult r = Exec("SELECT 1", {});
    return r.rows.size() == 1;
  } catch (const StoreError&) {
    return false;
  }
}
