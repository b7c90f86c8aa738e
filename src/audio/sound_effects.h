// The fifteen sound effects, played on eight mixer channels.
#pragma once

#include <cstdint>
#include <string>

enum SoundEffectId : std::int32_t {
  sndChoice = 0,
  sndEnter = 1,
  sndBack = 2,
  sndPause = 3,
  sndBreak = 4,
  sndReflect = 5,
  sndBuzzer = 6,
  sndUseItem = 7,
  sndGetItem = 8,
  sndStageClear = 9,
  sndRedBall = 10,
  sndBeam = 11,
  sndMiss = 12,
  sndGet1Up = 13,
  snd1Up = 14,
};
constexpr std::int32_t kSoundEffectCount = 15;

// Plays effect id with its stereo placement taken from x, the horizontal logical position
// (0..320, centre 160).
void PlaySoundEffect(std::int32_t id, std::int32_t x);
