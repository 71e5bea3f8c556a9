// The game's main behaviour: the application core whose start fixes the logical screen (240 x
// 280), makes the application object and the game's scene stack, switches to the boot scene and
// applies the language pack stored in save slot store 1; whose frame runs one pass of the scene
// loop at 20 frames a second, the jingle countdown and the debug frame-rate switches, and takes
// failures that escape the pass: a storage failure shows the storage dialog, anything else leaves
// a crash note in the settings and shows the crash dialog; then every scene is finished, and the
// run ends as a failure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/app/app_core.h"
#include "framework/platform/sound_clip.h"

namespace vmf {
class SceneStack;
}

namespace game {

class MainBehaviour : public vmf::AppCore {
  RT_CLASS("game.MainBehaviour")

 public:
  // Fixed texts (ASCII; the stored pack's entries and fields).
  static constexpr const char* kPackSelectionEntry = "pack_selection.txt";
  static constexpr const char* kPackRecordEntry = "pack_record.txt";
  static constexpr const char* kPackFieldSeparator = "\t";
  static constexpr const char* kPackLineBreakEscape = "\\n";
  static constexpr const char* kCrashNoteSeparator = " @ ";
  static constexpr const char* kLineBreak = "\n";
  static constexpr int32_t kCrashNoteLimit = 1024;
  static constexpr const char* kRetryLevelText = "pack release: level ";

  MainBehaviour();
  // The core as the main behaviour; null without a core; the invalid-cast failure for another kind.
  static rt::Ref<MainBehaviour> Instance();

  void OnStart() override;
  void OnFrame() override;
  void OnDraw() override;
  vmf::SceneStack* GetSceneStack() override;
  void OnApplicationQuit() override;

  // ---- the jingle (app_sound.cpp)
  static inline rt::Ref<vmf::SoundClip> PendingJingle;
  static inline int32_t JingleCountdown = 0;
  static rt::Ref<vmf::SoundClip> GetPendingMusic() { return PendingJingle; }
  static void SetPendingMusic(const rt::Ref<vmf::SoundClip>& clip, int32_t frames);
  // One frame of the countdown: runs while a jingle is pending and not playing.
  static void RunJingleCountdown();

  // Runs the task after releasing the resource pack of one level (the big pack, then the glyph
  // pack) and loads the released packs again from store 1 afterwards; false only when the task
  // failed at the last level.
  static bool RunWithPacksReleased(const std::function<void()>& task);

  // The parts of the frame hook, for tests: the guarded pass and the failure paths.
  void RunPass();
  void OnStorageFailure(const rt::String& detail);
  void OnCrash(std::exception_ptr error);
  // The crash note after adding a failure text and the scene list, cut to its last 1024 units.
  static rt::String AppendCrashNote(const rt::String& note, const rt::String& failure, const rt::String& scenes);
  // Applies the pack selection and record stored in save slot store 1, file 0; a missing or bad
  // file changes nothing (logged).
  static void ApplyStoredLanguagePack();

  // Set by the developer run (vmf_game --developer): F4 pushes the debug value scene.
  static inline bool DeveloperRun = false;
  // The developer run's switches for the game's configuration: debug mode and keys, the log.
  static void EnableDeveloperRun();
  // Where the run's lines go (the program's log and progress output).
  static inline std::function<void(const std::string&)> Output;
  // Makes the game host object with the main behaviour as the engine's first scene.
  static void RegisterFirstScene();

 private:
  void Say(const std::string& line) const;
  // Records the scenes on the stack by class, in the order first seen, for the closing lines.
  void NoteScenes();
  int32_t draws_ = 0;
  std::vector<std::string> scenesSeen_;
};

}  // namespace game
