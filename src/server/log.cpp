/*
 * Writes each message that reaches the minimum level as one line on standard error, with UTC time,
 * process id, role and level. The level is an atomic read without a lock, while lineLock guards
 * the role and keeps lines from different threads apart.
 */
#include "server/log.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

std::atomic<LogLevel> minimum{LogLevel::info};
std::mutex lineLock;
std::string role = "server";

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::debug:
      return "debug";
    case LogLevel::info:
      return "info";
    case LogLevel::warning:
      return "warning";
    case LogLevel::error:
      return "error";
  }
  return "?";
}

}  // namespace

void SetLogLevel(LogLevel level) { minimum = level; }

// Matches the lower-case names exactly; otherwise level is left as it was.
bool ParseLogLevel(const std::string& text, LogLevel& level) {
  for (LogLevel l : {LogLevel::debug, LogLevel::info, LogLevel::warning, LogLevel::error}) {
    if (text == LevelName(l)) {
      level = l;
      return true;
    }
  }
  return false;
}

void SetLogRole(const std::string& name) {
  const std::lock_guard<std::mutex> hold(lineLock);
  role = name;
}

void Log(LogLevel level, const std::string& message) {
  // Needs the values of LogLevel to rise with severity.
  if (level < minimum.load()) return;
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  // Fills the caller's own struct, where gmtime would share one between threads.
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
  // Control characters from the outside (a name, a reason) could forge lines: they are shown as ?.
  std::string clean = message;
  for (char& c : clean) {
    // The cast keeps UTF-8 bytes from 0x80 up, which a signed char would make negative, from
    // turning into '?'.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  const std::lock_guard<std::mutex> hold(lineLock);
  std::fprintf(stderr, "%s.%03dZ pelmarix-scores[%d] %s %s: %s\n", stamp, static_cast<int>(millis),
               static_cast<int>(::getpid()), role.c_str(), LevelName(level), clean.c_str());
  std::fflush(stderr);
}
