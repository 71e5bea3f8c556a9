#include "framework/platform/sound_manager.h"

#include <algorithm>

namespace vmf {

namespace {
rt::Ref<SoundManager> g_manager;
}

rt::Ref<SoundManager> SoundManager::Instance() {
  if (!g_manager) g_manager = rt::New<SoundManager>();
  return g_manager;
}

bool SoundManager::Exists() { return !g_manager.IsNull(); }

void SoundManager::ResetForTests() {
  if (g_manager)
    for (const auto& clip : g_manager->played_) clip->Stop();
  g_manager = nullptr;
}

void SoundManager::SetVolume(int32_t channel, int32_t volume) {
  if (channel < 0 || channel >= kChannels) return;
  volume_[channel] = std::clamp(volume, 0, 255);
  ApplySettings();
}

int32_t SoundManager::GetVolume(int32_t channel) const {
  return channel < 0 || channel >= kChannels ? 0 : volume_[channel];
}

void SoundManager::SetMute(int32_t channel, bool mute) {
  if (channel < 0 || channel >= kChannels) return;
  mute_[channel] = mute;
  ApplySettings();
}

bool SoundManager::IsMuted(int32_t channel) const { return channel >= 0 && channel < kChannels && mute_[channel]; }

float SoundManager::Level(int32_t channel) const {
  if (channel < 0 || channel >= kChannels || mute_[channel]) return 0.0f;
  return static_cast<float>(volume_[channel]) / 255.0f;
}

void SoundManager::ApplySettings() {
  for (const auto& clip : played_) clip->SetVolume(Level(clip->get_Channel()));
}

void SoundManager::Play(const rt::Ref<SoundClip>& clip, bool sample) {
  if (!clip) return;
  if (std::find(played_.begin(), played_.end(), clip) == played_.end()) played_.push_back(clip);
  const int32_t loops = clip->get_LoopCount();
  if (sample) clip->SetLoopCount(0);
  clip->Play(Level(clip->get_Channel()));
  if (sample) clip->SetLoopCount(loops);
}

}  // namespace vmf
