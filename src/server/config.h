// The server's settings: a file of "key = value" lines ('#' starts a comment), each of which a
// "--set key=value" on the command line can override. Every key has a default, so the server
// runs on one machine with no file at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ServerConfig {
  std::string address = "127.0.0.1";
  std::int32_t port = 8080;
  // "sqlite:PATH" (the embedded default) or a PostgreSQL connection string
  // ("postgresql://user@host:5432/scores", "host=... dbname=...").
  std::string database = "sqlite:scores.db";
  // The game folder whose data/ and stage/ hold the shipped themes a recording must match.
  std::string gameDir;
  std::int32_t workers = 2;                  // worker processes `serve` starts beside the front
  std::int32_t httpThreads = 32;             // requests the front serves at once
  std::int64_t maxRecordingBytes = 4 << 20;  // after gzip is undone
  std::int32_t waitSeconds = 15;             // how long a submission waits for its verdict
  std::int32_t checkSeconds = 120;           // a check that runs longer is stopped and refused
  std::int32_t leaseSeconds = 300;  // a job whose worker went quiet this long is taken again
  std::int32_t maxAttempts = 3;     // a job that stopped this many workers is refused
  std::int64_t checkMemoryBytes = std::int64_t{2} << 30;
  std::int32_t submissionsPerMinute = 20;  // per address
  std::int32_t requestsPerMinute = 600;    // per address, every request
  bool trustForwardedFor = false;  // behind a proxy: the address is X-Forwarded-For's last one
  std::int32_t readTimeoutSeconds = 10;  // a client that sends slower than this is cut off
  std::string webDir;                    // a web build to serve at /play/ (watch links open it)
  std::string webUrl;                    // or where it is deployed on this site, e.g. "/play/"
  std::string logLevel = "info";
};

// Reads the file (a missing path is an error) and applies the overrides. False with a line
// naming the fault.
bool LoadServerConfig(const std::string& path, const std::vector<std::string>& overrides,
                      ServerConfig& config, std::string& error);
bool ApplyConfigLine(const std::string& key, const std::string& value, ServerConfig& config,
                     std::string& error);
// The folder of the game beside the binary (the build's game/ or the installed share folder).
std::string DefaultGameDir();
