// Stand-in of the application object until the application flow lands: the text table, the game
// settings record, the three swap packs, and the sound and save calls, each recorded in Calls
// ("PlayMusic 3", "PlaySound 13", "PlayJingle 9", "SaveGame 1", the most recent few thousand) and
// counted, so callers can be checked.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/media/sprite_pack.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace game {

class AppManager : public rt::Object {
  RT_CLASS("game.AppManager")

 public:
  // Created and initialised on first use.
  static rt::Ref<AppManager> Instance();
  // Drops the instance, so the next Instance() builds a fresh one (tests, new runs).
  static void ResetInstance();

  AppManager();

  // Keeps music player index playing; the stand-in has no players, so every call is a start.
  void PlayMusic(int32_t index);
  void PlaySound(int32_t index);
  // Plays the player with a fade-in value.
  void PlayJingle(int32_t index);
  // Writes the game into the current slot (autosave 1: the slot's automatic file).
  void SaveGame(int32_t autosave);
  // SaveGame into the slot's own file; raises the I/O failure while FailSaves is set.
  void SaveGameDefault();
  bool FailSaves = false;

  // Language predicates on the current language code (a null code makes each false): captions
  // drawn as real text, the alternative number format, the larger badge cell.
  static bool IsWideTextLanguage();
  static bool UsesAltNumberFormat();
  static bool IsLanguageCodeE();

  // How often a call line was recorded.
  int32_t CountCalls(const std::string& call) const;

  rt::Array<rt::String> Texts;
  // The game settings record; element 1 is the speed (1 = fast).
  rt::Array<int32_t> Game = rt::Array<int32_t>(16);
  static constexpr int32_t kSwapImageSlots = 32;
  rt::Ref<vmf::SpritePack> SwapPackA, SwapPackB, SwapPackC;
  std::vector<std::string> Calls;

 private:
  void Record(std::string call);
  std::map<std::string, int32_t> counts_;
};

}  // namespace game
