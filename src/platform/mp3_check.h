// Where an MP3 file stops being a row of frames: the decoder plays past damage (a damaged frame
// plays silent, it looks for the next frame header), but the game names a damaged file once.
// A pure function, shared by both backends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// Larger MP3 files are not walked (over an hour at 320 kbit/s).
constexpr std::size_t kMaxMp3CheckSize = 160u << 20;

// True when the bytes, after any ID3v2 tags and up to a closing ID3v1, APE or Lyrics tag (or
// zero padding, or a last frame cut by the end), are not one frame header after another;
// damageAt is then the byte where the row breaks. Free-format streams (no bitrate in the
// header) are not walked.
bool FindMp3Damage(std::span<const std::uint8_t> bytes, std::size_t& damageAt);

}  // namespace platform
