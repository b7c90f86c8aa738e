/*
 * Turns a composed piece description into the bytes of a MIDI file. Plan first expands the form
 * into the list of sections to play, with opening, repeats, break and ending fitted to the wanted
 * length. RenderPiece then walks that list with a running tick, and PlaySection writes each
 * section bar by bar into the tracks held by Song, handing most openings, breaks and endings to
 * PlaySpecialSection. Harmonies and tunes are composed on first use and kept in Material, so a
 * section that returns sounds the same. They all draw from one Dice, which makes the order of
 * first use part of the result.
 */
#include "arrangement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "harmony.h"
#include "midi_writer.h"

namespace soundgen {

namespace {

constexpr std::uint8_t kLeadChannel = 0;
constexpr std::uint8_t kCounterChannel = 1;
constexpr std::uint8_t kChordChannel = 2;
constexpr std::uint8_t kBassChannel = 3;
// The bar loops that advance two steps at a time base their note lengths on this, less a few ticks
// so that neighbouring notes stay apart.
constexpr std::uint32_t kEighth = kTicksPerQuarter / 2;

// Note velocities of the four section levels: the dynamics of a piece.
constexpr std::array<std::int32_t, 4> kLevelVelocity{62, 78, 90, 100};
// Indexed by the same level as kLevelVelocity and a little higher at each one, for example 86
// against 78 at level 1.
constexpr std::array<std::int32_t, 4> kDrumVelocity{66, 86, 98, 108};

// The state shared by the players while one piece is rendered. It refers to the piece and the
// meter without owning them, so both must outlive it. RenderPiece fills it by position, so the
// order of the fields matters, and end must be set before the first note: at its default of 0
// AddNote would drop everything.
struct Song {
  const Piece& piece;
  const Meter& meter;
  std::uint32_t end = 0;
  MidiTrack lead, counter, chords, bass, drums;

  // Keeps pitched notes inside the piece: one that starts at or after end is dropped, and one that
  // runs over is cut. With end 1000, a note at 900 of length 300 lasts 100 ticks. The length is
  // signed so that a caller's subtraction may fall to zero or below and drop the note.
  void AddNote(MidiTrack& track, std::uint32_t tick, std::int64_t length, std::uint8_t channel,
               std::int32_t note, std::int32_t velocity) {
    if (tick >= end || length <= 0) return;
    const auto clipped = std::min<std::int64_t>(length, end - tick);
    track.Note(tick, static_cast<std::int32_t>(clipped), channel, note, velocity);
  }
};

// Everything a piece plays, composed once: the same section name and length is the same music.
struct Material {
  // Keyed by harmony and the bar count after ProgressionOf has adjusted it. The players hold
  // references into both maps while more entries are added, which std::map allows because
  // inserting does not move existing elements.
  std::map<std::pair<std::int32_t, std::int32_t>, Progression> progressions;
  std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, std::vector<PhraseNote>> tunes;
};

const Progression& ProgressionOf(Material& m, Dice& dice, const Piece& piece,
                                 const Section& section) {
  // Openings, breaks and endings may be shorter than a phrase: they take the start of a
  // four-bar one.
  const std::int32_t bars = section.bars % 2 == 0 && section.bars >= 4 ? section.bars : 4;
  // Bar counts that are odd or below four share the four-bar entry: a two-bar break and a four-bar
  // verse of the same harmony use one progression, and the break plays its first two chords. Six
  // bars get an entry of their own.
  const auto id = std::make_pair(section.harmony, bars);
  auto found = m.progressions.find(id);
  if (found == m.progressions.end()) {
    // The chorus harmony comes home; verses, bridges and intros stay open and lead on.
    const bool closed = section.harmony == 1;
    // The dice are rolled on a miss alone, so asking for sections in another order, or asking for
    // an extra one, changes what is composed afterwards. The closed and blues flags follow from
    // the harmony and the piece, so the key need not hold them.
    found = m.progressions
                .emplace(id, ComposeProgression(dice, piece.key.mode, bars, closed,
                                                piece.blues && section.harmony == 0))
                .first;
  }
  return found->second;
}

// The tune is written over the given chords, so its key includes the harmony and the length. The
// caller must pass the progression that ProgressionOf returned for this same section; a cached
// tune is returned without looking at the chords again.
const std::vector<PhraseNote>& TuneOf(Material& m, Dice& dice, const Piece& piece,
                                      const Section& section, const Progression& chords) {
  const auto id = std::make_tuple(section.tune, section.harmony, section.bars);
  auto found = m.tunes.find(id);
  if (found == m.tunes.end()) {
    found = m.tunes.emplace(id, ComposeTune(dice, MeterOf(piece.meter), chords, piece.shape)).first;
  }
  return found->second;
}

// Ticks from one beat of the bar to the next (or to the bar line).
std::uint32_t BeatLength(const Meter& meter, std::size_t beat) {
  // The beats are step numbers, and the last one runs to the end of the bar. With beats 0, 4, 8,
  // 12 in 16 steps, beat 3 spans steps 12 to 16. Subtracting two StepTick results keeps any uneven
  // step spacing in the length.
  const std::int32_t next = beat + 1 < meter.beats.size() ? meter.beats[beat + 1] : meter.steps;
  return StepTick(meter, next) - StepTick(meter, meter.beats[beat]);
}

// Louder towards the middle of a phrase, easing off at its end.
std::int32_t Arch(std::int32_t bar, std::int32_t bars) {
  // Over 8 bars the offset is 0 in bar 0, 6 in bar 4 and 2 in bar 7. The max keeps a length of
  // zero from dividing by zero.
  const std::int32_t middle = bars / 2;
  return 6 - 12 * std::abs(bar - middle) / std::max(1, bars);
}

// Writes one whole tune into a track. Note starts count from the section's start at, and degrees
// become pitches over the chord of their own bar, so chords must be the progression the tune was
// composed on. The same tune can thus serve as lead, bass line, lower third or echo, with only
// transpose, velocity, delay and track changed.
void PlayTune(Song& song, MidiTrack& track, std::uint8_t channel,
              const std::vector<PhraseNote>& tune, const Progression& chords, std::uint32_t at,
              std::int32_t transpose, std::int32_t velocity, std::uint32_t delay) {
  const Piece& p = song.piece;
  for (const PhraseNote& n : tune) {
    const Chord& chord = chords[static_cast<std::size_t>(n.bar)];
    const std::int32_t note = DegreeOverChord(p.key, n.degree, chord) + transpose;
    // Short notes a little detached, long ones nearly legato.
    const std::int64_t gap = n.length <= kEighth ? 50 : 25;
    // IsBeat takes a step within the bar, so the start is first reduced to its bar and then
    // divided into steps; a start between two steps counts as the earlier one.
    const bool strong = IsBeat(
        song.meter, static_cast<std::int32_t>((n.start % BarTicks(song.meter)) / kStepTicks));
    // At level 1 the lead arrives here with velocity 84. A note on a beat in bar 2 of four then
    // gets 84 + 8 + 6 = 98, and one off the beat in bar 0 stays at 84.
    const std::int32_t v =
        velocity + (strong ? 8 : 0) + Arch(n.bar, static_cast<std::int32_t>(chords.size()));
    // The cast comes before the subtraction, so a note shorter than the gap goes negative and is
    // dropped by AddNote instead of wrapping to a huge length. A delayed tune may ring into the
    // next section; the end of the piece is the one limit.
    song.AddNote(track, at + n.start + delay, static_cast<std::int64_t>(n.length) - gap, channel,
                 note, v);
  }
}

void PlayChordBar(Song& song, const Chord& chord, std::uint32_t barStart, std::int32_t level,
                  std::int32_t velocity) {
  const Piece& p = song.piece;
  const Meter& meter = song.meter;
  // The broken figure below indexes entries 0 to 2, so a voicing needs at least three notes.
  const auto voicing = Voicing(p.key, chord, p.key.tonic - 2);
  const std::uint32_t bar = BarTicks(meter);
  // The quiet parts pick the chords gently, so they move without pushing.
  const ChordStyle style = level == 0 ? csBroken : p.chordStyle;
  // Strikes the whole voicing at once; the tick is relative to the bar, and the length is the same
  // for each voice.
  auto all = [&](std::uint32_t tick, std::int64_t length, std::int32_t v) {
    for (std::int32_t n : voicing)
      song.AddNote(song.chords, barStart + tick, length, kChordChannel, n, v);
  };
  switch (style) {
    case csSustain:
      // Ending ten ticks early releases the chord before the next bar strikes it again, which
      // matters when both bars share a pitch.
      all(0, bar - 10, velocity - 8);
      break;
    case csOffbeat:
      // Walks the bar in pairs of steps and skips the beats. With beats on 0, 4, 8 and 12 the
      // chords fall on steps 2, 6, 10 and 14.
      for (std::int32_t s = 0; s < meter.steps; s += 2) {
        if (!IsBeat(meter, s)) all(StepTick(meter, s), kEighth - 70, velocity);
      }
      break;
    case csPulse:
      for (std::int32_t s = 0; s < meter.steps; s += 2) {
        all(StepTick(meter, s), kEighth - 60, velocity - (IsBeat(meter, s) ? 0 : 12));
      }
      break;
    case csWaltz:
      // Starts at the second beat because the downbeat belongs to the bass.
      for (std::size_t b = 1; b < meter.beats.size(); ++b) {
        all(StepTick(meter, meter.beats[b]), BeatLength(meter, b) - 60, velocity - 4);
      }
      // A bar of two beats would otherwise hold a single chord, so a softer one is added two steps
      // after the downbeat. With beats 0 and 6 the chords fall on steps 2 and 6.
      if (meter.beats.size() == 2)
        all(StepTick(meter, meter.beats[0] + 2), kEighth - 60, velocity - 10);
      break;
    case csBroken: {
      // Low, top, middle, top: a picked figure that lets each note ring on.
      static constexpr std::array<std::size_t, 4> kOrder{0, 2, 1, 2};
      // Counts the notes of the figure, not the steps. The sixth note, i = 5, takes the top voice
      // and lifts it an octave, so a bar of eight notes has one high point. The count restarts
      // with each bar.
      std::int32_t i = 0;
      for (std::int32_t s = 0; s < meter.steps; s += 2, ++i) {
        const std::int32_t note =
            voicing[kOrder[static_cast<std::size_t>(i) % 4]] + (i % 8 == 5 ? 12 : 0);
        song.AddNote(song.chords, barStart + StepTick(meter, s), 2 * kEighth, kChordChannel, note,
                     velocity - (IsBeat(meter, s) ? 4 : 14));
      }
      break;
    }
    case csComp:
      // Strikes on steps 0, 6 and 12. In a bar of 16 steps with four-step beats, step 6 lies
      // halfway between the second and third beats, which gives the syncopation; shorter bars go
      // without the last strike.
      all(0, kEighth - 40, velocity);
      all(StepTick(meter, 6), kEighth + 60, velocity - 4);
      if (meter.steps >= 16) all(StepTick(meter, 12), kEighth - 40, velocity - 12);
      break;
    case csStrum:
      for (std::size_t b = 0; b < meter.beats.size(); ++b) {
        const std::uint32_t t = StepTick(meter, meter.beats[b]);
        // Each voice starts 14 ticks after the one before and keeps the same length, so the
        // releases are spread as well. The third voice starts 28 ticks late and still ends 12
        // ticks before the next beat.
        for (std::size_t k = 0; k < voicing.size(); ++k) {
          song.AddNote(song.chords, barStart + t + 14 * static_cast<std::uint32_t>(k),
                       BeatLength(meter, b) - 40, kChordChannel, voicing[k],
                       velocity - (b == 0 ? 0 : 10));
        }
      }
      break;
  }
}

// Plays one bar of bass under a chord. The following chord is needed for the walking style alone,
// which leads into it, while barIndex makes several styles alternate between even and odd bars.
void PlayBassBar(Song& song, const Chord& chord, const Chord& next, std::uint32_t barStart,
                 std::int32_t level, std::int32_t barIndex, std::int32_t velocity) {
  const Piece& p = song.piece;
  const Meter& meter = song.meter;
  // All styles build on this one root, so they share a register. The fifth is a fixed seven
  // semitones above it, whatever the scale.
  const std::int32_t root = RootAtOrAbove(p.key, chord, 33);
  const std::int32_t fifth = root + 7;
  const std::uint32_t bar = BarTicks(meter);
  auto note = [&](std::int32_t step, std::int64_t length, std::int32_t pitch, std::int32_t v) {
    song.AddNote(song.bass, barStart + StepTick(meter, step), length, kBassChannel, pitch, v);
  };
  // The quietest level ignores the bass style and holds one root through the bar. PlaySection
  // passes level 0 for unplugged breaks to get this.
  if (level == 0) {
    note(0, bar - 30, root, velocity - 6);
    return;
  }
  const auto beats = static_cast<std::int32_t>(meter.beats.size());
  switch (p.bassStyle) {
    case bsRoots:
      for (std::int32_t b = 0; b < beats; ++b) {
        note(meter.beats[static_cast<std::size_t>(b)],
             BeatLength(meter, static_cast<std::size_t>(b)) - 40, root,
             velocity + (b == 0 ? 8 : 0));
      }
      break;
    case bsOctaves:
      // The counter i numbers the eighth notes: even ones take the root with an accent, odd ones
      // the octave, more softly.
      for (std::int32_t s = 0, i = 0; s < meter.steps; s += 2, ++i) {
        note(s, kEighth - 40, i % 2 == 0 ? root : root + 12, velocity + (i % 2 == 0 ? 6 : -4));
      }
      break;
    case bsRootFifth: {
      // With four beats the second note falls on beat index 2 and splits the bar evenly. With
      // three it falls on index 1, so the root lasts one beat and the second note two.
      const std::size_t mid = meter.beats.size() / 2;
      note(0, StepTick(meter, meter.beats[mid]) - 40, root, velocity + 8);
      note(meter.beats[mid], bar - StepTick(meter, meter.beats[mid]) - 40,
           barIndex % 2 == 0 ? fifth : root + 12, velocity);
      break;
    }
    case bsWalking: {
      // Root, two chord tones, then a half step into the next chord's root, from the side
      // nearer to where the line has got to.
      const std::int32_t nextRoot = RootAtOrAbove(p.key, next, 33);
      // The difference of the two calls is the interval from the chord's root to its third; adding
      // it to root moves that interval into the bass register. An interval of 4 over root 36 gives
      // 40, one of 3 gives 39.
      const std::int32_t third = DegreeOverChord(p.key, chord.degree + 2, chord) -
                                 DegreeToNote(p.key, chord.degree) + root;
      const std::int32_t before = barIndex % 2 == 0 ? fifth : third;
      const std::int32_t below = nextRoot - 1;
      const std::int32_t above = nextRoot + 1;
      // If the line has reached 43 and the next root is 41, the candidates are 40 and 42, at
      // distances 3 and 1, so 42 is taken. A tie goes to the note below.
      const std::int32_t approach = std::abs(before - below) <= std::abs(before - above) ? below
                                                                                          : above;
      const std::array<std::int32_t, 4> line{root, barIndex % 2 == 0 ? third : fifth, before,
                                             approach};
      for (std::int32_t b = 0; b < beats; ++b) {
        // The approach note always takes the last beat, whatever the meter. Three beats play root,
        // second tone and approach; beats beyond the fourth repeat the third entry until the last
        // one.
        const std::int32_t pitch =
            b == beats - 1 ? line[3] : line[static_cast<std::size_t>(std::min(b, 2))];
        note(meter.beats[static_cast<std::size_t>(b)],
             BeatLength(meter, static_cast<std::size_t>(b)) - 30, pitch,
             velocity + (b == 0 ? 6 : 0));
      }
      break;
    }
    case bsWaltz:
      // Odd bars use the fifth, dropped an octave when it would lie above 45. Root 40 has its
      // fifth at 47, so 40 - 5 = 35 is played; root 36 keeps 43.
      note(0, BeatLength(meter, 0) - 40, barIndex % 2 == 0 ? root : (fifth > 45 ? root - 5 : fifth),
           velocity + 8);
      break;
    case bsDriving:
      // Repeats the root on each eighth, louder on the beats, and moves to the fifth on the last
      // one to push into the next bar.
      for (std::int32_t s = 0; s < meter.steps; s += 2) {
        note(s, kEighth - 50, s == meter.steps - 2 ? fifth : root,
             velocity + (IsBeat(meter, s) ? 6 : -6));
      }
      break;
    case bsOstinato: {
      // Semitones above the root: root, fifth, octave, fifth. The turn starts afresh in each bar,
      // so a bar of six eighths ends on its second note, the fifth.
      static constexpr std::array<std::int32_t, 4> kTurn{0, 7, 12, 7};
      for (std::int32_t s = 0, i = 0; s < meter.steps; s += 2, ++i) {
        note(s, kEighth - 30, root + kTurn[static_cast<std::size_t>(i % 4)],
             velocity + (IsBeat(meter, s) ? 6 : -4));
      }
      break;
    }
  }
}

// A chord tone of the degree offset, moved into [low, low + 12).
std::int32_t HighTone(const Key& key, const Chord& chord, std::int32_t offset, std::int32_t low) {
  // With low at 67 a tone at 84 comes down to 72, and one at 60 goes up to 72. Each pitch class
  // has one place in the window, so the line stays in its register when the chord changes.
  std::int32_t n = DegreeOverChord(key, chord.degree + offset, chord);
  while (n < low) n += 12;
  while (n >= low + 12) n -= 12;
  return n;
}

// Plays one bar of the counter instrument's own figure. The styles that follow the tune write
// nothing here, so PlaySection must handle them or substitute another style.
void PlayCounterBar(Song& song, CounterStyle style, const Chord& chord, std::uint32_t barStart,
                    std::int32_t velocity) {
  const Piece& p = song.piece;
  const Meter& meter = song.meter;
  const std::int32_t low = p.key.tonic + 7;
  switch (style) {
    case ctArpeggio: {
      static constexpr std::array<std::int32_t, 6> kUpDown{0, 2, 4, 7, 4, 2};
      // A dense tune shape moves the arpeggio one step at a time, but in swing meters it stays at
      // two steps.
      const std::int32_t stride = p.shape.density >= 2 && !meter.swing ? 1 : 2;
      for (std::int32_t s = 0, i = 0; s < meter.steps; s += stride, ++i) {
        // Offset 7 is the octave of offset 0. HighTone would fold it back onto the same note, so
        // it is looked up as 0 and raised by 12 afterwards.
        const std::int32_t off = kUpDown[static_cast<std::size_t>(i % 6)];
        std::int32_t n = HighTone(p.key, chord, off % 7, low) + (off >= 7 ? 12 : 0);
        const std::uint32_t t = StepTick(meter, s);
        song.AddNote(song.counter, barStart + t, StepTick(meter, s + stride) - t - 20,
                     kCounterChannel, n, velocity - (IsBeat(meter, s) ? 0 : 12));
      }
      break;
    }
    case ctBells: {
      // One bell on the downbeat takes the chord's third, and a softer one on the middle beat
      // takes its fifth. Each rings until 20 ticks before the next change.
      const std::size_t mid = meter.beats.size() / 2;
      song.AddNote(song.counter, barStart, StepTick(meter, meter.beats[mid]) - 20, kCounterChannel,
                   HighTone(p.key, chord, 2, low + 5), velocity);
      if (mid > 0) {
        song.AddNote(song.counter, barStart + StepTick(meter, meter.beats[mid]),
                     BarTicks(meter) - StepTick(meter, meter.beats[mid]) - 20, kCounterChannel,
                     HighTone(p.key, chord, 4, low + 5), velocity - 8);
      }
      break;
    }
    case ctOstinato: {
      // Unlike the arpeggio this always moves in pairs of steps, and its window lies five
      // semitones lower. Offset 7 gets the same octave treatment.
      static constexpr std::array<std::int32_t, 8> kFigure{0, 4, 2, 4, 7, 4, 2, 4};
      for (std::int32_t s = 0, i = 0; s < meter.steps; s += 2, ++i) {
        const std::int32_t off = kFigure[static_cast<std::size_t>(i % 8)];
        const std::int32_t n = HighTone(p.key, chord, off % 7, low - 5) + (off >= 7 ? 12 : 0);
        song.AddNote(song.counter, barStart + StepTick(meter, s), kEighth - 40, kCounterChannel, n,
                     velocity - (IsBeat(meter, s) ? 0 : 10));
      }
      break;
    }
    case ctThirds:
    case ctEcho:
      break;  // these follow the tune, see PlaySection
  }
}

// A chord struck by the whole band at once: chords, bass root, the tune's note on top, kick and
// cymbal; it rings for length ticks.
void PlayHit(Song& song, const Chord& chord, std::uint32_t tick, std::uint32_t length,
             std::int32_t velocity, KitId kit, bool cymbal) {
  // The chord notes, bass and lead go through AddNote, so they are cut at the end of the piece.
  // The lead takes the degree seven scale steps above the chord's own, its root an octave up.
  const Piece& p = song.piece;
  for (std::int32_t n : Voicing(p.key, chord, p.key.tonic - 2))
    song.AddNote(song.chords, tick, length, kChordChannel, n, velocity);
  song.AddNote(song.bass, tick, length, kBassChannel, RootAtOrAbove(p.key, chord, 33),
               velocity + 6);
  song.AddNote(song.lead, tick, length, kLeadChannel,
               DegreeOverChord(p.key, chord.degree + 7, chord) + p.leadShift, velocity);
  // Without a groove the band still strikes, but there is neither drum nor cymbal.
  if (p.groove == nullptr) return;
  // The groove's own downbeat drum, so each kit strikes with its own sound.
  for (const DrumLane& lane : p.groove->lanes) {
    // Takes the first lane with a hit on the first step and stops there, so one drum sounds even
    // if several lanes share the downbeat. The order of the lanes in the groove therefore decides
    // which.
    if (lane.hits[0] == 'X' || lane.hits[0] == 'x') {
      song.drums.Note(tick, static_cast<std::int32_t>(kStepTicks), kDrumChannel, lane.note,
                      velocity + 8);
      break;
    }
  }
  if (cymbal) {
    song.drums.Note(tick, static_cast<std::int32_t>(length), kDrumChannel, CrashFor(kit),
                    velocity);
  }
}

// The arrangement's own sections: openings, breaks and endings.
void PlaySpecialSection(Song& song, Material& material, Dice& dice, const Section& section,
                        std::uint32_t at, KitId kit) {
  const Piece& p = song.piece;
  const Meter& meter = song.meter;
  const Progression& chords = ProgressionOf(material, dice, p, section);
  const std::uint32_t bar = BarTicks(meter);
  // The level indexes tables of four entries, so it is clamped before use.
  const std::int32_t level = std::clamp(section.level, 0, 3);
  const std::int32_t velocity = kLevelVelocity[static_cast<std::size_t>(level)];
  const bool opening = section.role == srOpening;
  const bool ending = section.role == srEnding;
  const std::int32_t style = section.style;
  const Chord home{0};
  for (std::int32_t b = 0; b < section.bars; ++b) {
    const std::uint32_t barStart = at + static_cast<std::uint32_t>(b) * bar;
    // Endings stay on the home chord whatever their harmony says. Other sections wrap after four
    // chords, and the last bar looks ahead to the first chord of this same progression, not to the
    // next section's.
    const Chord& chord = ending ? home : chords[static_cast<std::size_t>(b % 4)];
    const Chord& after = b + 1 < section.bars ? chords[static_cast<std::size_t>((b + 1) % 4)]
                                              : chords[0];
    const bool last = b == section.bars - 1;
    // The last bar of the section swaps the groove for the kit's fill, which leads into what
    // follows. The level passed in also picks the drum velocity.
    auto drums = [&](std::int32_t drumLevel) {
      if (p.groove == nullptr) return;
      PlayDrumBar(song.drums, meter, last ? FillFor(kit, meter.id) : *p.groove, drumLevel,
                  barStart, kDrumVelocity[static_cast<std::size_t>(drumLevel)]);
    };
    // A drum opening plays at level 1, velocity 86, and a drum break at full level 3, velocity
    // 108.
    if ((opening && style == opDrums) || (!opening && !ending && style == brDrums)) {
      drums(opening ? 1 : 3);
    } else if (opening && style == opBass) {
      // Level 1 is passed instead of the section's own because level 0 would reduce the bass to
      // one held note. The drums join for the second half, in a four-bar opening from bar 2.
      PlayBassBar(song, chord, after, barStart, 1, b, velocity + 6);
      if (b >= section.bars / 2) drums(1);
    } else if (opening && style == opRiff) {
      // Builds up in layers: the figure alone, the bass from the middle on, and drums in the last
      // bar, where they play the fill.
      PlayCounterBar(song, ctOstinato, chord, barStart, velocity);
      if (b >= section.bars / 2) PlayBassBar(song, chord, after, barStart, 1, b, velocity + 6);
      if (last) drums(1);
    } else if ((opening && style == opHits) || (!opening && !ending && style == brStop)) {
      // Stop time: the band strikes on the one and holds its breath; the last bar leads back in
      // with a pick-up on its last beat.
      PlayHit(song, chord, barStart, StepTick(meter, meter.beats.size() > 1 ? meter.beats[1] : 2),
              velocity, kit, true);
      if (last) {
        // The first strike rang until the second beat, so this one on the last beat does not
        // overlap it. It takes the chord that follows, is softer and has no cymbal.
        const std::int32_t lastBeat = meter.beats.back();
        PlayHit(song, after, barStart + StepTick(meter, lastBeat), bar - StepTick(meter, lastBeat),
                velocity - 10, kit, false);
      }
    } else if (ending && style == enHit) {
      PlayHit(song, home, barStart, StepTick(meter, meter.beats.size() > 1 ? meter.beats[1] : 2),
              velocity, kit, true);
    } else if (ending && style == enHold) {
      // One strike covers the section, so later bars add nothing. Two bars give a length of two
      // bars less 40 ticks.
      if (b == 0) {
        const std::uint32_t held = bar * static_cast<std::uint32_t>(section.bars) - 40;
        PlayHit(song, home, barStart, held, velocity - 6, kit, true);
      }
    }
  }
}

// Writes one section into the tracks, starting at tick at. The neighbouring sections, null at
// either end of the piece, decide where a fill or a crash belongs.
void PlaySection(Song& song, Material& material, Dice& dice, const Section& section,
                 const Section* next, const Section* previous, std::uint32_t at, KitId kit) {
  // These three special roles are quieter forms of an ordinary section and go on through the code
  // below; the other openings, breaks and endings go to PlaySpecialSection.
  const bool quietOutro = section.role == srEnding && section.style == enFade;
  const bool unplugged = section.role == srBreak && section.style == brUnplugged;
  const bool padsOpening = section.role == srOpening && section.style == opPads;
  if (section.role != srPlain && !quietOutro && !unplugged && !padsOpening) {
    PlaySpecialSection(song, material, dice, section, at, kit);
    return;
  }
  const Piece& p = song.piece;
  const Meter& meter = song.meter;
  const Progression& chords = ProgressionOf(material, dice, p, section);
  const std::int32_t level = std::clamp(section.level, 0, 3);
  const std::int32_t velocity = kLevelVelocity[static_cast<std::size_t>(level)];
  const std::uint32_t bar = BarTicks(meter);
  const std::int32_t leadNote = p.leadShift;

  const std::vector<PhraseNote>* tune = nullptr;
  if (section.tune >= 0) tune = &TuneOf(material, dice, p, section, chords);
  // A section without a tune counts as lead, so that the tests below leave the counter-line free
  // and let the bass play its own line.
  const TunePart part = tune == nullptr ? tpLead : section.tunePart;
  if (tune != nullptr) {
    if (part == tpLead) {
      PlayTune(song, song.lead, kLeadChannel, *tune, chords, at, leadNote, velocity + 6, 0);
    } else if (part == tpCounter) {
      PlayTune(song, song.counter, kCounterChannel, *tune, chords, at, leadNote, velocity + 8, 0);
    } else if (part == tpBass) {
      // Two octaves down, where the bass instruments sing.
      PlayTune(song, song.bass, kBassChannel, *tune, chords, at, leadNote - 24, velocity + 10, 0);
    } else {
      // Call and answer: two bars each.
      std::vector<PhraseNote> call, answer;
      // Bars 0 and 1 go to the lead, 2 and 3 to the counter, 4 and 5 to the lead again.
      for (const PhraseNote& n : *tune) ((n.bar / 2) % 2 == 0 ? call : answer).push_back(n);
      PlayTune(song, song.lead, kLeadChannel, call, chords, at, leadNote, velocity + 6, 0);
      PlayTune(song, song.counter, kCounterChannel, answer, chords, at, leadNote, velocity + 8, 0);
    }
  }

  // Thirds and echo have no figure of their own and need a tune to follow.
  const bool counterFollowsTune = p.counterStyle == ctThirds || p.counterStyle == ctEcho;
  // The counter-line fills the quiet parts, rests in the verses and joins the choruses; it is
  // silent while its instrument has the tune.
  const bool counterFree = part == tpLead || part == tpBass;
  // At the top level the counter instrument copies the lead, so its own figure has to be silent in
  // that section.
  const bool doubled = tune != nullptr && level == 3 && !counterFollowsTune && part == tpLead;
  // The figure plays from level 2 up, or at any level when there is no tune. At level 1 under a
  // tune only bells are sparse enough to join.
  const bool counterPlays =
      counterFree && !doubled &&
      (level >= 2 || tune == nullptr || (level == 1 && p.counterStyle == ctBells));
  // Doubling and echoing go an octave up from a low tune, down from a high one, so the counter
  // never shrills.
  const std::int32_t octave = p.key.tonic + p.leadShift <= 61 ? 12 : -12;
  for (std::int32_t b = 0; b < section.bars; ++b) {
    const std::uint32_t barStart = at + static_cast<std::uint32_t>(b) * bar;
    const Chord& chord = chords[static_cast<std::size_t>(b)];
    // The last bar leads back to the first chord of this progression, even if another section
    // follows.
    const Chord& after = b + 1 < section.bars ? chords[static_cast<std::size_t>(b + 1)] : chords[0];
    // Unplugged breaks pass level 0 to the chords and the bass, which gives picked chords and held
    // roots whatever the piece's styles are.
    PlayChordBar(song, chord, barStart, unplugged ? 0 : level, velocity - 6);
    // The bass line rests while the bass instrument has the tune, as both use the same track and
    // channel.
    if (part != tpBass) PlayBassBar(song, chord, after, barStart, unplugged ? 0 : level, b,
                                    velocity + 6);
    if (counterPlays && (!counterFollowsTune || tune == nullptr)) {
      // Without a tune the counter-line carries the section: a moving figure, not just bells.
      const bool carries = tune == nullptr && (counterFollowsTune || p.counterStyle == ctBells);
      PlayCounterBar(song, carries ? ctArpeggio : p.counterStyle, chord, barStart,
                     velocity - (tune == nullptr ? 2 : 10));
    }
    if (section.drums && !unplugged && !quietOutro && p.groove != nullptr) {
      const bool last = b == section.bars - 1;
      // A fill marks a change: the next section has another name or level, or the piece ends here.
      // A verse followed by the same verse at the same level keeps its groove, and level 0 plays
      // no fill.
      const bool change = next == nullptr || next->name != section.name || next->level != level;
      const bool fill = last && change && level >= 1;
      PlayDrumBar(song.drums, meter, fill ? FillFor(kit, meter.id) : *p.groove, level, barStart,
                  kDrumVelocity[static_cast<std::size_t>(level)]);
      // The crash is kept for entries that rise in level or bring a new section name, so a
      // straight repeat does not get one. At level 2 its velocity is 98 * 85 / 100 = 83.
      const bool lifted =
          previous == nullptr || previous->level < level || previous->name != section.name;
      if (b == 0 && level >= 2 && lifted) {
        song.drums.Note(barStart, static_cast<std::int32_t>(bar), kDrumChannel, CrashFor(kit),
                        kDrumVelocity[static_cast<std::size_t>(level)] * 85 / 100);
      }
    }
  }
  if (tune != nullptr && counterFollowsTune && level >= 2 && part == tpLead) {
    if (p.counterStyle == ctThirds) {
      // Lowers a copy by two scale degrees, because the tune itself lives in Material and will be
      // played again by later sections.
      std::vector<PhraseNote> lower = *tune;
      for (PhraseNote& n : lower) n.degree -= 2;
      PlayTune(song, song.counter, kCounterChannel, lower, chords, at, leadNote, velocity - 14, 0);
    } else {
      // The echo comes one beat late, an octave away and well below the lead in velocity.
      PlayTune(song, song.counter, kCounterChannel, *tune, chords, at, leadNote + octave,
               velocity - 18, BeatLength(meter, 0));
    }
  }
  if (doubled) {
    // The peak: the tune doubled in octaves.
    PlayTune(song, song.counter, kCounterChannel, *tune, chords, at, leadNote + octave,
             velocity - 16, 0);
  }
}

// How loud each instrument sounds through the General MIDI sound font the game plays with: RMS
// of a line of eighth notes (velocity 100, full channel volume, no reverb) rendered by fluidsynth
// at gain 1, in units of 1/10000 of full scale; melody instruments played from middle C up, bass
// instruments two octaves lower.
struct ProgramLevel {
  std::uint8_t program;
  std::int32_t rms;
};
// The size must match the entries. Unfilled places would be zeros, and BalancedVolume would read
// them as program 0 with no loudness, because a later match replaces an earlier one.
constexpr std::array<ProgramLevel, 53> kProgramLevels{{
    {0, 722},   {4, 1871},  {5, 1156},  {6, 1329},  {7, 1314},   {8, 1584},  {9, 1238},  {10, 1278},
    {11, 882},  {12, 1447}, {13, 429},  {14, 1756}, {16, 1283},  {20, 1147}, {21, 865},  {24, 1233},
    {25, 1324}, {32, 1795}, {33, 1530}, {34, 1315}, {35, 2140},  {36, 1097}, {38, 1605}, {39, 3171},
    {40, 966},  {42, 619},  {43, 748},  {45, 1530}, {46, 1628},  {48, 935},  {49, 968},  {56, 1014},
    {58, 1727}, {61, 1193}, {62, 1584}, {68, 1017}, {70, 1237},  {71, 1609}, {72, 1173}, {73, 1118},
    {74, 1610}, {75, 1267}, {79, 1655}, {80, 1538}, {81, 1409},  {82, 1699}, {84, 1529}, {87, 1547},
    {89, 509},  {90, 1400}, {98, 1443}, {108, 805}, {112, 1035},
}};

// Channel volume that brings the instrument to the part's target level, so every piece is mixed
// alike whichever instruments it draws. Channel volume scales amplitude by its square.
std::uint8_t BalancedVolume(std::uint8_t program, std::int32_t targetRms) {
  // A program missing from the table is taken to be at the target already and gets the full 127.
  // For a listed one, target 1150 and loudness 1447 give 127 * sqrt(0.795), which rounds to 113.
  // An instrument that is too quiet stops at 127.
  std::int32_t rms = targetRms;
  for (const ProgramLevel& level : kProgramLevels) {
    if (level.program == program) rms = level.rms;
  }
  const double volume = 127.0 * std::sqrt(static_cast<double>(targetRms) / rms);
  return static_cast<std::uint8_t>(std::clamp(volume + 0.5, 25.0, 127.0));
}

// Expression scales amplitude by its square, as channel volume does: 40 log10(value / 127) dB.
std::uint8_t ExpressionFor(double levelDb) {
  // Levels above 0 dB are treated as 0, so expression can lower a piece but not boost it. A level
  // of -6 dB gives 90, and the lower bound of 1 keeps very low levels from muting the channel.
  const double value = 127.0 * std::pow(10.0, std::min(levelDb, 0.0) / 40.0);
  return static_cast<std::uint8_t>(std::clamp(value + 0.5, 1.0, 127.0));
}

// Writes the settings a channel needs before its first note, all at tick 0. Volume balances the
// instruments against each other, while expression carries the level of the whole piece, so the
// two can be set apart.
void SetUpChannel(MidiTrack& track, const std::string& name, std::uint8_t channel,
                  std::uint8_t program, std::int32_t targetRms, std::uint8_t pan,
                  std::uint8_t reverb, std::uint8_t expression) {
  track.Name(name);
  if (channel != kDrumChannel) track.Program(0, channel, program);
  // For the drum channel targetRms is not a loudness but the channel volume itself, since the
  // table holds no kits.
  const std::uint8_t volume = channel == kDrumChannel ? static_cast<std::uint8_t>(targetRms)
                                                      : BalancedVolume(program, targetRms);
  // The controllers are 7 for volume, 10 for pan with 64 in the centre, 91 for reverb, 93 for
  // chorus and 11 for expression.
  track.Control(0, channel, 7, volume);
  track.Control(0, channel, 10, pan);
  track.Control(0, channel, 91, reverb);
  track.Control(0, channel, 93, 0);  // no chorus: keeps the mix clear
  track.Control(0, channel, 11, expression);
}

double Seconds(const std::vector<Section>& sections, const Meter& meter, std::int32_t bpm) {
  std::int32_t bars = 0;
  for (const Section& s : sections) bars += s.bars;
  // Turns bars into quarter notes and then into time: 16 bars of four quarters at 120 per minute
  // last 32 seconds.
  return bars * (BarTicks(meter) / static_cast<double>(kTicksPerQuarter)) * 60.0 / bpm;
}

// The form played as often as it takes to last between the bounds: repeats start after the
// intro, and a repeat that would run too long stops at the section that makes it fit.
std::vector<Section> Lay(const std::vector<Section>& form, std::size_t bodyFrom, const Meter& meter,
                         std::int32_t bpm, double minSeconds, double maxSeconds) {
  std::vector<Section> out = form;
  // The form must not be empty, and the sections from this index on must have bars, or the loop
  // below would add no time and go on for ever.
  const std::size_t from = std::min(bodyFrom, form.size() - 1);
  while (Seconds(out, meter, bpm) < minSeconds) {
    for (std::size_t i = from; i < form.size(); ++i) {
      // Sections are added one at a time, so a repeat may stop in the middle of the form. The
      // trimming after the loop puts the upper bound first: dropping a long section can leave the
      // result under the minimum.
      out.push_back(form[i]);
      if (Seconds(out, meter, bpm) >= minSeconds) break;
    }
  }
  while (out.size() > 1 && Seconds(out, meter, bpm) > maxSeconds) out.pop_back();
  return out;
}

// The piece's sections as played: the form with the arrangement's opening, laid out to length,
// its tune parts handed round, a break before the last section and the ending.
std::vector<Section> Plan(const Piece& piece) {
  const Meter& meter = MeterOf(piece.meter);
  const Arrangement& a = piece.arrangement;
  std::vector<Section> form = piece.form.sections;
  // The index of the first section of the body. Each insertion or removal at the front below has
  // to move it too, so that it keeps naming the same section.
  std::size_t from = static_cast<std::size_t>(std::clamp<std::int32_t>(
      piece.form.bodyFrom, 0, static_cast<std::int32_t>(form.size()) - 1));
  // A first section counts as an intro if it has no tune and lies before the body; a form that
  // opens with a tune keeps that section.
  const bool hasIntro = from > 0 && form.front().tune < 0;
  // Added openings and the fading outro use the harmony of the body's first section.
  const std::int32_t firstHarmony = form[from].harmony;
  if (a.opening == opCold) {
    if (hasIntro && form.size() > 1) {
      form.erase(form.begin());
      --from;
    }
  } else if (a.opening == opPads) {
    if (hasIntro) {
      form.front().role = srOpening;
      form.front().style = opPads;
    } else {
      form.insert(form.begin(), Section{"Intro", 4, -1, firstHarmony, 0, true, srOpening, opPads});
      ++from;
    }
  } else {
    // Bass and riff openings bring in further players halfway and get four bars; drums and hits
    // need two.
    const std::int32_t bars = a.opening == opBass || a.opening == opRiff ? 4 : 2;
    const Section opening{"Opening", bars, -1, firstHarmony, 2, true, srOpening, a.opening};
    if (hasIntro) {
      form.front() = opening;
    } else {
      form.insert(form.begin(), opening);
      ++from;
    }
  }
  std::vector<Section> tail;
  if (a.ending == enHit) tail.push_back({"End", 1, -1, 0, 3, true, srEnding, enHit});
  if (a.ending == enHold) tail.push_back({"End", 2, -1, 0, 2, true, srEnding, enHold});
  if (a.ending == enFade) tail.push_back({"Outro", 4, -1, firstHarmony, 0, false, srEnding, enFade});
  // The ending's time is taken off both bounds before the body is laid out. With bounds of 60 and
  // 90 seconds and a 4-second ending, the body aims for 56 to 86.
  const double tailSeconds = Seconds(tail, meter, piece.quarterBpm);
  std::vector<Section> out = Lay(form, from, meter, piece.quarterBpm,
                                 piece.minSeconds - tailSeconds, piece.maxSeconds - tailSeconds);
  // The tune handed round: the first verse's tune marks what the verses play.
  bool firstVerse = true;
  // Laying out adds and removes sections at the back, so from still points at the first verse
  // unless the list was cut shorter than that.
  const std::int32_t verseTune = out[std::min(from, out.size() - 1)].tune;
  for (Section& section : out) {
    if (section.tune < 0 || section.role != srPlain) continue;
    // Trading gives the verses to the counter instrument and leaves the other tunes with the lead.
    if (a.leads == lpTrade && section.tune == verseTune) section.tunePart = tpCounter;
    // Level 3 sections are left out, so the peak keeps its tune undivided on the lead, where
    // PlaySection can double it.
    if (a.leads == lpAnswer && section.level <= 2) section.tunePart = tpAnswer;
    // Only the first verse goes to the bass; later ones return to the lead.
    if (a.leads == lpBassVerse && section.tune == verseTune && firstVerse) {
      section.tunePart = tpBass;
    }
    if (section.tune == verseTune) firstVerse = false;
  }
  if (a.breakStyle != brNone && out.size() >= 4) {
    if (a.breakStyle == brUnplugged) {
      // The section before the last tune breathes without drums.
      for (std::size_t i = out.size() - 1; i-- > 1;) {
        // The search runs backwards from the section before the last and stops at index 1, so
        // neither the last nor the first is changed. With six sections it tries 4, 3, 2 and 1. The
        // tune stays; the new role takes away the drums.
        if (out[i].tune >= 0 && out[i].role == srPlain) {
          out[i].role = srBreak;
          out[i].style = brUnplugged;
          out[i].level = std::min(out[i].level, 1);
          break;
        }
      }
    } else {
      // The break goes in front of the last body section and borrows its harmony. The ending is
      // not in the list yet, so end() - 1 is that section.
      out.insert(out.end() - 1, Section{a.breakStyle == brDrums ? "Break" : "Stop", 2, -1,
                                        out.back().harmony, 2, true, srBreak, a.breakStyle});
      if (Seconds(out, meter, piece.quarterBpm) + tailSeconds > piece.maxSeconds) {
        // After the insertion the break is second from the end, so this takes out the break and
        // not the section it leads into.
        out.erase(out.end() - 2);
      }
    }
  }
  // Appended last, so that neither the tune parts nor the break placement treats the ending as
  // part of the body.
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

const char* TunePartName(TunePart part) {
  switch (part) {
    case tpCounter:
      return "counter";
    case tpBass:
      return "bass";
    case tpAnswer:
      return "lead and counter";
    case tpLead:
    default:
      return "lead";
  }
}

}  // namespace

// Renders the piece from start to finish. The plan comes first because the total of its bars sets
// the end of the song, which the players need before they write anything.
Bytes RenderPiece(const Piece& piece) {
  const Meter& meter = MeterOf(piece.meter);
  const std::vector<Section> sections = Plan(piece);
  std::int32_t bars = 0;
  for (const Section& s : sections) bars += s.bars;
  Song song{piece, meter, static_cast<std::uint32_t>(bars) * BarTicks(meter), {}, {}, {}, {}, {}};
  // The one source of chance in this function, seeded from the piece, so the same piece gives the
  // same file.
  Dice dice{piece.seed * 2654435761u + 12345u};
  Material material;

  MidiTrack conductor;
  conductor.Name(piece.title);
  // MIDI clocks per metronome click, at 24 to a quarter note: 36 is a dotted quarter for compound
  // meters, 12 an eighth when the denominator is 2 to the power 3.
  const std::uint8_t click = meter.compound ? 36 : meter.denominatorPower == 3 ? 12 : 24;
  conductor.TimeSignature(0, meter.numerator, meter.denominatorPower, click);
  // Tempo is stored as microseconds per quarter note: 120 per minute gives 500000.
  conductor.Tempo(0, static_cast<std::uint32_t>(60000000 / piece.quarterBpm));
  // Targets: the tune on top, the bass close under it, chords and counter-line behind.
  const std::uint8_t expression = ExpressionFor(piece.levelDb);
  SetUpChannel(song.lead, "Lead", kLeadChannel, piece.voices.lead, 1150, 64, 50, expression);
  SetUpChannel(song.counter, "Counter", kCounterChannel, piece.voices.counter, 430, 88, 60, expression);
  SetUpChannel(song.chords, "Chords", kChordChannel, piece.voices.chords, 430, 40, 60, expression);
  SetUpChannel(song.bass, "Bass", kBassChannel, piece.voices.bass, 1010, 64, 15, expression);
  // The drum track is named after its groove, the conductor carries the form's name.
  conductor.Text(0, "Form: " + piece.form.name);
  // No program is sent for the drum channel, so the 0 has no effect, and the drum volume goes
  // where the other channels pass a target loudness.
  SetUpChannel(song.drums,
               std::string("Drums: ") + (piece.groove != nullptr ? piece.groove->name : "none"),
               kDrumChannel, 0, static_cast<std::int32_t>(piece.drumVolume), 64, 30, expression);

  std::uint32_t at = 0;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    conductor.Marker(at, sections[i].name);
    // Who has the tune, for a reader of the file (and the tests).
    if (sections[i].tune >= 0 && sections[i].role != srEnding) {
      conductor.Text(at, std::string("Tune: ") + TunePartName(sections[i].tunePart));
    }
    // These point into the planned list, which stays unchanged while the loop runs; the first and
    // last sections get a null neighbour.
    const Section* next = i + 1 < sections.size() ? &sections[i + 1] : nullptr;
    const Section* previous = i > 0 ? &sections[i - 1] : nullptr;
    PlaySection(song, material, dice, sections[i], next, previous, at, piece.kit);
    // Advances by the planned bars, not by what was played, so a section that writes few or no
    // notes still takes its full time and the markers stay in line.
    at += static_cast<std::uint32_t>(sections[i].bars) * BarTicks(meter);
  }
  // The conductor goes first because it carries the tempo, time signature and markers for all the
  // other tracks.
  return EncodeMidi({conductor, song.lead, song.counter, song.chords, song.bass, song.drums},
                    song.end);
}

}  // namespace soundgen
