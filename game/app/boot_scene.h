// Stand-in of the boot scene (scene id 0) until it lands: its start loads the settings record, or
// on the first start reserves files 0 to 4 and creates and saves it; seeds the game's random
// source and registers the master data; then loads the glyph pack and the sound pack on a worker
// (the shipped archives, descrambled with the save key), each made on the main thread in steps
// while the scene shows the busy display. It stays on that display: the title scene is not built.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "framework/base/worker_thread.h"
#include "framework/media/sprite_pack.h"
#include "game/app/game_screen_base.h"

namespace game {

class BootScene : public GameScreenBase {
  RT_CLASS("game.BootScene")

 public:
  static constexpr const char* kGlyphArchive = "glyph.vpk";
  static constexpr const char* kSoundArchive = "sound.vpk";
  static constexpr const char* kLabel = "BootScene state ";
  // The sound archive's list ("number<TAB>file" lines) and the folder of the clips it names.
  static constexpr const char* kSoundList = "sounds.lst";
  static constexpr const char* kSoundFolder = "sound/";

  BootScene() : GameScreenBase(0) {}
  ~BootScene() override;
  bool Start() override;
  bool Update() override;
  void Draw(const rt::Ref<vmf::DrawContext>& g) override;
  bool OnFinish() override;
  rt::String ToString() const override;

  // Where the scene's log lines go (the run log in the program; null: the framework log).
  static inline std::function<void(const std::string&)> Output;
  // Main thread: keeps the queue moving until the worker has ended (at quit).
  void WaitForLoad();
  // "game pack glyph.vpk: 2 images, 5 sprite sets, loaded on a worker"
  static std::string Describe(const char* archive, const rt::Ref<vmf::SpritePack>& pack);
  // The shipped archive as a pack; raises when it is missing or damaged (any thread).
  static rt::Ref<vmf::SpritePack> LoadShippedPack(const char* archive);
  // The shipped sound list as a pack of clips by sound number (any thread).
  static rt::Ref<vmf::SpritePack> LoadSoundPack();

  int32_t State = 0;

 private:
  void Say(const std::string& line) const;
  rt::Ref<vmf::WorkerThread> worker_;
  std::atomic<bool> ended_{false};
};

}  // namespace game
