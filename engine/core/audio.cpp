/*
 * Decodes WAV bytes into shared float samples and gives game objects a source that controls their
 * playback. Each source owns a voice registered with the mixer, and its playback calls merely edit
 * that voice under the mixer's mutex; the mixer moves the position and produces the sound. The
 * mutex is not recursive, so code here must release it before calling a mixer function that locks
 * it, whereas Note is called with it held.
 */
#include "engine/core/audio.h"

#include <algorithm>
#include <cstring>

#include "engine/core/audio_mixer.h"
#include "runtime/exceptions.h"

namespace engine {

namespace {

[[noreturn]] void Bad(const std::string& name, const std::string& why) {
  throw rt::FormatException(rt::String::FromUtf8("audio clip " + name + ": " + why));
}

// Assembles little-endian values byte by byte, so neither the host's byte order nor the pointer's
// alignment matters. The top byte is widened to unsigned first because shifting it as an int could
// reach the sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

float Clamp01(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; }  // NaN becomes 0

}  // namespace

// Walks the chunks once, remembering the format and the data position, and validates them together
// afterwards, so the two chunks may come in either order and unknown chunks are skipped. An empty
// data chunk is accepted and gives a clip with no frames, which Play will not start.
rt::Ref<AudioClip> AudioClip::FromWav(const rt::String& name, const rt::Array<uint8_t>& bytes) {
  const std::string n = name.IsNull() ? std::string("(unnamed)") : name.ToUtf8();
  if (bytes.IsNull()) Bad(n, "no data");
  const uint8_t* p = bytes.Data();
  const size_t size = static_cast<size_t>(bytes.Length());
  if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
    Bad(n, "not a RIFF WAVE file");
  int32_t channels = 0, rate = 0, bits = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  for (size_t at = 12; at + 8 <= size;) {
    const uint8_t* chunk = p + at;
    const size_t len = U32(chunk + 4);
    // The loop condition guarantees at + 8 <= size, so this subtraction cannot wrap. Comparing
    // this way also avoids adding an untrusted length to the offset.
    if (len > size - at - 8) Bad(n, "chunk runs past the end of the file");
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (len < 16) Bad(n, "format chunk too short");
      uint16_t tag = U16(chunk + 8);
      // The extensible form names its sample format in the first two bytes of the sub-format.
      if (tag == 0xFFFE && len >= 40) tag = U16(chunk + 8 + 24);
      if (tag != 1) Bad(n, "only PCM samples are supported");
      channels = U16(chunk + 10);
      // Capped so the cast cannot turn negative; such a rate then fails the range check below.
      rate = static_cast<int32_t>(std::min<uint32_t>(U32(chunk + 12), 0x7FFFFFFF));
      bits = U16(chunk + 22);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      dataSize = len;
    }
    // Chunks are padded to an even length: a 5-byte body at offset 12 puts the next header at 12 +
    // 8 + 5 + 1 = 26.
    at += 8 + len + (len & 1);
  }
  if (channels == 0) Bad(n, "no format chunk");
  if (!data) Bad(n, "no data chunk");
  if (channels != 1 && channels != 2) Bad(n, std::to_string(channels) + " channels (1 or 2 supported)");
  if (bits != 8 && bits != 16) Bad(n, std::to_string(bits) + "-bit samples (8 or 16 supported)");
  if (rate < 1000 || rate > 384000) Bad(n, "sample rate " + std::to_string(rate) + " out of range");
  // The channel and bit checks above must come first, as they keep this divisor from being zero.
  // Stereo 16-bit gives 4 bytes per frame.
  const size_t frameBytes = static_cast<size_t>(channels * bits / 8);
  if (dataSize % frameBytes != 0) Bad(n, "data ends inside a sample frame");

  auto s = std::make_shared<ClipSamples>();
  s->name = n;
  s->channels = channels;
  s->frequency = rate;
  const size_t count = dataSize / (bits / 8);
  s->data.resize(count);
  for (size_t i = 0; i < count; ++i) {
    // 8-bit samples are unsigned around 128, so 0 becomes -1 and 128 becomes 0. 16-bit samples are
    // signed, so -32768 becomes -1.
    s->data[i] = bits == 8 ? (static_cast<float>(data[i]) - 128.0f) / 128.0f
                           : static_cast<float>(static_cast<int16_t>(U16(data + 2 * i))) / 32768.0f;
  }
  return rt::Ref<AudioClip>(std::shared_ptr<AudioClip>(new AudioClip(std::move(s))));
}

float AudioClip::length() const {
  return samples_->frequency > 0 ? static_cast<float>(static_cast<double>(samples_->Frames()) / samples_->frequency)
                                 : 0.0f;
}

// --- AudioSource

AudioSource::AudioSource() : voice_(std::make_shared<Voice>()) { AudioMixer::Register(voice_); }

// After DestroyNow the voice is already gone from the mixer, and this second removal finds nothing
// to erase.
AudioSource::~AudioSource() { AudioMixer::Unregister(voice_.get()); }

void AudioSource::DestroyNow() {
  {
    // The inner scope releases the mutex before Unregister, which locks it again and would
    // otherwise deadlock.
    std::lock_guard<std::mutex> lock(AudioMixer::Mutex());
    if (voice_->state == Voice::kPlaying) AudioMixer::Note("stop", *voice_);
    voice_->state = Voice::kStopped;
  }
  AudioMixer::Unregister(voice_.get());
  Component::DestroyNow();
}

void AudioSource::set_clip(const rt::Ref<AudioClip>& clip) {
  std::lock_guard<std::mutex> lock(AudioMixer::Mutex());
  // Noted before the swap so that the log names the old clip. Volume, pitch and loop carry over to
  // the new one.
  if (voice_->state == Voice::kPlaying) AudioMixer::Note("stop", *voice_);
  clip_ = clip;
  voice_->clip = clip ? clip->Samples() : nullptr;
  voice_->state = Voice::kStopped;
  voice_->position = 0.0;
}

float AudioSource::volume() const {
  std::lock_guard<std::mutex> lock(AudioMixer::Mutex());
  return voice_->volume;
}
void AudioSource::set_volume(float v) {
  std::lock_guard<std::mutex> lock(AudioMixer::Mutex());
  voice_->volume = Clamp01(v);
}
float AudioSource::pitch() const {
  std::lock_guard<std::mutex> lock(AudioMixer::Mutex());
  return voice_->pitch;
}
void AudioSource::set_pitch(float p) {
  std::lock_guard<std::mutex> lock(AudioMixer::Mutex());
  // Negative and NaN pitches become 0, so playback never runs backwards.
  voice_->pitch = p >= 0.0f ? p : 0.0f;
}
bool AudioSource::loop() const {
  std::lock_guard<std::mutex> lock(AudioMixer::Mutex());
  return voice_->loop;
}
void AudioSource::set_loop(bool on) {
  std::lock_guard<std::mutex> lock(AudioMixer::Mutex());
  voice_->loop = on;
}

float AudioSource::time() const {
  std::lock_guard<std::mutex> lock(AudioMixer::Mutex());
  if (!voice_->clip || voice_->clip->frequency <= 0) return 0.0f;
  // The position counts the clip's own frames, so it is divided by the clip's rate, whatever the
  // output rate or pitch.
  return static_cast<float>(voice_->position / voice_->clip->frequency);
}

void AudioSource::set_time(float seconds) {
  std::lock_guard<std::mutex> lock(AudioMixer::Mutex());
  if (!voice_->clip) return;
  const double frames = static_cast<double>(voice_->clip->Frames());
  const double at = seconds >= 0.0f ? static_cast<double>(seconds) * voice_->clip->frequency : 0.0;
  // Stops at the last frame because the mixer indexes samples by position, which must stay below
  // the frame count. In a 1000-frame clip at 1000 Hz, 5 seconds asks for frame 5000 and gets 999.
  voice_->position = std::min(at, frames > 0 ? frames - 1 : 0.0);
}

bool AudioSource::isPlaying() const {
  std::lock_guard<std::mutex> lock(AudioMixer::Mutex());
  return voice_->state == Voice::kPlaying;
}

void AudioSource::Play() {
  if (IsDestroyed()) rt::ThrowNullReference();
  std::lock_guard<std::mutex> lock(AudioMixer::Mutex());
  voice_->position = 0.0;
  if (!voice_->clip || voice_->clip->Frames() == 0) return;  // nothing to play
  voice_->state = Voice::kPlaying;
  AudioMixer::Note("start", *voice_);
}

void AudioSource::Pause() {
  std::lock_guard<std::mutex> lock(AudioMixer::Mutex());
  // The position stays put, so UnPause resumes there; a stopped source is unaffected by either
  // call.
  if (voice_->state == Voice::kPlaying) voice_->state = Voice::kPaused;
}

void AudioSource::UnPause() {
  std::lock_guard<std::mutex> lock(AudioMixer::Mutex());
  if (voice_->state == Voice::kPaused) voice_->state = Voice::kPlaying;
}

void AudioSource::Stop() {
  std::lock_guard<std::mutex> lock(AudioMixer::Mutex());
  if (voice_->state != Voice::kStopped) AudioMixer::Note("stop", *voice_);
  voice_->state = Voice::kStopped;
  voice_->position = 0.0;
}

float AudioListener::volume() { return AudioMixer::ListenerVolume(); }
void AudioListener::set_volume(float v) { AudioMixer::SetListenerVolume(Clamp01(v)); }

}  // namespace engine
