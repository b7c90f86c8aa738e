/*
 * Holds the database schema as a list of numbered migrations and fills in the words that differ
 * between SQL dialects. SqlStore::Migrate walks the list in order, passes each statement through
 * ForDialect and records the version, so a version already recorded is not run again.
 */
#include "server/schema.h"

// The list is built on the first call and shared afterwards. A schema change belongs in a new
// entry at the end with the next number: editing an older entry has no effect on databases that
// are past it. Games stored before version 2 have a NULL play_hash, which the unique index allows
// any number of times.
const std::vector<Migration>& Migrations() {
  static const std::vector<Migration> migrations = {
      {1,
       {
           "CREATE TABLE players (id {id}, name TEXT NOT NULL UNIQUE, key_hash TEXT NOT NULL, "
           "created_at BIGINT NOT NULL)",
           // The work queue and the record of every submission: state is queued, running,
           // accepted or refused; a running job's worker holds claim_token until lease_until.
           "CREATE TABLE submissions (id {id}, recording_hash TEXT NOT NULL UNIQUE, "
           "recording {blob} NOT NULL, size_bytes BIGINT NOT NULL, player_name TEXT NOT NULL, "
           "key_hash TEXT NOT NULL, address TEXT NOT NULL, state TEXT NOT NULL, "
           "attempts INTEGER NOT NULL DEFAULT 0, claim_token TEXT, "
           "lease_until BIGINT NOT NULL DEFAULT 0, reason TEXT NOT NULL DEFAULT '', "
           "created_at BIGINT NOT NULL, finished_at BIGINT)",
           "CREATE INDEX submissions_queue ON submissions (state, lease_until, id)",
           // One row per accepted game: a submission is counted once, whatever happens.
           "CREATE TABLE games (submission_id BIGINT PRIMARY KEY REFERENCES submissions (id), "
           "player_id BIGINT NOT NULL REFERENCES players (id), theme TEXT NOT NULL, "
           "variant TEXT NOT NULL, mode TEXT NOT NULL, score INTEGER NOT NULL, "
           "time_ms INTEGER NOT NULL, blocks INTEGER NOT NULL, stage INTEGER NOT NULL, "
           "cleared INTEGER NOT NULL, accepted_at BIGINT NOT NULL)",
           "CREATE TABLE entries (submission_id BIGINT NOT NULL REFERENCES games (submission_id), "
           "theme TEXT NOT NULL, variant TEXT NOT NULL, table_name TEXT NOT NULL, "
           "order_value BIGINT NOT NULL, PRIMARY KEY (submission_id, table_name))",
           "CREATE INDEX entries_order ON entries (theme, variant, table_name, order_value, "
           "submission_id)",
           "CREATE TABLE request_counts (address TEXT NOT NULL, kind TEXT NOT NULL, "
           "minute BIGINT NOT NULL, count INTEGER NOT NULL, PRIMARY KEY (address, kind, minute))",
       }},
      {2,
       {
           // The same game sent again in other bytes is one game (VerifiedGame::playHash).
           "ALTER TABLE games ADD COLUMN play_hash TEXT",
           "CREATE UNIQUE INDEX games_play ON games (play_hash)",
       }},
  };
  return migrations;
}

std::string ForDialect(const std::string& statement, const std::string& id,
                       const std::string& blob) {
  std::string text = statement;
  for (const auto& [word, with] : {std::pair{std::string("{id}"), id}, {"{blob}", blob}}) {
    // Replaces each occurrence, not just the first. With "BLOB" for {blob}, "recording {blob} NOT
    // NULL" becomes "recording BLOB NOT NULL".
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at)) {
      text.replace(at, word.size(), with);
      // Continues behind the inserted text; otherwise a replacement that itself contained the word
      // would be found again without end.
      at += with.size();
    }
  }
  return text;
}
