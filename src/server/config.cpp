/*
 * Turns text settings into a ServerConfig. LoadServerConfig goes through the file line by line,
 * then through the command-line overrides, and hands each key and value to ApplyConfigLine, which
 * checks the value where the key limits it and writes the field. Overrides come second, so they
 * win over the file, and a later line wins over an earlier one with the same key. The first fault
 * ends the load, with the settings before it already written into config.
 */
#include "server/config.h"

#include <sys/stat.h>

#include <charconv>
#include <fstream>

#include "base/system.h"

namespace {

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The whole text must be one number within low and high, both included. from_chars stops at the
// first character it cannot use, so "80x" parses as 80 but leaves end short of the text and is
// refused. On failure out keeps its old value, here the default or an earlier setting.
template <typename T>
bool Number(const std::string& text, T low, T high, T& out) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return false;
  }
  out = value;
  return true;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string DefaultGameDir() {
  const std::string exe = sys::ProgramFolder();
  // The folders are joined without a separator, so ProgramFolder has to end in a slash. The first
  // candidate holding both data and stage wins; when none does, the game/ folder is returned
  // though it may not exist.
  for (const std::string& dir : {exe + "game/", exe + "../share/games/pelmarix/", exe}) {
    if (IsFolder(dir + "data") && IsFolder(dir + "stage")) return dir;
  }
  return exe + "game/";
}

bool ApplyConfigLine(const std::string& key, const std::string& value, ServerConfig& c,
                     std::string& error) {
  bool ok = true;
  if (key == "address") {
    c.address = value;
  } else if (key == "port") {
    ok = Number(value, 0, 65535, c.port);
  } else if (key == "database") {
    c.database = value;
  } else if (key == "game_dir") {
    c.gameDir = value;
    // The slash lets names be appended directly. An empty value stays empty, which
    // LoadServerConfig later replaces with the default folder.
    if (!c.gameDir.empty() && c.gameDir.back() != '/') c.gameDir += '/';
  } else if (key == "workers") {
    ok = Number(value, 0, 256, c.workers);
  } else if (key == "http_threads") {
    ok = Number(value, 1, 1024, c.httpThreads);
  } else if (key == "max_recording_bytes") {
    // The type is spelled out because the plain 1024 would deduce int while the field is 64 bits
    // wide, and the template takes one type for both.
    ok = Number<std::int64_t>(value, 1024, std::int64_t{1} << 30, c.maxRecordingBytes);
  } else if (key == "wait_seconds") {
    ok = Number(value, 0, 600, c.waitSeconds);
  } else if (key == "check_seconds") {
    ok = Number(value, 1, 3600, c.checkSeconds);
  } else if (key == "lease_seconds") {
    ok = Number(value, 1, 86400, c.leaseSeconds);
  } else if (key == "max_attempts") {
    ok = Number(value, 1, 100, c.maxAttempts);
  } else if (key == "check_memory_bytes") {
    ok = Number<std::int64_t>(value, 0, std::int64_t{1} << 40, c.checkMemoryBytes);
  } else if (key == "submissions_per_minute") {
    ok = Number(value, 0, 1000000, c.submissionsPerMinute);
  } else if (key == "requests_per_minute") {
    ok = Number(value, 0, 100000000, c.requestsPerMinute);
  } else if (key == "trust_forwarded_for") {
    ok = value == "true" || value == "false";
    c.trustForwardedFor = value == "true";
  } else if (key == "read_timeout_seconds") {
    ok = Number(value, 1, 600, c.readTimeoutSeconds);
  } else if (key == "web_dir") {
    c.webDir = value;
  } else if (key == "web_url") {
    c.webUrl = value;
  } else if (key == "log_level") {
    c.logLevel = value;
  } else {
    error = "unknown setting \"" + key + "\"";
    return false;
  }
  if (!ok) error = "setting \"" + key + "\": \"" + value + "\" is not a value it takes";
  return ok;
}

bool LoadServerConfig(const std::string& path, const std::vector<std::string>& overrides,
                      ServerConfig& config, std::string& error) {
  if (!path.empty()) {
    std::ifstream in(path);
    if (!in) {
      error = "cannot read the config file " + path;
      return false;
    }
    std::string line;
    std::int32_t number = 0;
    while (std::getline(in, line)) {
      ++number;
      if (line.size() > 4096) {
        error = path + ":" + std::to_string(number) + ": line too long";
        return false;
      }
      const auto hash = line.find('#');
      // The cut is made wherever '#' stands, so a value in the file cannot contain one; an
      // override can.
      if (hash != std::string::npos) line.resize(hash);
      line = Trim(line);
      if (line.empty()) continue;
      const auto equals = line.find('=');
      if (equals == std::string::npos) {
        error = path + ":" + std::to_string(number) + ": not a \"key = value\" line";
        return false;
      }
      // Only the first '=' splits the line: "database = host=db dbname=scores" gives the key
      // "database" and the value "host=db dbname=scores".
      if (!ApplyConfigLine(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), config,
                           error)) {
        error = path + ":" + std::to_string(number) + ": " + error;
        return false;
      }
    }
  }
  for (const std::string& set : overrides) {
    const auto equals = set.find('=');
    if (equals == std::string::npos) {
      error = "--set needs key=value, not \"" + set + "\"";
      return false;
    }
    if (!ApplyConfigLine(Trim(set.substr(0, equals)), Trim(set.substr(equals + 1)), config,
                         error)) {
      return false;
    }
  }
  if (config.gameDir.empty()) config.gameDir = DefaultGameDir();
  return true;
}
