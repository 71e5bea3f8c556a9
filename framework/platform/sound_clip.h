// Stand-in of the platform's sound clip: a clip keeps the bytes of its resource, records the
// load, source and release calls made on it, and plays through an engine audio source (made on
// its first play) on its channel, with a loop count (-1 endless).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/audio.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class SoundClip : public rt::Object {
  RT_CLASS("vmf.SoundClip")

 public:
  // The clip of a shipped resource, or null when there is none. The name is a pack's resource
  // prefix and part 2 name, or a bare resource name.
  static rt::Ref<SoundClip> LoadByName(const rt::String& name);
  // The resource path LoadByName reads.
  static rt::String ResourcePath(const rt::String& name);
  void SetSource(const rt::String& name);
  void Release();

  rt::String get_Name() const { return name_; }
  rt::String get_Source() const { return source_; }
  const rt::ByteArray& get_Bytes() const { return bytes_; }
  bool IsReleased() const { return released_; }

  // 0 no clip loaded, 2 playing, 3 loaded and not playing (main thread).
  static constexpr int32_t kNone = 0, kPlaying = 2, kLoaded = 3;
  int32_t GetState() const;
  void Stop();
  // -1 loops without end; any other count plays once.
  void SetLoopCount(int32_t count) { loopCount_ = count; }
  int32_t get_LoopCount() const { return loopCount_; }
  // The channel the clip plays on (0 music, 1 effects).
  void SetValue(int32_t channel) { channel_ = channel; }
  int32_t get_Channel() const { return channel_; }
  // From the start at the volume (0..1); a clip whose bytes are not a sound raises the format failure.
  void Play(float volume);
  void SetVolume(float volume);
  // Clips made from bytes (tests and packs read from archives).
  static rt::Ref<SoundClip> FromBytes(const rt::String& name, const rt::ByteArray& bytes);

  // "load NAME", "source NAME", "release NAME", in call order.
  static std::vector<std::string> Calls();
  static void ClearCalls();

 private:
  static void Note(const std::string& line);
  rt::String name_, source_;
  rt::ByteArray bytes_;
  bool released_ = false;
  int32_t loopCount_ = 0;
  int32_t channel_ = 0;
  rt::Ref<engine::AudioSource> player_;
};

}  // namespace vmf
