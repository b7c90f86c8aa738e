/*
 * Writes the lead tune of a phrase over its chords. ComposeTune picks the rhythm book for the
 * meter, makes five two-bar motifs from it and lays them out by a plan that depends on the phrase
 * length; PlaceMotif walks each planned motif through the scale, turning rhythm steps into ticks
 * and bending notes on the beat to the chord of their bar. Pitches stay scale degrees throughout,
 * seven to the octave. One dice object feeds the choices in turn, so adding or moving a draw
 * changes what comes after it.
 */
#include "melody.h"

#include <algorithm>

namespace soundgen {

namespace {

// The first count pairs are read and the rest are zero, so count must match the pairs written.
// Notes have to stay inside the bar length of their book.
struct Cell {
  std::int32_t count;
  std::array<std::array<std::int32_t, 2>, 9> notes;  // start step and length in steps
};

struct CellBook {
  std::vector<Cell> calm;
  std::vector<Cell> medium;
  std::vector<Cell> busy;
  std::vector<Cell> cadence;
};

const CellBook& BookFor(const Meter& meter) {
  // The first cell of each list must have even starts and lengths, because PickCell falls back on
  // it when swing rejects its eight draws. In the busy list it is the one cell that fits swing, so
  // swung busy bars always get it.
  static const CellBook kDuple16{
      {{2, {{{0, 8}, {8, 8}}}},
       {3, {{{0, 4}, {4, 4}, {8, 8}}}},
       {3, {{{0, 6}, {6, 2}, {8, 8}}}},
       {4, {{{0, 4}, {4, 4}, {8, 4}, {12, 4}}}}},
      {{5, {{{0, 4}, {4, 2}, {6, 2}, {8, 4}, {12, 4}}}},
       {6, {{{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}}}},
       {4, {{{0, 6}, {6, 2}, {8, 4}, {12, 4}}}},
       {4, {{{0, 3}, {3, 3}, {6, 2}, {8, 8}}}},
       {4, {{{2, 2}, {4, 4}, {8, 2}, {10, 6}}}}},
      {{7, {{{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 4}}}},
       {7, {{{0, 1}, {1, 1}, {2, 2}, {4, 2}, {6, 2}, {8, 4}, {12, 4}}}},
       {9, {{{0, 2}, {2, 1}, {3, 1}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}, {14, 2}}}},
       {7, {{{0, 3}, {3, 1}, {4, 2}, {6, 2}, {8, 3}, {11, 1}, {12, 4}}}}},
      {{3, {{{0, 4}, {4, 4}, {8, 8}}}},
       {1, {{{0, 16}}}},
       {3, {{{0, 2}, {2, 2}, {4, 12}}}},
       {2, {{{0, 8}, {8, 8}}}}},
  };
  static const CellBook kTriple12{
      {{2, {{{0, 8}, {8, 4}}}}, {3, {{{0, 4}, {4, 4}, {8, 4}}}}, {3, {{{0, 6}, {6, 2}, {8, 4}}}}},
      {{4, {{{0, 4}, {4, 2}, {6, 2}, {8, 4}}}},
       {4, {{{0, 2}, {2, 2}, {4, 4}, {8, 4}}}},
       {4, {{{0, 6}, {6, 2}, {8, 2}, {10, 2}}}}},
      {{5, {{{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 4}}}},
       {6, {{{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 2}}}},
       {5, {{{0, 3}, {3, 1}, {4, 2}, {6, 2}, {8, 4}}}}},
      {{1, {{{0, 12}}}}, {2, {{{0, 4}, {4, 8}}}}, {2, {{{0, 8}, {8, 4}}}}},
  };
  static const CellBook kCompound12{
      {{2, {{{0, 6}, {6, 6}}}}, {3, {{{0, 4}, {4, 2}, {6, 6}}}}, {3, {{{0, 6}, {6, 4}, {10, 2}}}}},
      {{4, {{{0, 4}, {4, 2}, {6, 4}, {10, 2}}}},
       {4, {{{0, 2}, {2, 2}, {4, 2}, {6, 6}}}},
       {5, {{{0, 3}, {3, 1}, {4, 2}, {6, 4}, {10, 2}}}}},
      {{6, {{{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 2}}}},
       {5, {{{0, 4}, {4, 2}, {6, 2}, {8, 2}, {10, 2}}}},
       {5, {{{0, 2}, {2, 2}, {4, 2}, {6, 4}, {10, 2}}}}},
      {{1, {{{0, 12}}}}, {3, {{{0, 4}, {4, 2}, {6, 6}}}}, {2, {{{0, 6}, {6, 6}}}}},
  };
  static const CellBook kDuple8{
      {{2, {{{0, 4}, {4, 4}}}}, {2, {{{0, 6}, {6, 2}}}}},
      {{3, {{{0, 2}, {2, 2}, {4, 4}}}},
       {3, {{{0, 3}, {3, 1}, {4, 4}}}},
       {4, {{{0, 2}, {2, 2}, {4, 2}, {6, 2}}}}},
      {{5, {{{0, 1}, {1, 1}, {2, 2}, {4, 2}, {6, 2}}}},
       {5, {{{0, 2}, {2, 1}, {3, 1}, {4, 2}, {6, 2}}}},
       {5, {{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 4}}}}},
      {{1, {{{0, 8}}}}, {2, {{{0, 4}, {4, 4}}}}},
  };
  static const CellBook kSeven14{
      {{3, {{{0, 4}, {4, 4}, {8, 6}}}}, {2, {{{0, 8}, {8, 6}}}}},
      {{5, {{{0, 2}, {2, 2}, {4, 4}, {8, 4}, {12, 2}}}},
       {4, {{{0, 4}, {4, 2}, {6, 2}, {8, 6}}}},
       {5, {{{0, 3}, {3, 1}, {4, 4}, {8, 2}, {10, 4}}}}},
      {{7, {{{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}}}},
       {7, {{{0, 1}, {1, 1}, {2, 2}, {4, 2}, {6, 2}, {8, 4}, {12, 2}}}}},
      {{1, {{{0, 14}}}}, {2, {{{0, 4}, {4, 10}}}}},
  };
  switch (meter.steps) {
    case 8:
      return kDuple8;
    case 14:
      return kSeven14;
    case 12:
      return meter.compound ? kCompound12 : kTriple12;
    default:
      return kDuple16;  // 4/4, swing, and 12/8 takes two compound cells a bar
  }
}

// Swung eighths leave no room for sixteenths.
bool Fits(const Cell& cell, const Meter& meter) {
  if (!meter.swing) return true;
  for (std::int32_t i = 0; i < cell.count; ++i) {
    const auto& n = cell.notes[static_cast<std::size_t>(i)];
    if (n[0] % 2 != 0 || n[1] % 2 != 0) return false;
  }
  return true;
}

const Cell& PickCell(Dice& dice, const std::vector<Cell>& from, const Meter& meter) {
  for (std::int32_t tries = 0; tries < 8; ++tries) {
    const Cell& c =
        from[static_cast<std::size_t>(dice.Below(static_cast<std::int32_t>(from.size())))];
    if (Fits(c, meter)) return c;
  }
  return from.front();
}

const Cell& PickByDensity(Dice& dice, const CellBook& book, const Meter& meter,
                          std::int32_t density) {
  // Mostly the piece's own pace, now and then a neighbour for contrast.
  std::int32_t d = density;
  // One roll settles both cases, so each neighbour has one chance in six. The clamp holds at the
  // ends: with density 2, a roll of 1 stays busy and a roll of 0 gives a medium cell.
  const std::int32_t roll = dice.Below(6);
  if (roll == 0) d = std::max(0, d - 1);
  if (roll == 1) d = std::min(2, d + 1);
  const std::vector<Cell>& from = d == 0 ? book.calm : d == 1 ? book.medium : book.busy;
  return PickCell(dice, from, meter);
}

// A bar's rhythm as (start, length) pairs in steps of the bar.
using BarRhythm = std::vector<std::array<std::int32_t, 2>>;

BarRhythm ToRhythm(const Cell& cell, std::int32_t offset) {
  BarRhythm r;
  for (std::int32_t i = 0; i < cell.count; ++i) {
    const auto& n = cell.notes[static_cast<std::size_t>(i)];
    r.push_back({n[0] + offset, n[1]});
  }
  return r;
}

BarRhythm BarOf(Dice& dice, const CellBook& book, const Meter& meter, std::int32_t density,
                bool cadence) {
  // The book passed in is not used for this meter. Both halves come from the 6/8 book but are
  // tested against the full meter's swing, and the second is moved 12 steps on, so a cell start of
  // 6 becomes step 18.
  if (meter.id == mtTwelveEight) {
    // Two compound halves; the cadence closes the second.
    const CellBook& half = BookFor(MeterOf(mtSixEight));
    BarRhythm r = ToRhythm(PickByDensity(dice, half, meter, density), 0);
    const Cell& second =
        cadence ? PickCell(dice, half.cadence, meter) : PickByDensity(dice, half, meter, density);
    for (const auto& n : ToRhythm(second, 12)) r.push_back(n);
    return r;
  }
  return ToRhythm(
      cadence ? PickCell(dice, book.cadence, meter) : PickByDensity(dice, book, meter, density), 0);
}

struct Motif {
  std::array<BarRhythm, 2> bars;
  std::vector<std::int32_t> steps;
  std::int32_t startDegree;
};

std::vector<std::int32_t> RandomSteps(Dice& dice, std::int32_t count, std::int32_t lean) {
  // The repeats are weights: six entries in ten move by a single degree, which keeps the line
  // mostly stepwise. A drawn 3 turns into -3 half the time, and a third of those left become 4.
  static constexpr std::array<std::int32_t, 10> kSteps{-2, -1, -1, 1, 1, 2, 0, 3, -1, 1};
  std::vector<std::int32_t> steps;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t s = kSteps[static_cast<std::size_t>(dice.Below(10))];
    if (s == 3 && dice.Below(2) == 0) s = -3;
    if (s == 3 && dice.Below(3) == 0) s = 4;  // now and then a leap of a fifth
    // The first half leans up or down: a step against the lean is often turned round.
    if (i < count / 2 && lean != 0 && (s > 0) != (lean > 0) && dice.Below(2) == 0) s = -s;
    steps.push_back(s);
  }
  return steps;
}

// The last return gives the other neighbour untested. That relies on a chord tone lying within one
// degree, as with a triad on 0, 2, 4 and its octave 7: 5 is next to 4, and 6 next to 7. Direction
// 0 counts as up.
std::int32_t NearestChordTone(std::int32_t degree, const Chord& chord, std::int32_t direction) {
  if (IsChordTone(degree, chord)) return degree;
  const std::int32_t first = direction >= 0 ? 1 : -1;
  if (IsChordTone(degree + first, chord)) return degree + first;
  return degree - first;
}

// The rhythm has to come first, as it fixes how many steps are drawn. The cadence flag reaches
// just the second bar, where a phrase closes.
Motif MakeMotif(Dice& dice, const CellBook& book, const Meter& meter, std::int32_t density,
                bool cadence, std::int32_t lean, std::int32_t startDegree) {
  Motif m;
  m.bars[0] = BarOf(dice, book, meter, density, false);
  m.bars[1] = BarOf(dice, book, meter, density, cadence);
  const auto count = static_cast<std::int32_t>(m.bars[0].size() + m.bars[1].size());
  m.steps = RandomSteps(dice, count, lean);
  m.startDegree = startDegree;
  return m;
}

// Plays the motif from firstBar; a motif heard again starts on the chord tone nearest its first
// start, so the listener hears the same figure moved onto the new chord.
void PlaceMotif(std::vector<PhraseNote>& tune, const Motif& motif, std::int32_t firstBar,
                const Meter& meter, const Progression& chords, const TuneShape& shape) {
  std::int32_t degree =
      NearestChordTone(motif.startDegree, chords[static_cast<std::size_t>(firstBar)], 1);
  std::size_t stepIndex = 0;
  // The first note takes the start degree instead of a step, but its entry in steps is still used
  // up, so later notes keep their own steps.
  bool first = true;
  for (std::int32_t b = 0; b < 2; ++b) {
    const std::int32_t bar = firstBar + b;
    if (bar >= static_cast<std::int32_t>(chords.size())) break;
    const Chord& chord = chords[static_cast<std::size_t>(bar)];
    for (const auto& n : motif.bars[static_cast<std::size_t>(b)]) {
      // The index wraps because ComposeTune can swap in a longer first bar after the steps were
      // drawn: a motif made with 3 and 4 notes has 7 steps, but with a 7-note opening it plays 11
      // notes, and the last four reuse steps 0 to 3.
      std::int32_t step = motif.steps[stepIndex++ % motif.steps.size()];
      const std::int32_t before = degree;
      if (!first) {
        if (degree + step > shape.high || degree + step < shape.low) step = -step;
        degree += step;
      }
      if (IsBeat(meter, n[0])) {
        // Notes off the beat may pass through degrees outside the chord; on the beat the search
        // goes on the way the step went. Over a chord on 0, a step of 1 from 2 reaches 3 and is
        // moved to 4.
        degree = NearestChordTone(degree, chord, step);
        // A step that the chord pulled back onto the note before would stall the line: go on
        // to the next chord tone the way the step went.
        if (!first && step != 0 && degree == before) {
          const std::int32_t way = (step > 0) == (degree + 2 <= shape.high) ? 1 : -1;
          do {
            degree += way;
          } while (!IsChordTone(degree, chord));
        }
      }
      // Leaps wider than a sixth fold back by an octave (a chord tone stays one).
      if (!first && degree - before > 5 && degree - 7 >= shape.low) degree -= 7;
      if (!first && before - degree > 5 && degree + 7 <= shape.high) degree += 7;
      first = false;
      const std::int32_t at = bar * meter.steps + n[0];
      // Both ends go through StepTick and the length is their difference, so a note that ends on
      // the step where the next begins meets it exactly, even if steps differ in length.
      const std::uint32_t start = StepTick(meter, at);
      const std::uint32_t end = StepTick(meter, at + n[1]);
      tune.push_back({start, end - start, degree, bar});
    }
  }
}

}  // namespace

std::vector<PhraseNote> ComposeTune(Dice& dice, const Meter& meter, const Progression& chords,
                                    const TuneShape& shape) {
  const CellBook& book = BookFor(meter);
  const auto bars = static_cast<std::int32_t>(chords.size());
  const std::int32_t mid = (shape.low + shape.high) / 2;
  // Which motif each two-bar unit plays: a figure, its repeat, a contrast, the close.
  // Motif 4 is the opening figure answered: its first bar again, then a new turn.
  std::vector<std::int32_t> plan;
  // Each entry covers two bars, so the plan has to match the progression: chords must hold 4, 6, 8
  // or 12 bars.
  switch (bars) {
    case 4:
      plan = {0, 3};
      break;
    case 6:
      plan = {0, 4, 3};
      break;
    case 12:
      plan = {0, 4, 1, 0, 2, 3};
      break;
    default:
      plan = {0, 4, 1, 3};
      break;
  }
  std::array<Motif, 5> motifs{
      MakeMotif(dice, book, meter, shape.density, false, 1, mid),
      MakeMotif(dice, book, meter, shape.density, false, 0, mid + 2),
      MakeMotif(dice, book, meter, shape.density, false, -1, mid + 1),
      MakeMotif(dice, book, meter, shape.density, true, -1, mid),
      MakeMotif(dice, book, meter, shape.density, false, 0, mid),
  };
  // The close and the answer begin like the opening figure, so the phrase rhymes.
  motifs[3].bars[0] = motifs[0].bars[0];
  motifs[4].bars[0] = motifs[0].bars[0];
  const std::size_t opening = motifs[0].bars[0].size();
  // Motif 4 takes the opening's steps as well and has the same start degree, so its first bar
  // moves like motif 0; motif 3 shares the rhythm alone.
  for (std::size_t i = 0; i < opening && i < motifs[4].steps.size(); ++i) {
    motifs[4].steps[i] = motifs[0].steps[i % motifs[0].steps.size()];
  }
  std::vector<PhraseNote> tune;
  for (std::size_t u = 0; u < plan.size(); ++u) {
    PlaceMotif(tune, motifs[static_cast<std::size_t>(plan[u])], static_cast<std::int32_t>(2 * u),
               meter, chords, shape);
  }
  if (!tune.empty()) {
    // Ends the tune on the root of the last chord, in the octave nearest the note already there,
    // so that note moves by at most three degrees: 9 over a root of 0 becomes 7. Its timing stays.
    std::int32_t root = chords.back().degree;
    while (root < tune.back().degree - 3) root += 7;
    while (root > tune.back().degree + 3) root -= 7;
    tune.back().degree = root;
  }
  return tune;
}

}  // namespace soundgen
