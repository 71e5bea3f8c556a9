/*
 * Turns size values into pixel sizes, picks the shared font for the current language and measures
 * or draws text with the result. A requested size passes through SetOnMain, which applies the size
 * table and the percent and writes the engine style. LoadSharedFont replaces the font when the
 * language code changes and records the old font's name, and FontOnMain later uses that record to
 * move each style over when it is next asked for its font. Measuring changes the style's size for
 * a moment and puts it back, so it must not overlap other use of the same style.
 */
#include "framework/draw/text_style.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/resources.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/draw_adjust.h"
#include "framework/draw/draw_context.h"
#include "framework/platform/platform_bridge.h"
#include "framework/text/language.h"
#include "framework/text/text_box.h"
#include "runtime/throw.h"

namespace vmf {

// Indexed by size class: class 0 is 16 pixels, 1 is 12 and 2 is 24, so a larger class is not
// always a larger size.
const std::array<int32_t, 3> TextStyle::SizeTable = {16, 12, 24};
const std::array<engine::FontStyle, 3> TextStyle::FontStyles = {engine::FontStyle::kNormal, engine::FontStyle::kBold,
                                                                 engine::FontStyle::kItalic};

namespace {

// Posts body to the main thread and awaits it (failures pass on); out of line, as styles are
// almost always set on the main thread.
template <class F>
__attribute__((noinline, cold)) auto Posted(const rt::Ref<AppCore>& core, F& body) -> decltype(body()) {
  using R = decltype(body());
  // A void body has no value to box, hence its own branch. Capturing body by reference is valid in
  // each branch only because the call waits for it to finish.
  if constexpr (std::is_void_v<R>) {
    core->RunOnMainThread([&body] { body(); }, true);
  } else if constexpr (std::is_same_v<R, float>) {
    return rt::Unbox<float>(core->InvokeOnMainThread([&body] { return rt::BoxValue(body()); }, true));
  } else if constexpr (std::is_same_v<R, int32_t>) {
    return rt::Unbox<int32_t>(core->InvokeOnMainThread([&body] { return rt::BoxValue(body()); }, true));
  } else {
    // Any other result has to be a Ref type: it travels as a plain object and is cast back here.
    rt::Ref<rt::Object> r = core->InvokeOnMainThread([&body] { return rt::Ref<rt::Object>(body()); }, true);
    return r.template As<typename R::element_type>();
  }
}

// Runs body on the main thread: at once there, else posted and awaited.
template <class F>
auto OnMain(F body) -> decltype(body()) {
  auto core = AppCore::get_Instance();
  // Without an application there is no main thread to post to, so the body runs on the caller's.
  // Running at once on the main thread also lets these calls nest without waiting on themselves.
  if (!core || core->IsMainThread()) return body();
  return Posted(core, body);
}

bool StartsWithIgnoreCase(const std::string& s, const char* prefix) {
  const std::string p(prefix);
  if (s.size() < p.size()) return false;
  // The casts matter: std::tolower is undefined for negative values, which a plain char can hold
  // for non-ASCII bytes.
  for (size_t i = 0; i < p.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(p[i]))) return false;
  return true;
}

rt::Ref<engine::Font> LoadFontNamed(const rt::String& name) {
  if (TextStyle::FontLoader) return TextStyle::FontLoader(name);
  return engine::Resources::LoadFont(name);
}

}  // namespace

engine::GuiContent& TextStyle::SharedContent() {
  static engine::GuiContent content;
  return content;
}

// Percent has to be set before Init, whose size call multiplies by it.
TextStyle::TextStyle() : Scale(1.0f), Percent(DefaultPercent) { Init(); }

TextStyle::TextStyle(const rt::Ref<TextStyle>& other) : Scale(1.0f), Percent(DefaultPercent) {
  if (!other) rt::ThrowNullReference();
  OnMain([&] {
    // Created before Assign, which copies the font, size and font style into the engine style only
    // if there is one.
    Style = rt::New<engine::GuiStyle>();
    Assign(other);
  });
}

void TextStyle::Init() {
  OnMain([&] {
    // Already on the main thread: the setters' bodies directly.
    if (!Style) Style = rt::New<engine::GuiStyle>();
    Style->font = LoadSharedFont();
    Variant = 2;
    SetOnMain(0, true);
    StyleIndex = 0;
    Style->fontStyle = FontStyles[0];
  });
}

void TextStyle::Assign(const rt::Ref<TextStyle>& other) {
  OnMain([&] {
    NativeMeasure = other->NativeMeasure;
    if (Style) Style->font = other->FontOnMain();
    // Goes through the setter, so the pixel size is worked out again with this style's own
    // Percent. CopyFrom instead takes over the other's Percent and finished sizes.
    SetOnMain(other->Size, other->SizeIsClass);
    SetStyleIndex(other->StyleIndex);
  });
}

void TextStyle::CopyFrom(const rt::Ref<TextStyle>& o) {
  if (!o) rt::ThrowNullReference();
  OnMain([&] {
    Size = o->Size;
    StyleIndex = o->StyleIndex;
    Variant = o->Variant;
    PixelSize = o->PixelSize;
    Scale = o->Scale;
    Percent = o->Percent;
    NativeMeasure = o->NativeMeasure;
    SizeIsClass = o->SizeIsClass;
    ImageFont = o->ImageFont;
    // If either side has no engine style, only the plain fields are copied. The engine font size
    // is copied on its own because it can differ from PixelSize.
    if (Style && o->Style) {
      Style->font = o->FontOnMain();
      Style->fontSize = o->Style->fontSize;
      Style->fontStyle = o->Style->fontStyle;
      Style->normal.textColor = o->Style->normal.textColor;
    }
  });
}

bool TextStyle::Equals(const rt::Ref<rt::Object>& other) const {
  auto* o = dynamic_cast<const TextStyle*>(other.Get());
  if (!o) return false;
  // Font, colour, scale and percent do not count: styles that differ only in these are equal.
  return o->Variant == Variant && o->Size == Size && o->StyleIndex == StyleIndex;
}

void TextStyle::ResetOnMainThread() {
  OnMain([&] { Style = nullptr; });
}

void TextStyle::Set(int32_t size, bool isClass) {
  OnMain([&] { SetOnMain(size, isClass); });
}

void TextStyle::SetOnMain(int32_t size, bool isClass) {
  // Checked before any field is written, so a rejected size leaves the style unchanged.
  if (isClass && size < 0) rt::ThrowArgumentOutOfRange("size");
  PixelSize = size;
  Size = size;
  SizeIsClass = isClass;
  // A class beyond the table is taken as a pixel size: at 100 percent, 2 gives 24 but 30 gives 30.
  // The shrink code relies on this when it passes pixel sizes as classes.
  if (isClass && size < static_cast<int32_t>(SizeTable.size())) PixelSize = SizeTable[static_cast<size_t>(size)];
  // Multiplies before dividing and drops the fraction: 12 at 110 percent is 1320 / 100 = 13.
  PixelSize = rt::MulWrap(PixelSize, Percent) / 100;
  if (Style) Style->fontSize = PixelSize;
}

void TextStyle::SetStyleIndex(int32_t index) {
  // Also protects GetFontStyle, which indexes the table with StyleIndex unchecked.
  if (index < 0 || index >= static_cast<int32_t>(FontStyles.size())) rt::ThrowIndexOutOfRange();
  OnMain([&] {
    StyleIndex = index;
    if (Style) Style->fontStyle = FontStyles[static_cast<size_t>(index)];
  });
}

void TextStyle::SetScale(float percent) {
  OnMain([&] {
    RefreshPercent();
    Scale = percent / 100.0f;
    // Scale × size / Scale: the pixel size again, and 0 (not 0 / 0) for a percent of 0.
    const float v = Scale == 0 ? 0.0f : Scale * static_cast<float>(PixelSize) / Scale + 0.01f;
    // The 0.01 added above keeps a result such as 15.9999 from being cut to 15. PixelSize is left
    // alone.
    if (Style) Style->fontSize = rt::SatCast<int32_t>(v);
  });
}

void TextStyle::RefreshPercent() {
  if (DefaultPercent == Percent) return;
  // Stored before Set, which scales with it.
  Percent = DefaultPercent;
  Set(Size, true);
}

void TextStyle::PushShrink(bool value) {
  // Popping only lowers ShrinkDepth, so the vector keeps its slots and grows only when the depth
  // passes its earlier peak; otherwise the old slot is overwritten.
  if (static_cast<size_t>(ShrinkDepth) == ShrinkStack.size()) ShrinkStack.push_back(value);
  ShrinkStack[static_cast<size_t>(ShrinkDepth++)] = value;
}

int32_t TextStyle::GetNativePercent() { return Config::OffDevice ? 75 : 100; }

rt::Ref<engine::Font> TextStyle::GetSharedFont() {
  return OnMain([] { return LoadSharedFont(); });
}

rt::Ref<engine::Font> TextStyle::LoadSharedFont() {
  // Asked at every copy of every style: the code is asked again only after it may have changed.
  const uint64_t version = Language::PackCode.Version();
  const int32_t index = Language::GetIndex();
  if (FontCodeChecked && version == FontCodeVersion && index == FontCodeIndex && FontLanguage == FontCodeSeen)
    return SharedFont;
  // Read after the version and index. If the code changes in between, the remembered version is
  // already out of date and the next call looks again.
  const rt::String code = Language::GetCode();
  const auto checked = [&] {
    FontCodeChecked = true;
    FontCodeVersion = version;
    FontCodeIndex = index;
    FontCodeSeen = code;
  };
  if (code.IsNull() == FontLanguage.IsNull() && (code.IsNull() || code == FontLanguage)) {
    checked();
    return SharedFont;
  }
  // A null FontLanguage means no font was chosen before, so there is nothing to retire.
  if (!FontLanguage.IsNull()) RetiredFontNames.push_back(FontName(SharedFont));
  SharedFont = nullptr;
  const std::string base = kFontBaseName;
  if (!code.IsNull() && code.Length() > 0) {
    std::string c = code.ToUtf8();
    std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return std::tolower(ch); });
    while (!c.empty() && std::isspace(static_cast<unsigned char>(c.front()))) c.erase(c.begin());
    while (!c.empty() && std::isspace(static_cast<unsigned char>(c.back()))) c.pop_back();
    std::vector<std::string> parts;
    size_t start = 0;
    // Splits at dashes: "pt-br" gives "pt" and "br", and a code without a dash gives one part, so
    // parts[0] exists below.
    for (;;) {
      const size_t dash = c.find('-', start);
      parts.push_back(c.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
      if (dash == std::string::npos) break;
      start = dash + 1;
    }
    // Goes from specific to general: for "pt-br" it tries "fonts/ui-pt-br", "fonts/ui-pt", the
    // primary font if the language is primary, then "fonts/ui". Parts after the second are
    // ignored.
    if (parts.size() >= 2) SharedFont = LoadFontNamed(rt::String::FromUtf8(base + "-" + parts[0] + "-" + parts[1]));
    if (!SharedFont) SharedFont = LoadFontNamed(rt::String::FromUtf8(base + "-" + parts[0]));
  }
  if (!SharedFont && Language::IsPrimary()) SharedFont = LoadFontNamed(rt::String::FromUtf8(base + kPrimarySuffix));
  if (!SharedFont) SharedFont = LoadFontNamed(rt::String::FromUtf8(base));
  // Stored even when no font was found, so a failed search is not repeated until the code changes.
  FontLanguage = code;
  const rt::String name = FontName(SharedFont);
  auto it = std::find(RetiredFontNames.begin(), RetiredFontNames.end(), name);
  // A font back in use must leave the list, or FontOnMain would go on treating the current font as
  // outdated.
  if (it != RetiredFontNames.end()) RetiredFontNames.erase(it);
  TextBox::PurgeCache();
  checked();
  return SharedFont;
}

rt::String TextStyle::FontName(const rt::Ref<engine::Font>& font) {
  static const rt::String none(kNoFontName);
  return font ? font->Name() : none;
}

rt::Ref<engine::Font> TextStyle::GetFont() {
  return OnMain([&] { return FontOnMain(); });
}

rt::Ref<engine::Font> TextStyle::FontOnMain() {
  // Called before the list is looked at, since this call may itself retire a font.
  auto shared = LoadSharedFont();
  if (!Style) return nullptr;
  if (RetiredFontNames.empty()) return Style->font;
  const rt::String mine = FontName(Style->font);
  for (const auto& retired : RetiredFontNames)
    if (retired.Length() == mine.Length() && retired == mine) {
      // Only a font with a retired name is replaced; a style given some other font keeps it.
      Style->font = shared;
      break;
    }
  return Style->font;
}

bool TextStyle::ShouldShrink() const {
  // The top of this thread's stack overrides the configuration both ways, but true only lets the
  // later tests decide.
  if (ShrinkDepth >= 1) {
    if (!ShrinkStack[static_cast<size_t>(ShrinkDepth - 1)]) return false;
  } else if (!Config::ShrinkText) {
    return false;
  }
  // SizePrologue suspends shrinking once it has shrunk a style, so measuring inside that draw does
  // not shrink again.
  if (ShrinkSuspended) return false;
  if (Language::IsPrimary()) return false;
  return PixelSize > 5;
}

int32_t TextStyle::GetAdjustedSize() const {
  float factor = 0.83f;
  if (Config::LanguageShrink) {
    const std::string code = Language::GetCode().IsNull() ? "" : Language::GetCode().ToUtf8();
    if (StartsWithIgnoreCase(code, kMildPrefixA) || StartsWithIgnoreCase(code, kMildPrefixB)) factor = 0.98f;
  }
  const int32_t s = PixelSize;
  const int32_t c = rt::SatCast<int32_t>(factor * static_cast<float>(s) + 0.1f);
  // Sizes up to 9 lose no more than one pixel: 9 gives 7 by the factor but 8 here. A size of 16
  // becomes 13, or 15 with the mild factor.
  return s <= 9 ? std::max(s - 1, c) : c;
}

float TextStyle::MeasureTextAdjusted(const rt::Ref<DrawAdjust>& adjust, const rt::String& text) {
  return OnMain([&] { return MeasureOnMain(adjust, text); });
}

float TextStyle::MeasureOnMain(const rt::Ref<DrawAdjust>& adjust, const rt::String& source) {
  if (source.IsNull() || !Style) return 0;
  rt::String text = NoTranslate ? source : Language::Translate(source, 1);
  if (DrawContext::GetDefault() && DrawContext::GetDefault()->GetTextMode() && text.IndexOf(u'<') >= 0)
    return MeasureTaggedText(adjust, text);
  bool remembered = false;
  int32_t rememberedSize = 0;
  if (adjust && !Language::IsPrimary() && adjust->Value != -1 && adjust->Value != Size) {
    rememberedSize = Size;
    remembered = true;
    SetOnMain(adjust->Value, true);
  }
  // Cannot follow the branch above, which needs a value other than -1: an explicit adjusted size
  // is never shrunk as well.
  if ((!adjust || adjust->Value == -1) && ShouldShrink()) {
    if (!remembered) rememberedSize = Size;
    remembered = true;
    SetOnMain(GetAdjustedSize(), true);
  }
  // Called for its effect: it replaces a retired font before the text is measured.
  GetFont();
  const int32_t f = Style->fontSize;
  auto core = AppCore::get_Instance();
  float p = core ? core->GetScalePercent(false) : 100.0f;
  // Written as a negation so that NaN is caught along with zero and negatives; p is a divisor
  // below.
  if (!(p > 0)) p = 100.0f;
  // Measures at the scaled size and divides the scale out at the end: size 16 at 150 percent is
  // measured at 24, and a width of 60 is returned as 40.
  Style->fontSize = rt::SatCast<int32_t>(p * static_cast<float>(f) / 100.0f + 0.001f);
  text = TextBox::LoadTagImages(text);
  // The engine measures each space as a dot; the platform call below gets the text with its
  // spaces.
  SharedContent().text = text.Replace(" ", ".");
  float w;
  if (NativeMeasure) {
    auto size = PlatformBridge::MeasureText(text, Style->fontSize * GetNativePercent() / 100);
    w = size.IsNull() || size.Length() == 0 ? 0 : size[0];
  } else {
    w = Style->CalcSize(SharedContent()).x;
  }
  // Must come before the size is restored: f was read after any adjustment, so the other order
  // would leave the adjusted size in the engine style.
  Style->fontSize = f;
  if (remembered) SetOnMain(rememberedSize, true);
  return w * 100.0f / p;
}

int32_t TextStyle::MeasureString(const rt::Ref<DrawAdjust>& adjust, const rt::String& source) {
  return OnMain([&]() -> int32_t {
    if (source.IsNull() || !Style) return 0;
    const rt::String text = Language::Translate(source, 1);
    if (DrawContext::GetDefault() && DrawContext::GetDefault()->GetTextMode() && text.IndexOf(u'<') >= 0)
      return MeasureTaggedString(adjust, text);
    const bool saved = NoTranslate;
    NoTranslate = true;  // translated once already
    const float w = MeasureOnMain(adjust, text);
    NoTranslate = saved;
    // Cuts the fraction after a small allowance: 39.995 gives 40, 39.5 gives 39.
    return rt::SatCast<int32_t>(w + 0.01f);
  });
}

float TextStyle::MeasureTaggedText(const rt::Ref<DrawAdjust>& adjust, const rt::String& text) {
  if (text.IsNull() || !Style) return 0;
  // Needs a style already held by a shared reference; one on the stack cannot be measured this
  // way.
  auto self = rt::Ref<TextStyle>(std::static_pointer_cast<TextStyle>(shared_from_this()));
  return OnMain([&] { return TextBox::MeasureWidth(adjust, self, text); });
}

int32_t TextStyle::MeasureTaggedString(const rt::Ref<DrawAdjust>& adjust, const rt::String& text) {
  return rt::SatCast<int32_t>(MeasureTaggedText(adjust, text) + 0.01f);
}

void TextStyle::DrawText(const rt::Ref<DrawContext>& g, const rt::String& text, float x, float y) {
  auto self = rt::Ref<TextStyle>(std::static_pointer_cast<TextStyle>(shared_from_this()));
  OnMain([&] {
    // Push and pop bracket the draw so that the context gets its previous style back.
    g->PushStyle();
    g->SetStyle(self);
    g->DrawStringCore(nullptr, text, 17, x, y);
    g->PopStyle();
  });
}

void TextStyle::ResetForTests() {
  SharedFont = nullptr;
  FontLanguage = nullptr;
  FontCodeChecked = false;
  FontCodeSeen = nullptr;
  RetiredFontNames.clear();
  ShrinkSuspended = false;
  // Resets only the calling thread's depth, as it is thread-local. The stack's old values stay but
  // are not read at depth 0.
  ShrinkDepth = 0;
  NoTranslate = false;
  DefaultPercent = 100;
  DefaultScale = 0;
}

}  // namespace vmf
