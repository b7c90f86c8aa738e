// How a stage and a game end: the end-of-frame checks of play, the miss, result, stage-clear
// and scatter scenes' rules, the extra life and the ranking against the record tables.
#pragma once

#include <cstdint>

// Last step of every play frame: lost main ball, cleared stage, pause request.
void CheckPlayEnd();
// Stage select: does the cleared stage beat its entries in the two stage tables?
void TestStageRecords();
// Ranks a finished normal game against the three rankings and picks the next scene.
void RankNormalGame();
// The theme's last stage index (0 when no theme is chosen).
std::int32_t ThemeLastStage();

// Miss scene: the sound of its first frame.
void BeginMissFrame();
// Miss scene: counts the frame and leaves after 75 frames.
void EndMissFrame();
// Result scene: pulses the captions and leaves on a confirm press.
void EndResultFrame();
// Stage-clear scene: pays the time bonus out 500 per frame; at the end ranks the game or moves
// to the next stage. True when the next stage was loaded (the caller starts its music and
// wallpaper).
bool TallyStageClear();
// Scatter scene: fly velocities on the first frame, then every field cell moves.
void BeginScatterFrame();
// Scatter scene: back to the title after 64 frames or a confirm press.
void EndScatterFrame();

// The name entry's own state, set here when the result flow opens it.
struct NameEntryState {
  std::int32_t entryCursor = 1;  // 1..8: the position the next picked character replaces
};

extern NameEntryState nameEntry;

// Where the name entry starts the pointer: on OK.
constexpr std::int32_t kPointerOnOkX = 260, kPointerOnOkY = 188;
