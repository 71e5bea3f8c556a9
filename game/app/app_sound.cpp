// Music replaces the music that plays, a sound never restarts while it plays, and a jingle silences
// the music channel until twenty frames after it ended.
#include "framework/platform/sound_manager.h"
#include "game/app/app_manager.h"
#include "game/app/main_behaviour.h"
#include "game/app/settings_slots.h"

namespace game {

namespace {
rt::Ref<vmf::SoundClip> Clip(const rt::Ref<vmf::SpritePack>& pack, int32_t number) {
  return pack->GetResources()[number];
}
}  // namespace

// A clip that already plays is left running, so asking for the same number again does not start it
// over. Otherwise the playing entries of MusicClips are stopped before the new clip starts.
void AppManager::PlayMusic(int32_t number) {
  if (number < 0) {
    // Stops the listed music and plays nothing.
    for (int32_t n : MusicClips()) {
      const rt::Ref<vmf::SoundClip> clip = Clip(SoundPack, n);
      if (clip && clip->GetState() == vmf::SoundClip::kPlaying) clip->Stop();
    }
    return;
  }
  const rt::Ref<vmf::SoundClip> clip = Clip(SoundPack, number);
  if (clip->GetState() == vmf::SoundClip::kPlaying) return;
  for (int32_t n : MusicClips()) {
    const rt::Ref<vmf::SoundClip> other = Clip(SoundPack, n);
    if (other->GetState() == vmf::SoundClip::kPlaying) other->Stop();
  }
  vmf::SoundManager::Instance()->Play(clip);
}

// Starts the clip only from the stopped or no-clip state; in another state the request is dropped,
// not queued.
void AppManager::PlaySound(int32_t number) {
  const rt::Ref<vmf::SoundClip> clip = Clip(SoundPack, number);
  if (!clip) return;
  const int32_t state = clip->GetState();
  if (state == vmf::SoundClip::kStopped || state == vmf::SoundClip::kNoClip) vmf::SoundManager::Instance()->Play(clip);
}

// The mute comes first, so the music channel is already at volume 0 when the jingle starts.
void AppManager::PlayJingle(int32_t number) {
  MainBehaviour::SetPendingMusic(Clip(SoundPack, number), 20);
  PlaySound(number);
}

void MainBehaviour::SetPendingMusic(const rt::Ref<vmf::SoundClip>& clip, int32_t frames) {
  PendingJingle = clip;
  JingleCountdown = frames;
  const rt::Ref<vmf::SoundManager> sound = vmf::SoundManager::Instance();
  if (clip) {
    sound->SetVolume(0, 0);
  } else {
    const rt::Ref<AppManager> app = AppManager::Peek();
    // Each level is worth 51: level 3 gives 153 and level 5 gives 255, which is also the value
    // without an application or settings.
    sound->SetVolume(0, app && app->Settings ? app->Settings->Ints[settings_slot::kMusicLevel] * 51 : 255);
  }
}

void MainBehaviour::RunJingleCountdown() {
  if (!PendingJingle) return;
  const int32_t state = PendingJingle->GetState();
  if (state != vmf::SoundClip::kStopped && state != vmf::SoundClip::kNoClip) return;
  // The count moves only once the clip has ended. From 20, twenty calls take it to 0; the next
  // call reads 0, and the null clip restores the volume and clears PendingJingle, which ends the
  // counting.
  const int32_t before = JingleCountdown--;
  if (before < 1) SetPendingMusic(nullptr, 20);
}

}  // namespace game
