// The base of every scene and popup window of the game: the application's singletons cached at
// start, update and draw counters, child windows and results, soft-key labels from the
// application's text table, the settings interface the touch button layer reads and writes
// (values addressed by setting id: group << 16 | value), language tests, the window layout of the
// online scenes, and the static text, number and money helpers (game_screen_text.cpp).
#pragma once

#include <cstdint>
#include <map>

#include "framework/app/draw_adjust.h"
#include "framework/app/scene.h"
#include "framework/input/device_screen.h"
#include "game/app/app_manager.h"
#include "runtime/string.h"

namespace vmf {
class AppCore;
class TouchLayer;
}  // namespace vmf

namespace game {

class ScreenManager;
class PopupWindow;

class GameScreenBase : public vmf::Scene {
  RT_CLASS("game.GameScreenBase")

 public:
  explicit GameScreenBase(int32_t sceneId) : vmf::Scene(sceneId) {}

  // ---- constants
  static constexpr int32_t WindowTopOffset = 16;
  static constexpr int32_t ArrowLeft = 1, ArrowRight = 2, InnerHook = 4;
  static constexpr int32_t LayoutTop = 0, LayoutRight = 1, LayoutBottom = 2, LayoutLeft = 3, LayoutWidth = 4,
                           LayoutHeight = 5, LayoutInnerTop = 6, LayoutInnerRight = 7, LayoutInnerBottom = 8,
                           LayoutInnerLeft = 9, LayoutInnerWidth = 10, LayoutInnerHeight = 11, LayoutCount = 12;
  static constexpr const char* kGetInvalidHead = "GetSetting: no setting group ";
  static constexpr const char* kSetInvalidHead = "SetSetting: no setting group ";
  static constexpr const char* kInvalidTail = " in this scene";
  static constexpr const char* kLanguageCodes[4] = {"ja", "en", "zh", "ko"};

  // ---- lifecycle
  // Caches the singletons and the layers; Result -1; the frame sync; the button layer's pooled
  // items of an earlier scene go. Answers false.
  bool Start() override;
  // The update counter advances; answers false.
  bool UpdateTick();
  // The draw counter advances.
  void DrawTick(const rt::Ref<vmf::DrawContext>& g);
  void Draw(const rt::Ref<vmf::DrawContext>& g) override { DrawTick(g); }
  static bool DefaultTrue() { return true; }
  static bool DefaultFalse() { return false; }
  bool OnResume() override { return DefaultTrue(); }
  bool OnFinish() override { return false; }

  // ---- settings interface
  int32_t GetSetting(int32_t id) override { return GetSetting(id, 0); }
  virtual int32_t GetSetting(int32_t id, int32_t extra);
  void SetSetting(int32_t id, int32_t value) override;
  virtual bool OnTouchEvent(const rt::Ref<rt::Object>& /*touchEvent*/) { return true; }

  // ---- windows and keys
  void ShowMessage(const rt::String& text);
  void ShowChoice(const rt::String& text, const rt::Array<rt::String>& options);
  void ShowChoiceWithSelection(const rt::String& text, const rt::Array<rt::String>& options, int32_t selection);
  void CloseWithResult(int32_t value);
  bool IsCurrent();
  void SetSoftKeyLabels(int32_t left, int32_t right);
  static bool HasBits(int32_t mask, int32_t bits) { return (bits & mask) != 0; }
  static int32_t MakeSettingId(int32_t group, int32_t index) { return group | (index & 0xFFFF); }

  // ---- language tests
  static bool IsBaseLanguage();
  static bool IsSecondLanguage();
  static bool IsLanguageCodeA();
  static bool IsLanguageCodeB();
  static bool IsLanguageCodeC();
  static bool IsLanguageCodeD();

  // ---- window layout
  rt::Array<int32_t> LayoutPagedWindow(const rt::Ref<vmf::DrawContext>& g, int32_t w, int32_t h,
                                       const rt::String& title, int32_t side, int32_t top, int32_t bottom,
                                       int32_t flags, int32_t page, int32_t pageCount);
  rt::Array<int32_t> LayoutWindow(const rt::Ref<vmf::DrawContext>& g, int32_t w, int32_t h, const rt::String& title,
                                  int32_t side, int32_t top, int32_t bottom, int32_t flags) {
    return LayoutPagedWindow(g, w, h, title, side, top, bottom, flags, 0, -1);
  }

  // ---- texts, numbers and money (game_screen_text.cpp)
  static rt::String GetText(const rt::String& key);
  static rt::String GetTextWith(const rt::String& key, const rt::String& arguments);
  static rt::String GetTextNumber(const rt::String& key, int64_t number);
  static rt::String FormatText(const rt::String& templ, const rt::String& arguments);
  static rt::String ReplaceAll(const rt::String& text, const rt::String& from, const rt::String& to);
  // Decimal text, grouped by three with ',' when grouping is set; negatives get the minus text.
  static rt::String FormatIntGrouped(int64_t value, bool grouping);
  static rt::String FormatGrouped(int64_t value) { return FormatIntGrouped(value, true); }
  static rt::String PadText(const rt::String& text, int32_t width);
  static rt::String PadTextWith(const rt::String& text, int32_t width, char16_t character);
  // Padded with spaces; PadIntWith pads with the character (zeros for counters).
  static rt::String PadInt(int32_t value, int32_t width) { return PadLong(value, width); }
  static rt::String PadLong(int64_t value, int32_t width);
  static rt::String PadIntWith(int32_t value, int32_t width, char16_t c) { return PadLongWith(value, width, c); }
  static rt::String PadLongWith(int64_t value, int32_t width, char16_t character);
  static rt::String FormatMoney(const rt::String& unit, int64_t amount) { return FormatMoneyCore(unit, amount, true); }
  static rt::String FormatMoneyAlt(int64_t amount, const rt::String& unit) {
    return FormatMoneyCore(unit, amount, true);
  }
  // The money text by the language, the money display mode and the unit; a null unit raises the
  // null failure.
  static rt::String FormatMoneyCore(const rt::String& unit, int64_t amount, bool grouping);
  static rt::String FormatAmountWithText(const rt::String& text, int64_t amount) {
    return FormatAmountWithTextCore(text, amount, true);
  }
  static rt::String FormatAmountWithTextCore(const rt::String& text, int64_t amount, bool grouping);
  // The text in black one pixel down and right, then in the context's colour (anchor 17: top left).
  static void DrawShadowText(const rt::Ref<vmf::DrawContext>& g, const rt::String& text, int32_t x, int32_t y) {
    DrawShadowTextAnchored(g, text, x, y, 17);
  }
  static void DrawShadowTextAnchored(const rt::Ref<vmf::DrawContext>& g, const rt::String& text, int32_t x, int32_t y,
                                     int32_t anchor);
  // One saved size: a second push before a pop replaces it.
  static void PushFontSize(const rt::Ref<vmf::DrawContext>& g, int32_t size);
  static void PopFontSize(const rt::Ref<vmf::DrawContext>& g);
  static inline int32_t SavedFontSize = 0;
  static rt::Ref<vmf::DrawAdjust> ParseDrawAdjust(const rt::String& text) { return vmf::DrawAdjust::Parse(text); }
  static rt::Ref<vmf::DrawAdjust> GetNumberFormat(const rt::String& text) { return ParseDrawAdjust(text); }

  // ---- fields, in order
  rt::Ref<vmf::AppCore> Core;
  rt::Ref<AppManager> App;
  rt::Ref<vmf::DeviceScreen> Screen;
  ScreenManager* Stack = nullptr;
  rt::Ref<vmf::TouchLayer> ButtonLayer;
  rt::Ref<vmf::TouchLayer> FramePanel;
  int32_t UpdateCount = 0;
  int32_t DrawCount = 0;
  rt::Ref<PopupWindow> ChildWindow;
  int32_t Result = -1;
  rt::Array<int32_t> WindowLayout;

 private:
  [[noreturn]] static void InvalidGroup(const char* head, int32_t id);
};

}  // namespace game
