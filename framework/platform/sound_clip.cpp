#include "framework/platform/sound_clip.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "framework/media/sprite_pack.h"

namespace vmf {

namespace {
struct CallLog {
  std::mutex lock;
  std::vector<std::string> lines;
};
CallLog& Log() {
  static CallLog log;
  return log;
}
}  // namespace

rt::String SoundClip::ResourcePath(const rt::String& name) {
  // A pack read from a folder puts its prefix (a head literal, then the folder below the resource
  // folder) before each clip's name; a pack read from bytes hands the bare name.
  const rt::String head = SpritePack::kResourcePrefixHead;
  rt::String path = name.StartsWith(head) ? name.Substring(head.Length()) : name;
  // A clip is named as a resource: without its extension, cut at the first dot.
  const int32_t dot = path.IndexOf(u'.');
  return dot < 0 ? path : path.Substring(0, dot);
}

rt::Ref<SoundClip> SoundClip::LoadByName(const rt::String& name) {
  if (name.IsNull()) return nullptr;
  rt::ByteArray bytes = engine::Resources::LoadBytes(ResourcePath(name));
  Note("load " + name.ToUtf8());
  if (bytes.IsNull()) return nullptr;
  auto clip = rt::New<SoundClip>();
  clip->name_ = name;
  clip->bytes_ = bytes;
  return clip;
}

void SoundClip::SetSource(const rt::String& name) {
  source_ = name;
  Note("source " + name.ToUtf8());
}

rt::Ref<SoundClip> SoundClip::FromBytes(const rt::String& name, const rt::ByteArray& bytes) {
  auto clip = rt::New<SoundClip>();
  clip->name_ = name;
  clip->bytes_ = bytes;
  return clip;
}

int32_t SoundClip::GetState() const {
  if (player_ && player_->isPlaying()) return kPlaying;
  return bytes_.IsNull() || bytes_.Length() == 0 ? kNone : kLoaded;
}

void SoundClip::Stop() {
  if (player_) player_->Stop();
}

void SoundClip::Play(float volume) {
  if (bytes_.IsNull() || bytes_.Length() == 0) return;
  if (!player_) {
    // One object per clip: its source keeps the decoded samples for every later play.
    rt::Ref<engine::AudioClip> decoded = engine::AudioClip::FromWav(name_, bytes_);
    player_ = engine::GameObject::Create(rt::String("Sound ") + name_)->AddComponent<engine::AudioSource>();
    player_->set_clip(decoded);
  }
  player_->set_loop(loopCount_ == -1);
  player_->set_volume(volume);
  player_->Play();
}

void SoundClip::SetVolume(float volume) {
  if (player_) player_->set_volume(volume);
}

void SoundClip::Release() {
  released_ = true;
  if (player_) player_->Stop();
  bytes_ = rt::ByteArray();
  Note("release " + name_.ToUtf8());
}

void SoundClip::Note(const std::string& line) {
  std::lock_guard<std::mutex> hold(Log().lock);
  Log().lines.push_back(line);
}

std::vector<std::string> SoundClip::Calls() {
  std::lock_guard<std::mutex> hold(Log().lock);
  return Log().lines;
}

void SoundClip::ClearCalls() {
  std::lock_guard<std::mutex> hold(Log().lock);
  Log().lines.clear();
}

}  // namespace vmf
