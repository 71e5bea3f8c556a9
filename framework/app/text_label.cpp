/*
 * Holds a piece of text with its colour, size and outline or shadow, and draws it at an anchor
 * point. The Set overloads all lead to the fullest one, and the SetFromContext overloads do the
 * same but take colour and size from the drawing context. The shorter forms then add flags
 * recording which attributes were left at their defaults. Draw reads the stored state without
 * changing it, shrinking the text for that one call if a width limit is set.
 */
#include "framework/app/text_label.h"

namespace vmf {

void TextLabel::SetOutline(int32_t mode) {
  if (mode == 0) {
    flags_ &= ~(kOutlined | kShadowed);
    outlineColor_ = 0;
  } else if (mode == 1) {
    flags_ = (flags_ & ~kShadowed) | kOutlined;
    outlineColor_ = DrawContext::PackRgb(0, 0, 0);
  } else if (mode == 2) {
    flags_ = (flags_ & ~kOutlined) | kShadowed;
    outlineColor_ = DrawContext::PackArgb(0, 0, 0, 64);
  }
  // An explicit mode means the outline is no longer a default. This also runs for modes other than
  // 0 to 2, which leave the style bits and the colour as they were.
  flags_ &= ~kDefaultOutline;
}

void TextLabel::Set(const rt::String& text, int32_t color, int32_t outlineMode, int32_t outlineColor, int32_t size) {
  text_ = text;
  size_ = size;
  color_ = color;
  flags_ = 0;
  // Set before SetOutline, so that an unlisted mode still leaves a defined colour, with the flags
  // already cleared.
  outlineColor_ = kOpaqueBlack;
  maxWidth_ = 0;
  SetOutline(outlineMode);
  // 0 means no colour of the caller's own, so the one chosen by the mode stays.
  if (outlineColor != 0) outlineColor_ = outlineColor;
}

void TextLabel::Set(const rt::String& text, int32_t color) {
  Set(text, color, 0, 0, 12);
  // Added after the full Set, which clears all flags; set earlier, they would be lost.
  flags_ |= kDefaultSize | kDefaultOutline;
}

void TextLabel::Set(const rt::String& text, int32_t color, int32_t size) {
  Set(text, color, 0, 0, size);
  flags_ |= kDefaultOutline;
}

void TextLabel::Set(const rt::String& text, int32_t color, int32_t outlineMode, int32_t outlineColor) {
  Set(text, color, outlineMode, outlineColor, 12);
  flags_ |= kDefaultSize;
}

void TextLabel::SetDefault(const rt::String& text) {
  Set(text, kOpaqueBlack, 0, 0, 12);
  flags_ |= kDefaultSize | kDefaultColor | kDefaultOutline;
}

void TextLabel::SetFromContext(const rt::Ref<DrawContext>& ctx, const rt::String& text, int32_t outlineMode,
                               int32_t outlineColor) {
  flags_ = 0;
  text_ = text;
  color_ = ctx->GetColor();
  size_ = ctx->GetStyle(nullptr)->GetRequestedSize();
  outlineColor_ = kOpaqueBlack;
  maxWidth_ = 0;
  SetOutline(outlineMode);
  if (outlineColor != 0) outlineColor_ = outlineColor;
}

void TextLabel::SetFromContext(const rt::Ref<DrawContext>& ctx, const rt::String& text) {
  SetFromContext(ctx, text, 0, 0);
  flags_ |= kDefaultOutline;
}

void TextLabel::SetFromContext(const rt::Ref<DrawContext>& ctx, const rt::String& text, int32_t outlineMode) {
  SetFromContext(ctx, text, outlineMode, 0);
}

rt::String TextLabel::ToString() const { return text_.IsNull() ? rt::String("(no text)") : text_; }

void TextLabel::Draw(const rt::Ref<DrawContext>& ctx, int32_t anchor, float x, float y) const {
  if (text_.IsNull()) return;
  int32_t size = size_;
  if (maxWidth_ > 0) {
    rt::Ref<TextStyle> style = ctx->GetStyle(nullptr);
    style->Set(size, true);
    // With neither of these anchor bits set, each size step moves the text down half a unit, which
    // makes up for its lower height: shrinking from 12 to 8 adds 2 to y.
    const bool topAnchored = (anchor & (32 | 64)) == 0;
    // Size 1 is the floor: a text that never fits still ends the loop.
    while (size > 1 && style->StringWidth(text_) > maxWidth_) {
      --size;
      if (topAnchored) y += 0.5f;
      style->Set(size, true);
    }
  }
  ctx->SetFontSize(size);
  // Three copies, to the right, diagonally and below, are drawn first so that the text itself lies
  // on top of them.
  if (Shadowed()) {
    ctx->SetColorArgb(0, 0, 0, 64);
    ctx->DrawStringAnchored(text_, anchor, x + 1, y);
    ctx->DrawStringAnchored(text_, anchor, x + 1, y + 1);
    ctx->DrawStringAnchored(text_, anchor, x, y + 1);
  }
  ctx->SetColor(color_);
  if (Outlined())
    ctx->DrawTextAnchored(text_, outlineColor_, anchor, x, y);
  else
    ctx->DrawStringAnchored(text_, anchor, x, y);
  ctx->PopStyle();
}

}  // namespace vmf
