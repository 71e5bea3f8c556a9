// The screen base's text, number and money helpers.
#include <string>

#include "framework/base/string_util.h"
#include "framework/draw/draw_context.h"
#include "framework/text/language.h"
#include "game/app/game_screen_base.h"
#include "game/state/state_text.h"
#include "runtime/exceptions.h"
#include "runtime/intmath.h"

namespace game {

namespace {

// The digits of |value|; the most negative value keeps its magnitude as an unsigned number.
std::string Digits(int64_t value) {
  // Negating in unsigned arithmetic avoids the signed overflow that -value would cause for the
  // lowest int64_t.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return std::to_string(magnitude);
}

rt::String Num(int64_t value, bool grouping) {
  return grouping ? GameScreenBase::FormatGrouped(value) : GameScreenBase::FormatIntGrouped(value, false);
}

}  // namespace

rt::String GameScreenBase::GetText(const rt::String& key) { return vmf::Language::Translate(key, true); }

rt::String GameScreenBase::GetTextWith(const rt::String& key, const rt::String& arguments) {
  return vmf::StringUtil::Format(GetText(key), arguments);
}

rt::String GameScreenBase::GetTextNumber(const rt::String& key, int64_t number) {
  // The number goes in as plain digits, without the grouping commas of FormatGrouped.
  return vmf::StringUtil::Format(GetText(key), rt::String(std::to_string(number).c_str()));
}

rt::String GameScreenBase::FormatIntGrouped(int64_t value, bool grouping) {
  const std::string digits = Digits(value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // Counts the digits still to come. For 1234567 it is 6 after the 1 and 3 after the 4, which
    // gives 1,234,567; the test for more than 0 prevents a comma after the last digit.
    const size_t fromRight = digits.size() - 1 - i;
    out.push_back(digits[i]);
    if (grouping && fromRight > 0 && fromRight % 3 == 0) out.push_back(',');
  }
  rt::String text(out.c_str());
  // The minus text is added after grouping, so it never shifts the commas. Zero gets none.
  if (value < 0) text = Text(texts::MoneyMinus) + text;
  return text;
}

rt::String GameScreenBase::FormatText(const rt::String& templ, const rt::String& arguments) {
  return vmf::StringUtil::Format(templ, arguments);
}

rt::String GameScreenBase::ReplaceAll(const rt::String& text, const rt::String& from, const rt::String& to) {
  return vmf::StringUtil::ReplaceAll(text, from, to);
}

rt::String GameScreenBase::PadText(const rt::String& text, int32_t width) {
  return vmf::StringUtil::PadLeftSpaces(text, width);
}

rt::String GameScreenBase::PadTextWith(const rt::String& text, int32_t width, char16_t character) {
  return vmf::StringUtil::PadLeft(text, width, character);
}

rt::String GameScreenBase::PadLong(int64_t value, int32_t width) { return PadLongWith(value, width, u' '); }

rt::String GameScreenBase::PadLongWith(int64_t value, int32_t width, char16_t character) {
  // Grouping is off, so no commas take up width. The minus text of a negative number is already
  // part of the text being padded.
  return vmf::StringUtil::PadLeft(FormatIntGrouped(value, false), width, character);
}

rt::String GameScreenBase::FormatMoneyCore(const rt::String& unit, int64_t amount, bool grouping) {
  if (unit.IsNull()) rt::ThrowNullReference();
  // This format overrides everything below: the unit is not shown, and neither display mode nor
  // language matters.
  if (AppManager::UsesAltNumberFormat()) return Num(amount, grouping) + Text(texts::MoneyAltSuffix);
  const rt::Ref<AppManager> app = AppManager::Peek();
  // Without an application manager the display mode counts as not 1, so amounts can still be
  // formatted.
  const bool modeOne = app && app->MoneyDisplayMode() == 1;
  const bool base = IsBaseLanguage();
  const rt::String modePrefix = Text(texts::MoneyModePrefix);
  const rt::String secondPrefix = Text(texts::MoneySecondPrefix);
  // Rows in table order: the first pair, the third unit, the fourth unit, anything else.
  if (unit == Text(texts::MoneyUnitA) || unit == Text(texts::MoneyUnitB)) {
    // In each row the display mode is tested before the language. Here 25 becomes 2,500 after the
    // prefix; MulWrap makes a huge amount wrap around instead of overflowing as signed arithmetic.
    if (modeOne) return modePrefix + Num(rt::MulWrap(amount, int64_t{100}), grouping);
    if (base) return Num(amount, grouping) + unit;
    // For the same units outside the base language, 25 is shown as 250 between the second prefix
    // and suffix.
    return secondPrefix + Num(rt::MulWrap(amount, int64_t{10}), grouping) + Text(texts::MoneySecondSuffix);
  }
  if (unit == Text(texts::MoneyUnitC)) {
    // Integer division drops the remainder towards zero: 250 shows as 2, 99 as 0 and -150 as -1
    // with the minus text.
    if (modeOne) return modePrefix + Num(amount / 100, grouping);
    if (base) return Num(amount, grouping) + unit;
    return secondPrefix + Num(amount, grouping);
  }
  if (unit == Text(texts::MoneyUnitD)) {
    if (modeOne) return modePrefix + Num(amount / 100, grouping);
    // This is the one row that puts the unit in front of the number.
    if (base) return unit + Num(amount, grouping);
    return secondPrefix + Num(amount, grouping);
  }
  // An unlisted unit is kept behind the number in every language; only the display mode changes
  // the amount.
  if (modeOne) return Num(amount / 100, grouping) + unit;
  return Num(amount, grouping) + unit;
}

rt::String GameScreenBase::FormatAmountWithTextCore(const rt::String& text, int64_t amount, bool grouping) {
  return Num(amount, grouping) + text;
}

void GameScreenBase::DrawShadowTextAnchored(const rt::Ref<vmf::DrawContext>& g, const rt::String& text, int32_t x,
                                            int32_t y, int32_t anchor) {
  // Saved because the shadow pass overwrites the colour. The shadow is drawn first so that the
  // text covers it, and the context ends with the colour it came with.
  const int32_t colour = g->GetColor();
  g->SetColorRgb(0, 0, 0);
  g->DrawStringAnchored(text, anchor, static_cast<float>(rt::AddWrap(x, 1)), static_cast<float>(rt::AddWrap(y, 1)));
  g->SetColor(colour);
  g->DrawStringAnchored(text, anchor, static_cast<float>(x), static_cast<float>(y));
}

void GameScreenBase::PushFontSize(const rt::Ref<vmf::DrawContext>& g, int32_t size) {
  const rt::Ref<vmf::TextStyle> style = g->GetStyle(nullptr);
  // Read before Set changes the style, or the old size would be lost.
  SavedFontSize = style->GetRequestedSize();
  style->Set(size, true);
  g->SetStyle(style);
}

// The saved size is passed by value, so it is read before PushFontSize overwrites it. Starting at
// 12, a push of 20 saves 12; the pop sets 12 and saves 20, so a second pop would return to 20.
void GameScreenBase::PopFontSize(const rt::Ref<vmf::DrawContext>& g) { PushFontSize(g, SavedFontSize); }

}  // namespace game
