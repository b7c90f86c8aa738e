/*
 * Supplies the signal chain for sound effects: series-based sines and powers, noise, filters,
 * harmonic tables, a tone mixer, buffer effects and level meters. Tones are summed into a buffer
 * of doubles that grows as required, and the echo, clipping and filter passes then rework it in
 * place. Finish comes last, since it sets the level and converts to 16-bit samples, which the two
 * meters at the end can measure.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHighestHarmonicHz = 16000.0;
constexpr double kWindowSec = 0.050;

}  // namespace

// The argument counts whole turns, not radians, so 0.25 gives 1. Any phase works, negative ones
// included, because floor removes the whole turns first.
double SineCycles(double cycles) {
  double x = cycles - std::floor(cycles);  // [0, 1)
  // Fold onto [-0.25, 0.25] where the odd series converges fast.
  if (x > 0.75) {
    x -= 1.0;
  } else if (x > 0.25) {
    // Mirrors around the quarter turn, where the sine is symmetric: 0.4 becomes 0.1, and both give
    // about 0.588.
    x = 0.5 - x;
  }
  const double r = x * 2.0 * kPi;
  const double r2 = r * r;
  // Taylor series to r^15: error below 1e-10 on [-pi/2, pi/2].
  double sum = 1.0 / 1307674368000.0;
  sum = sum * -r2 + 1.0 / 6227020800.0;
  sum = sum * -r2 + 1.0 / 39916800.0;
  sum = sum * -r2 + 1.0 / 362880.0;
  sum = sum * -r2 + 1.0 / 5040.0;
  sum = sum * -r2 + 1.0 / 120.0;
  sum = sum * -r2 + 1.0 / 6.0;
  sum = sum * -r2 + 1.0;
  return r * sum;
}

// Splits x into a whole part, applied exactly by ldexp, and a fraction for the series. Floor keeps
// the fraction non-negative: -1.25 becomes -2 and 0.75, so 1.682 is scaled by 1/4 to about 0.42.
double Exp2(double x) {
  const double whole = std::floor(x);
  const double f = (x - whole) * 0.69314718055994530942;  // e^f with f in [0, ln 2)
  double term = 1.0;
  double sum = 1.0;
  for (std::int32_t k = 1; k <= 14; ++k) {
    term *= f / k;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(whole));
}

// Needs a positive x. For 8, frexp gives 0.5 and exponent 4; the series contributes -1, so the
// result is 3.
double Log2(double x) {
  int exponent = 0;
  const double m = std::frexp(x, &exponent);  // x = m * 2^exponent, m in [0.5, 1)
  // ln m = 2 atanh(z) with z = (m - 1) / (m + 1), |z| < 0.172.
  const double z = (m - 1.0) / (m + 1.0);
  const double z2 = z * z;
  double term = z;
  double sum = 0.0;
  for (std::int32_t k = 1; k <= 25; k += 2) {
    sum += term / k;
    term *= z2;
  }
  return exponent + 2.0 * sum * 1.44269504088896340736;
}

// The constant is log2(10), which turns 10^(db/20) into a power of two; -6 dB gives about 0.501.
double DbToGain(double db) { return Exp2(db / 20.0 * 3.32192809488736234787); }

// The floor of -240 dB is the value at a gain of 1e-12, so silence gets a finite level and the
// curve has no step there.
double GainToDb(double gain) { return gain > 1e-12 ? 20.0 * std::log10(gain) : -240.0; }

std::int32_t Samples(double seconds) {
  return static_cast<std::int32_t>(std::floor(seconds * kSampleRate + 0.5));
}

double Noise::Next() {
  // xorshift32: cheap, repeatable and good enough for hiss and crunch.
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  // Maps the 32-bit state onto -1 up to just below 1. The state must start non-zero, since shifts
  // and xors can never leave zero.
  return static_cast<double>(state) / 2147483648.0 - 1.0;
}

void StateVariableFilter::Step(double input, double cutoffHz, double damping) {
  // The cap at a sixth of the sample rate holds f to at most 1 (twice the sine of 30 degrees),
  // because this kind of filter becomes unstable when f grows too large.
  const double f = 2.0 * SineCycles(std::min(cutoffHz, kSampleRate / 6.0) / (2.0 * kSampleRate));
  // The order matters: low uses the band value of the previous sample, high uses the new low, and
  // band then uses the new high. Less damping gives a stronger resonance.
  low += f * band;
  high = input - low - damping * band;
  band += f * high;
}

double OnePoleLowPass::Step(double input, double cutoffHz) {
  // The constant is 1/ln 2, so this is 1 - e^(-2 pi fc / rate). Computing it on every call lets
  // the cutoff sweep while the state carries on.
  const double a = 1.0 - Exp2(-2.0 * kPi * cutoffHz / kSampleRate * 1.44269504088896340736);
  state += a * (input - state);
  return state;
}

// Entry k - 1 holds harmonic k with strength k^-rolloff, and even harmonics stay zero. A rolloff
// of 1 gives 1, 0, 1/3, 0, 1/5.
std::vector<double> SquareHarmonics(std::int32_t count, double rolloff) {
  std::vector<double> h(static_cast<std::size_t>(count), 0.0);
  for (std::int32_t k = 1; k <= count; k += 2) {
    h[static_cast<std::size_t>(k - 1)] = Exp2(-rolloff * Log2(static_cast<double>(k)));
  }
  return h;
}

std::vector<double> SawHarmonics(std::int32_t count, double rolloff) {
  std::vector<double> h(static_cast<std::size_t>(count), 0.0);
  for (std::int32_t k = 1; k <= count; ++k) {
    h[static_cast<std::size_t>(k - 1)] = Exp2(-rolloff * Log2(static_cast<double>(k)));
  }
  return h;
}

std::vector<double> TriangleHarmonics(std::int32_t count) {
  std::vector<double> h(static_cast<std::size_t>(count), 0.0);
  for (std::int32_t k = 1; k <= count; k += 2) {
    // Integer division makes the sign alternate over the odd harmonics: 1, -1/9, 1/25. Without it
    // the partials would not add up to a triangle shape.
    const double sign = ((k / 2) % 2 == 0) ? 1.0 : -1.0;
    h[static_cast<std::size_t>(k - 1)] = sign / (static_cast<double>(k) * k);
  }
  return h;
}

// Gives the phase reached at a steady freqStart, leaving glide and vibrato out. Time is rounded to
// whole samples as in AddTone, so a following tone can start at this phase without a jump.
double PhaseAfter(const Tone& tone, double atSec) {
  const double phase = tone.startPhase + Samples(atSec) * (tone.freqStart / kSampleRate);
  return phase - std::floor(phase);
}

// The stages multiply, so a release may overlap the decay. With length 1, attack 0.1, half-life
// 0.2 and release 0.1, t = 0.5 gives 0.25, and at 0.95 the decayed level is halved again. A
// half-life of zero holds the level.
double Envelope(double t, double length, double attack, double halfLife, double release) {
  if (t < 0.0 || t >= length) return 0.0;
  double e = 1.0;
  if (attack > 0.0 && t < attack) e = t / attack;
  if (halfLife > 0.0 && t > attack) e *= Exp2(-(t - attack) / halfLife);
  const double untilEnd = length - t;
  if (release > 0.0 && untilEnd < release) e *= untilEnd / release;
  return e;
}

// Adds to what the buffer already holds, so tones may overlap and come in any order. Both
// frequencies must be positive for the octave calculation.
void AddTone(std::vector<double>& buffer, const Tone& tone) {
  const std::int32_t first = Samples(tone.startSec);
  const std::int32_t count = Samples(tone.lengthSec);
  const std::size_t needed = static_cast<std::size_t>(first + count);
  if (buffer.size() < needed) buffer.resize(needed, 0.0);
  const double glide = tone.glideSec > 0.0 ? tone.glideSec : tone.lengthSec;
  // Pitch as an octave offset from freqStart, so the glide is exponential.
  const double octaves = Log2(tone.freqEnd / tone.freqStart);
  const double attack = std::max(tone.attackSec, kMinRampSec);
  const double release = std::max(tone.releaseSec, kMinRampSec);
  double phase = tone.startPhase - std::floor(tone.startPhase);
  for (std::int32_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // Going from 440 to 880 Hz is one octave, so halfway through the glide the pitch is about 622
    // Hz. The min holds the end pitch once the glide is over.
    double octave = octaves * std::min(1.0, t / glide);
    // Vibrato time counts from the end of the delay, so its sine starts at zero and the pitch
    // doesn't jump. 1200 cents make an octave.
    if (tone.vibratoCents > 0.0 && t > tone.vibratoDelaySec) {
      octave +=
          tone.vibratoCents / 1200.0 * SineCycles((t - tone.vibratoDelaySec) * tone.vibratoHz);
    }
    const double freq = tone.freqStart * Exp2(octave);
    double sample = 0.0;
    for (std::size_t k = 0; k < tone.harmonics.size(); ++k) {
      const double number = static_cast<double>(k + 1);
      if (tone.harmonics[k] == 0.0) continue;
      const double harmonicHz = freq * number;
      // Harmonics rise with k, so the remaining ones are too high as well.
      if (harmonicHz >= kHighestHarmonicHz) break;
      double weight = tone.harmonics[k];
      // Fade harmonics out over the top 4 kHz instead of dropping them, so a glide does not click.
      if (harmonicHz > kHighestHarmonicHz - 4000.0) {
        weight *= (kHighestHarmonicHz - harmonicHz) / 4000.0;
      }
      // Harmonic k + 1 decays k times as fast as the second one, so the tone grows duller with
      // time; the fundamental is exempt.
      if (tone.brightHalfLifeSec > 0.0 && k > 0) {
        weight *= Exp2(-static_cast<double>(k) * t / tone.brightHalfLifeSec);
      }
      sample += weight * SineCycles(phase * number);
    }
    const double env = Envelope(t, tone.lengthSec, attack, tone.halfLifeSec, release);
    buffer[static_cast<std::size_t>(first + i)] += tone.amp * env * sample;
    // Phase is accumulated step by step because freq changes; computing freq * t would make the
    // wave jump during a glide. Dropping whole turns is harmless, as each harmonic is an integer
    // multiple.
    phase += freq / kSampleRate;
    phase -= std::floor(phase);
  }
}

void AddEcho(std::vector<double>& buffer, double delaySec, double feedback, std::int32_t repeats) {
  const std::size_t delay = static_cast<std::size_t>(Samples(delaySec));
  const std::size_t original = buffer.size();
  // Makes room for the given number of repeats after the original end. With feedback 0.5 a click
  // of 1 comes back as 0.5, 0.25 and so on.
  buffer.resize(original + delay * static_cast<std::size_t>(repeats), 0.0);
  // Working forwards makes each repeat feed the next one.
  for (std::size_t i = 0; i + delay < buffer.size(); ++i) {
    buffer[i + delay] += buffer[i] * feedback;
  }
}

void SoftClip(std::vector<double>& buffer, double drive) {
  double peak = 0.0;
  for (double s : buffer) peak = std::max(peak, std::fabs(s));
  if (peak <= 0.0) return;
  // The peak is scaled to drive first, so the amount of distortion doesn't depend on the input
  // level. Above 1 the tops are flattened.
  const double scale = drive / peak;
  for (double& s : buffer) {
    const double x = std::clamp(s * scale, -1.0, 1.0);
    // The cubic reaches 1 at x = 1 with zero slope, so it meets the clamped part without a corner.
    s = 1.5 * x - 0.5 * x * x * x;
  }
}

// Two one-pole stages in series fall off twice as steeply as one.
void LowPass(std::vector<double>& buffer, double cutoffHz) {
  OnePoleLowPass first;
  OnePoleLowPass second;
  for (double& s : buffer) s = second.Step(first.Step(s, cutoffHz), cutoffHz);
}

// Convolves with an 81-tap windowed sinc. The taps are symmetric around the current sample, so
// nothing shifts in time.
void BandLimit(std::vector<double>& buffer, double cutoffHz) {
  constexpr std::int32_t kHalf = 40;
  std::vector<double> taps(2 * kHalf + 1);
  const double fc = cutoffHz / kSampleRate;
  double sum = 0.0;
  for (std::int32_t k = -kHalf; k <= kHalf; ++k) {
    // At k = 0 the quotient would be 0/0, so its limit 2 * fc is used.
    const double sinc = k == 0 ? 2.0 * fc : SineCycles(fc * k) / (kPi * k);
    const double w = static_cast<double>(k + kHalf) / (2 * kHalf);  // Blackman window
    const double window = 0.42 - 0.5 * SineCycles(w + 0.25) + 0.08 * SineCycles(2.0 * w + 0.25);
    taps[static_cast<std::size_t>(k + kHalf)] = sinc * window;
    sum += sinc * window;
  }
  // The sums need unfiltered neighbours on both sides, so they read from a copy while buffer is
  // overwritten.
  const std::vector<double> in = buffer;
  const auto size = static_cast<std::int32_t>(in.size());
  for (std::int32_t i = 0; i < size; ++i) {
    double acc = 0.0;
    for (std::int32_t k = -kHalf; k <= kHalf; ++k) {
      const std::int32_t j = i + k;
      if (j >= 0 && j < size) {
        acc += taps[static_cast<std::size_t>(k + kHalf)] * in[static_cast<std::size_t>(j)];
      }
    }
    // Dividing by the tap sum gives steady signals a gain of exactly 1. Samples beyond either end
    // count as zero.
    buffer[static_cast<std::size_t>(i)] = acc / sum;
  }
}

// Levels are measured after the offset removal and the fades, because both change the peak and the
// energy the gain is based on.
std::vector<std::int16_t> Finish(std::vector<double> buffer, double loudnessDb, double peakDb) {
  // DC blocker (about 20 Hz), then whatever mean is left is taken out.
  double previousIn = 0.0;
  double previousOut = 0.0;
  const double pole = 1.0 - 2.0 * kPi * 20.0 / kSampleRate;
  for (double& s : buffer) {
    const double out = s - previousIn + pole * previousOut;
    previousIn = s;
    previousOut = out;
    s = out;
  }
  if (!buffer.empty()) {
    double mean = 0.0;
    for (double s : buffer) mean += s;
    mean /= static_cast<double>(buffer.size());
    for (double& s : buffer) s -= mean;
  }
  // Short raised-cosine fades so no effect starts or stops with a click.
  const std::size_t fadeIn =
      std::min(buffer.size() / 2, static_cast<std::size_t>(Samples(kMinRampSec)));
  // Capping each fade at half the buffer keeps the two from overlapping in very short sounds.
  const std::size_t fadeOut = std::min(buffer.size() / 2, static_cast<std::size_t>(Samples(0.006)));
  for (std::size_t i = 0; i < fadeIn; ++i) {
    // The sine a quarter turn ahead is a cosine, so the weight runs from 0 through 0.5 at the
    // middle towards 1.
    const double w = 0.5 - 0.5 * SineCycles(0.25 + 0.5 * static_cast<double>(i) / fadeIn);
    buffer[i] *= w;
  }
  for (std::size_t i = 0; i < fadeOut; ++i) {
    const double w = 0.5 - 0.5 * SineCycles(0.25 + 0.5 * static_cast<double>(i) / fadeOut);
    buffer[buffer.size() - 1 - i] *= w;
  }

  double peak = 0.0;
  for (double s : buffer) peak = std::max(peak, std::fabs(s));
  const std::size_t window = static_cast<std::size_t>(Samples(kWindowSec));
  double loudest = 0.0;
  double energy = 0.0;
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    energy += buffer[i] * buffer[i];
    // Drops the sample that leaves the window, giving a running sum without adding up each window
    // anew. Sounds shorter than the window are averaged as if padded with silence.
    if (i >= window) energy -= buffer[i - window] * buffer[i - window];
    loudest = std::max(loudest, energy / static_cast<double>(window));
  }
  const double rms = std::sqrt(std::max(loudest, 0.0));
  double gain = 1.0;
  if (peak > 0.0) {
    gain = DbToGain(peakDb) / peak;
    // The stricter limit wins. With peak 0.5 and peakDb -6 the first gain is about 1; a loudest
    // RMS of 0.25 and loudnessDb -18 asks for about 0.5, which is used. A silent buffer keeps gain
    // 1.
    if (rms > 0.0) gain = std::min(gain, DbToGain(loudnessDb) / rms);
  }

  std::vector<std::int16_t> out(buffer.size());
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    // Clamping precedes the cast, as converting an out-of-range double to an integer is undefined.
    const double v = std::clamp(buffer[i] * gain * 32767.0, -32768.0, 32767.0);
    out[i] = static_cast<std::int16_t>(std::nearbyint(v));
  }
  return out;
}

double PeakDb(std::span<const std::int16_t> samples) {
  std::int32_t peak = 0;
  // Widening first lets -32768 have a positive magnitude, which 16 bits can't hold.
  for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<std::int32_t>(s)));
  return GainToDb(peak / 32767.0);
}

// Repeats the sliding-window measurement of Finish on the 16-bit result, so the value can be
// compared with loudnessDb. An empty span gives -240.
double LoudestWindowDb(std::span<const std::int16_t> samples) {
  const std::size_t window = static_cast<std::size_t>(Samples(kWindowSec));
  double energy = 0.0;
  double loudest = 0.0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double v = samples[i] / 32767.0;
    energy += v * v;
    if (i >= window) {
      const double old = samples[i - window] / 32767.0;
      energy -= old * old;
    }
    loudest = std::max(loudest, energy / static_cast<double>(window));
  }
  return GainToDb(std::sqrt(std::max(loudest, 0.0)));
}

}  // namespace soundgen
