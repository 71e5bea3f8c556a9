// vmf_probe sound-mix RAW: plays a music loop (300 Hz, full volume) and an effect (1200 Hz, effect
// volume 102) through the sound manager in a window for a second, then reads what the audio device
// wrote to RAW (SDL's "disk" driver: SDL_AUDIODRIVER=disk, SDL_DISKAUDIOFILE=RAW, stereo 32-bit
// floats) and checks that both tones are there at the channels' volume ratio.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/card_host/card_host.h"
#include "apps/probe/probe.h"
#include "engine/host_headless/script.h"
#include "framework/app/config.h"
#include "framework/platform/sound_manager.h"

namespace {

constexpr int32_t kRate = 48000;
constexpr double kMusicHz = 300.0, kEffectHz = 1200.0;
constexpr int32_t kEffectVolume = 102;

// Builds a mono 16-bit PCM WAV in memory: a 44-byte header, then two bytes a frame.
rt::ByteArray SineWav(double hz, int32_t frames) {
  rt::ByteArray b(44 + frames * 2);
  // Writes the low bytes of v in little-endian order, as WAV fields need, whatever the machine's
  // own order.
  auto put = [&b](int32_t at, uint32_t v, int32_t bytes) {
    for (int32_t i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  const char* head = "RIFF____WAVEfmt ";
  for (int32_t i = 0; i < 16; ++i) b[i] = static_cast<uint8_t>(head[i]);
  // Overwrites the four placeholder characters with the RIFF size, which is the file length less
  // its first 8 bytes.
  put(4, static_cast<uint32_t>(36 + frames * 2), 4);
  put(16, 16, 4);
  put(20, 1, 2);
  put(22, 1, 2);
  put(24, kRate, 4);
  put(28, kRate * 2, 4);
  put(32, 2, 2);
  put(34, 16, 2);
  const char* data = "data";
  for (int32_t i = 0; i < 4; ++i) b[36 + i] = static_cast<uint8_t>(data[i]);
  put(40, static_cast<uint32_t>(frames * 2), 4);
  for (int32_t f = 0; f < frames; ++f) {
    // The peak of 12000 leaves headroom: both tones at full volume add up to at most 24000, below
    // the 16-bit limit of 32767.
    const auto v = static_cast<int16_t>(std::lround(12000.0 * std::sin(2.0 * M_PI * hz * f / kRate)));
    put(44 + 2 * f, static_cast<uint16_t>(v), 2);
  }
  return b;
}

// Amplitude of one frequency in the samples (Goertzel).
double Amplitude(const std::vector<float>& x, double hz) {
  const double w = 2.0 * M_PI * hz / kRate, c = 2.0 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (float v : x) {
    const double s = v + c * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  // Rounding can bring this slightly below zero when the tone is absent, hence the clamp before
  // the root. A sine of amplitude A over N samples has magnitude A * N / 2, so 2 / N scales it
  // back. The samples must not be empty.
  const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
  return 2.0 * std::sqrt(std::max(0.0, power)) / static_cast<double>(x.size());
}

// Held at file scope so that the clips outlive the setup callback that creates them.
rt::Ref<vmf::SoundClip> g_music, g_effect;

int RunSoundMix(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: vmf_probe sound-mix RAW\n");
    return 2;
  }
  vmf::Config::OffDevice = false;
  engine::Script script;
  script.screenWidth = 160;
  script.screenHeight = 120;
  const bool ran = probe::RunScene(false, 45, script, [] {
    const rt::Ref<vmf::SoundManager> sound = vmf::SoundManager::Instance();
    sound->SetVolume(0, 255);
    sound->SetVolume(1, kEffectVolume);
    // Half a second holds exactly 150 periods of 300 Hz, so the loop joins without a click. The
    // effect lasts four seconds and needs no loop.
    g_music = vmf::ResourceSoundClip::FromWav("music", SineWav(kMusicHz, kRate / 2));
    g_music->SetChannel(0);
    g_music->SetLoopCount(-1);
    g_effect = vmf::ResourceSoundClip::FromWav("effect", SineWav(kEffectHz, kRate * 4));
    sound->Play(g_music);
    sound->Play(g_effect);
  });
  if (!ran) return 77;
  std::ifstream in(args[0], std::ios::binary);
  std::vector<float> left;
  // Takes the left sample of each stereo frame; an incomplete frame at the end fails the read and
  // stops the loop.
  for (float frame[2]; in.read(reinterpret_cast<char*>(frame), sizeof frame);) left.push_back(frame[0]);
  size_t start = 0;
  while (start < left.size() && std::fabs(left[start]) < 1e-4f) ++start;
  // A quarter second is 12000 frames, 75 whole periods of the music and 300 of the effect, so
  // neither tone leaks into the other's measurement.
  constexpr size_t kWindow = kRate / 4;
  // The window starts 2400 frames after the first audible sample, past the onset. A silent file
  // has start at its end and fails here too.
  if (left.size() < start + kWindow + kRate / 20) {
    std::fprintf(stderr, "sound-mix: %zu frames written to %s, too few\n", left.size(), args[0].c_str());
    return 1;
  }
  const std::vector<float> part(left.begin() + static_cast<long>(start + kRate / 20),
                                left.begin() + static_cast<long>(start + kRate / 20 + kWindow));
  const double music = Amplitude(part, kMusicHz), effect = Amplitude(part, kEffectHz);
  const double ratio = music > 0 ? effect / music : 0;
  std::printf("music %.3f effect %.3f ratio %.2f\n", music, effect, ratio);
  const double expected = kEffectVolume / 255.0;
  // The expected ratio is 102 / 255 = 0.4, so 0.37 to 0.43 passes. A gain common to both tones
  // cancels out in the ratio; the floor on the music catches a nearly silent recording.
  if (music < 0.05 || std::fabs(ratio - expected) > 0.03) {
    std::fprintf(stderr, "sound-mix: expected the ratio %.2f\n", expected);
    return 1;
  }
  return 0;
}

probe::Registration reg("sound-mix", "RAW", RunSoundMix);

}  // namespace
