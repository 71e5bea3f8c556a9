// Stand-in of the game's screen base until the application flow lands: a scene with an id, the
// base start and update steps, the host view's size, and the text helpers every screen uses
// (money in its normal display mode).
#pragma once

#include <cstdint>
#include <map>

#include "framework/app/scene.h"
#include "framework/input/device_screen.h"
#include "game/app/app_manager.h"
#include "runtime/string.h"

namespace game {

class ScreenManager;

class GameScreenBase : public vmf::Scene {
  RT_CLASS("game.GameScreenBase")

 public:
  explicit GameScreenBase(int32_t sceneId) : vmf::Scene(sceneId) {}

  // Caches the application object, the device screen and the scene stack in the scene.
  bool Start() override;
  // Adds 1 to the update counter, wrapping to 0 after 2147483646.
  void UpdateTick();

  static bool DefaultTrue() { return true; }
  static bool DefaultFalse() { return false; }

  // The screen area of the host view, in pixels.
  int32_t get_HostWidth() const { return HostWidth; }
  int32_t get_HostHeight() const { return HostHeight; }

  // The translated text of the key in the current language.
  static rt::String GetText(const rt::String& key);
  // The text of the key with its placeholders filled from the '|'-separated argument text.
  static rt::String GetTextWith(const rt::String& key, const rt::String& arguments);
  static rt::String GetTextNumber(const rt::String& key, int64_t number);
  // Decimal text, grouped by three with commas when grouping is set.
  static rt::String FormatIntGrouped(int64_t value, bool grouping);
  static rt::String FormatGrouped(int64_t value) { return FormatIntGrouped(value, true); }
  static rt::String FormatText(const rt::String& templ, const rt::String& arguments);
  static rt::String ReplaceAll(const rt::String& text, const rt::String& from, const rt::String& to);
  // Padded on the left to the width, with spaces or the given character.
  static rt::String PadText(const rt::String& text, int32_t width);
  static rt::String PadTextWith(const rt::String& text, int32_t width, char16_t character);
  static rt::String PadInt(int32_t value, int32_t width) { return PadLong(value, width); }
  static rt::String PadLong(int64_t value, int32_t width);
  static rt::String PadIntWith(int32_t value, int32_t width, char16_t c) { return PadLongWith(value, width, c); }
  static rt::String PadLongWith(int64_t value, int32_t width, char16_t character);
  // Money texts in the normal display mode: the amount, grouped when grouping is set, then the unit.
  static rt::String FormatMoney(const rt::String& unit, int64_t amount) { return FormatMoneyCore(unit, amount, true); }
  static rt::String FormatMoneyAlt(int64_t amount, const rt::String& unit) { return FormatMoneyCore(unit, amount, true); }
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
  // One saved font size: a second push before a pop replaces it.
  static void PushFontSize(const rt::Ref<vmf::DrawContext>& g, int32_t size);
  static void PopFontSize(const rt::Ref<vmf::DrawContext>& g);
  static inline int32_t SavedFontSize = 0;
  // True while the current language is the first of the language table.
  static bool IsBaseLanguage();
  // A setting by id (group = id >> 16, index = the low 16 bits); scenes override groups of their own.
  virtual int32_t GetSetting(int32_t id);
  virtual void SetSetting(int32_t id, int32_t value);

  int32_t UpdateFrame = 0;
  int32_t HostWidth = 240;
  int32_t HostHeight = 320;
  int32_t StartCount = 0;
  rt::Ref<AppManager> App;
  rt::Ref<vmf::DeviceScreen> Screen;
  ScreenManager* Manager = nullptr;

 private:
  std::map<int32_t, int32_t> settings_;
};

}  // namespace game
