// A one-line text label (text, size, colour, outline or shadow, maximum width) that draws itself
// through a drawing context, shrinking its font until the text fits.
#pragma once

#include <cstdint>

#include "framework/draw/draw_context.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

// A value type whose flags_ word packs the outline and shadow bits with three bits that mark size,
// colour and outline as defaults. Giving a size or colour through its setter clears the matching
// default bit, so a caller who wants the default back sets that bit again afterwards.
struct TextLabel {
  // Flag bits.
  static constexpr int32_t kOutlined = 1, kShadowed = 2, kDefaultSize = 4, kDefaultColor = 8, kDefaultOutline = 16;
  // The literal does not fit a signed 32-bit integer, so it is written as unsigned and cast; the
  // stored value is -16777216.
  static constexpr int32_t kOpaqueBlack = static_cast<int32_t>(0xFF000000u);

  TextLabel() = default;
  TextLabel(const rt::String& text) { SetDefault(text); }  // NOLINT: texts convert to labels

  int32_t Flags() const { return flags_; }
  // Replaces all the bits at once, the default markers included: 5 means outlined with a default
  // size.
  void SetFlags(int32_t v) { flags_ = v; }
  int32_t Size() const { return size_; }
  void SetSize(int32_t v) {
    size_ = v;
    // An explicit size ends the default: flags of 12 (size and colour default) become 8.
    flags_ &= ~kDefaultSize;
  }
  int32_t Color() const { return color_; }
  void SetColor(int32_t v) {
    color_ = v;
    flags_ &= ~kDefaultColor;
  }
  const rt::String& Text() const { return text_; }
  void SetText(const rt::String& v) { text_ = v; }
  int32_t OutlineColor() const { return outlineColor_; }
  void SetOutlineColor(int32_t v) { outlineColor_ = v; }
  int32_t MaxWidth() const { return maxWidth_; }
  void SetMaxWidth(int32_t v) { maxWidth_ = v; }

  // If the shadow bit is set as well, OutlineMode still reports 1, because it tests this bit
  // first.
  bool Outlined() const { return flags_ & kOutlined; }
  bool Shadowed() const { return flags_ & kShadowed; }
  bool SizeIsDefault() const { return flags_ & kDefaultSize; }
  bool ColorIsDefault() const { return flags_ & kDefaultColor; }
  bool OutlineIsDefault() const { return flags_ & kDefaultOutline; }
  void SetOutlined(bool on) { SetBit(kOutlined, on); }
  void SetShadowed(bool on) { SetBit(kShadowed, on); }
  void SetSizeIsDefault(bool on) { SetBit(kDefaultSize, on); }
  void SetColorIsDefault(bool on) { SetBit(kDefaultColor, on); }
  void SetOutlineIsDefault(bool on) { SetBit(kDefaultOutline, on); }

  // 1 outlined, 2 shadowed, 0 plain.
  int32_t OutlineMode() const { return Outlined() ? 1 : Shadowed() ? 2 : 0; }
  void SetOutline(int32_t mode);

  void Set(const rt::String& text, int32_t color, int32_t outlineMode, int32_t outlineColor, int32_t size);
  void Set(const rt::String& text, int32_t color);
  void Set(const rt::String& text, int32_t color, int32_t size);
  void Set(const rt::String& text, int32_t color, int32_t outlineMode, int32_t outlineColor);
  void SetDefault(const rt::String& text);
  // Colour and size from the context's current state.
  void SetFromContext(const rt::Ref<DrawContext>& ctx, const rt::String& text, int32_t outlineMode,
                      int32_t outlineColor);
  void SetFromContext(const rt::Ref<DrawContext>& ctx, const rt::String& text);
  void SetFromContext(const rt::Ref<DrawContext>& ctx, const rt::String& text, int32_t outlineMode);

  friend bool operator==(const TextLabel& a, const rt::String& text) { return a.text_ == text; }
  friend bool operator!=(const TextLabel& a, const rt::String& text) { return a.text_ != text; }
  rt::String ToString() const;

  // Leaves the context's colour at Color.
  void Draw(const rt::Ref<DrawContext>& ctx, int32_t anchor, float x, float y) const;

 private:
  // Touches the given bit and no other: with flags 5, turning on bit 2 gives 7, and turning it off
  // again gives 5.
  void SetBit(int32_t bit, bool on) { flags_ = on ? (flags_ | bit) : (flags_ & ~bit); }

  // With no bits set, a default-constructed label counts its zero size and colour as explicit
  // values.
  int32_t flags_ = 0;
  int32_t size_ = 0;
  int32_t color_ = 0;
  rt::String text_;
  int32_t outlineColor_ = 0;
  int32_t maxWidth_ = 0;
};

}  // namespace vmf
