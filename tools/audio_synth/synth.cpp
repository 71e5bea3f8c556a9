/*
 * Turns a parsed score into samples by adding its sounding notes into one floating-point mix, then
 * scaling and rounding that to 16 bits. Both public renderers go through Render, which sizes the
 * mix with ScoreFrames and places the notes with one Timing. The same Held and Tail give
 * ScoreFrames its end and AddNote its loop, so a one-shot's length covers its last tail exactly.
 * EncodeWav stands apart and only puts a header on finished samples.
 */
#include "tools/audio_synth/synth.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/throw.h"

namespace vmf_tools {

namespace {

// Rounds each absolute beat instead of summing rounded lengths, so errors do not build up along a
// voice. At 120 BPM and 22050 Hz a beat is 11025 frames, and beat 1.5 lands on frame 16538.
struct Timing {
  double perBeat;  // frames per beat
  int64_t Frame(double beat) const { return std::llround(beat * perBeat); }
};

Timing TimingOf(const Score& s) { return Timing{static_cast<double>(s.rate) * 60.0 / s.tempo}; }

int64_t Held(const ScoreVoice& v, const ScoreNote& n, const Timing& t) {
  return std::max<int64_t>(1, std::llround(n.beats * v.gate * t.perBeat));
}

int64_t Tail(const ScoreVoice& v, int32_t rate) { return std::llround(v.release * rate); }

// Adds one note into mix at frame `start`; positions past the end wrap when `wrap`, else drop.
void AddNote(std::vector<double>& mix, int64_t start, const ScoreVoice& v, const ScoreNote& n, int64_t held,
             int32_t rate, uint32_t noiseSeed, bool wrap) {
  const int64_t total = static_cast<int64_t>(mix.size());
  const int64_t attack = std::llround(v.attack * rate);
  const int64_t decay = std::llround(v.decay * rate);
  const int64_t tail = Tail(v, rate);
  double phase = 0;
  // A register of 0 would shift zeros for ever, so the low bit is forced on.
  uint32_t noise = (noiseSeed & 0x7FFFu) | 1u;
  double level = 0, releaseFrom = 0;
  for (int64_t i = 0; i < held + tail; ++i) {
    // Envelope: attack to 1, decay to the sustain level, held; then a straight release to 0.
    if (i < held) {
      if (i < attack) level = static_cast<double>(i) / static_cast<double>(attack);
      else if (i < attack + decay)
        level = 1.0 - (1.0 - v.sustain) * static_cast<double>(i - attack) / static_cast<double>(decay);
      else level = v.sustain;
      // A note cut short in its attack fades from the level it reached: with held 50 and attack
      // 100 the release starts at 0.49, without a jump.
      releaseFrom = level;
    } else {
      level = releaseFrom * (1.0 - static_cast<double>(i - held) / static_cast<double>(tail));
    }
    const double hz = i < held ? n.fromHz + (n.toHz - n.fromHz) * static_cast<double>(i) / static_cast<double>(held)
                               : n.toHz;
    double out = 0;
    switch (v.wave) {
      case Wave::kSquare:
        out = phase < v.duty ? 1.0 : -1.0;
        break;
      case Wave::kTriangle:
        out = 4.0 * std::fabs(phase - 0.5) - 1.0;
        break;
      case Wave::kNoise:
        out = (noise & 1u) ? 1.0 : -1.0;
        break;
    }
    phase += hz / rate;
    // The noise register shifts once per finished cycle, which is how pitch sets its speed. A
    // pitch above the sample rate can finish several cycles in one frame, hence a loop.
    while (phase >= 1.0) {
      phase -= 1.0;
      // 15-bit register, taps 0 and 1.
      const uint32_t bit = (noise ^ (noise >> 1)) & 1u;
      noise = (noise >> 1) | (bit << 14);
    }
    int64_t at = start + i;
    if (at >= total) {
      if (!wrap) break;
      // A tail longer than the whole loop goes round more than once, so one subtraction would not
      // do.
      at %= total;
    }
    mix[static_cast<size_t>(at)] += out * level * v.volume;
  }
}

uint32_t NoteSeed(uint32_t seed, size_t voice, size_t note) {
  return seed * 2654435761u + static_cast<uint32_t>(voice) * 40503u + static_cast<uint32_t>(note) * 97u + 1u;
}

std::vector<int16_t> Render(const Score& score, int32_t passes, bool wrap) {
  const Timing t = TimingOf(score);
  const int64_t frames = ScoreFrames(score);
  std::vector<double> mix(static_cast<size_t>(frames * passes), 0.0);
  for (int32_t pass = 0; pass < passes; ++pass)
    for (size_t vi = 0; vi < score.voices.size(); ++vi) {
      const ScoreVoice& v = score.voices[vi];
      for (size_t ni = 0; ni < v.notes.size(); ++ni) {
        const ScoreNote& n = v.notes[ni];
        if (n.fromHz == 0) continue;
        AddNote(mix, t.Frame(n.startBeat) + frames * pass, v, n, Held(v, n, t), score.rate,
                NoteSeed(score.seed, vi, ni), wrap);
      }
    }
  std::vector<int16_t> out(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) {
    const double x = mix[i] * score.gain;
    if (x > 1.0 || x < -1.0)
      rt::ThrowFormat((score.name + ": the mix clips at " + std::to_string(static_cast<double>(i) / score.rate) +
                       " s; lower the voices' volumes")
                          .c_str());
    // Full scale maps to 32767 and -32767, so the range check above keeps the cast in bounds.
    out[i] = static_cast<int16_t>(std::floor(x * 32767.0 + 0.5));
  }
  return out;
}

void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

int64_t ScoreFrames(const Score& score) {
  const Timing t = TimingOf(score);
  if (score.loop) return t.Frame(score.beats);
  // One frame at least, so a score without a sounding note is not empty; given beats are a minimum
  // that a late tail extends.
  int64_t end = score.beats > 0 ? t.Frame(score.beats) : 1;
  for (const auto& v : score.voices)
    for (const auto& n : v.notes)
      if (n.fromHz != 0) end = std::max(end, t.Frame(n.startBeat) + Held(v, n, t) + Tail(v, score.rate));
  return end;
}

std::vector<int16_t> RenderScore(const Score& score) { return Render(score, 1, score.loop); }

std::vector<int16_t> RenderPasses(const Score& score, int32_t passes) { return Render(score, passes, false); }

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int32_t rate) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> b;
  b.reserve(44 + dataBytes);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // Counts the bytes after this field: the 44-byte header less its first 8, plus the samples.
  Put32(b, 36 + dataBytes);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, static_cast<uint32_t>(rate));
  Put32(b, static_cast<uint32_t>(rate) * 2);
  Put16(b, 2);
  Put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, dataBytes);
  for (int16_t s : samples) Put16(b, static_cast<uint16_t>(s));
  return b;
}

}  // namespace vmf_tools
