// Small shared operations of the application object: soft-key tests by label, the shared random
// number, spacing, glyph-font numbers and texts, sprite parts, the polygon test, digit grouping,
// language tests and the record long updates.
#include <string>

#include "framework/base/random_source.h"
#include "framework/draw/draw_context.h"
#include "framework/media/sprite_set.h"
#include "framework/text/language.h"
#include "game/app/app_manager.h"
#include "game/app/settings_slots.h"
#include "runtime/intmath.h"
#include "runtime/regex.h"

namespace game {

namespace {

constexpr int32_t kLeftSoftKey = 0x200000;
constexpr int32_t kRightSoftKey = 0x400000;
// Language codes of the tests: the two built-in languages, the prefix of the Chinese scripts, the
// code of the badge text mode and the languages whose longer texts take the wide layouts (text
// boxes and drawn captions in place of the sprite captions of the base language).
constexpr const char* kBaseCode = "ja";
// The same code as kBadgeCode, under its own name because the two serve different tests: changing
// one must not move the other.
constexpr const char* kSecondCode = "en";
constexpr const char* kAltExemptPrefix = "zh";
constexpr const char* kBadgeCode = "en";
constexpr const char* kWideCodes[4] = {"en", "fr", "de", "es"};
// The script or region part needs a separator: "ko" and "zh-Hant" match, "kok" does not.
constexpr const char* kMatchPattern = "^(zh|ko)([-_].*)?$";

// Null and empty count as equal, so an unset soft-key label matches an empty text.
bool SameText(const rt::String& a, const rt::String& b) {
  const rt::String x = a.IsNull() ? rt::String::Empty() : a;
  const rt::String y = b.IsNull() ? rt::String::Empty() : b;
  return x == y;
}

// Glyph width and height from part 0 of frame 0.
void GlyphSize(const rt::Ref<vmf::SpriteSet>& font, int32_t& w, int32_t& h) {
  // One glyph's size stands for the whole font: the callers advance by this width for each
  // character, so the fonts are treated as fixed-width.
  const vmf::SpriteKeyRecord* r = font->GetFrameParts(0, 0);
  if (!r) rt::ThrowIndexOutOfRange();
  w = (*r)[vmf::key_field::kW];
  h = (*r)[vmf::key_field::kH];
}

// Moves x and y from the anchor point to the top left corner of the text. Bit 2 centres and bit 4
// aligns right; 0x20 and 0x40 do the same for the height. The centre bits win when both are set.
// With x 100, a total of 31 and bit 2, x becomes 100 - 15 = 85.
int32_t Anchored(int32_t& x, int32_t& y, int32_t total, int32_t h, int32_t anchor) {
  if (anchor & 2)
    x = rt::SubWrap(x, total / 2);
  else if (anchor & 4)
    x = rt::SubWrap(x, total);
  if (anchor & 0x20)
    y = rt::SubWrap(y, h / 2);
  else if (anchor & 0x40)
    y = rt::SubWrap(y, h);
  return total;
}

}  // namespace

// A soft key counts only while its current label equals the text at labelIndex, so the same
// physical key can mean different things on different screens. The keys in keyMask count whatever
// the labels say.
bool AppManager::IsSoftKeyOrKey(int32_t labelIndex, int32_t keyMask) {
  const rt::Ref<vmf::DeviceScreen> screen = DeviceScreenRef ? DeviceScreenRef : vmf::DeviceScreen::get_Instance();
  const rt::String label = Texts[labelIndex];
  if (SameText(screen->get_LeftSoftKey(), label) && screen->IsKeyPressed(kLeftSoftKey)) return true;
  if (screen->IsKeyPressed(keyMask)) return true;
  if (SameText(screen->get_RightSoftKey(), label) && screen->IsKeyPressed(kRightSoftKey)) return true;
  return screen->IsKeyPressed(keyMask);
}

// The result lies between 0 and |n| - 1, so Rand(-5) covers the same 0 to 4 as Rand(5). For n = 0
// the raw number is returned, since a remainder by zero is undefined.
int32_t AppManager::Rand(int32_t n) {
  const int32_t r = Random->Next();
  if (n == 0) return r;
  // r is not negative, so neither n = -1 nor the most negative n can overflow the remainder.
  const int32_t m = r % n;
  return m < 0 ? -m : m;
}

// Splits start to end into count equal cells with itemSize between neighbours, and returns the
// left and right edge of cell index. From 0 to 100 with itemSize 20 and count 3, the span is 100 -
// 40 = 60 and each cell is 20 wide; index 1 gives 40 and 60.
rt::Array<int32_t> AppManager::LayoutSpacing(int32_t start, int32_t end, int32_t itemSize, int32_t index,
                                             int32_t count) {
  const int32_t span = rt::SubWrap(rt::SubWrap(end, start), rt::MulWrap(itemSize, rt::SubWrap(count, 1)));
  const int32_t gap = rt::DivOrZero(span, count);
  const int32_t x = rt::AddWrap(start, rt::MulWrap(index, rt::AddWrap(itemSize, gap)));
  // The result is the shared LayoutScratch array, so the next call overwrites it: read both values
  // before calling again.
  LayoutScratch[0] = x;
  LayoutScratch[1] = rt::AddWrap(x, gap);
  return LayoutScratch;
}

void AppManager::DrawSpriteNumber(const rt::Ref<vmf::DrawContext>& g, int32_t fontIndex, const rt::String& prefix,
                                  int64_t value, const rt::String& suffix, int32_t x, int32_t y, int32_t spacing,
                                  int32_t anchor) {
  const rt::Ref<vmf::SpriteSet> font = GlyphPack->GetSet(fontIndex);
  const auto images = GlyphPack->get_Images();
  int32_t w = 0, h = 0;
  GlyphSize(font, w, h);
  // Negating in unsigned arithmetic also works for the most negative int64_t, whose magnitude does
  // not fit the signed type.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const std::string digits = std::to_string(magnitude);
  const int32_t step = rt::AddWrap(w, spacing);
  const int32_t count = prefix.Length() + (value < 0 ? 1 : 0) + static_cast<int32_t>(digits.size()) + suffix.Length();
  // The spacing after the last character is taken off again. Four characters of width 8 with
  // spacing 1 measure 4 * 9 - 1 = 35. The count must match what is drawn below, sign included, or
  // centred and right-aligned numbers shift.
  Anchored(x, y, rt::SubWrap(rt::MulWrap(count, step), spacing), h, anchor);
  auto text = [&](const rt::String& s) {
    for (int32_t i = 0; i < s.Length(); ++i) {
      const char16_t c = s[i];
      // Frame 0 is the digit 0 and the other frames follow the character codes, so ':' is frame
      // 10. A space draws nothing but still takes its step.
      if (c != u' ') font->Draw(g, images, static_cast<int32_t>(c) - 48, -1, static_cast<float>(x), static_cast<float>(y));
      x = rt::AddWrap(x, step);
    }
  };
  text(prefix);
  if (value < 0) {
    // The minus sign sits in frame 45, its plain character code, not the code less 48. A font
    // whose loop length does not reach that frame gets a text dash instead, black over a white
    // copy one pixel right and down. The last colour set is black, and it is not put back here.
    if (font->GetLoopLength() < 46) {
      g->SetColor(vmf::DrawContext::PackRgb(255, 255, 255));
      g->DrawStringAnchored("-", 17, static_cast<float>(rt::AddWrap(x, 1)), static_cast<float>(rt::AddWrap(y, 1)));
      g->SetColor(vmf::DrawContext::PackRgb(0, 0, 0));
      g->DrawStringAnchored("-", 17, static_cast<float>(x), static_cast<float>(y));
    } else {
      font->Draw(g, images, 45, -1, static_cast<float>(x), static_cast<float>(y));
    }
    x = rt::AddWrap(x, step);
  }
  for (char d : digits) {
    font->Draw(g, images, d - '0', -1, static_cast<float>(x), static_cast<float>(y));
    x = rt::AddWrap(x, step);
  }
  text(suffix);
}

// Lays the text out as DrawSpriteNumber does and returns its width, measured before anchoring. An
// empty text draws nothing and returns minus the spacing.
int32_t AppManager::DrawSpriteText(const rt::Ref<vmf::DrawContext>& g, int32_t fontIndex, const rt::String& text,
                                   int32_t x, int32_t y, int32_t spacing, int32_t anchor) {
  const rt::Ref<vmf::SpriteSet> font = GlyphPack->GetSet(fontIndex);
  const auto images = GlyphPack->get_Images();
  int32_t w = 0, h = 0;
  GlyphSize(font, w, h);
  const int32_t step = rt::AddWrap(w, spacing);
  const int32_t total = rt::SubWrap(rt::MulWrap(text.Length(), step), spacing);
  Anchored(x, y, total, h, anchor);
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t c = text[i];
    if (c != u' ') font->Draw(g, images, static_cast<int32_t>(c) - 48, -1, static_cast<float>(x), static_cast<float>(y));
    x = rt::AddWrap(x, step);
  }
  return total;
}

namespace {

// One part record through the region draw; -1 source values take the part's own.
void DrawPart(const rt::Ref<vmf::DrawContext>& g, const rt::Array<rt::Ref<vmf::PixelImage>>& images,
              const vmf::SpriteKeyRecord& r, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy,
              int32_t sw, int32_t sh) {
  using namespace vmf::key_field;
  // The kind is the index into images; a negative one means the part has no image.
  if (r[kKind] < 0) return;
  const rt::Ref<vmf::PixelImage> image = images[r[kKind]];
  const int32_t srcX = sx == -1 ? r[kSx] : sx, srcY = sy == -1 ? r[kSy] : sy;
  const int32_t srcW = sw == -1 ? r[kW] : sw, srcH = sh == -1 ? r[kH] : sh;
  // The part's own offset is added even when size or source are overridden. Source and target
  // sizes are chosen separately, so a 16 by 16 part drawn with w and h 32 is stretched to double
  // size.
  g->DrawRegionScaled(image, srcX, srcY, srcW, srcH, static_cast<float>(rt::AddWrap(x, r[kX])),
                      static_cast<float>(rt::AddWrap(y, r[kY])), static_cast<float>(w == -1 ? r[kW] : w),
                      static_cast<float>(h == -1 ? r[kH] : h));
}

}  // namespace

void AppManager::DrawSpriteParts(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y,
                                 const rt::Ref<vmf::SpriteSet>& set, int32_t group, int32_t w, int32_t h) {
  DrawSpritePartsRegion(g, x, y, w, h, set, group, -1, -1, -1, -1);
}

void AppManager::DrawSpritePartsRegion(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t w,
                                       int32_t h, const rt::Ref<vmf::SpriteSet>& set, int32_t group, int32_t srcX,
                                       int32_t srcY, int32_t srcW, int32_t srcH) {
  // The set's own pack holds the images its parts index.
  const rt::Array<rt::Ref<vmf::PixelImage>> images = set->GetImages();
  // Each part of the group gets the same w, h and source values; only the offsets and images
  // differ between parts when all of these are given.
  for (const vmf::SpriteKeyRecord* r : set->GetPartCache(group))
    if (r) DrawPart(g, images, *r, x, y, w, h, srcX, srcY, srcW, srcH);
}

void AppManager::DrawFramePart(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t w, int32_t h,
                               const rt::Ref<vmf::SpriteSet>& set, int32_t frame, int32_t part, int32_t srcX,
                               int32_t srcY, int32_t srcW, int32_t srcH) {
  const vmf::SpriteKeyRecord* r = set->GetFrameParts(frame, part);
  if (r) DrawPart(g, set->GetImages(), *r, x, y, w, h, srcX, srcY, srcW, srcH);
}

// Winding test with a ray from the point towards larger x. An edge crossing the ray adds 1 or
// takes 1 by its direction, and a sum other than zero means inside. For the square (0,0), (10,0),
// (10,10), (0,10) and the point (5,5), only the edge at x = 10 counts, so the sum is 1.
bool AppManager::IsPointInPolygon(int32_t x, int32_t y, const rt::Array<rt::Array<int32_t>>& points) {
  const int32_t n = points.Length();
  if (n == 0) return false;
  int32_t winding = 0;
  for (int32_t i = 0; i < n; ++i) {
    const rt::Array<int32_t> p = points[i];
    // The remainder joins the last point to the first, so the list need not repeat its first
    // point.
    const rt::Array<int32_t> q = points[(i + 1) % n];
    const bool pBelow = p[1] < y, qBelow = q[1] < y;
    // Skipping edges with both ends on one side also drops horizontal ones, which keeps the
    // divisor q[1] - p[1] below from being zero. A corner exactly at y belongs to the side that is
    // not below, so two edges meeting there are not miscounted.
    if (pBelow == qBelow) continue;
    bool counts;
    if (p[0] >= x && q[0] >= x) {
      counts = true;
    } else if ((p[0] < x) != (q[0] < x)) {
      // The x where the edge meets the height y, in whole numbers: the division drops the
      // fraction. A crossing exactly at x counts.
      const int32_t cross = rt::AddWrap(
          p[0], rt::MulWrap(rt::SubWrap(q[0], p[0]), rt::SubWrap(y, p[1])) / rt::SubWrap(q[1], p[1]));
      counts = cross >= x;
    } else {
      counts = false;
    }
    if (counts) winding += pBelow ? 1 : -1;
  }
  return winding != 0;
}

rt::String AppManager::FormatGrouped(int64_t value) {
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const std::string digits = std::to_string(magnitude);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    const size_t fromRight = digits.size() - 1 - i;
    out.push_back(digits[i]);
    // A comma follows a digit when a multiple of three digits remains: in 1234567 the 1 has 6
    // after it and the 4 has 3, giving 1,234,567. The sign goes in last so that it does not
    // disturb the grouping.
    if (fromRight > 0 && fromRight % 3 == 0) out.push_back(',');
  }
  if (value < 0) out.insert(out.begin(), '-');
  return rt::String(out.c_str());
}

bool AppManager::UsesAltNumberFormat() { return UsesAltNumberFormat(vmf::Language::GetCode()); }
bool AppManager::IsLanguageMatch() { return IsLanguageMatch(vmf::Language::GetCode()); }
bool AppManager::IsLanguageCodeE() { return IsLanguageCodeE(vmf::Language::GetCode()); }
bool AppManager::IsWideTextLanguage() { return IsWideTextLanguage(vmf::Language::GetCode()); }

bool AppManager::UsesAltNumberFormat(const rt::String& code) {
  if (code.IsNull()) return false;
  // Asked for every amount drawn: the codes are made once.
  static const rt::String base(kBaseCode), second(kSecondCode), exempt(kAltExemptPrefix);
  // The two built-in codes must match exactly, while the exempt one is a prefix: "zh-Hant" gives
  // false, but a longer code such as "en-US" gives true.
  return code != base && code != second && !code.StartsWith(exempt);
}

bool AppManager::IsLanguageMatch(const rt::String& code) {
  if (code.IsNull()) return false;
  static const rt::Regex pattern(rt::String(kMatchPattern), rt::Regex::IgnoreCase);
  return pattern.IsMatch(code);
}

bool AppManager::IsLanguageCodeE(const rt::String& code) {
  return !code.IsNull() && code == rt::String(kBadgeCode);
}

// Codes are compared whole, so "fr" is wide and "fr-CA" is not.
bool AppManager::IsWideTextLanguage(const rt::String& code) {
  if (code.IsNull()) return false;
  static const rt::String wide[4] = {rt::String(kWideCodes[0]), rt::String(kWideCodes[1]), rt::String(kWideCodes[2]),
                                     rt::String(kWideCodes[3])};
  for (const rt::String& c : wide)
    if (code == c) return true;
  return false;
}

// Needs both Game and Settings. A new best takes the name along with the amount, and an equal
// amount leaves the earlier holder in place. Only the records in memory change; SaveSettings has
// to run for the best to reach the store.
int64_t AppManager::AddToGameLong(int64_t amount) {
  Game->Longs[0] = rt::AddWrap(Game->Longs[0], amount);
  if (Game->Longs[0] > Settings->Longs[settings_slot::kBestMoney]) {
    Settings->Strings[settings_slot::kBestName] = Game->Strings[0];
    Settings->Longs[settings_slot::kBestMoney] = Game->Longs[0];
  }
  return Game->Longs[0];
}

// The best amount stays as it is, since it records the highest value reached. The result is not
// held at zero and may be negative.
int64_t AppManager::SubtractFromGameLong(int64_t amount) {
  Game->Longs[0] = rt::SubWrap(Game->Longs[0], amount);
  return Game->Longs[0];
}

}  // namespace game
