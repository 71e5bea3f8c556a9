// The announcement the online session found: a band across the screen with the entry's picture,
// its text revealed from the top in timed steps, then a close button. Activating the entry opens
// its link (http and https only) in the browser; the close position finishes the scene.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "framework/media/sprite_pack.h"
#include "framework/text/content_manifest.h"
#include "framework/text/text_box.h"
#include "game/app/game_screen_base.h"

namespace game {

class AnnouncementScene : public GameScreenBase {
  RT_CLASS("game.AnnouncementScene")

 public:
  static constexpr int32_t SceneId = 903;
  static constexpr const char* kBandFile = "announce_band.vpk";  // storage kind 3
  static constexpr int32_t kStorageKind = 3;
  static constexpr const char* kNamePrefix = "AnnouncementScene:";
  static constexpr int32_t kCursorGroup = 0x20000;
  static constexpr int32_t kKeyUp = 0x20000, kKeyDown = 0x80000, kKeySelect = 0x100000;
  static constexpr int32_t kRevealStart = 10, kRevealStepUpdates = 10;
  // Clip heights of the text box's reveal: the middle heights, and the rest.
  static constexpr std::array<int32_t, 2> kTwoSteps = {29, 58};
  static constexpr std::array<int32_t, 3> kThreeSteps = {24, 49, 58};
  static constexpr int32_t kTwoStepLow = 37, kTwoStepHigh = 46;
  static constexpr int32_t kHeadingOutline = static_cast<int32_t>(0xFF1C2030);
  static inline const rt::Array<rt::Array<int32_t>> SoftKeyTable = {{0, 0}};

  AnnouncementScene() : AnnouncementScene(0) {}
  explicit AnnouncementScene(int32_t mode) : GameScreenBase(SceneId), Mode(mode) {}

  rt::String ToString() const;
  bool Start() override;
  void Draw(const rt::Ref<vmf::DrawContext>& g) override;
  bool Update() override;
  bool OnFinish() override;
  int32_t GetSetting(int32_t id, int32_t extra) override;
  using GameScreenBase::GetSetting;
  void SetSetting(int32_t id, int32_t value) override;
  void UpdateSoftKeys();

  // Gives the hub the feed's block and its session's announcement steps (start-up).
  static void AttachToHub();
  // The reveal's clip heights for a text of this measured height.
  static std::vector<int32_t> StepsFor(int32_t textHeight);
  // Only web addresses are opened from server content.
  static bool IsWebLink(const rt::String& link);

  int32_t Mode = 0;
  int32_t Cursor = 0;
  int32_t RevealTimer = 0;
  rt::Array<rt::Ref<vmf::ContentEntry>> Entries = rt::Array<rt::Ref<vmf::ContentEntry>>(0);
  rt::Ref<vmf::TextBox> BodyBox;
  std::vector<int32_t> RevealSteps;
  bool Revealed = false;

  static inline rt::Ref<vmf::SpritePack> Sprites;

 private:
  int32_t Count() const { return Entries.IsNull() ? 0 : Entries.Length(); }
};

}  // namespace game
