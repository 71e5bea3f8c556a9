#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/draw_adjust.h"
#include "framework/app/flags.h"
#include "framework/app/int_tuple.h"
#include "framework/app/text_label.h"
#include "runtime/exceptions.h"
#include "tests/support/fixed_font.h"

using namespace vmf;

TEST(DrawAdjust, ParsesTokensByPosition) {
  DrawAdjust a("12, +5, -2.5, 2");
  EXPECT_EQ(a.Value, 12);
  EXPECT_EQ(a.OpX.ToVector(), (std::vector<int32_t>{1, 50}));
  EXPECT_EQ(a.OpY.ToVector(), (std::vector<int32_t>{2, 25}));
  EXPECT_EQ(a.Anchor, 2);
  EXPECT_FLOAT_EQ(a.AdjustX(10), 15);
  EXPECT_FLOAT_EQ(a.AdjustY(10), 7.5f);

  DrawAdjust b(",,*2");  // an empty token keeps its place
  EXPECT_EQ(b.Value, -1);
  EXPECT_TRUE(b.OpX.IsNull());
  EXPECT_EQ(b.OpY.ToVector(), (std::vector<int32_t>{3, 20}));
  EXPECT_FLOAT_EQ(b.AdjustY(4), 8);

  struct Op {
    const char* text;
    float in, out;
  } ops[] = {{",7", 100, 7}, {",+2.55", 1, 3.5f}, {",/4", 10, 2.5f}, {",-1", 1, 0}, {",/0", 1, INFINITY}};
  for (auto o : ops) EXPECT_FLOAT_EQ(DrawAdjust(o.text).AdjustX(o.in), o.out) << o.text;

  for (const char* empty : {"", static_cast<const char*>(nullptr)}) {
    DrawAdjust e(rt::String{empty});
    EXPECT_EQ(e.Value, -1);
    EXPECT_TRUE(e.OpX.IsNull() && e.OpY.IsNull());
    EXPECT_EQ(e.Anchor, -1);
    EXPECT_FLOAT_EQ(e.AdjustX(7), 7);
    EXPECT_EQ(e.ApplyAnchor(17), 17);
  }
}

TEST(DrawAdjust, FailuresKeepEarlierFieldsAndSharedInstance) {
  DrawAdjust a;
  EXPECT_THROW(a.SetSpec("9,+1,x,2"), rt::FormatException);
  EXPECT_EQ(a.Value, 9);
  EXPECT_FALSE(a.OpX.IsNull());
  EXPECT_TRUE(a.OpY.IsNull());
  EXPECT_EQ(a.Anchor, -1);
  EXPECT_THROW(DrawAdjust::ApplyOperation(rt::Array<int32_t>{1}, 2), rt::IndexOutOfRangeException);

  auto first = DrawAdjust::Parse("5");
  auto second = DrawAdjust::Parse("6,,,64");
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(first->Value, 6);
  EXPECT_EQ(second->ApplyAnchor(17), 65);
  EXPECT_EQ(DrawAdjust::Parse(",,,2")->ApplyAnchor(17), 18);
  EXPECT_EQ(DrawAdjust::Parse(",,,0")->ApplyAnchor(17), 17);
  EXPECT_EQ(DrawAdjust::Parse(",,,130")->ApplyAnchor(0x44), 0xC2);  // bits outside the groups are kept too
}

TEST(TextLabel, SettersAndFlags) {
  TextLabel d;
  d.SetDefault("Hi");
  EXPECT_EQ(d.Size(), 12);
  EXPECT_EQ(d.Color(), TextLabel::kOpaqueBlack);
  EXPECT_EQ(d.OutlineColor(), 0);  // SetOutline(0) clears it
  EXPECT_EQ(d.Flags(), 28);
  TextLabel fromText = rt::String("Hi");
  EXPECT_EQ(fromText.Flags(), 28);
  EXPECT_TRUE(fromText == rt::String("Hi"));

  TextLabel s;
  s.Set("x", 5, 2, 0, 10);
  EXPECT_EQ(s.Flags(), 2);
  EXPECT_EQ(s.OutlineColor(), 0x40000000);
  EXPECT_EQ(s.OutlineMode(), 2);
  s.Set("x", 5, 2, 0x11223344, 10);
  EXPECT_EQ(s.OutlineColor(), 0x11223344);
  s.Set("x", 5, 1, 0, 10);
  EXPECT_EQ(s.OutlineColor(), TextLabel::kOpaqueBlack);
  s.SetOutline(7);  // unknown modes change only bit 4
  EXPECT_EQ(s.OutlineMode(), 1);
  s.SetSize(20);
  EXPECT_FALSE(s.SizeIsDefault());
  s.Set("x", 5, 14);
  EXPECT_EQ(s.Flags(), 16);
  s.Set("x", 5, 1, 0);
  EXPECT_EQ(s.Flags(), 5);
  EXPECT_EQ(TextLabel().ToString(), "(no text)");

  auto ctx = rt::New<DrawContext>();
  ctx->SetColor(0x12345678);
  ctx->SetFontSize(18);
  TextLabel c;
  c.SetFromContext(ctx, "t");
  EXPECT_EQ(c.Color(), 0x12345678);
  EXPECT_EQ(c.Size(), 18);
  EXPECT_EQ(c.Flags(), 16);
  TextLabel n;
  EXPECT_THROW(n.SetFromContext(nullptr, "t", 1, 0), rt::NullReferenceException);
  EXPECT_EQ(n.Text(), "t");
}

TEST(TextLabel, DrawsShadowOutlineAndPlainInOrder) {
  auto ctx = rt::New<DrawContext>();
  ctx->Recording = true;  // the context writes its call log only when asked
  TextLabel shadow;
  shadow.Set("ab", 0x7F00FF00, 2, 0);
  shadow.Draw(ctx, 17, 10, 20);
  EXPECT_EQ(ctx->Calls, (std::vector<std::string>{
                            "SetFontSize 12",
                            "SetColorArgb 40000000",
                            "DrawStringAnchored ab 17 11 20 40000000",
                            "DrawStringAnchored ab 17 11 21 40000000",
                            "DrawStringAnchored ab 17 10 21 40000000",
                            "SetColor 7F00FF00",
                            "DrawStringAnchored ab 17 10 20 7F00FF00",
                            "PopStyle",
                        }));
  EXPECT_EQ(ctx->GetColor(), 0x7F00FF00);

  ctx->Calls.clear();
  TextLabel outline;
  outline.Set("ab", 1, 1, 0x00FF0000, 9);
  outline.Draw(ctx, 0, 1, 2);
  EXPECT_EQ(ctx->Calls, (std::vector<std::string>{"SetFontSize 9", "SetColor 00000001",
                                                  "DrawTextAnchored ab 00FF0000 0 1 2 00000001", "PopStyle"}));

  ctx->Calls.clear();
  TextLabel none;
  none.Draw(ctx, 0, 0, 0);
  EXPECT_TRUE(ctx->Calls.empty());
}

TEST(TextLabel, ShrinksToFit) {
  // The fixed-advance test font measures units x size: "abcd" is 48 wide at 12.
  vmf::testing::UseFixedAdvanceFont();
  struct Case {
    int32_t maxWidth, anchor;
    const char* fontSize;
    const char* y;
  } cases[] = {
      {0, 17, "SetFontSize 12", "10"},       // no limit
      {40, 17, "SetFontSize 10", "11"},      // two steps, top anchored: down half a unit each
      {40, 64 | 1, "SetFontSize 10", "10"},  // bottom anchored: stays
      {2, 17, "SetFontSize 1", "15.5"},      // never fits: stops at size 1
  };
  for (auto c : cases) {
    auto ctx = rt::New<DrawContext>();
    ctx->Recording = true;
    TextLabel l;
    l.Set("abcd", 3, 12);
    l.SetMaxWidth(c.maxWidth);
    l.Draw(ctx, c.anchor, 5, 10);
    ASSERT_EQ(ctx->Calls.size(), 4u);
    EXPECT_EQ(ctx->Calls[0], c.fontSize) << c.maxWidth;
    EXPECT_EQ(ctx->Calls[2], "DrawStringAnchored abcd " + std::to_string(c.anchor) + " 5 " + c.y + " 00000003");
  }
}

TEST(IntTuple, EqualityByArrayReference) {
  rt::Array<int32_t> a{1, 2, 3}, b{1, 2, 3};
  IntTuple ta(a), tb(b), ta2 = a;
  EXPECT_FALSE(ta == tb);
  EXPECT_TRUE(ta == ta2);
  EXPECT_TRUE(ta.Equals(rt::BoxValue(ta2)));
  EXPECT_TRUE(ta.Equals(rt::BoxValue(a)));
  EXPECT_FALSE(ta.Equals(rt::BoxValue(b)));
  EXPECT_TRUE(IntTuple().Equals(rt::Ref<rt::Object>()));
  EXPECT_FALSE(ta.Equals(rt::Ref<rt::Object>()));
  EXPECT_EQ(ta.Item2(), 3);
  ta[0] = 9;
  EXPECT_EQ(a[0], 9);  // copies share the array
  EXPECT_THROW(ta.Item7(), rt::IndexOutOfRangeException);
  EXPECT_THROW(IntTuple().Item0(), rt::NullReferenceException);
  EXPECT_TRUE(!IntTuple());
}

TEST(Flags, BitTests) {
  EXPECT_TRUE(Flags::Has(6, 2));
  EXPECT_FALSE(Flags::Has(6, 1));
  EXPECT_EQ(Flags::Clear(7, 2), 5);
  EXPECT_EQ(Flags::Or(4, 1), 5);
  EXPECT_TRUE(Flags::Has(int64_t{1} << 40, int64_t{1} << 40));
  EXPECT_EQ(Flags::Or(int64_t{1} << 40, int64_t{1}), (int64_t{1} << 40) | 1);
  EXPECT_EQ(Flags::Clear(int64_t{-1}, int64_t{1} << 63), INT64_MAX);
  EXPECT_TRUE(Flags::HasAll(7, 6));
  EXPECT_FALSE(Flags::HasAll(5, 6));
  enum class Mode : uint8_t { A = 1, B = 2 };
  EXPECT_EQ(Flags::Or(Mode::A, Mode::B), static_cast<Mode>(3));
  EXPECT_EQ(Flags::Clear(static_cast<Mode>(3), Mode::A), Mode::B);
}
