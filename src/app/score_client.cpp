/*
 * Sends recordings to a score server over HTTP and keeps the player key that goes with each
 * server. A recording arrives either from the command line, which waits and turns the answer into
 * an exit code, or from a game just finished, which is sent on a detached thread. Both ways read
 * the settings, fetch or make the key, post the bytes and store a key the server sends back. The
 * key file is the state they share, so access to it goes through one lock. Without libcurl the
 * submission just returns a message.
 */
#include "app/score_client.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "base/game_paths.h"
#include "base/file_read.h"
#include "base/safe_file.h"
#include "base/system.h"
#include "settings/ini_file.h"

#if PELMARIX_HAVE_CURL
#include <curl/curl.h>

#include <nlohmann/json.hpp>
#endif

namespace {

// The background thread and the game's thread may both want the key file, and storing a key reads
// and rewrites the whole of it: two at once could lose a line. The mutex is not recursive, so the
// functions that take it must not call each other.
std::mutex keyFileLock;

// The key file lies beside the settings file. A settings path without a slash gives a bare name,
// relative to the current folder.
std::string KeyFilePath() {
  const std::string settingsFile = SettingsFilePath();
  const auto slash = settingsFile.rfind('/');
  return (slash == std::string::npos ? std::string() : settingsFile.substr(0, slash + 1)) +
         "scores-key";
}

// Accepts 1 to 24 printable ASCII characters with no space at either end. Bytes above 0x7e fail
// whether char is signed or not: as negative values they fall below 0x20.
bool PlainName(const std::string& name) {
  if (name.empty() || name.size() > 24 || name.front() == ' ' || name.back() == ' ') return false;
  for (char c : name) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

#if PELMARIX_HAVE_CURL
// libcurl's write callback, called once for each piece of the body. Returning less than was
// offered makes libcurl abort the transfer, which SubmitRecording then reports as a server that
// did not answer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* into) {
  auto* body = static_cast<std::string*>(into);
  // An answer is a few hundred bytes; a server that sends more is cut off.
  if (body->size() + size * count > 65536) return 0;
  body->append(data, size * count);
  return size * count;
}

std::string AnswerText(const nlohmann::json& answer) {
  const std::string state = answer.value("state", "");
  if (state == "accepted" && answer.contains("game")) {
    const auto& g = answer["game"];
    std::string tables;
    for (const auto& t : g.value("tables", nlohmann::json::array())) {
      tables += (tables.empty() ? "" : " ") + t.get<std::string>();
    }
    // Shown as minutes and two digits of seconds: 125000 ms gives 2, then 12 % 6 = 0, then 125 %
    // 10 = 5, so "2:05".
    const std::int32_t ms = g.value("time_ms", 0);
    std::ostringstream text;
    text << "accepted: " << g.value("theme", "") << " " << g.value("variant", "") << ", "
         << g.value("mode", "") << ", score " << g.value("score", 0) << ", " << ms / 60000 << ":"
         << (ms / 10000) % 6 << (ms / 1000) % 10 << ", " << g.value("blocks", 0)
         << " blocks; tables " << tables;
    return text.str();
  }
  if (state == "refused") return "refused: " + answer.value("reason", "no reason given");
  if (state == "queued" || state == "running") {
    return "sent; the server is still checking it (" + answer.value("status_url", "") + ")";
  }
  // Also reached by an "accepted" answer that has no "game" part.
  return answer.value("error", "the server's answer could not be read");
}
#endif

// The key this game sends for the server: the kept one, or a new one kept before it is sent, so
// a run that ends before the server answers loses no name.
std::string PlayerKeyFor(const std::string& server) {
  std::string key = KeptPlayerKey(server);
  if (!key.empty()) return key;
  std::random_device entropy;  // the system's random source
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::int32_t i = 0; i < 8; ++i) {  // 256 bits
    const std::uint32_t word = entropy();
    // Lowest four bits first: the word 0x1234abcd adds "dcba4321". Eight words make 64 digits.
    for (std::int32_t k = 0; k < 8; ++k) key += kDigits[(word >> (4 * k)) & 15];
  }
  std::string error;
  if (!KeepPlayerKey(server, key, error)) {
    std::fprintf(stderr, "pelmarix: the player key could not be kept (%s)\n", error.c_str());
    // An empty key makes SubmitRecording leave the key header out, so a key that could not be
    // stored is not sent.
    return {};
  }
  return key;
}

}  // namespace

// Without a Name in the scores section, the name from the game's own name entry is used if it
// passes PlainName. Trailing slashes come off the server because the request path is appended to
// it with its own slash, and because kept keys are found by the exact server text.
ScoreSettings ReadScoreSettings() {
  const IniFile file = LoadIniFile(SettingsFilePath());
  ScoreSettings s;
  s.submit = ReadIniBool(file, kScoresSection, "Submit", false);
  s.server = ReadIniString(file, kScoresSection, "Server", s.server);
  s.name = ReadIniString(file, kScoresSection, "Name", "");
  if (s.name.empty()) {
    const std::string entry = ReadIniString(file, "Game", "NameEntry", "");
    if (PlainName(entry)) s.name = entry;
  }
  while (!s.server.empty() && s.server.back() == '/') s.server.pop_back();
  return s;
}

// Each line holds a server, a space and its key, split at the last space. Reading stops at a line
// of 4096 characters or more. An empty result means no key is kept for that server.
std::string KeptPlayerKey(const std::string& server) {
  const std::lock_guard<std::mutex> hold(keyFileLock);
  std::ifstream in;
  OpenStreamToRead(in, KeyFilePath());
  std::string line;
  while (std::getline(in, line) && line.size() < 4096) {
    const auto space = line.rfind(' ');
    if (space != std::string::npos && line.substr(0, space) == server) {
      return line.substr(space + 1);
    }
  }
  return {};
}

// Copies the lines of the other servers and appends the new one, so a server has one line and a
// new key replaces the old. Lines without a space are dropped on the way.
bool KeepPlayerKey(const std::string& server, const std::string& key, std::string& error) {
  const std::lock_guard<std::mutex> hold(keyFileLock);
  const std::string path = KeyFilePath();
  std::string kept;
  {
    // The inner block closes the stream before the file is written again; Windows may refuse to
    // replace a file that is still open.
    std::ifstream in;
    OpenStreamToRead(in, path);
    std::string line;
    while (std::getline(in, line) && line.size() < 4096) {
      const auto space = line.rfind(' ');
      if (space != std::string::npos && line.substr(0, space) != server) kept += line + "\n";
    }
  }
  kept += server + " " + key + "\n";
  if (!WriteFileSafely(path, kept, error)) return false;
  // The key is the player's alone: readable by no one else where the system has such rights.
  std::error_code ec;
  std::filesystem::permissions(sys::FilePath(path),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, ec);
  return true;
}

SubmitAnswer SubmitRecording(const ScoreSettings& settings, const std::string& bytes,
                             const std::string& key, long timeoutSeconds) {
  SubmitAnswer answer;
#if PELMARIX_HAVE_CURL
  static std::once_flag curlStarted;
  // The global set-up must run once before any handle is made, and submissions can start from more
  // than one thread.
  std::call_once(curlStarted, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    answer.message = "no HTTP client";
    return answer;
  }
  // The server is asked to hold its answer for up to this many seconds while it checks the game.
  const std::string url = settings.server + "/api/v1/games?wait=" + std::to_string(timeoutSeconds);
  curl_slist* headers = nullptr;
  // curl_slist_append copies the string, so the temporary may go at the end of the line.
  headers = curl_slist_append(headers, ("X-Pelmarix-Name: " + settings.name).c_str());
  if (!key.empty()) headers = curl_slist_append(headers, ("X-Pelmarix-Key: " + key).c_str());
  headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
  // An empty value removes the Expect header libcurl may add to larger posts, and with it the
  // pause for the server's go-ahead.
  headers = curl_slist_append(headers, "Expect:");
  std::string body;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // libcurl keeps only the pointer, so bytes must outlive the transfer. The size is given
  // separately because a recording may contain zero bytes, where a string length would stop.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, bytes.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
  // Must be longer than the wait asked of the server, or the client would give up first: a wait of
  // 60 allows 90 seconds in all.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds + 30);
  // Keeps libcurl from using signals for its timeouts, which do not mix with threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.httpStatus);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK) {
    answer.message =
        std::string("the score server did not answer (") + curl_easy_strerror(rc) + ")";
    return answer;
  }
  // Set for any completed HTTP exchange, whatever its status and even if the body is not JSON;
  // callers judge the status themselves.
  answer.reached = true;
  // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
  const nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    answer.message = "the score server answered " + std::to_string(answer.httpStatus) +
                     " with something that is not JSON";
    return answer;
  }
  answer.message = AnswerText(parsed);
  if (parsed.contains("player_key") && parsed["player_key"].is_string()) {
    answer.playerKey = parsed["player_key"].get<std::string>();
  }
#else
  (void)settings;
  (void)bytes;
  (void)key;
  (void)timeoutSeconds;
  answer.message = "this build of the game cannot reach a score server (built without libcurl)";
#endif
  return answer;
}

// Returns 0 when the server answers 200, 3 for 422 or 409, 2 when something on this side stops the
// sending (file or player name), and 1 when the server is not reached or answers otherwise.
int SubmitCommand(const std::string& path, const std::string& server) {
  // A recording a server takes is a plain file of a few megabytes at most: anything else is not
  // opened (a FIFO would wait for ever) nor read whole.
  std::error_code ec;
  // The file type is tested before the size is asked for. The limit is 64 MiB, and ec is read
  // last, after file_size has set it.
  if (!sys::IsRegularFile(path) ||
      std::filesystem::file_size(sys::FilePath(path), ec) > (std::uintmax_t{64} << 20) || ec) {
    std::fprintf(stderr, "pelmarix: %s is not a recording a score server takes\n", path.c_str());
    return 2;
  }
  std::ifstream in;
  OpenStreamToRead(in, path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "pelmarix: cannot read %s\n", path.c_str());
    return 2;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ScoreSettings settings = ReadScoreSettings();
  // A server given on the command line wins over the settings and needs the same trimming of
  // slashes.
  if (!server.empty()) settings.server = server;
  while (!settings.server.empty() && settings.server.back() == '/') settings.server.pop_back();
  if (settings.name.empty()) {
    std::fprintf(stderr,
                 "pelmarix: no player name for the score server: set Name in the [Scores] "
                 "section of %s\n",
                 SettingsFilePath().c_str());
    return 2;
  }
  const SubmitAnswer answer = SubmitRecording(settings, bytes, PlayerKeyFor(settings.server), 60);
  std::printf("%s: %s\n", settings.server.c_str(), answer.message.c_str());
  std::string error;
  // A key sent back by the server replaces the one kept for it.
  if (!answer.playerKey.empty() && !KeepPlayerKey(settings.server, answer.playerKey, error)) {
    std::fprintf(stderr, "pelmarix: the player key could not be kept (%s)\n", error.c_str());
  }
  if (!answer.reached) return 1;
  if (answer.httpStatus == 200) return 0;
  if (answer.httpStatus == 422 || answer.httpStatus == 409) return 3;
  return 1;
}

void SubmitRecordGameInBackground(const std::string& text) {
  const ScoreSettings settings = ReadScoreSettings();
  if (!settings.submit || settings.name.empty()) return;
  // Fetched on the calling thread, so a new key is on disk before the game goes on, even if the
  // run ends before the thread gets anywhere.
  const std::string key = PlayerKeyFor(settings.server);
  // Detached: the game goes on at once, and a run that ends first simply drops the answer.
  std::thread([settings, key, text] {
    // May block for up to 90 seconds. The thread works on its own copies of settings, key and
    // text, since the caller's are gone by then.
    const SubmitAnswer answer = SubmitRecording(settings, text, key, 60);
    std::fprintf(stderr, "pelmarix: score server %s: %s\n", settings.server.c_str(),
                 answer.message.c_str());
    std::string error;
    if (!answer.playerKey.empty() && !KeepPlayerKey(settings.server, answer.playerKey, error)) {
      std::fprintf(stderr, "pelmarix: the player key could not be kept (%s)\n", error.c_str());
    }
  }).detach();
}
