// The title screen (scene id 1): the animated landscape with its logo, clouds, parade and drifting
// objects; the two-entry title menu (save positions, table viewer); the save-position window of
// two slots with an autosave and a manual-save row each, from which the player continues,
// starts a new game (menu state 21 of the in-game menu) or deletes a save; the store link and the
// quit question. main_scene.cpp holds the state and update, main_scene_input.cpp the input and the
// game start, main_scene_paint.cpp the painter.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/media/sprite_pack.h"
#include "game/app/game_screen_base.h"

namespace vmf {
class DeviceScreen;
}  // namespace vmf

namespace game {

class PopupWindow;

class MainScene : public GameScreenBase {
  RT_CLASS("game.MainScene")

 public:
  // The shipped pack the title holds while it runs (nothing reads its items).
  static constexpr const char* kTitlePackFile = "title.vpk";
  static constexpr const char* kDescribeHead = "MainScene mode ";
  // The language-pack indicator's button.
  static constexpr int32_t IndicatorType = 3, IndicatorId = 20160614;
  // Idle updates before the attract display, and before the menu stops taking keys.
  static constexpr int32_t AttractFrames = 260, MenuLockFrames = 270;
  static constexpr int32_t QuitTag = 999;

  MainScene();
  bool Start() override;
  bool Update() override;
  void Draw(const rt::Ref<vmf::DrawContext>& g) override;
  bool OnFinish() override;
  using GameScreenBase::GetSetting;
  int32_t GetSetting(int32_t id, int32_t extra) override;
  void SetSetting(int32_t id, int32_t value) override;
  bool OnTouchEvent(const rt::Ref<rt::Object>& touchEvent) override;
  void SetSoftKeyMode(int32_t mode);
  rt::String Describe() const;

  // ---- input and game start (main_scene_input.cpp)
  bool StartGame();
  // The loaded game's set-up and the switch to the map, logged as WHAT with its week and money.
  void EnterLoadedGame(const std::string& what);
  bool StartNamedGame();
  void OnNameEntered(const rt::String& text);
  bool ShowQuitConfirm();
  void OnLanguageChanged() { ShowQuitConfirm(); }
  // The date code of a save position (-1 empty): row 0 the autosave, 1 the manual save.
  int32_t DateCode(int32_t slot, int32_t row) const;

  // ---- painter (main_scene_paint.cpp)
  void PaintBackdrop(const rt::Ref<vmf::DrawContext>& g);

  // ---- fields, in order (App, Stack are the screen base's)
  rt::Ref<vmf::DeviceScreen> Device;
  rt::Ref<vmf::SpritePack> TitlePack;
  int32_t SoftKeyMode = 0;
  int32_t RowSelection = 1;
  rt::Ref<PopupWindow> Popup;
  rt::String DefaultName;
  int32_t MusicNumber = 4;
  int32_t FrameCount = 0;

  // ---- statics
  static const rt::Array<rt::Array<int32_t>> SoftKeyTable;
  static inline int32_t SelectedSlot = 0;
  // Cloud table: phase, y, source x, y, width, height.
  static constexpr std::array<std::array<int32_t, 6>, 7> CloudTable = {{
      {0, 8, 0, 103, 40, 14},
      {45, 22, 40, 103, 28, 10},
      {90, 4, 70, 103, 52, 16},
      {130, 30, 0, 103, 40, 14},
      {175, 14, 40, 103, 28, 10},
      {215, 26, 124, 103, 34, 12},
      {250, 2, 70, 103, 52, 16},
  }};
  static constexpr std::array<int32_t, 4> BobTable = {0, 1, 0, -1};
  // The parade rows: movement per update in tenths, chance of a new figure, y on screen.
  static constexpr std::array<int32_t, 6> ParadeMove = {-1, -2, -3, -4, -10, -10};
  static constexpr std::array<int32_t, 6> ParadeChance = {80, 70, 60, 50, 40, 40};
  static constexpr std::array<int32_t, 6> ParadeY = {167, 177, 182, 205, 206, 214};
  // Source rectangles of the parade figures by row and kind.
  static constexpr std::array<std::array<std::array<int32_t, 4>, 3>, 6> ParadeSprites = {{
      {{{0, 93, 11, 6}, {12, 93, 11, 6}, {24, 93, 11, 6}}},
      {{{114, 96, 4, 6}, {119, 96, 4, 6}, {114, 96, 4, 6}}},
      {{{36, 91, 16, 10}, {53, 91, 16, 10}, {70, 91, 16, 10}}},
      {{{87, 90, 8, 11}, {96, 90, 8, 11}, {105, 90, 8, 11}}},
      {{{0, 72, 25, 17}, {26, 72, 28, 17}, {55, 72, 25, 17}}},
      {{{80, 72, 25, 17}, {106, 72, 28, 17}, {135, 72, 25, 17}}},
  }};

 private:
  void FirstTitleFrame();
  void AdvanceIntro();
  void AdvanceDrifts();
  void AdvanceParade();
  // Answers whether the update is over (true/false is then its answer in *answer).
  bool TitleMenuInput(bool* answer);
  bool PositionInput(bool* answer);
  void DrawLandscape(const rt::Ref<vmf::DrawContext>& g, int32_t w, int32_t h);
  void DrawPositionWindow(const rt::Ref<vmf::DrawContext>& g, int32_t w, int32_t h);
  void DrawTitleMenu(const rt::Ref<vmf::DrawContext>& g);
  rt::Ref<vmf::DrawContext> lastG_;
};

}  // namespace game
