#include "framework/platform/sound_clip.h"

#include <algorithm>
#include <mutex>

#include "engine/core/resources.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/media/sprite_pack.h"
#include "framework/platform/sound_manager.h"
#include "runtime/error_log.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace {

constexpr const char* kTextHead = "Sound ";
constexpr const char* kTextMiddle = " of ";
constexpr const char* kStepFailed = "sound step failed: ";
constexpr const char* kBadClip = "sound clip not played: ";

// Sounds are made on loader threads too, so the registry of live sounds has its own lock.
struct LiveRegistry {
  std::mutex lock;
  std::vector<const SoundClip*> sounds;
};
// Never destroyed: sounds held by other statics end after it at exit.
LiveRegistry& Live() {
  static LiveRegistry* registry = new LiveRegistry;
  return *registry;
}

void Forget(const SoundClip* sound) {
  std::lock_guard<std::mutex> hold(Live().lock);
  auto& v = Live().sounds;
  v.erase(std::remove(v.begin(), v.end(), sound), v.end());
}

// Play, volume and stop steps log a failure and keep it from the caller.
template <class F>
void Guarded(F&& step) {
  try {
    step();
  } catch (...) {
    Log::Print(rt::String(kStepFailed) + rt::DescribeException(std::current_exception()));
  }
}

}  // namespace

void OnAudioThread(const std::function<void()>& work) {
  const rt::Ref<AppCore> core = AppCore::get_Instance();
  if (!core || core->IsMainThread()) {
    work();
    return;
  }
  core->RunOnMainThread(work, true);
}

SoundClip::SoundClip(rt::Ref<engine::AudioClip> clip, int32_t channel, int32_t loopCount)
    : name_(rt::String::Empty()), clip_(std::move(clip)), channel_(channel), loopCount_(loopCount) {
  std::lock_guard<std::mutex> hold(Live().lock);
  Live().sounds.push_back(this);
}

SoundClip::~SoundClip() { Forget(this); }

int32_t SoundClip::LiveCount() {
  std::lock_guard<std::mutex> hold(Live().lock);
  return static_cast<int32_t>(Live().sounds.size());
}

rt::Ref<engine::AudioSource> SoundClip::GetSource() const {
  if (!SoundManager::Exists()) return nullptr;
  return SoundManager::Instance()->GetSource(this);
}

void SoundClip::SetLoopCount(int32_t count) {
  loopCount_ = count;
  // Loaders set it on their workers, so the pool is read on the main thread.
  OnAudioThread([this, count] {
    if (const rt::Ref<engine::AudioSource> source = GetSource()) source->set_loop(count == -1);
  });
}

void SoundClip::SetPitch(float pitch) {
  pitch_ = pitch;
  OnAudioThread([this, pitch] {
    if (const rt::Ref<engine::AudioSource> source = GetSource()) source->set_pitch(pitch);
  });
}

int32_t SoundClip::GetState() {
  if (!clip_) return kNoClip;
  int32_t state = kStopped;
  OnAudioThread([this, &state] {
    const rt::Ref<engine::AudioSource> source = GetSource();
    state = source && source->isPlaying() ? kPlaying : kStopped;
  });
  return state;
}

void SoundClip::Dispose() {
  if (clip_) {
    const rt::Ref<engine::AudioClip> clip = clip_;
    OnAudioThread([clip] { engine::Resources::UnloadAsset(clip); });
  }
  clip_ = nullptr;
  channel_ = 0;
  Forget(this);
}

rt::String SoundClip::ToString() const { return rt::String(kTextHead) + name_ + kTextMiddle + GetClassName(); }

rt::String ResourceSoundClip::ResourcePath(const rt::String& name) {
  // A pack read from a folder puts its prefix (a head literal, then the folder below the resource
  // folder) before each clip's name; a pack read from bytes hands the bare name.
  const rt::String head = SpritePack::kResourcePrefixHead;
  rt::String path = name.StartsWith(head) ? name.Substring(head.Length()) : name;
  const int32_t dot = path.IndexOf(u'.');
  return dot < 0 ? path : path.Substring(0, dot);
}

rt::Ref<ResourceSoundClip> ResourceSoundClip::LoadByName(const rt::String& name) {
  if (name.IsNull()) rt::ThrowArgumentNull("name");
  const rt::String path = ResourcePath(name);
  rt::Ref<engine::AudioClip> clip;
  OnAudioThread([&] {
    // A missing clip logs its own line; a corrupt one is logged here.
    try {
      clip = engine::Resources::LoadAudioClip(path);
    } catch (const rt::Exception& e) {
      rt::ErrorLog(rt::String(kBadClip) + e.Message());
    }
  });
  return rt::New<ResourceSoundClip>(clip, 1, 0);
}

rt::Ref<ResourceSoundClip> ResourceSoundClip::FromWav(const rt::String& name, const rt::ByteArray& bytes) {
  rt::Ref<engine::AudioClip> clip;
  if (!bytes.IsNull()) {
    try {
      clip = engine::AudioClip::FromWav(name, bytes);
    } catch (const rt::Exception& e) {
      rt::ErrorLog(rt::String(kBadClip) + e.Message());
    }
  } else {
    rt::ErrorLog(rt::String(kBadClip) + name);
  }
  auto sound = rt::New<ResourceSoundClip>(clip, 1, 0);
  sound->SetName(name);
  return sound;
}

void ResourceSoundClip::Play(int32_t volume, bool mute) {
  OnAudioThread([this, volume, mute] { Guarded([&] { PlayStep(volume, mute); }); });
}

void ResourceSoundClip::PlayStep(int32_t volume, bool mute) {
  const rt::Ref<SoundManager> manager = SoundManager::Instance();
  const rt::Ref<SoundClip> self = Self().As<SoundClip>();
  if (const rt::Ref<engine::AudioSource> source = GetSource()) {
    if (GetState() == kPlaying && source->isPlaying()) {
      ApplyVolumeStep(volume, mute);
      source->set_time(0.0f);
      return;
    }
  }
  StopStep();
  if (channel_ == 1 && mute) return;
  // Slots whose sound has ended are taken back first, then the first free one is used.
  const std::vector<SoundSlot>& pool = manager->GetPool();
  for (int32_t i = 0; i < static_cast<int32_t>(pool.size()); ++i)
    if (pool[static_cast<size_t>(i)].sound && !pool[static_cast<size_t>(i)].source->isPlaying()) manager->ReleaseSlot(i);
  int32_t slot = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(pool.size()) && slot < 0; ++i)
    if (!pool[static_cast<size_t>(i)].sound) slot = i;
  if (slot < 0) return;
  manager->ReleaseSlot(slot);
  manager->AssignSlot(slot, self);
  ApplyVolumeStep(volume, mute);
  const rt::Ref<engine::AudioSource> source = pool[static_cast<size_t>(slot)].source;
  source->set_loop(loopCount_ != 0);
  if (loopCount_ != 0) manager->Register(self);
  source->set_pitch(pitch_);
  source->Play();
}

void ResourceSoundClip::ApplyVolume(int32_t volume, bool mute) {
  OnAudioThread([this, volume, mute] { Guarded([&] { ApplyVolumeStep(volume, mute); }); });
}

void ResourceSoundClip::ApplyVolumeStep(int32_t volume, bool mute) {
  const rt::Ref<engine::AudioSource> source = GetSource();
  if (!source) return;
  // Off the device sounds play at a tenth of their level.
  const int32_t level = Config::OffDevice ? volume * 10 / 100 : volume;
  source->set_volume(mute ? 0.0f : static_cast<float>(level) / 255.0f);
}

void ResourceSoundClip::Stop() {
  OnAudioThread([this] { Guarded([&] { StopStep(); }); });
}

void ResourceSoundClip::StopStep() {
  if (!SoundManager::Exists()) return;
  const rt::Ref<SoundManager> manager = SoundManager::Instance();
  if (const rt::Ref<engine::AudioSource> source = manager->GetSource(this)) source->Stop();
  manager->ReleaseSound(this);
  if (loopCount_ != 0) manager->Unregister(this);
}

void ResourceSoundClip::Dispose() {
  Stop();
  SoundClip::Dispose();
}

}  // namespace vmf
