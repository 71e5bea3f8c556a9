// The framework's rich-text box: a text with inline tags (colour, size, font, blinking,
// alignment, inline images, key icons) translated, converted and laid out into styled runs on
// rows inside an optional box, drawn as far as its timed reveal has come. The static DrawText
// family keeps laid-out boxes in a frame-stamped cache, so a text drawn every frame is laid out
// once. Main thread only.
//
// Tags (a parameter follows "=" up to ">"): <cl=RRGGBB> or <cl=r,g,b> colour, </cl> back to the
// box colour; <sz=N> size, </sz>; <ft=N> font style, </ft>; <bk=N> blink every N frames, </bk>;
// <al=lcr tmb> alignment; <im=name,frame,divisor,dx,dy> inline image; <c2=...> second colour,
// </c2>; <ky=code,value> key icon.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/draw/image_piece.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/ordered_map.h"
#include "runtime/string.h"

namespace vmf {

class DrawAdjust;
class DrawContext;
class SpriteSet;
class TextBox;
class TextStyle;

// A piece of one row drawn in one style.
class TextRun : public rt::Object {
  RT_CLASS("vmf.TextRun")

 public:
  TextRun(TextBox* owner, const rt::Ref<TextStyle>& style, int32_t colour, int32_t blinkPeriod);

  TextBox* Owner;
  rt::Ref<TextStyle> Style;
  int32_t Colour;
  rt::String Text = rt::String::Empty();
  float X = 0, Y = 0;
  int32_t BlinkPeriod;
  int32_t BlinkCounter = 0;
  float Width = 0;
  bool IsKeyIcon = false;
  bool IsImage = false;
  rt::Array<rt::String> Params;
  int32_t Start = -1;
  int32_t Length = 0;
  int32_t Colour2 = -1;
  bool Colour2On = false;

  // Draws the first `units` characters (or the whole icon or image); the units it used.
  int32_t Draw(const rt::Ref<DrawContext>& dc, int32_t units, float x, float yScrolled, float yTop, float boxHeight);
  int32_t MeasureRevealed(int32_t units, float& width) const;
  static void DrawWithColour(float x, float y, const rt::Ref<DrawContext>& dc, const rt::Ref<TextStyle>& style,
                             const rt::String& text, int32_t colour);
  void Release();

 private:
  int32_t DrawImage(const rt::Ref<DrawContext>& dc, int32_t units, float x, float yScrolled, float yTop,
                    float boxHeight, float rx, float ry);
  int32_t DrawKeyIcon(const rt::Ref<DrawContext>& dc, float x, float yScrolled);
};

class TextBox : public rt::Object {
  RT_CLASS("vmf.TextBox")

 public:
  static rt::Ref<TextBox> Create();
  TextBox(bool fit, bool allowAdjustedSize);
  ~TextBox() override;

  void ResetDefaults();
  void SetText(const rt::String& text);
  void SetTextCore(const rt::String& text, int32_t hash);
  static rt::String ApplyReplacements(const rt::String& text, const rt::String& arguments);
  static void SetReplacement(const rt::String& key, const rt::String& value);
  void Layout();
  const rt::String& GetText() const { return text_; }
  const rt::String& get_Text() const { return text_; }
  int32_t GetTextHeight() const;
  float GetWidth() const { return width_; }
  int32_t GetWidthRounded() const;
  const std::vector<rt::Ref<TextRun>>& GetRuns() const { return runs_; }
  int32_t GetRevealTotal() const { return revealTotal_; }
  bool GetNeedsClip() const { return needsClip_; }
  int32_t GetDrawCount() const { return drawCount_; }

  // ---- settings (take effect at the next SetText)
  void SetColor(int32_t argb) { colour_ = argb; }
  int32_t GetColor() const { return colour_; }
  void SetAnchor(int32_t anchor) { anchor_ = anchor; }
  int32_t GetAnchor() const { return anchor_; }
  void SetBoxSize(float width, float height) {
    boxWidth_ = width;
    boxHeight_ = height;
  }
  float GetBoxWidth() const { return boxWidth_; }
  float GetBoxHeight() const { return boxHeight_; }
  int32_t GetBoxWidthInt() const { return static_cast<int32_t>(boxWidth_); }
  int32_t GetBoxHeightInt() const { return static_cast<int32_t>(boxHeight_); }
  void SetLineSpacing(int32_t pixels) { lineSpacing_ = pixels; }
  int32_t GetLineSpacing() const { return lineSpacing_; }
  void SetScale(float percent) { scale_ = percent; }
  void SetKeepStopsOnRow(bool on) { keepStopsOnRow_ = on; }
  void SetAllowAdjustedSize(bool on) { allowAdjustedSize_ = on; }
  void SetWrap(bool on) { wrap_ = on; }
  void SetFontSize(int32_t size);
  void SetStyle(const rt::Ref<TextStyle>& style);
  const rt::Ref<TextStyle>& GetStyle() const { return style_; }
  int32_t GetFirstLineSize() const;
  int32_t GetLinePitch() const { return lineSpacing_ + GetFirstLineSize(); }
  int32_t GetFirstRunSize() const;
  void SetShrinkWarning(int32_t threshold);
  void Dispose();
  bool IsDisposed() const { return disposed_; }

  // ---- drawing and reveal
  void Draw(const rt::Ref<DrawContext>& dc, float x, float y) { DrawScrolled(dc, 0, x, y); }
  // The landed callers' form: the flag is the scroll.
  void Draw(const rt::Ref<DrawContext>& dc, int32_t flag, int32_t x, int32_t y) {
    DrawScrolled(dc, static_cast<float>(flag), static_cast<float>(x), static_cast<float>(y));
  }
  void DrawScrolled(const rt::Ref<DrawContext>& dc, float scroll, float x, float y);
  void SetScrollSpeed(int32_t speed);
  int32_t GetScrollSpeed() const { return speed_; }
  void StartScroll();
  bool IsScrollDone() const;
  bool get_Scrolling() const { return !IsScrollDone(); }
  void UpdateReveal();
  void ResetReveal();
  int32_t GetRevealedHeight() const;
  int32_t GetRevealedWidth() const;
  int32_t GetRevealPos() const { return revealPos_; }

  // ---- static drawing and measuring
  static void DrawText(const rt::Ref<DrawContext>& dc, const rt::String& text, int32_t colour, int32_t lineSpacing,
                       int32_t anchor, float x, float y, float boxWidth, float boxHeight);
  // The landed callers' form with a flag that has no effect.
  static void DrawText(const rt::Ref<DrawContext>& dc, const rt::String& text, int32_t colour, int32_t lineSpacing,
                       int32_t anchor, int32_t flag, int32_t x, int32_t y, int32_t width, int32_t height);
  static void DrawTextDefault(const rt::Ref<DrawContext>& dc, const rt::String& text, int32_t colour, int32_t anchor,
                              float x, float y);
  static void DrawTextFormatted(const rt::Ref<DrawAdjust>& adjustment, const rt::Ref<DrawContext>& dc,
                                const rt::String& text, int32_t colour, int32_t anchor, float x, float y);
  static void DrawTextCore(const rt::Ref<DrawAdjust>& adjustment, const rt::Ref<DrawContext>& dc,
                           const rt::String& text, int32_t colour, int32_t lineSpacing, int32_t anchor, float x,
                           float y, float boxWidth, float boxHeight);
  static float MeasureWidth(const rt::Ref<DrawAdjust>& adjustment, const rt::Ref<TextStyle>& style,
                            const rt::String& text);
  static float MeasureWidthPlain(const rt::Ref<TextStyle>& style, const rt::String& text) {
    return MeasureWidth(nullptr, style, text);
  }
  static int32_t MeasureWidthRounded(const rt::Ref<TextStyle>& style, const rt::String& text);
  static int32_t MeasureWidthFormattedRounded(const rt::Ref<DrawAdjust>& adjustment, const rt::Ref<TextStyle>& style,
                                              const rt::String& text);

  // ---- the box cache
  struct CacheEntry {
    rt::String Text;
    int32_t Hash = 0;
    float BoxWidth = -1, BoxHeight = -1;
    int32_t Colour = 0;
    int32_t LineSpacing = 0;
    int32_t Anchor = 0;
    int32_t FontSize = 0;
    float Scale = 0;
    int32_t LastFrame = 0;
    rt::Ref<TextBox> Box;
    bool IsEmpty() const { return !Box; }
    void Release();
    void Set(const rt::String& text, int32_t hash, int32_t colour, int32_t lineSpacing, int32_t anchor,
             int32_t fontSize, float boxWidth, float boxHeight, float scale);
  };
  static CacheEntry* FindCached(const rt::String& text, int32_t hash, int32_t colour, int32_t lineSpacing,
                                int32_t anchor, int32_t fontSize, float boxWidth, float boxHeight, float scale);
  static CacheEntry* StoreCached(const rt::String& text, int32_t hash, int32_t colour, int32_t lineSpacing,
                                 int32_t anchor, int32_t fontSize, float boxWidth, float boxHeight, float scale,
                                 const rt::Ref<TextBox>& box);
  static void SetCacheSize(int32_t n);
  static void PurgeCache();
  static int32_t GetCacheSize() { return static_cast<int32_t>(Cache().size()); }
  static int32_t GetCachedBoxCount();
  static inline int32_t PurgeCount = 0;  // purges so far (the font and language changes ask for them)

  // ---- switches and patterns
  // The clean-up of a balloon's shadow text; it leaves the text as it is.
  static rt::String ParseHelperA(const rt::String& text) { return text; }
  static bool GetImageParts() { return imageParts_; }
  static void SetImageParts(bool on) { imageParts_ = on; }
  static bool GetDebugBounds() { return debugBounds_; }
  static void SetDebugBounds(bool on) { debugBounds_ = on; }
  static rt::String StripPatternA(const rt::String& text);
  static rt::String StripPatternB(const rt::String& text);
  static rt::String StripPatternC(const rt::String& text);
  // The text in the current language's script (the landed callers' name of the conversion).
  static rt::String LoadTagImages(const rt::String& text);

  // ---- inline images
  static rt::Ref<ImagePiece> FindImage(const rt::String& name);
  static void RegisterImage(const rt::String& name, const rt::Ref<SpriteSet>& image, int32_t frame,
                            int32_t frameDivisor, int32_t offsetX, int32_t offsetY, int32_t extraWidth,
                            int32_t percent, bool tint);
  static bool RemoveImage(const rt::String& name);
  static void ClearImages();
  // The width an image tag reserves in a style of size s.
  static int32_t ImageWidth(const rt::Array<rt::String>& params, int32_t s);
  // The source width of the frame's last drawn part (the revealed width of an image run).
  static int32_t ImageRevealWidth(const rt::Array<rt::String>& params);

  static void ResetForTests();

  // Fixed texts of the layout.
  static const char* const kTags[13];
  static constexpr const char* kMarker = "\\n";  // written in texts for a line break
  static constexpr const char* kMarkerReplacement = "\n";
  static constexpr char16_t kParamSeparator = u',';
  static constexpr const char* kAnimatedFrame = "*";
  static constexpr const char* kLayoutSection = "Text.Layout";
  static constexpr const char* kDrawSection = "Text.Draw";

 private:
  friend class TextRun;
  static std::vector<CacheEntry>& Cache();
  void PlaceRow(size_t firstRun, float x, float rowTop, int32_t rowMax, int32_t align);

  std::vector<rt::Ref<TextRun>> runs_;
  rt::Ref<TextStyle> style_;
  int32_t colour_ = 0;
  rt::String text_ = rt::String::Empty();
  int32_t textHash_ = 0;
  int32_t revealTotal_ = 0;
  float boxWidth_ = -1, boxHeight_ = -1;
  int32_t revealPos_ = 0;
  int32_t speed_ = 1000;
  int64_t revealStart_ = 0;
  int64_t revealBonus_ = 0;
  int32_t revealFrame_ = 0;
  int32_t lineSpacing_ = 0;
  int32_t anchor_ = 17;
  float width_ = 0;
  bool keepStopsOnRow_ = false;
  int32_t drawCount_ = 0;
  bool fit_ = false;
  float scale_ = 100;
  int32_t shrinkWarning_ = 0;
  bool wrap_ = true;
  bool allowAdjustedSize_ = true;
  bool sizeNormalised_ = false;
  bool needsClip_ = false;
  bool disposed_ = false;

  static inline bool imageParts_ = true;
  static inline bool debugBounds_ = false;
  static inline rt::OrderedMap<rt::String, rt::String> replacements_;
};

}  // namespace vmf
