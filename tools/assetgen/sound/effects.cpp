/*
 * Builds each sound effect from scratch as a buffer of samples. An effect function layers tones
 * and filtered noise into one buffer, adding echo or saturation last where it is used, and
 * SynthesiseEffect passes the result to Finish with the loudness and peak it should reach.
 * Amplitudes inside an effect therefore set the balance between its layers, not the final volume.
 * Noise starts from fixed seeds and no state is shared between effects, so they can be built in
 * any order.
 */
#include "effects.h"

#include <algorithm>

#include "synth.h"

namespace soundgen {

// The position is the effect id that SynthesiseEffect switches on, so both must change together: 5
// pairs hansyav.wav with Reflect.
const std::array<const char*, kEffectCount> kEffectFileNames = {
    "choicev.wav",   "enterv.wav", "backv.wav",    "pausev.wav",   "break2v.wav",
    "hansyav.wav",   "bubuuv.wav", "useitemv.wav", "getitemv.wav", "stclearv.wav",
    "redball2v.wav", "beamv2.wav", "miss2v.wav",   "get1up.wav",   "1up.wav"};

namespace {

// Levels. Every effect peaks at most at -3 dBFS. The loudness aim (RMS of the loudest 50 ms)
// sits at -12 dB for events the player should notice; menu clicks and the bounce, which repeat
// many times a second, sit 4 to 5 dB lower so they never tire the ear.
constexpr double kPeakDb = -3.0;
constexpr double kEventDb = -12.0;
constexpr double kMenuDb = -15.0;
constexpr double kBounceDb = -16.5;

// Equal temperament from A4 = 440 Hz: note 81 is twelve semitones up, so 440 * 2 = 880 Hz.
double NoteHz(double midiNote) { return 440.0 * Exp2((midiNote - 69.0) / 12.0); }

// A steady tone: start and end frequency are equal. Fields not set here, such as release and
// vibrato, keep the defaults of Tone until the caller changes them.
Tone Note(double start, double length, double freq, double amp, double halfLife,
          std::vector<double> harmonics) {
  Tone t;
  t.startSec = start;
  t.lengthSec = length;
  t.freqStart = freq;
  t.freqEnd = freq;
  t.amp = amp;
  t.halfLifeSec = halfLife;
  t.harmonics = std::move(harmonics);
  return t;
}

// Leaves the glide time at its default; the effects below set glideSec themselves right after the
// call.
Tone Glide(double start, double length, double from, double to, double amp, double halfLife,
           std::vector<double> harmonics) {
  Tone t = Note(start, length, from, amp, halfLife, std::move(harmonics));
  t.freqEnd = to;
  return t;
}

// A line of notes on one oscillator: each note starts with the phase the previous one reached,
// so the waveform runs on unbroken through the note change.
void AddLine(std::vector<double>& buffer, std::vector<Tone> notes) {
  // Must run in order, because PhaseAfter reads the start phase just stored in the previous note.
  // The notes have to be sorted by start time. They may overlap, since the phase is taken at the
  // moment the new note starts, not where the old one ends.
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (i > 0) {
      const Tone& before = notes[i - 1];
      notes[i].startPhase = PhaseAfter(before, notes[i].startSec - before.startSec);
    }
    AddTone(buffer, notes[i]);
  }
}

// Adds on top of what is there and grows the buffer with silence when needed, never shortening it:
// 300 samples mixed at 0.0 into a buffer of 100 leave 300, the first 100 being sums. The start
// must not be negative, as it becomes an unsigned index.
void Mix(std::vector<double>& into, const std::vector<double>& from, double gain, double startSec) {
  const std::size_t first = static_cast<std::size_t>(Samples(startSec));
  if (into.size() < first + from.size()) into.resize(first + from.size(), 0.0);
  for (std::size_t i = 0; i < from.size(); ++i) into[first + i] += from[i] * gain;
}

// Band-passed noise whose centre glides from fromHz to toHz, shaped by a decaying envelope.
std::vector<double> NoiseBurst(double length, double fromHz, double toHz, double damping,
                               double halfLife, std::uint32_t seed) {
  Noise noise{seed};
  StateVariableFilter filter;
  const std::int32_t count = Samples(length);
  std::vector<double> out(static_cast<std::size_t>(count));
  // The centre moves evenly in octaves, not in hertz, so both frequencies must be above zero. From
  // 1500 to 6000 Hz is 2 octaves, which puts the halfway point at 3000 Hz. A falling burst simply
  // gets a negative count.
  const double octaves = Log2(toHz / fromHz);
  for (std::int32_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    filter.Step(noise.Next(), fromHz * Exp2(octaves * t / length), damping);
    out[static_cast<std::size_t>(i)] = filter.band * Envelope(t, length, 0.001, halfLife, 0.01);
  }
  // Comes after the envelope so that it also covers the overtones the shaping adds.
  BandLimit(out, 14000.0);
  return out;
}

std::vector<double> Choice() {
  std::vector<double> b;
  Tone blip = Glide(0.0, 0.045, 2350.0, 1900.0, 1.0, 0.010, {1.0, 0.0, 0.18});
  // The pitch drop takes the first 15 ms of the 45, so it is heard as a click rather than a slide.
  blip.glideSec = 0.015;
  blip.attackSec = 0.001;
  AddTone(b, blip);
  return b;
}

std::vector<double> Enter() {
  std::vector<double> b;
  const std::vector<double> soft = SquareHarmonics(9, 1.4);
  Tone top = Note(0.055, 0.125, NoteHz(88), 1.0, 0.045, soft);  // E6
  top.releaseSec = 0.04;
  // The first note runs to 0.065 while the second starts at 0.055, so the two overlap by 10 ms and
  // leave no gap. The sparkle below shares the start and length of the top note and has to move
  // with it.
  AddLine(b, {Note(0.000, 0.065, NoteHz(81), 0.8, 0.05, soft), top});  // A5 up to E6
  AddTone(b, Note(0.055, 0.125, NoteHz(100), 0.25, 0.035, {1.0}));     // sparkle an octave up
  return b;
}

std::vector<double> Back() {
  std::vector<double> b;
  const std::vector<double> round = TriangleHarmonics(9);
  Tone low = Note(0.050, 0.110, NoteHz(81), 1.0, 0.04, round);  // A5
  low.releaseSec = 0.04;
  // The same two pitches as Enter in reverse order, so the pair reads as forward and back.
  AddLine(b, {Note(0.000, 0.060, NoteHz(88), 0.9, 0.05, round), low});  // E6 down to A5
  return b;
}

std::vector<double> Pause() {
  std::vector<double> b;
  const std::vector<double> bell{1.0, 0.0, 0.22, 0.0, 0.06};
  std::vector<Tone> bodies;
  std::vector<Tone> strikes;
  for (std::int32_t i = 0; i < 2; ++i) {
    const double start = 0.12 * i;
    const double f = NoteHz(i == 0 ? 91 : 86);  // G6 then D6
    Tone body = Note(start, 0.26, f, 1.0, 0.07, bell);
    body.releaseSec = 0.08;
    bodies.push_back(body);
    // At 2.76 times the body the strike is no whole multiple of it, which gives the metallic edge.
    // It fades much sooner than the body.
    strikes.push_back(Note(start, 0.08, f * 2.76, 0.18, 0.015, {1.0}));  // bell strike
  }
  // Bodies and strikes are separate lines because each must carry on its own phase; in one list a
  // strike would take its phase from a body.
  AddLine(b, bodies);
  AddLine(b, strikes);
  return b;
}

std::vector<double> Break() {
  std::vector<double> b;
  Tone pop = Glide(0.0, 0.08, 1400.0, 700.0, 0.7, 0.02, SquareHarmonics(7, 1.3));
  pop.glideSec = 0.04;
  pop.attackSec = 0.001;
  AddTone(b, pop);
  Mix(b, NoiseBurst(0.16, 4800.0, 1800.0, 0.9, 0.025, 0x1234567u), 2.0, 0.0);
  AddTone(b, Note(0.004, 0.10, 3520.0, 0.22, 0.025, {1.0}));
  AddTone(b, Note(0.010, 0.10, 4698.0, 0.15, 0.020, {1.0}));
  // Applied once all layers are in, so they saturate together as one sound. The filters have to
  // follow, because clipping creates new overtones.
  SoftClip(b, 1.4);
  LowPass(b, 7000.0);
  BandLimit(b, 14000.0);  // the saturation's overtones stay below where a click would show
  return b;
}

std::vector<double> Reflect() {
  std::vector<double> b;
  Tone pock = Glide(0.0, 0.07, NoteHz(86), NoteHz(84), 1.0, 0.012, {1.0, 0.15, 0.05});
  pock.glideSec = 0.010;
  pock.attackSec = 0.0008;
  AddTone(b, pock);
  std::vector<double> tick = NoiseBurst(0.006, 4000.0, 3000.0, 1.0, 0.002, 0xBADC0DEu);
  // The tick is filtered before mixing, so the low-pass leaves the pock untouched.
  LowPass(tick, 7000.0);
  Mix(b, tick, 0.8, 0.0);
  return b;
}

std::vector<double> Buzzer() {
  std::vector<double> raw;
  const std::vector<double> square = SquareHarmonics(31, 1.0);
  for (std::int32_t i = 0; i < 2; ++i) {
    const double start = i == 0 ? 0.0 : 0.12;
    const double length = i == 0 ? 0.09 : 0.20;
    Tone a = Note(start, length, 155.0, 0.6, 0.0, square);
    a.attackSec = 0.004;
    a.releaseSec = 0.03;
    // Copied after attack and release are set, so both oscillators share one envelope. They differ
    // by 3.5 Hz, and their overtones drift apart faster, the third by 10.5 Hz.
    Tone c = a;
    c.freqStart = c.freqEnd = 158.5;  // a slow beat makes it buzz without rasping
    AddTone(raw, a);
    AddTone(raw, c);
  }
  LowPass(raw, 2200.0);
  return raw;
}

std::vector<double> UseItem() {
  std::vector<double> b;
  Tone sweep = Glide(0.0, 0.30, 500.0, 2000.0, 1.0, 0.0, {1.0, 0.0, 0.3, 0.0, 0.1});
  sweep.glideSec = 0.22;
  sweep.vibratoHz = 28.0;
  sweep.vibratoCents = 45.0;
  sweep.attackSec = 0.01;
  sweep.releaseSec = 0.10;
  AddTone(b, sweep);
  // The noise climbs two octaves like the sweep, 1500 to 6000 Hz against 500 to 2000, so both rise
  // together.
  Mix(b, NoiseBurst(0.25, 1500.0, 6000.0, 0.25, 0.08, 0x51EEDu), 0.15, 0.0);
  return b;
}

std::vector<double> GetItem() {
  std::vector<double> b;
  const std::vector<double> soft = SquareHarmonics(7, 1.3);
  const double notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
  std::vector<Tone> run;
  std::vector<Tone> octave;
  for (std::int32_t i = 0; i < 4; ++i) {
    const double length = i == 3 ? 0.20 : 0.11;
    run.push_back(Note(0.055 * i, length, NoteHz(notes[i]), 0.8, 0.06, soft));
    octave.push_back(Note(0.055 * i, length, NoteHz(notes[i] + 12), 0.2, 0.04, {1.0}));
  }
  AddLine(b, run);
  AddLine(b, octave);
  // Last, so that the echo repeats both the run and its upper octave.
  AddEcho(b, 0.09, 0.28, 2);
  return b;
}

std::vector<double> StageClear() {
  std::vector<double> b;
  const std::vector<double> brass = SawHarmonics(12, 1.15);
  const double pickup[] = {79, 84, 88};  // G5 C6 E6
  std::vector<Tone> line;
  for (std::int32_t i = 0; i < 3; ++i) {
    Tone t = Note(0.09 * i, 0.10, NoteHz(pickup[i]), 0.45, 0.10, brass);
    t.attackSec = 0.006;
    t.brightHalfLifeSec = 0.15;
    line.push_back(t);
  }
  const double chord[] = {84, 88, 91, 96};  // C6 E6 G6 C7; the pickup runs on into the top
  for (std::int32_t i = 0; i < 4; ++i) {
    // 0.27 is the fourth slot of the pickup's 0.09 spacing; changing one means changing the other.
    Tone t = Note(0.27, 1.25, NoteHz(chord[i]), i == 3 ? 0.35 : 0.3, 0.45, brass);
    t.attackSec = 0.012;
    t.brightHalfLifeSec = 0.35;
    t.vibratoHz = 5.5;
    t.vibratoCents = 12.0;
    t.vibratoDelaySec = 0.35;
    t.releaseSec = 0.35;
    if (i == 3) {
      // The top note joins the pickup line to inherit its phase, while the lower three start
      // fresh. That is why the line is added only after this loop.
      line.push_back(t);
    } else {
      AddTone(b, t);
    }
  }
  AddLine(b, line);
  const double sparkle[] = {96, 100, 103, 108, 103, 108};  // C7 E7 G7 C8 ...
  std::vector<Tone> sparkles;
  for (std::int32_t i = 0; i < 6; ++i) {
    sparkles.push_back(Note(0.30 + 0.06 * i, 0.12, NoteHz(sparkle[i]), 0.12, 0.03, {1.0}));
  }
  AddLine(b, sparkles);
  AddEcho(b, 0.12, 0.22, 2);
  return b;
}

std::vector<double> RedBall() {
  std::vector<double> b;
  Tone thump = Glide(0.0, 0.15, 180.0, 55.0, 1.0, 0.04, {1.0, 0.2});
  thump.glideSec = 0.08;
  thump.attackSec = 0.001;
  AddTone(b, thump);
  Tone pop = Glide(0.0, 0.07, 1200.0, 600.0, 0.45, 0.02, SquareHarmonics(7, 1.3));
  pop.glideSec = 0.04;
  AddTone(b, pop);
  Mix(b, NoiseBurst(0.20, 2600.0, 800.0, 0.6, 0.04, 0xC0FFEEu), 2.0, 0.0);
  const double clang[] = {1200.0, 1690.0, 2260.0};  // inharmonic partials ring like metal
  for (std::int32_t i = 0; i < 3; ++i) {
    AddTone(b, Note(0.003, 0.20, clang[i], 0.16, 0.05, {1.0}));
  }
  // Thump, pop, noise and clang are all in the buffer by now, so the loud noise layer pushes the
  // whole mix into saturation.
  SoftClip(b, 1.4);
  LowPass(b, 6000.0);
  BandLimit(b, 14000.0);
  return b;
}

std::vector<double> Beam() {
  std::vector<double> b;
  Tone shot = Glide(0.0, 0.26, 2600.0, 350.0, 0.9, 0.08, SquareHarmonics(9, 1.25));
  shot.glideSec = 0.20;
  shot.attackSec = 0.002;
  shot.releaseSec = 0.05;
  AddTone(b, shot);
  // An octave above the shot at both ends, 5200 to 700 Hz against 2600 to 350, but it glides in
  // 0.18 s instead of 0.20 and so gets down first.
  Tone upper = Glide(0.0, 0.20, 5200.0, 700.0, 0.2, 0.05, {1.0});
  upper.glideSec = 0.18;
  AddTone(b, upper);
  return b;
}

std::vector<double> Miss() {
  std::vector<double> b;
  std::vector<double> timbre = TriangleHarmonics(11);
  // A triangle has odd harmonics only; these two slots are the second and fourth, added for a
  // fuller tone.
  timbre[1] = 0.12;
  timbre[3] = 0.05;
  Tone fall = Glide(0.0, 0.85, NoteHz(81), NoteHz(55), 1.0, 0.40, timbre);
  fall.glideSec = 0.75;
  fall.vibratoHz = 7.0;
  fall.vibratoCents = 55.0;
  fall.vibratoDelaySec = 0.08;
  fall.attackSec = 0.005;
  fall.releaseSec = 0.15;
  AddTone(b, fall);
  // Taken once the fall is fully set up, so glide and vibrato match. Halving both ends keeps it an
  // octave below all the way down.
  Tone under = fall;
  under.freqStart /= 2.0;
  under.freqEnd /= 2.0;
  under.amp = 0.35;
  AddTone(b, under);
  return b;
}

std::vector<double> Coin() {
  std::vector<double> b;
  const std::vector<double> pulse = SquareHarmonics(11, 1.1);
  Tone high = Note(0.07, 0.28, NoteHz(88), 0.8, 0.08, pulse);  // E6
  high.releaseSec = 0.06;
  // The first note ends exactly where the second starts, so changing 0.07 means changing it in all
  // three places.
  AddLine(b, {Note(0.0, 0.07, NoteHz(83), 0.8, 0.0, pulse), high});  // B5 up to E6
  return b;
}

std::vector<double> ExtraLife() {
  std::vector<double> b;
  std::vector<double> timbre = SquareHarmonics(9, 1.2);
  timbre[1] = 0.25;
  const double run[] = {79, 84, 88, 91, 96};  // G5 C6 E6 G6 C7
  std::vector<Tone> line;
  for (std::int32_t i = 0; i < 5; ++i) {
    line.push_back(Note(0.065 * i, 0.12, NoteHz(run[i]), 0.7, 0.06, timbre));
  }
  const double top[] = {96, 100};  // C7 E7: the run carries on into the upper one
  for (double n : top) {
    Tone t = Note(0.33, 0.45, NoteHz(n), 0.55, 0.15, timbre);
    t.vibratoHz = 6.0;
    t.vibratoCents = 15.0;
    t.vibratoDelaySec = 0.1;
    t.releaseSec = 0.12;
    // Comparing doubles exactly works here because n is a copy of the array element. The upper
    // note continues the run's phase; the lower is added on its own.
    if (n == top[1]) {
      line.push_back(t);
    } else {
      AddTone(b, t);
    }
  }
  AddLine(b, line);
  AddEcho(b, 0.10, 0.25, 1);
  return b;
}

}  // namespace

// An id outside 0 to 14 gives an empty buffer instead of an error, so the caller has to check for
// it.
std::vector<std::int16_t> SynthesiseEffect(std::int32_t id) {
  switch (id) {
    case 0:
      return Finish(Choice(), kMenuDb, kPeakDb);
    case 1:
      return Finish(Enter(), kMenuDb, kPeakDb);
    case 2:
      return Finish(Back(), kMenuDb, kPeakDb);
    case 3:
      return Finish(Pause(), kEventDb, kPeakDb);
    case 4:
      return Finish(Break(), kEventDb, kPeakDb);
    case 5:
      return Finish(Reflect(), kBounceDb, kPeakDb);
    case 6:
      return Finish(Buzzer(), kEventDb, kPeakDb);
    case 7:
      return Finish(UseItem(), kEventDb, kPeakDb);
    case 8:
      return Finish(GetItem(), kEventDb, kPeakDb);
    case 9:
      return Finish(StageClear(), kEventDb, kPeakDb);
    case 10:
      return Finish(RedBall(), kEventDb, kPeakDb);
    case 11:
      return Finish(Beam(), kEventDb, kPeakDb);
    case 12:
      return Finish(Miss(), kEventDb, kPeakDb);
    case 13:
      return Finish(Coin(), kEventDb, kPeakDb);
    case 14:
      return Finish(ExtraLife(), kEventDb, kPeakDb);
    default:
      return {};
  }
}

}  // namespace soundgen
