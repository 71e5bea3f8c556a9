// The game's application object: one for the whole run, made by the main behaviour's start and
// reached through Instance. It owns the three long-lived scenes, the settings and game records
// with their save road (app_records.cpp), the resource packs the boot loader fills, sound
// (app_sound.cpp), the shared utilities (app_utilities.cpp) and the server queries
// (app_queries.cpp). Main thread, except where a comment says otherwise.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "framework/input/device_screen.h"
#include "framework/media/sprite_pack.h"
#include "framework/storage/record_table.h"
#include "game/app/settings_slots.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {
class DrawContext;
class RandomSource;
class Scene;
class SpriteSet;
}  // namespace vmf

namespace game {

class BootScene;
class MainScene;
class GameMain;

// The key holder handed out by the data-file loader: a plain byte-array value.
class KeyBytes : public rt::Object {
  RT_CLASS("game.KeyBytes")

 public:
  explicit KeyBytes(const rt::ByteArray& bytes) : Bytes(bytes) {}
  rt::ByteArray Bytes;
};

class AppManager : public rt::Object {
  RT_CLASS("game.AppManager")

 public:
  // ---- the singleton
  // Made on the first call, stored, and only then initialised: a call made while Init runs gets
  // the same, partly initialised object.
  static rt::Ref<AppManager> Instance();
  // Null until the first Instance call.
  static rt::Ref<AppManager> Peek();
  // Drops the instance and the run's statics (tests, new runs).
  static void ResetInstance();

  AppManager();
  void Init();
  static void GetResourceKeys();
  // Sets the online service up and starts its steps on the step runner, when the run has a server.
  static void StartOnlineService();

  // ---- instance fields, in order
  rt::Ref<BootScene> BootScreen;
  rt::Ref<MainScene> MainScreen;
  rt::Ref<GameMain> MapScreen;
  rt::Array<int32_t> WorkInts;
  rt::Ref<vmf::SpritePack> GlyphPack, ResourcePack2, ResourcePack3, ResourcePack4, ResourcePack5, ResourcePack6,
      ResourcePack7, ResourcePack8, ResourcePack9, ResourcePack10, ResourcePack11, ResourcePack12, ResourcePack13,
      SoundPack;
  rt::Array<rt::String> TextList;
  rt::Ref<vmf::RecordTable> Settings;
  rt::Ref<vmf::RecordTable> Game;
  rt::String DeviceProperty;
  rt::Array<int32_t> LayoutScratch;

  // ---- statics
  static inline bool LegacyImported = false;
  static inline rt::Ref<vmf::DeviceScreen> DeviceScreenRef;
  static inline rt::Ref<KeyBytes> KeyHolder;
  static rt::Array<rt::Array<rt::String>> ShippedNameLists();
  static const rt::Array<int32_t>& MusicClips();
  static const rt::Array<int32_t>& EffectClips();
  // Entry 0 the empty text, 1-12 the labels in the current language.
  static rt::Array<rt::String> Texts;
  static rt::Ref<vmf::RandomSource> Random;
  static inline int32_t CurrentSlot = 0;
  static constexpr int32_t kDensityCount = 32;
  static const rt::Array<int64_t>& DensityTable();
  // Fixed texts of the object (ASCII, never shown).
  static constexpr const char* kDevicePropertyKey = "vmf.core.model";
  static constexpr const char* kSettingsPropertyKey = "vmf.core.settings";
  static constexpr const char* kTestStorePrefix = "test_";
  static constexpr const char* kQuietDevicePrefix = "iPod";

  // ---- scene-stack conveniences (any thread for the two that post)
  static bool IsTopScene(const rt::Ref<vmf::Scene>& scene);
  bool PushAboveActiveScene(const rt::Ref<vmf::Scene>& scene);
  bool CloseModalPopups();
  // The one-time import of the previous generation's saves (legacy_import.cpp); forced, it runs
  // again whatever the settings say.
  void ImportLegacySave(bool force = false);
  void LoadGameSlot(int32_t slot) { LoadGame(slot, false); }
  void ClearDownloadedData();
  static void CollectGarbage();

  // ---- records (app_records.cpp)
  static rt::Ref<vmf::RecordTable> NewSettingsFromTemplate();
  static rt::Ref<vmf::RecordTable> NewGameFromTemplate();
  void CreateSettingsRecord();
  bool LoadSettings();
  void SaveSettings();
  void CreateGameRecord(const rt::String& name);
  void LoadGame(int32_t slot, bool autosave);
  void SaveGame(bool autosave);
  void SaveGameDefault() { SaveGame(false); }
  // year x 10000 + month x 100 + week of the week counter.
  static int32_t DateCode(int32_t weeks);
  // Settings int 13: 1 selects the alternative money display.
  int32_t MoneyDisplayMode() const { return Settings ? Settings->Ints[settings_slot::kMoneyMode] : 0; }

  // ---- sound (app_sound.cpp)
  void PlayMusic(int32_t number);
  void PlaySound(int32_t number);
  void PlayJingle(int32_t number);

  // ---- utilities (app_utilities.cpp)
  bool IsSoftKeyOrKey(int32_t labelIndex, int32_t keyMask);
  bool IsSoftKeyPressed(int32_t labelIndex) { return IsSoftKeyOrKey(labelIndex, 0); }
  static int32_t Rand(int32_t n);
  rt::Array<int32_t> LayoutSpacing(int32_t start, int32_t end, int32_t itemSize, int32_t index, int32_t count);
  void DrawSpriteNumber(const rt::Ref<vmf::DrawContext>& g, int32_t fontIndex, const rt::String& prefix,
                        int64_t value, const rt::String& suffix, int32_t x, int32_t y, int32_t spacing,
                        int32_t anchor);
  void DrawSpriteNumber(const rt::Ref<vmf::DrawContext>& g, int32_t fontIndex, int64_t value, int32_t x, int32_t y,
                        int32_t spacing = 0, int32_t anchor = 1) {
    DrawSpriteNumber(g, fontIndex, rt::String::Empty(), value, rt::String::Empty(), x, y, spacing, anchor);
  }
  void DrawSpriteNumber(const rt::Ref<vmf::DrawContext>& g, int32_t fontIndex, const rt::String& prefix,
                        int64_t value, const rt::String& suffix, int32_t x, int32_t y, int32_t spacing = 0) {
    DrawSpriteNumber(g, fontIndex, prefix, value, suffix, x, y, spacing, 1);
  }
  int32_t DrawSpriteText(const rt::Ref<vmf::DrawContext>& g, int32_t fontIndex, const rt::String& text, int32_t x,
                         int32_t y, int32_t spacing = 0, int32_t anchor = 17);
  void DrawSpriteParts(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, const rt::Ref<vmf::SpriteSet>& set,
                       int32_t group, int32_t w, int32_t h);
  void DrawSpritePartsRegion(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t w, int32_t h,
                             const rt::Ref<vmf::SpriteSet>& set, int32_t group, int32_t srcX, int32_t srcY,
                             int32_t srcW, int32_t srcH);
  void DrawFramePart(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t w, int32_t h,
                     const rt::Ref<vmf::SpriteSet>& set, int32_t frame, int32_t part, int32_t srcX, int32_t srcY,
                     int32_t srcW, int32_t srcH);
  static bool IsPointInPolygon(int32_t x, int32_t y, const rt::Array<rt::Array<int32_t>>& points);
  // Grouped by three with ','; a negative value gets '-' in front.
  static rt::String FormatGrouped(int64_t value);
  static bool UsesAltNumberFormat();
  static bool IsLanguageMatch();
  static bool IsLanguageCodeE();
  static bool IsWideTextLanguage();
  // The same tests of a given code; a null code fails them all.
  static bool UsesAltNumberFormat(const rt::String& code);
  static bool IsLanguageMatch(const rt::String& code);
  static bool IsLanguageCodeE(const rt::String& code);
  static bool IsWideTextLanguage(const rt::String& code);
  int64_t AddToGameLong(int64_t amount);
  int64_t SubtractFromGameLong(int64_t amount);
  static void HookA(const rt::Ref<vmf::DrawContext>&) {}
  static void HookB(const rt::Ref<vmf::DrawContext>&, int32_t, int32_t, int32_t, int32_t, int32_t) {}

  // ---- server queries (app_queries.cpp; worker threads)
  static constexpr const char* kGameLabel = "/game/";
  static constexpr const char* kLabels[5] = {"?a=", "&b=", "?c=", "&d=", "&e="};
  static constexpr const char* kInfoSeparator = "/";
  static constexpr const char* kInfoSuffix = ".dat";
  static rt::String JoinIfPresent(const char* label, const rt::String& value);
  static rt::String BuildQueryA(const rt::String& a, const rt::String& b);
  static rt::String BuildQueryB(const rt::String& a, const rt::String& b, const rt::String& c);
  static rt::String BuildQueryC(const rt::String& a, const rt::String& b, const rt::String& c);
  static rt::String BuildQueryD(const rt::String& a);
  static rt::String BuildInfoQuery(const rt::String& prefix, const rt::String& path);
  static rt::ByteArray HttpGet(const rt::String& a, const rt::String& b);
  static rt::ByteArray HttpGetB(const rt::String& a, const rt::String& b, const rt::String& c);
  static rt::ByteArray HttpGetC(const rt::String& a, const rt::String& b, const rt::String& c);
  static rt::ByteArray HttpGetD(const rt::String& a);
  static rt::Array<rt::ByteArray> HttpGetInfo(const rt::String& prefix, const rt::String& path);
  static rt::ByteArray HttpGetInfoFirst(const rt::String& prefix, const rt::String& path);
  static rt::String LastErrorText();

 private:
  bool initialised_ = false;
};

}  // namespace game
