// Small deterministic DSP kit for the generated sound effects.
//
// Everything here uses only +, -, *, / and floor on doubles (no libm transcendental calls), so
// the same sources give the same samples on every compiler and C library.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace soundgen {

constexpr std::int32_t kSampleRate = 44100;

// sin(2 * pi * cycles).
double SineCycles(double cycles);
// 2 to the power x.
double Exp2(double x);
// Base 2 logarithm of x > 0.
double Log2(double x);
// Amplitude factor of a level in decibels.
double DbToGain(double db);
// Decibels of an amplitude factor (0 gives a very low value).
double GainToDb(double gain);

// Seconds to a sample count, rounded to the nearest sample.
std::int32_t Samples(double seconds);

// Repeatable white noise, uniform in [-1, 1).
struct Noise {
  std::uint32_t state = 0x9E3779B9u;
  double Next();
};

// Chamberlin state-variable filter: low, band and high pass outputs of one input.
struct StateVariableFilter {
  double low = 0.0;
  double band = 0.0;
  double high = 0.0;
  // cutoff in Hz (kept below a sixth of the sample rate for stability), q the damping (2 = none).
  void Step(double input, double cutoffHz, double damping);
};

// One-pole low-pass, used to soften buzz and square-ish tones.
struct OnePoleLowPass {
  double state = 0.0;
  double Step(double input, double cutoffHz);
};

// How a tone's pitch, timbre and loudness move over its life.
struct Tone {
  double startSec = 0.0;
  double lengthSec = 0.1;
  double freqStart = 440.0;
  double freqEnd = 440.0;  // exponential glide from freqStart to freqEnd over the tone
  double glideSec = 0.0;   // 0 glides over the whole length
  double amp = 1.0;
  // Oscillator phase in cycles at the first sample: a line of notes passes it on (PhaseAfter),
  // so a note change moves the pitch without breaking the waveform.
  double startPhase = 0.0;
  double attackSec = 0.002;  // attack and release are never shorter than kMinRampSec
  double halfLifeSec = 0.0;  // exponential decay half-life after the attack, 0 = sustain
  double releaseSec = 0.01;  // linear fade at the end of the tone
  double vibratoHz = 0.0;
  double vibratoCents = 0.0;
  double vibratoDelaySec = 0.0;
  // Harmonic amplitudes, index 0 is the fundamental. Harmonics fade out between 12 and 16 kHz,
  // so the tones stay alias free and never harsh.
  std::vector<double> harmonics{1.0};
  // Harmonic brightness decay: harmonic k is scaled by Exp2(-(k) * t / brightHalfLifeSec); 0 = off.
  double brightHalfLifeSec = 0.0;
};

// Shortest attack and release of any tone: a quicker ramp is heard as a click.
constexpr double kMinRampSec = 0.002;

// Harmonic tables of the timbres the effects use.
std::vector<double> SquareHarmonics(std::int32_t count, double rolloff);
std::vector<double> SawHarmonics(std::int32_t count, double rolloff);
std::vector<double> TriangleHarmonics(std::int32_t count);

// Adds the tone into the buffer (which grows as needed).
void AddTone(std::vector<double>& buffer, const Tone& tone);

// The oscillator phase (in cycles, 0 to 1) the tone has reached atSec after its start: the phase
// the next note of the same line starts with. Exact for tones without glide and vibrato.
double PhaseAfter(const Tone& tone, double atSec);

// Envelope value at time t of a tone-like shape: linear attack, exponential decay, linear release.
double Envelope(double t, double length, double attack, double halfLife, double release);

// Adds a feedback echo: each repeat delaySec later and feedback times as loud.
void AddEcho(std::vector<double>& buffer, double delaySec, double feedback, std::int32_t repeats);

// Gentle cubic saturation: scales the buffer so its peak meets drive, then rounds off everything
// above the knee, which lowers the crest of noisy hits so they can sit as loud as tonal ones.
void SoftClip(std::vector<double>& buffer, double drive);

// Two one-pole low-pass stages over the whole buffer.
void LowPass(std::vector<double>& buffer, double cutoffHz);

// Steep linear-phase low-pass (windowed sinc) with no delay: keeps noise and distortion below
// about 16 kHz, where every generated tone already lies.
void BandLimit(std::vector<double>& buffer, double cutoffHz);

// Final shaping applied to every effect: DC removal, short fades at both ends, and a level
// setting that aims the loudest 50 ms window at loudnessDb while keeping the peak at or below
// peakDb. Returns the 16-bit samples.
std::vector<std::int16_t> Finish(std::vector<double> buffer, double loudnessDb, double peakDb);

// Peak of 16-bit samples relative to full scale, in dBFS.
double PeakDb(std::span<const std::int16_t> samples);
// RMS of the loudest 50 ms window, in dBFS.
double LoudestWindowDb(std::span<const std::int16_t> samples);

}  // namespace soundgen
