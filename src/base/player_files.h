// How the player's own files are touched this run. A replay plays with what its recording holds
// and leaves block.ini, the records and the replay folder as they are; a recorded game notes the
// record files it read, so that its replay reads the same ones later.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct PlayerFiles {
  bool leaveUntouched = false;  // nothing of the player's is written
  // Set by a replay: the next record file as recorded (false: there was none).
  bool (*replayedRecordFile)(std::vector<std::uint8_t>& bytes) = nullptr;
  // Set while recording: what a record file read gave (present false: none could be read).
  void (*noteRecordFile)(std::span<const std::uint8_t> bytes, bool present) = nullptr;
  // Set by a replay: block.ini as the recorded game read it at this point (false: the recording
  // holds none, and the file itself is read).
  bool (*replayedSettingsFile)(std::string& text) = nullptr;
  // Set before start-up in a run that records: what each read of block.ini gave.
  void (*noteSettingsFile)(const std::string& text) = nullptr;
};

extern PlayerFiles playerFiles;

void ResetPlayerFiles();
