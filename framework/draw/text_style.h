// The framework's text style: one engine GUI style with a size class or pixel size, a font style
// and the shared per-language font. Sizes go through the size table and the language percent;
// widths are measured in logical units (the application's scale percent divided out), with a
// shrink rule for secondary languages. Engine work runs on the main thread: calls from other
// threads are posted there and wait.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/gfx/font.h"
#include "engine/gfx/gui_style.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class DrawAdjust;
class DrawContext;

class TextStyle : public rt::Object {
  RT_CLASS("vmf.TextStyle")

 public:
  // ---- instance fields, in declared order
  int32_t Size = 0;
  int32_t StyleIndex = 0;
  int32_t Variant = 2;
  int32_t PixelSize = 0;
  bool SizeIsClass = true;
  rt::Ref<engine::GuiStyle> Style;
  float Scale = 1.0f;
  int32_t Percent = 100;
  bool NativeMeasure = false;
  // Text in this style is drawn as platform-rendered images.
  bool ImageFont = false;

  // ---- statics
  static const std::array<int32_t, 3> SizeTable;
  static const std::array<engine::FontStyle, 3> FontStyles;
  static inline int32_t DefaultPercent = 100;
  static inline float DefaultScale = 0.0f;
  static inline rt::Ref<engine::Font> SharedFont;
  static inline rt::String FontLanguage;
  // The language code FontLanguage was last found equal to, with the pack code's version and the
  // language index read before it: while both read the same and FontLanguage is still that code,
  // the code is too (every write of the pack code counts a version, the rest of the code is the
  // index's). Cleared by ResetForTests.
  static inline bool FontCodeChecked = false;
  static inline uint64_t FontCodeVersion = 0;
  static inline int32_t FontCodeIndex = 0;
  static inline rt::String FontCodeSeen;
  static inline std::vector<rt::String> RetiredFontNames;
  static inline bool ShrinkSuspended = false;
  // Per thread: layouts on workers push and pop their own, apart from the main thread's drawing.
  static inline thread_local std::vector<bool> ShrinkStack;
  static inline thread_local int32_t ShrinkDepth = 0;
  static inline bool NoTranslate = false;
  static engine::GuiContent& SharedContent();

  // Loads a font resource by name: null when missing; another kind raises the invalid cast.
  static inline std::function<rt::Ref<engine::Font>(const rt::String&)> FontLoader;

  static constexpr const char* kFontBaseName = "fonts/ui";
  static constexpr const char* kPrimarySuffix = "-primary";
  static constexpr const char* kMildPrefixA = "zh";
  static constexpr const char* kMildPrefixB = "ko";
  static constexpr const char* kNoFontName = "(no font)";

  TextStyle();
  explicit TextStyle(const rt::Ref<TextStyle>& other);

  void Init();
  void Assign(const rt::Ref<TextStyle>& other);
  void CopyFrom(const rt::Ref<TextStyle>& other);
  bool Equals(const rt::Ref<rt::Object>& other) const override;
  void ResetOnMainThread();

  void Set(int32_t size, bool isClass);
  int32_t GetRequestedSize() const { return Size; }
  int32_t GetSize() const { return PixelSize; }
  float GetHalfSize() const { return static_cast<float>(PixelSize) * 0.5f; }
  float GetScaledHeight() const { return DefaultScale * static_cast<float>(PixelSize) / 12.0f; }
  // The size value last stored by Set (the landed callers' name).
  int32_t GetStyle() const { return Size; }
  void SetStyleIndex(int32_t index);
  int32_t GetStyleIndex() const { return StyleIndex; }
  engine::FontStyle GetFontStyle() const { return FontStyles[static_cast<size_t>(StyleIndex)]; }
  int32_t GetVariant() const { return Variant; }
  TextStyle& SetVariant(int32_t v) {
    Variant = v;
    return *this;
  }
  void SetScale(float percent);
  void RefreshPercent();

  static void SetDefaultInt(int32_t value) { DefaultPercent = value; }
  static void SetDefaultScale(float value) { DefaultScale = value; }
  static void SuspendShrink() { ShrinkSuspended = true; }
  static void ResumeShrink() { ShrinkSuspended = false; }
  static void PushShrink(bool value);
  static void PopShrink() {
    if (ShrinkDepth > 0) --ShrinkDepth;
  }
  static void ResetShrinkStack() { ShrinkDepth = 0; }
  static int32_t GetNativePercent();

  static rt::Ref<engine::Font> GetSharedFont();
  static rt::Ref<engine::Font> LoadSharedFont();
  static rt::String FontName(const rt::Ref<engine::Font>& font);
  rt::Ref<engine::Font> GetFont();

  int32_t StringWidth(const rt::String& text) { return MeasureString(nullptr, text); }
  int32_t MeasureString(const rt::Ref<DrawAdjust>& adjust, const rt::String& text);
  float MeasureText(const rt::String& text) { return MeasureTextAdjusted(nullptr, text); }
  float MeasureTextAdjusted(const rt::Ref<DrawAdjust>& adjust, const rt::String& text);
  int32_t MeasureTaggedString(const rt::Ref<DrawAdjust>& adjust, const rt::String& text);
  float MeasureTaggedText(const rt::Ref<DrawAdjust>& adjust, const rt::String& text);
  bool ShouldShrink() const;
  int32_t GetAdjustedSize() const;

  void DrawText(const rt::Ref<DrawContext>& g, const rt::String& text, float x, float y);

  static void ResetForTests();

 private:
  // The bodies of Set and GetFont, for callers already on the main thread.
  void SetOnMain(int32_t size, bool isClass);
  rt::Ref<engine::Font> FontOnMain();
  float MeasureOnMain(const rt::Ref<DrawAdjust>& adjust, const rt::String& text);
};

}  // namespace vmf
