// The server's log: one line per event on standard error, with the time in UTC, the process and
// the level, so that the lines of the front and of every worker can be read together. Player
// keys and recordings are never logged.
#pragma once

#include <string>

enum class LogLevel { debug, info, warning, error };

void SetLogLevel(LogLevel level);
bool ParseLogLevel(const std::string& text, LogLevel& level);
// role: "front", "worker 3", ...
void SetLogRole(const std::string& role);
void Log(LogLevel level, const std::string& message);
