/*
 * Channel settings are stored as atomics and then pushed to the registered sounds: SetVolume and
 * SetMute store the new value first and hand each matching sound the product that Level computes.
 * A change of the enable factor ends in SetVolume as well, so it reaches the sounds the same way.
 * The pool pairs sources with sounds, and freeing a slot keeps its source for the next sound.
 * Interludes are a small state machine that needs repeated UpdateInterlude calls to bring the
 * music back by itself.
 */
#include "framework/platform/sound_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "framework/app/config.h"
#include "framework/base/system_calls.h"
#include "native/native_entries.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace {
rt::Ref<SoundManager> g_instance;
// True only while CheckOtherAudio applies its answer, so that the music's saved volume survives.
bool g_refreshing = false;

rt::Ref<engine::AudioSource> NewSource(const rt::Ref<engine::GameObject>& host) {
  rt::Ref<engine::AudioSource> source = host->AddComponent<engine::AudioSource>();
  source->playOnAwake = false;
  return source;
}

// Clears a flag however the block is left.
struct FlagScope {
  // The destructor writes false, not the value found on entry, so two scopes on the same flag must
  // not nest: the inner one would clear it too early.
  bool& flag;
  explicit FlagScope(bool& f) : flag(f) { flag = true; }
  ~FlagScope() { flag = false; }
};
}  // namespace

SoundManager::SoundManager() {
  // An older instance's host may still be in the scene, so the new one is used directly here.
  const rt::Ref<engine::GameObject> host = engine::GameObject::Create(kHostName);
  pool_.resize(kDefaultPoolSize);
  for (SoundSlot& slot : pool_) slot.source = NewSource(host);
  if (!Config::OffDevice) native::Entries().StubAudioInt(0);
  // Sets the music factor before the first sound can play; no sound is registered yet, so nothing
  // is pushed.
  CheckOtherAudio();
}

rt::Ref<SoundManager> SoundManager::Instance() {
  // The outer test spares the thread hop once the instance exists. The inner one is needed because
  // two threads can both see null and post; the second post must find the first one's instance and
  // not replace it.
  if (!g_instance) OnAudioThread([] {
      if (!g_instance) g_instance = rt::New<SoundManager>();
    });
  return g_instance;
}

bool SoundManager::Exists() { return !g_instance.IsNull(); }

rt::Ref<SoundManager> SoundManager::Reset() {
  if (g_instance) g_instance->Dispose();
  return Instance();
}

void SoundManager::Dispose() {
  if (!g_instance) return;
  StopAll();
  // Comes last because StopAll still works on this object's members. This may drop the last
  // reference, so no member may be touched after it.
  g_instance = nullptr;
}

int32_t SoundManager::Channel(int32_t channel) {
  if (channel < 0 || channel >= kChannels) rt::ThrowIndexOutOfRange();
  return channel;
}

// The factor is 0 or 1, so a switched-off channel plays at 0 while its stored volume stays: 127 ×
// 0 gives 0, and 127 × 1 brings the old level back.
int32_t SoundManager::Level(int32_t channel) const { return volume_[channel].load() * factor_[channel].load(); }

void SoundManager::SetVolume(int32_t channel, int32_t volume) {
  // Checked before the work is posted, so a bad channel fails in the caller with nothing stored.
  Channel(channel);
  OnAudioThread([&] {
    // A music change from outside cancels the restore an interlude is waiting for.
    if (channel == 0 && !g_refreshing && !interludeBusy_) savedMusicVolume_ = -1;
    volume_[channel].store(volume);
    // Walks a copy, so a sound that registers or unregisters during ApplyVolume cannot invalidate
    // the loop.
    for (const rt::Ref<SoundClip>& sound : std::vector<rt::Ref<SoundClip>>(registered_))
      if (sound->GetChannel() == channel) sound->ApplyVolume(Level(channel), mute_[channel].load());
  });
}

int32_t SoundManager::GetVolume(int32_t channel) const { return volume_[Channel(channel)].load(); }

void SoundManager::SetMute(int32_t channel, bool mute) {
  Channel(channel);
  OnAudioThread([&] {
    mute_[channel].store(mute);
    for (const rt::Ref<SoundClip>& sound : std::vector<rt::Ref<SoundClip>>(registered_))
      if (sound->GetChannel() == channel) sound->ApplyVolume(Level(channel), mute);
  });
}

bool SoundManager::GetMute(int32_t channel) const { return mute_[Channel(channel)].load(); }

void SoundManager::ApplySettings() {
  // Writing a stored value back changes nothing in the channel; it is done for the push to the
  // registered sounds.
  SetVolume(0, GetVolume(0));
  SetMute(0, GetMute(0));
  SetVolume(1, GetVolume(1));
  SetMute(1, GetMute(1));
}

void SoundManager::Play(const rt::Ref<SoundClip>& sound) {
  const int32_t channel = Channel(sound->GetChannel());
  sound->Play(Level(channel), mute_[channel].load());
}

void SoundManager::Stop(const rt::Ref<SoundClip>& sound) { sound->Stop(); }

void SoundManager::StopAll() {
  OnAudioThread([this] {
    // A sound whose loop count went to 0 while it played is not unregistered by its stop, so the
    // first entry goes here in any case.
    while (!registered_.empty()) {
      // This reference keeps the sound alive while its own Stop may take it out of the list.
      const rt::Ref<SoundClip> first = registered_.front();
      first->Stop();
      // The comparison matters when Stop has already unregistered the sound: the front is then the
      // next sound, which still has to be stopped.
      if (!registered_.empty() && registered_.front() == first) registered_.erase(registered_.begin());
    }
    registered_.clear();
  });
}

// Compares by identity. Free slots hold null, so a null argument yields the source of the first
// free slot, or null when none is free.
rt::Ref<engine::AudioSource> SoundManager::GetSource(const SoundClip* sound) const {
  for (const SoundSlot& slot : pool_)
    if (slot.sound.Get() == sound) return slot.source;
  return nullptr;
}

// A sound already listed is not added again, so it gets each channel change once.
void SoundManager::Register(const rt::Ref<SoundClip>& sound) {
  if (std::find(registered_.begin(), registered_.end(), sound) == registered_.end()) registered_.push_back(sound);
}

void SoundManager::Unregister(const SoundClip* sound) {
  registered_.erase(std::remove_if(registered_.begin(), registered_.end(),
                                   [sound](const rt::Ref<SoundClip>& s) { return s.Get() == sound; }),
                    registered_.end());
}

void SoundManager::ReleaseSlot(int32_t index) {
  // An index outside the pool throws here, before anything is changed.
  SoundSlot& slot = pool_.at(static_cast<size_t>(index));
  slot.source->set_clip(nullptr);
  slot.sound = nullptr;
}

void SoundManager::ReleaseSound(const SoundClip* sound) {
  for (size_t i = 0; i < pool_.size(); ++i)
    if (pool_[i].sound.Get() == sound) ReleaseSlot(static_cast<int32_t>(i));
}

void SoundManager::AssignSlot(int32_t index, const rt::Ref<SoundClip>& sound) {
  SoundSlot& slot = pool_.at(static_cast<size_t>(index));
  // The old sound must go first; releasing after the new clip is set would clear that clip again.
  if (slot.sound) ReleaseSlot(index);
  slot.source->set_clip(sound->GetClip());
  slot.sound = sound;
}

void SoundManager::AddSlots(int32_t from, int32_t to) {
  const rt::Ref<engine::GameObject> host = engine::GameObject::Find(kHostName);
  // Raised before the pool is resized, so a missing host leaves the pool as it was.
  if (!host) rt::ThrowInvalidOperation("the sound host object is gone");
  if (static_cast<int32_t>(pool_.size()) < to) pool_.resize(static_cast<size_t>(to));
  for (int32_t i = from; i < to; ++i) pool_[static_cast<size_t>(i)].source = NewSource(host);
}

void SoundManager::SetPoolSize(int32_t count) {
  if (count < 0) rt::ThrowArgumentOutOfRange("count");
  if (count == GetPoolSize()) return;
  OnAudioThread([this, count] {
    const int32_t old = GetPoolSize();
    // Runs only when shrinking: from 4 to 2 it frees slots 2 and 3. Each slot is released before
    // its source is destroyed, because ReleaseSlot still writes to that source. Growing from 4 to
    // 6 skips the loop and adds slots 4 and 5.
    for (int32_t i = count; i < old; ++i) {
      ReleaseSlot(i);
      engine::Object::DestroyImmediate(pool_[static_cast<size_t>(i)].source);
    }
    if (count < old) {
      pool_.resize(static_cast<size_t>(count));
    } else {
      AddSlots(old, count);
    }
  });
}

void SoundManager::SetChannelEnabled(int32_t channel, int32_t on) {
  // Wraps the channel where SetVolume would raise: -1 gives (-1 + 2) % 2 = 1, and 3 gives 1.
  const int32_t c = ((channel % kChannels) + kChannels) % kChannels;
  factor_[c].store(on > 0 ? 1 : 0);
  // Setting the same volume again pushes the new product to the sounds that already play.
  SetVolume(c, GetVolume(c));
}

void SoundManager::CheckOtherAudio() {
  OnAudioThread([this] {
    // Off the device the flag keeps its last value, initially false, so the music stays enabled.
    if (!Config::OffDevice) otherAudio_ = native::Entries().IsOtherAudioPlaying();
    FlagScope scope(g_refreshing);
    SetChannelEnabled(0, otherAudio_ ? 0 : 1);
  });
}

bool SoundManager::IsOtherAudioPlaying() {
  bool playing = false;
  OnAudioThread([this, &playing] {
    // Asking also refreshes the music's enable factor, so this is more than a read.
    CheckOtherAudio();
    playing = otherAudio_;
  });
  return playing;
}

void SoundManager::ReinitIfRequested() {
  // The exchange reads and clears in one step: several requests collapse into one check, and one
  // that arrives later is kept for the next call.
  if (!reinit_.exchange(false)) return;
  CheckOtherAudio();
}

void SoundManager::PlayInterlude(const rt::Ref<SoundClip>& sound) {
  OnAudioThread([this, &sound] {
    // Keeps SetVolume below from taking the silencing for an outside change and dropping the saved
    // volume.
    FlagScope busy(interludeBusy_);
    // Saved only when nothing is saved yet. If a second interlude starts during the first, the
    // current volume is already 0; with 127 saved, 127 stays the value to restore.
    if (savedMusicVolume_ == -1) savedMusicVolume_ = GetVolume(0);
    interludeState_ = 1;
    interludeSound_ = sound;
    SetVolume(0, 0);
    Play(sound);
  });
}

void SoundManager::EndInterlude() {
  OnAudioThread([this] {
    FlagScope busy(interludeBusy_);
    interludeState_ = 0;
    // Still set when the interlude is ended early; after a normal end StepInterlude has already
    // cleared it.
    if (interludeSound_) {
      interludeSound_->Stop();
      interludeSound_ = nullptr;
    }
    // -1 means the music volume was changed from outside meanwhile, and that newer value stands.
    if (savedMusicVolume_ != -1) {
      SetVolume(0, savedMusicVolume_);
      savedMusicVolume_ = -1;
    }
  });
}

void SoundManager::UpdateInterlude() { OnAudioThread([this] { StepInterlude(); }); }

void SoundManager::StepInterlude() {
  // State 0 is idle, 1 waits for the sound to end, 2 waits out the pause. A sound that lost its
  // clip counts as ended, or the music would stay silent.
  if (interludeState_ == 1) {
    if (!interludeSound_ || interludeSound_->GetState() == SoundClip::kNoClip ||
        interludeSound_->GetState() == SoundClip::kStopped) {
      interludeState_ = 2;
      interludeSound_ = nullptr;
      interludeStamp_ = SystemCalls::NowMillis();
    }
  } else if (interludeState_ == 2) {
    // Unsigned, so a clock that went back ends the wait at once.
    const auto waited = static_cast<uint64_t>(SystemCalls::NowMillis() - interludeStamp_);
    // At 999 ms the wait goes on, at 1000 it ends. A clock 5 ms behind the stamp gives 2^64 - 5,
    // far past the limit.
    if (waited >= static_cast<uint64_t>(kInterludeWaitMs)) EndInterlude();
  }
}

}  // namespace vmf
