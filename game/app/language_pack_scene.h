// The user language packs' scene: draws nothing itself; its first update opens the platform's
// language panel over the known packs and the stored one, later updates poll it and act on the
// answer (apply a listed pack, download one from an address, create and upload a translation
// template, open the read-first page, or cancel) and then finish. Downloads and uploads run on a
// busy scene above it. Two static entry points serve the main scene: the pack indicator's painter
// and its touch handler.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/draw/draw_context.h"
#include "game/app/game_screen_base.h"
#include "runtime/array.h"

namespace game {

class OnlineBusyScene;
class BusyContext;

class LanguagePackScene : public GameScreenBase {
  RT_CLASS("game.LanguagePackScene")

 public:
  static constexpr int32_t SceneId = 908;
  static constexpr int32_t IndicatorType = 3, IndicatorId = 20160614;
  static constexpr int32_t kIndicatorMargin = 20, kIndicatorSet = 0;
  static constexpr float kIndicatorScale = 0.5f, kHeldScale = 1.1f;
  static constexpr int32_t kPackVersion = 216;
  static constexpr int32_t ModeList = 0, ModeAddress = 1, ModeCloseOnly = 2;
  static constexpr const char* kName = "LanguagePacks";
  // Between the stored pack's title and its language code in the list.
  static constexpr const char* kNameSeparator = " - ";
  // The create view's language code whose template starts from the primary language's texts.
  static constexpr const char* kAlternateBaseCode = "ja";
  static constexpr const char* kFirstNameKey = "pack.first";
  static constexpr const char* kSecondNameKey = "pack.second";
  static constexpr const char* kDebugLog = "language packs: the indicator is drawn";

  using Entry = rt::Array<rt::String>;  // display name, pack id

  LanguagePackScene() : GameScreenBase(SceneId) {}

  bool Start() override;
  bool Update() override;
  bool OnFinish() override;
  bool HandleBack() override { return false; }
  rt::String GetName() const { return kName; }

  // The indicator while the pack layer is on: anchored to the button layer's edges (bits 2 and 4
  // horizontal centre and right, 32 and 64 vertical middle and bottom; else the top left margin).
  static void DrawIndicator(const rt::Ref<vmf::DrawContext>& g, const std::function<void()>& callback, int32_t anchor);
  static void DrawIndicatorAt(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y,
                              const std::function<void()>& callback);
  static void IndicatorPosition(int32_t width, int32_t height, int32_t anchor, int32_t& x, int32_t& y);
  // False (consumed) for the indicator's button; its release opens the scene.
  static bool Open(const rt::Ref<rt::Object>& touchEvent);

  // The busy scene's job steps: create and upload, then open the server's page; download, then
  // apply (or reopen on the address entry under the error).
  void RunCreateJob(const rt::Ref<OnlineBusyScene>& busy, const rt::Ref<BusyContext>& context);
  static void OpenCreatedPacks(const rt::Ref<OnlineBusyScene>& busy, const rt::Ref<BusyContext>& context);
  void DownloadPack(const rt::Ref<OnlineBusyScene>& busy, const rt::Ref<BusyContext>& context);
  void FinishDownload(const rt::Ref<OnlineBusyScene>& busy, const rt::Ref<BusyContext>& context);

  // Why a downloaded pack cannot be a pack text (null when it can): empty, not text, no code
  // directive, a row without a comma or of another shape, a quoted field left open.
  static rt::String CheckPackText(const rt::ByteArray& bytes);
  // The stem of a pack file name with a suffix ("dir/fr.txt", "_a" → "fr_a").
  static rt::String SuffixedName(const rt::String& fileName, const char* suffix);
  // The server's check and upload of one text (hash with rt::TextHash32): true when it was wanted.
  static bool UploadIfWanted(const rt::String& name, const rt::String& text);
  static rt::String ReadFirstUrl();

  // ---- fields, in order
  rt::Array<Entry> Entries;
  rt::String PackName;
  bool UseAlternateBase = false;
  rt::ByteArray Downloaded;
  bool PanelShown = false;
  int32_t Mode = ModeList;

  static inline std::function<void()> AppliedCallback;
  static inline rt::String PackLocation;
  static inline bool DebugLogged = false;

 private:
  void BuildEntries(int32_t& selected);
  void Act(const rt::Array<rt::String>& answer);
  // Applies a pack; a raised failure shows its text. True when applied.
  static bool Apply(const rt::String& id, const rt::ByteArray& bytes, rt::String& error);
  static void ReopenOnAddress(const rt::String& error);
};

}  // namespace game
