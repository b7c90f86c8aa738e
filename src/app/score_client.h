// The game's side of the score server: a kept record game sent as its recording, the answer
// told to the player. --submit FILE sends one and waits for the answer; with the [Scores]
// section's Submit=1 in block.ini, each new record game is sent in the background as it is kept
// (the game never waits for the network, and plays the same without it).
//
// The player key is made here before the first game is sent (the server binds the name to it
// with the name's first accepted game) and kept in "scores-key" beside block.ini, one
// "SERVER KEY" line per server, readable by the player only. Not in block.ini itself: every
// recording carries block.ini as the game read it, and the server publishes the recordings.
#pragma once

#include <string>

struct ScoreSettings {
  bool submit = false;                           // Submit: send each new record game
  std::string server = "http://127.0.0.1:8080";  // Server
  std::string name;  // Name, else the name entry's name when it is plain ASCII
};

constexpr char kScoresSection[] = "Scores";

ScoreSettings ReadScoreSettings();

struct SubmitAnswer {
  bool reached = false;  // the server answered
  long httpStatus = 0;
  std::string message;    // one line for the player
  std::string playerKey;  // a key the server made for the name, to keep
};

// Sends the recording's bytes and waits up to timeoutSeconds for the answer.
SubmitAnswer SubmitRecording(const ScoreSettings& settings, const std::string& bytes,
                             const std::string& key, long timeoutSeconds);
// The key kept for the server, or empty.
std::string KeptPlayerKey(const std::string& server);
bool KeepPlayerKey(const std::string& server, const std::string& key, std::string& error);

// --submit FILE [--server URL]: the exit code (0 accepted, 3 refused, 1 no answer or queued,
// 2 the file cannot be read).
int SubmitCommand(const std::string& path, const std::string& server);
// A record game just kept: sent in the background when the player asked for it; the answer goes
// to standard error.
void SubmitRecordGameInBackground(const std::string& text);
