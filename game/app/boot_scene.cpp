#include "game/app/boot_scene.h"

#include <exception>

#include "framework/app/app_core.h"
#include "framework/app/log.h"
#include "framework/base/random_source.h"
#include "framework/base/string_util.h"
#include "framework/media/resource_archive.h"
#include "framework/media/resource_loader.h"
#include "framework/platform/sound_clip.h"
#include "framework/storage/save_slot_store.h"
#include "framework/storage/xor_scrambler.h"
#include "game/app/screen_manager.h"
#include "game/state/game_main.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"

namespace game {

namespace {
// Longer than any load takes; the quit then goes on without the packs.
constexpr int32_t kFinishTimeoutMs = 60000;
}  // namespace

BootScene::~BootScene() {
  if (worker_) worker_->Join();
}

void BootScene::Say(const std::string& line) const {
  if (Output)
    Output(line);
  else
    vmf::Log::Print(rt::String(line.c_str()));
}

std::string BootScene::Describe(const char* archive, const rt::Ref<vmf::SpritePack>& pack) {
  int32_t images = 0, sets = 0, sounds = 0;
  for (const auto& image : pack->get_Images())
    if (image) ++images;
  for (const auto& set : pack->GetSprites())
    if (set) ++sets;
  for (const auto& clip : pack->GetResources())
    if (clip) ++sounds;
  std::string line = std::string("game pack ") + archive + ": " + std::to_string(images) + " images, " +
                     std::to_string(sets) + " sprite sets";
  if (sounds > 0) line += ", " + std::to_string(sounds) + " sounds";
  return line + ", loaded on a worker";
}

namespace {
rt::ByteArray ShippedBytes(const char* archive) {
  rt::ByteArray bytes = vmf::ResourceLoader::LoadBytes(archive);
  if (bytes.IsNull()) throw rt::FileNotFoundException(rt::String("no shipped archive ") + archive);
  // Shipped archives are scrambled with the save key; the loader descrambles only when the
  // application has switched that on.
  if (!vmf::ResourceLoader::get_Descramble()) bytes = vmf::XorScrambler::Scramble(bytes);
  return bytes;
}
}  // namespace

rt::Ref<vmf::SpritePack> BootScene::LoadShippedPack(const char* archive) {
  auto pack = rt::New<vmf::SpritePack>();
  pack->Load(ShippedBytes(archive));
  return pack;
}

rt::Ref<vmf::SpritePack> BootScene::LoadSoundPack() {
  const auto archive = rt::New<vmf::ResourceArchive>(ShippedBytes(kSoundArchive));
  const rt::Array<rt::String> lines = vmf::StringUtil::ReadLines(archive, kSoundList);
  archive->Close();
  if (lines.IsNull()) throw rt::FileNotFoundException(rt::String("no sound list in ") + kSoundArchive);
  constexpr int32_t kMostSounds = 256;
  rt::Array<rt::Ref<vmf::SoundClip>> clips(0);
  for (const rt::String& line : lines) {
    const rt::Array<rt::String> cells = vmf::StringUtil::SplitEx(line, "\t", true, false, false);
    if (cells.Length() != 2) throw rt::FormatException(rt::String("bad sound list line: ") + line);
    const int32_t number = rt::ParseInt32(cells[0]);
    if (number < 0 || number >= kMostSounds) throw rt::FormatException(rt::String("bad sound number: ") + line);
    const rt::ByteArray wav = vmf::ResourceLoader::LoadBytes(rt::String(kSoundFolder) + cells[1]);
    if (wav.IsNull()) throw rt::FileNotFoundException(rt::String("no sound ") + cells[1]);
    if (number >= clips.Length()) {
      rt::Array<rt::Ref<vmf::SoundClip>> grown(number + 1);
      for (int32_t i = 0; i < clips.Length(); ++i) grown[i] = clips[i];
      clips = grown;
    }
    clips[number] = vmf::SoundClip::FromBytes(cells[1], wav);
  }
  auto pack = rt::New<vmf::SpritePack>();
  pack->set_Resources(clips);
  return pack;
}

bool BootScene::Start() {
  GameScreenBase::Start();
  const rt::Ref<AppManager> app = AppManager::Instance();
  if (app->LoadSettings()) {
    Say("settings: loaded from store 0 file 0");
  } else {
    const rt::Ref<vmf::SaveSlotStore> store = vmf::SaveSlotStore::Open(0);
    for (int32_t i = 0; i < 5; ++i) store->NextName();
    store->Close();
    app->CreateSettingsRecord();
    app->Settings->Ints[13] = IsBaseLanguage() ? 0 : 1;
    app->SaveSettings();
    Say("settings: created and saved to store 0 file 0");
  }
  GameMain::Rng = rt::New<vmf::RandomSource>();
  GameMain::InitMasterData();
  State = 1;
  vmf::AppCore* core = vmf::AppCore::get_Instance().Get();
  worker_ = rt::New<vmf::WorkerThread>([this, core] {
    rt::Ref<vmf::SpritePack> packs[2];
    std::string lines[2];
    const char* archives[2] = {kGlyphArchive, kSoundArchive};
    for (int32_t i = 0; i < 2; ++i) {
      try {
        packs[i] = i == 0 ? LoadShippedPack(archives[i]) : LoadSoundPack();
        lines[i] = Describe(archives[i], packs[i]);
      } catch (...) {
        packs[i] = nullptr;
        lines[i] = std::string("game pack ") + archives[i] +
                   " not loaded: " + rt::DescribeException(std::current_exception()).ToUtf8();
      }
    }
    auto deliver = [this, glyph = packs[0], sound = packs[1], lines0 = lines[0], lines1 = lines[1]] {
      const rt::Ref<AppManager> app = AppManager::Instance();
      if (glyph) app->GlyphPack = glyph;
      if (sound) {
        const rt::Array<rt::Ref<vmf::SoundClip>> clips = sound->GetResources();
        for (int32_t n : AppManager::MusicClips())
          if (n < clips.Length() && clips[n]) {
            clips[n]->SetLoopCount(-1);
            clips[n]->SetValue(0);
          }
        for (int32_t n : AppManager::EffectClips())
          if (n < clips.Length() && clips[n]) clips[n]->SetValue(1);
        app->SoundPack = sound;
      }
      Say(lines0);
      Say(lines1);
      State = 2;
    };
    if (core)
      core->RunOnMainThread(deliver, false);
    ended_.store(true, std::memory_order_release);
  });
  worker_->Start();
  return true;
}

bool BootScene::Update() { return true; }

void BootScene::Draw(const rt::Ref<vmf::DrawContext>& g) {
  GameScreenBase::DrawTick(g);
  ScreenManager::Instance()->DrawBusyIndicator(g, 160, static_cast<int32_t>(0xFF000000u), vmf::SceneStack::kBusyText);
}

void BootScene::WaitForLoad() {
  if (!worker_) return;
  const rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  if (core) {
    core->WaitUntil([this] { return ended_.load(std::memory_order_acquire); }, 1, kFinishTimeoutMs);
    if (ended_.load(std::memory_order_acquire)) core->DrainTasks();  // the delivery queued just before the end
  }
  if (ended_.load(std::memory_order_acquire)) {
    worker_->Join();
    worker_ = nullptr;
  }
}

bool BootScene::OnFinish() {
  GameScreenBase::OnFinish();
  return true;
}

rt::String BootScene::ToString() const { return rt::String(kLabel) + rt::String(std::to_string(State).c_str()); }

}  // namespace game
