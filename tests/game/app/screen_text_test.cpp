// Texts, numbers and money of the screen base, in both languages and both money display modes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/draw/draw_context.h"
#include "framework/text/language.h"
#include "game/app/game_screen_base.h"
#include "game/app/settings_slots.h"
#include "game/state/state_text.h"
#include "runtime/exceptions.h"
#include "tests/game/support/fresh_record.h"

namespace game {
namespace {

// Compares formatted numbers and money with strings put together from the language's own texts, so
// that the expectations follow the text table. The language comes from static fields of
// vmf::Language, the money mode from the settings record, and the unit is passed in as text. Where
// a test depends on them, it sets language and mode first and reads its texts afterwards. The last
// test covers templates, padding, the shadow text and the saved font size.
class ScreenText : public game_test::FreshRecord {
 protected:
  void TearDown() override {
    // The pack code is static and would carry the alternative money format into later tests.
    vmf::Language::PackCode.Set(rt::String());
    FreshRecord::TearDown();
  }
  static void UseLanguage(int32_t index) {
    vmf::Language::ForcedIndex = index;
    // Drops the remembered index; a language looked up earlier could otherwise outlast the new
    // forced one.
    vmf::Language::CachedIndex = -1;
  }
  static rt::String T(texts::Key key) { return Text(key); }
};

TEST_F(ScreenText, NumbersAreGroupedByThreeWithTheLanguagesMinus) {
  for (int32_t language : {0, 1}) {
    UseLanguage(language);
    const rt::String minus = T(texts::MoneyMinus);
    // The digits stand without their sign, which is added from the language below. The magnitude
    // of INT64_MIN is one more than the largest int64_t, so negating the value first would
    // overflow.
    const std::pair<int64_t, std::string> cases[] = {
        {0, "0"},       {999, "999"},         {1000, "1,000"},
        {100000, "100,000"}, {1234567, "1,234,567"}, {-5, "5"},
        {-1000, "1,000"},    {INT64_MIN, "9,223,372,036,854,775,808"},
    };
    for (const auto& [value, digits] : cases) {
      const rt::String expected = (value < 0 ? minus : rt::String::Empty()) + rt::String(digits.c_str());
      EXPECT_EQ(GameScreenBase::FormatGrouped(value), expected) << value << " in language " << language;
    }
    EXPECT_EQ(GameScreenBase::FormatIntGrouped(1234, false), rt::String("1234"));
  }
  UseLanguage(0);
  EXPECT_NE(T(texts::MoneyMinus), rt::String("-"));  // the base language's own minus
  // The application object's grouping keeps the ASCII minus.
  EXPECT_EQ(AppManager::FormatGrouped(-1234), rt::String("-1,234"));
  EXPECT_EQ(AppManager::FormatGrouped(999), rt::String("999"));
}

TEST_F(ScreenText, MoneyFollowsTheLanguageTheModeAndTheUnit) {
  struct Case {
    int32_t language, mode;
    texts::Key unit;
    int64_t amount;
    // prefix key index: 0 none, 1 mode prefix, 2 second prefix; then the number, then the suffix
    int32_t prefix;
    std::string number;
    int32_t suffix;  // 0 none, 1 the unit, 2 the second suffix
    bool unitFirst = false;
  };
  // Unit A in mode 1 shows 12345 * 100 = 1,234,500, unit B in mode 0 shows 12345 * 10 = 123,450,
  // and units C and D in mode 1 show a hundredth. That division cuts toward zero: -150 gives -1,
  // not -2.
  const Case cases[] = {
      {0, 0, texts::MoneyUnitA, 12345, 0, "12,345", 1},
      {0, 1, texts::MoneyUnitA, 12345, 1, "1,234,500", 0},
      {1, 0, texts::MoneyUnitB, 12345, 2, "123,450", 2},
      {1, 1, texts::MoneyUnitB, 12345, 1, "1,234,500", 0},
      {0, 0, texts::MoneyUnitC, 12345, 0, "12,345", 1},
      {0, 1, texts::MoneyUnitC, -150, 1, "-1", 0},
      {1, 0, texts::MoneyUnitC, 12345, 2, "12,345", 0},
      {0, 0, texts::MoneyUnitD, 12345, 0, "12,345", 0, true},
      {0, 1, texts::MoneyUnitD, 12345, 1, "123", 0},
      {1, 0, texts::MoneyUnitD, 12345, 2, "12,345", 0},
  };
  for (const Case& c : cases) {
    UseLanguage(c.language);
    App().Settings->Ints[game::settings_slot::kMoneyMode] = c.mode;
    const rt::String unit = T(c.unit);
    rt::String number(c.number.c_str());
    // The table writes an ASCII minus; the output has the language's own, so -1 becomes that minus
    // and 1.
    if (c.number[0] == '-') number = T(texts::MoneyMinus) + rt::String(c.number.substr(1).c_str());
    rt::String expected = c.prefix == 1 ? T(texts::MoneyModePrefix) : c.prefix == 2 ? T(texts::MoneySecondPrefix)
                                                                                    : rt::String::Empty();
    expected = expected + (c.unitFirst ? unit : rt::String::Empty()) + number;
    if (c.suffix == 1) expected = expected + unit;
    if (c.suffix == 2) expected = expected + T(texts::MoneySecondSuffix);
    EXPECT_EQ(GameScreenBase::FormatMoney(unit, c.amount), expected)
        << c.language << " mode " << c.mode << " amount " << c.amount;
  }
  // Any other unit: the amount (a hundredth of it in mode 1) and the unit.
  UseLanguage(1);
  App().Settings->Ints[game::settings_slot::kMoneyMode] = 1;
  EXPECT_EQ(GameScreenBase::FormatMoney(" pts", 12345), rt::String("123 pts"));
  App().Settings->Ints[game::settings_slot::kMoneyMode] = 0;
  EXPECT_EQ(GameScreenBase::FormatMoney(" pts", 12345), rt::String("12,345 pts"));
  EXPECT_EQ(GameScreenBase::FormatMoneyCore(" pts", 12345, false), rt::String("12345 pts"));
  // A default rt::String is null, not empty, and a null unit raises.
  EXPECT_THROW(GameScreenBase::FormatMoney(rt::String(), 1), rt::NullReferenceException);
}

TEST_F(ScreenText, TheAlternativeFormatIgnoresUnitAndMode) {
  // With this pack code the amount keeps its value and gets one fixed suffix: unit A in mode 1
  // gives 12,345 here, where the normal display gives 1,234,500.
  vmf::Language::PackCode.Set(rt::String("fr"));
  for (int32_t mode : {0, 1}) {
    App().Settings->Ints[game::settings_slot::kMoneyMode] = mode;
    for (texts::Key unit : {texts::MoneyUnitA, texts::MoneyUnitC})
      EXPECT_EQ(GameScreenBase::FormatMoney(T(unit), 12345), rt::String("12,345") + T(texts::MoneyAltSuffix));
  }
  vmf::Language::PackCode.Set(rt::String("zh-hant"));  // the Chinese scripts keep the normal display
  App().Settings->Ints[game::settings_slot::kMoneyMode] = 0;
  EXPECT_EQ(GameScreenBase::FormatMoney(" pts", 5), rt::String("5 pts"));
}

TEST_F(ScreenText, TemplatesPaddingShadowTextAndOneSavedFontSize) {
  UseLanguage(1);
  // The bar separates the arguments: a fills {0} and b fills {1}.
  EXPECT_EQ(GameScreenBase::GetTextWith("{0} and {1}", "a|b"), rt::String("a and b"));
  EXPECT_EQ(GameScreenBase::GetTextNumber("No. {0}", 12), rt::String("No. 12"));
  EXPECT_EQ(GameScreenBase::PadInt(42, 5), rt::String("   42"));
  EXPECT_EQ(GameScreenBase::PadIntWith(42, 5, u'0'), rt::String("00042"));
  EXPECT_EQ(GameScreenBase::PadLongWith(1234567, 9, u'0'), rt::String("001234567"));
  EXPECT_EQ(GameScreenBase::FormatAmountWithTextCore(" pts", 1234, false), rt::String("1234 pts"));
  EXPECT_EQ(GameScreenBase::FormatAmountWithText(" pts", 1234), rt::String("1,234 pts"));
  auto g = rt::New<vmf::DrawContext>(100, 100);
  g->Recording = true;
  g->SetColor(0x11223344);
  g->Calls.clear();
  // The shadow is drawn first, in black and offset by 1 both ways at 6, 7; the text then covers it
  // at 5, 6 in the former colour. In the other order the shadow would lie over the text.
  GameScreenBase::DrawShadowText(g, "hi", 5, 6);
  EXPECT_EQ(g->Calls, (std::vector<std::string>{"SetColorRgb FF000000", "DrawStringAnchored hi 17 6 7 FF000000",
                                                "SetColor 11223344", "DrawStringAnchored hi 17 5 6 11223344"}));
  g->get_CurrentStyle()->Set(12, true);
  GameScreenBase::PushFontSize(g, 20);
  GameScreenBase::PushFontSize(g, 30);  // replaces the saved 12 by 20
  EXPECT_EQ(g->get_CurrentStyle()->GetRequestedSize(), 30);
  // There is one saved size, not a stack: after the second push 12 cannot come back, so pushes
  // must not be nested.
  GameScreenBase::PopFontSize(g);
  EXPECT_EQ(g->get_CurrentStyle()->GetRequestedSize(), 20);
}

}  // namespace
}  // namespace game
