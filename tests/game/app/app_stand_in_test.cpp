/*
 * Checks how GameScreenBase turns numbers and templates into text, draws shadowed text, saves a
 * font size and counts updates. The text and drawing helpers are static and run without a screen;
 * drawing is judged by the call log of a DrawContext. The counter test builds its own screen, so
 * no test relies on another.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/draw/draw_context.h"
#include "game/app/game_screen_base.h"
#include "runtime/exceptions.h"

namespace game {
namespace {

TEST(GameScreenBase, NumbersAreGroupedByThree) {
  // INT64_MIN has no positive int64 counterpart, so grouping that simply negated the value first
  // would overflow. 100000 guards against a comma before the first digit.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"},         {-5, "-5"}, {999, "999"}, {-1000, "-1,000"}, {100000, "100,000"}, {1234567, "1,234,567"},
      {INT64_MIN, "-9,223,372,036,854,775,808"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(GameScreenBase::FormatGrouped(value), rt::String(text)) << value;
  EXPECT_EQ(GameScreenBase::FormatIntGrouped(1234, false), rt::String("1234"));
  EXPECT_EQ(GameScreenBase::FormatMoney(" G", 12345), rt::String("12,345 G"));
  EXPECT_THROW(GameScreenBase::FormatMoney(rt::String(), 1), rt::NullReferenceException);
  EXPECT_EQ(GameScreenBase::GetTextWith("{0} and {1}", "a|b"), rt::String("a and b"));
  EXPECT_EQ(GameScreenBase::GetTextNumber("No. {0}", 12), rt::String("No. 12"));
}

TEST(GameScreenBase, PaddingShadowTextAndOneSavedFontSize) {
  EXPECT_EQ(GameScreenBase::PadInt(-42, 5), rt::String("  -42"));
  EXPECT_EQ(GameScreenBase::PadLongWith(1234567, 9, u'0'), rt::String("001234567"));
  EXPECT_EQ(GameScreenBase::FormatAmountWithTextCore(" pts", 1234, false), rt::String("1234 pts"));
  auto g = rt::New<vmf::DrawContext>(100, 100);
  g->Recording = true;  // the context writes its call log only when asked
  g->SetColor(0x11223344);
  g->Calls.clear();
  // The shadow comes first, in opaque black one unit right and down, at 6,7. The caller's colour
  // is then put back, so the text lies on top.
  GameScreenBase::DrawShadowText(g, "hi", 5, 6);
  EXPECT_EQ(g->Calls, (std::vector<std::string>{"SetColorRgb FF000000", "DrawStringAnchored hi 17 6 7 FF000000",
                                                "SetColor 11223344", "DrawStringAnchored hi 17 5 6 11223344"}));
  g->get_CurrentStyle()->Set(12, true);
  GameScreenBase::PushFontSize(g, 20);
  GameScreenBase::PushFontSize(g, 30);  // replaces the saved 12 by 20
  EXPECT_EQ(g->get_CurrentStyle()->GetRequestedSize(), 30);
  GameScreenBase::PopFontSize(g);
  EXPECT_EQ(g->get_CurrentStyle()->GetRequestedSize(), 20);
}

TEST(GameScreenBase, TheUpdateCounterWrapsToZero) {
  GameScreenBase screen(7);
  // 2147483646 is the last value reached; the next step gives 0, not 2147483647.
  screen.UpdateFrame = 2147483645;
  screen.UpdateTick();
  EXPECT_EQ(screen.UpdateFrame, 2147483646);
  screen.UpdateTick();
  EXPECT_EQ(screen.UpdateFrame, 0);
  EXPECT_EQ(screen.get_Id(), 7);
}

}  // namespace
}  // namespace game
