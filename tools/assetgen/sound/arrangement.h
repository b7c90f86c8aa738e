// The arrangement: which instruments play what in each section, and the rendering of a piece into
// a General MIDI file that loops on a bar line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "composer.h"
#include "drums.h"
#include "file_output.h"
#include "forms.h"
#include "melody.h"

namespace soundgen {

enum ChordStyle : std::int32_t {
  csSustain,  // held through the bar
  csOffbeat,  // short stabs between the beats
  csPulse,    // every eighth
  csWaltz,    // the beats after the first: oom-pah-pah
  csBroken,   // picked one note at a time, like a guitar or harp
  csComp,     // swing comping on the one and the and of two
  csStrum,    // strummed on every beat
};

enum BassStyle : std::int32_t {
  bsRoots,      // the root on every beat
  bsOctaves,    // eighths leaping root and octave
  bsRootFifth,  // root and fifth on the main beats
  bsWalking,    // a step every beat towards the next chord
  bsWaltz,      // root on one, the fifth in every second bar
  bsDriving,    // eighths on the root
  bsOstinato,   // a turning figure of root, fifth and octave
};

enum CounterStyle : std::int32_t {
  ctArpeggio,  // the chord broken upwards and back
  ctThirds,    // the tune a third below
  ctBells,     // a chord tone rung on the main beats
  ctOstinato,  // a one-bar figure that keeps turning
  ctEcho,      // the tune a beat later, an octave up
};

// How a piece starts: the quiet pads and bass of the form's intro, the drums alone, the bass
// alone with the drums joining, the counter-line's figure alone, straight into the tune, or
// two bars of hits by the whole band.
enum Opening : std::int32_t { opPads, opDrums, opBass, opRiff, opCold, opHits };
// Who carries the tune: the lead throughout, the counter-line's instrument in the verses, the
// bass in the first verse, or lead and counter answering each other.
enum LeadPlan : std::int32_t { lpLead, lpTrade, lpBassVerse, lpAnswer };
// A break before the last section: none, the drums alone, stop-time hits, or the section before
// the last played without drums over held chords.
enum BreakStyle : std::int32_t { brNone, brDrums, brStop, brUnplugged };
// How it ends before it loops: straight round, one hit on the home chord, the home chord held,
// or a quiet outro without drums.
enum Ending : std::int32_t { enLoop, enHit, enHold, enFade };

struct Arrangement {
  Opening opening = opPads;
  LeadPlan leads = lpLead;
  BreakStyle breakStyle = brNone;
  Ending ending = enLoop;
};

struct Voices {
  std::uint8_t lead;
  std::uint8_t counter;
  std::uint8_t chords;
  std::uint8_t bass;
};

struct Piece {
  std::string title;
  MeterId meter = mtFourFour;
  std::int32_t quarterBpm = 120;
  Key key{60, mdMajor};
  Voices voices{80, 9, 4, 33};
  std::int32_t leadShift = 0;  // semitones: low instruments take the tune an octave down
  ChordStyle chordStyle = csSustain;
  BassStyle bassStyle = bsRoots;
  CounterStyle counterStyle = ctArpeggio;
  KitId kit = ktBasics;
  const DrumPattern* groove = nullptr;
  std::int32_t drumVolume = 92;
  TuneShape shape;
  Form form;
  Arrangement arrangement;
  bool blues = false;
  // The whole piece's level in decibels, set through every channel's expression so that the
  // music a player hears one piece after another sits at one loudness (music_levels.h).
  double levelDb = 0.0;
  std::uint32_t seed = 1;
  // Bounds of the laid-out length, a second inside what the game's players expect, so rounding
  // the tempo to whole microseconds never pushes a piece out.
  double minSeconds = 61.0;
  double maxSeconds = 119.0;
};

Bytes RenderPiece(const Piece& piece);

}  // namespace soundgen
