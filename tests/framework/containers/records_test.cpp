#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/containers/argb_color.h"
#include "framework/containers/direction4.h"
#include "framework/containers/fixed100.h"
#include "framework/containers/geometry_hit.h"
#include "framework/containers/quad_records.h"
#include "framework/containers/rect_records.h"
#include "runtime/exceptions.h"

using namespace vmf;

TEST(ValueRecords, EmptyStandsForNoValue) {
  EXPECT_FALSE(IntPair(0, 0) == nullptr);
  EXPECT_TRUE(IntPair::Empty == nullptr);
  EXPECT_TRUE(IntPair::Empty.Equals(rt::Ref<rt::Object>()));
  EXPECT_FALSE(IntPair().Equals(rt::Ref<rt::Object>()));
  // two empties are equal whatever their components; empty never equals a value
  EXPECT_TRUE(IntVec3(1, 2, 3, true) == IntVec3(4, 5, 6, true));
  EXPECT_FALSE(IntVec3(1, 2, 3, true) == IntVec3(1, 2, 3));
  EXPECT_TRUE(static_cast<bool>(IntRect()));
  EXPECT_TRUE(!IntRect::Empty);

  IntQuad q = IntQuad::Empty;
  q.X() = 7;
  EXPECT_TRUE(q.IsEmpty);
  EXPECT_EQ(q.ToString(), RecordNullText());
}

TEST(ValueRecords, EqualityWithGeneralValues) {
  auto boxed = rt::BoxValue(FloatVec3(1, 2, 3));
  EXPECT_TRUE(FloatVec3(1, 2, 3).Equals(boxed));
  EXPECT_FALSE(FloatVec3(1, 2, 3).Equals(rt::BoxValue(IntVec3(1, 2, 3))));
  EXPECT_FALSE(IntPair(1, 2).Equals(rt::BoxValue(rt::String("(1, 2)"))));
  // IEEE comparison: -0 equals 0, NaN equals nothing
  EXPECT_TRUE(-FloatVec3(0, 0, 0) == FloatVec3(0, 0, 0));
  EXPECT_TRUE(std::signbit((-FloatVec3(0, 0, 0)).X));
  float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(FloatPair(nan, 0) == FloatPair(nan, 0));
  // embedded flags take no part
  EXPECT_TRUE(IntQuad(IntVec3(1, 2, 3, true), 4) == IntQuad(1, 2, 3, 4));
}

TEST(ValueRecords, TextForms) {
  EXPECT_EQ(IntPair(1, -2).ToString(), "(1, -2)");
  EXPECT_EQ(IntTriple(1, 2, 3).ToString(), "(a=1, b=2, c=3)");
  EXPECT_EQ(FloatVec3(1.5f, 2, 3).ToString(), "(1.5, 2, 3)");
  EXPECT_EQ(IntQuint(1, 2, 3, 4, 5).ToString(), "(1, 2, 3, 5, w=4)");  // V before W
  EXPECT_EQ(IntBounds(1, 2, 3, 4).ToString(), "(x=1, y=2, w=3, h=4)");
  EXPECT_EQ(IntRect::Empty.ToString(), RecordNullText());
  EXPECT_EQ(rt::BoxValue(IntPair(3, 4))->ToString(), "(3, 4)");
}

TEST(ValueRecords, ConversionsAndTheirFlags) {
  FloatQuint fq(1.9f, -1.9f, 0, 4.5f, 5.5f);
  IntQuint iq(fq);
  EXPECT_TRUE(iq == IntQuint(1, -1, 0, 4, 5));
  // only FloatVec3 -> IntVec3 drops the flag
  EXPECT_FALSE(IntVec3(FloatVec3::Empty).IsEmpty);
  EXPECT_TRUE(FloatVec3(IntVec3::Empty).IsEmpty);
  EXPECT_TRUE(IntRect(FloatRect::Empty).IsEmpty);
  EXPECT_TRUE(FloatPair(IntPair::Empty).IsEmpty);
  EXPECT_TRUE(IntTriple(IntVec3::Empty).IsEmpty);
  FloatQuad fqe(IntQuad(IntVec3(1, 1, 1, true), 2));
  EXPECT_FALSE(fqe.Xyz.IsEmpty);
  float nan = std::numeric_limits<float>::quiet_NaN();
  IntVec3 sat(FloatVec3(nan, 1e20f, -1e20f));
  EXPECT_TRUE(sat == IntVec3(0, 2147483647, -2147483647 - 1));
  FloatVec3 fromRef(rt::New<Float3>(1, 2, 3));
  EXPECT_TRUE(fromRef == FloatVec3(1, 3, 2));
  EXPECT_TRUE(FloatVec3(rt::Ref<Float3>()).IsEmpty);
}

TEST(ValueRecords, VectorOperatorsWrapAndDivideByZero) {
  EXPECT_TRUE(IntVec3(7, 8, 9) / IntVec3(0, 2, 0) == IntVec3(0, 4, 0));
  EXPECT_TRUE(IntVec3(1, 1, 1) / 0 == IntVec3(0, 0, 0));
  const int32_t kMin = std::numeric_limits<int32_t>::min();
  EXPECT_TRUE(IntVec3(kMin, 0, 0) / -1 == IntVec3(kMin, 0, 0));
  EXPECT_TRUE(IntTriple(2147483647, 0, 0) + 1 == IntTriple(kMin, 1, 1));
  EXPECT_TRUE(-IntVec3(kMin, 1, 0) == IntVec3(kMin, -1, 0));
  IntVec3 e = IntVec3::Empty;
  ++e;
  EXPECT_TRUE(e.IsEmpty);
  EXPECT_EQ(e.X, 1);
  EXPECT_FALSE((+IntVec3::Empty).IsEmpty);
  EXPECT_FALSE((IntVec3::Empty * IntVec3::Empty).IsEmpty);
}

TEST(ValueRecords, PlanarAndRectangleOperations) {
  FloatVec3 n = FloatVec3(3, 4, 10).Normalized();
  EXPECT_TRUE(n == FloatVec3(0.6f, 0.8f, 10));
  FloatVec3 z = FloatVec3(0, 0, 5, true).Normalized();
  EXPECT_TRUE(z.IsEmpty);
  EXPECT_EQ(z.Z, 5);
  EXPECT_EQ(IntVec3(3, 4, 99).Length(), 5);
  EXPECT_EQ(IntVec3(1, 2, 0).Cross(IntVec3(3, 4, 0)), -2);

  IntRect r(0, 0, 10, 10);
  EXPECT_TRUE(r.Contains(0, 0));
  EXPECT_TRUE(r.Contains(9, 9));
  EXPECT_FALSE(r.Contains(10, 5));
  EXPECT_FALSE(r.Contains(5, 10));
  EXPECT_FALSE(IntRect(0, 0, 10, 10, true).Contains(5, 5));
  EXPECT_TRUE(IntRect(0, 0, -3, 5).Center() == IntPair(-1, 2));
  EXPECT_TRUE(IntRect(2, 4, 6, 8) / 0 == IntRect(0, 0, 0, 0));
  EXPECT_TRUE(IntRect(1, 2, 3, 4, true) * 0.5f == FloatRect(0.5f, 1, 1.5f, 2));
  r.SetRight(4);
  EXPECT_EQ(r.Width, 4);
  EXPECT_TRUE(IntBounds(1, 2, 3, 4).End() == IntPair(4, 6));
  EXPECT_FALSE(FloatRect(0, 0, std::numeric_limits<float>::quiet_NaN(), 1).Contains(0, 0));
}

TEST(Fixed100, ConstructorsAndConversions) {
  struct Case {
    Fixed100 v;
    int64_t raw;
  } cases[] = {
      {Fixed100(3), 300},
      {Fixed100(2.5f), 250},
      {Fixed100(-2.5f), -250},
      {Fixed100(1.05f), 104},
      {Fixed100::FromFloat(1.05f), 105},
      {Fixed100::FromFloat(1.999f), 100},
      {Fixed100::FromFloat(-2.5f), -250},
      {Fixed100(1, 5), 105},
      {Fixed100(1, 250), 150},
      {Fixed100(-1, 5), -105},
      {Fixed100(0, -5), -5},
      {Fixed100::FromInt(-3), -300},
  };
  for (auto& c : cases) EXPECT_EQ(c.v.Raw, c.raw);
  Fixed100 f = Fixed100::FromRaw(-125);
  EXPECT_EQ(f.IntPart(), -1);
  EXPECT_EQ(f.FracPart(), -25);
  f.SetFracPart(30);
  EXPECT_EQ(f.Raw, 130);
  Fixed100 g = Fixed100::FromRaw(-125);
  g.SetIntPart(2);
  EXPECT_EQ(g.Raw, 225);
  EXPECT_EQ(static_cast<float>(Fixed100::FromRaw(125)), 1.25f);
}

TEST(Fixed100, OperatorsWithEachOperandKind) {
  Fixed100 f = Fixed100::FromRaw(150);
  EXPECT_EQ((f / 0).Raw, 0);
  EXPECT_EQ((f * f).Raw, 225);
  EXPECT_EQ((f / Fixed100()).Raw, 0);
  EXPECT_EQ(5 / Fixed100(), 0);
  EXPECT_EQ(3 + f, 4);
  EXPECT_EQ(int64_t{3} - f, 2);
  EXPECT_EQ(2.0f + f, 3.5f);
  EXPECT_EQ(4 * f, 6);
  EXPECT_EQ((f + 2).Raw, 350);
  EXPECT_EQ((f + 1.05f).Raw, 255);  // the +0.1 correction
  EXPECT_EQ((f * 2.0f).Raw, 300);
  EXPECT_EQ((f - int64_t{1}).Raw, 50);
  EXPECT_EQ(300 / f, 200);
  // int32 scaling wraps before widening
  EXPECT_EQ((Fixed100() + 2147483647).Raw, static_cast<int64_t>(rt::MulWrap(2147483647, 100)));
  EXPECT_TRUE(f == Fixed100::FromRaw(150));
  EXPECT_TRUE(Fixed100::FromRaw(200) == 2);
  EXPECT_TRUE(f < 2);
  EXPECT_TRUE(f > 1.4f);
  EXPECT_TRUE(f == 1.5f);
  Fixed100 h = f;
  EXPECT_EQ((h++).Raw, 150);
  EXPECT_EQ(h.Raw, 250);
}

TEST(Fixed100, TextParseAndCompare) {
  for (int64_t raw : {105, 1000, -5, -50, 0, 125}) {
    rt::String t = Fixed100::FromRaw(raw).ToString();
    EXPECT_EQ(Fixed100::Parse(t).Raw, raw) << t;
  }
  EXPECT_EQ(Fixed100::FromRaw(105).ToString(), "1.05");
  EXPECT_EQ(Fixed100::FromRaw(-50).ToString(), "-0.50");
  EXPECT_EQ(Fixed100::FromRaw(0).ToString(), "0.00");
  EXPECT_EQ(Fixed100::Parse("1.5").Raw, 105);
  EXPECT_EQ(Fixed100::Parse("1.123").Raw, 123);
  EXPECT_EQ(Fixed100::Parse("-3").Raw, -300);
  EXPECT_EQ(Fixed100::Parse("2.5.9").Raw, 205);
  EXPECT_THROW(Fixed100::Parse("a.5"), rt::FormatException);
  EXPECT_THROW(Fixed100::Parse("1."), rt::FormatException);
  EXPECT_THROW(Fixed100::Parse("99999999999"), rt::OverflowException);
  EXPECT_THROW(Fixed100::Parse(rt::String()), rt::NullReferenceException);
  Fixed100 v = Fixed100::FromRaw(9);
  EXPECT_FALSE(Fixed100::TryParse("x", v));
  EXPECT_EQ(v.Raw, 0);
  EXPECT_FALSE(Fixed100::TryParse(rt::String(), v));
  EXPECT_TRUE(Fixed100::TryParse("-0.05", v));
  EXPECT_EQ(v.Raw, -5);

  Fixed100 two = Fixed100::FromRaw(200);
  EXPECT_TRUE(two.Equals(rt::BoxValue(int32_t{2})));
  EXPECT_TRUE(two.Equals(rt::BoxValue(int64_t{2})));
  EXPECT_TRUE(two.Equals(rt::BoxValue(2.0f)));
  EXPECT_TRUE(two.Equals(rt::BoxValue(two)));
  EXPECT_FALSE(two.Equals(rt::Ref<rt::Object>()));
  EXPECT_FALSE(two.Equals(rt::BoxValue(rt::String("2.00"))));
  EXPECT_EQ(two.CompareTo(rt::Ref<rt::Object>()), 0);
  EXPECT_EQ(two.CompareTo(rt::BoxValue(rt::String("x"))), 0);
  EXPECT_EQ(two.CompareTo(rt::BoxValue(int32_t{3})), -1);
  EXPECT_EQ(two.CompareTo(rt::BoxValue(1.5f)), 1);
  EXPECT_EQ(two.CompareTo(rt::BoxValue(std::numeric_limits<float>::quiet_NaN())), 0);
  EXPECT_EQ(two.CompareTo(Fixed100::FromRaw(100)), 1);
  EXPECT_EQ(Fixed100::FromRaw(0x100000001LL).GetHashCode(), 0);
}

TEST(ArgbColor, ChannelsClampAndBytes) {
  ArgbColor c(300, -5, 128);
  EXPECT_EQ(c.A(), 255);
  EXPECT_EQ(c.R(), 255);
  EXPECT_EQ(c.G(), 0);
  EXPECT_EQ(c.B(), 128);
  c.SetG(0x42);
  EXPECT_EQ(c.Value, 0xFFFF4280u);
  EXPECT_EQ(ArgbColor(1, 2, 3, 4).ToString(), "ARGB(4, 1, 2, 3)");
  EXPECT_EQ(static_cast<int32_t>(ArgbColor(0xFF000000u)), -16777216);
}

TEST(Direction4, FromTo) {
  struct Case {
    int x1, y1, x2, y2;
    bool raw;
    int want;
  } cases[] = {{5, 5, 5, 9, false, 2}, {5, 5, 5, 9, true, -1}, {5, 5, 9, 9, false, -1}, {5, 5, 5, 5, false, -1},
               {5, 5, 4, 5, true, 3},  {5, 5, 5, 0, false, 0}, {5, 5, 7, 5, false, 1}};
  for (auto c : cases) EXPECT_EQ(Direction4::FromTo(c.x1, c.y1, c.x2, c.y2, c.raw), c.want);
  EXPECT_EQ(Direction4::FromTo(IntPair(0, 0, true), IntPair(0, 1), false), 2);
  EXPECT_EQ(Direction4::WideOffsets()[2][0], -2);
}

TEST(GeometryHit, TruthTests) {
  EXPECT_FALSE(GeometryHit(false).IsHit());
  EXPECT_TRUE(GeometryHit(false).IsSet);
  GeometryHit yes(true);
  EXPECT_TRUE(static_cast<bool>(yes));
  EXPECT_EQ(yes.T, 1);
  EXPECT_TRUE(std::isnan(yes.Point.X));
  EXPECT_TRUE(!GeometryHit());
  EXPECT_TRUE(GeometryHit(1, 2, 3, 0.5f).IsHit());
}

TEST(ArgbColor, FloatChannelsAndEngineColour) {
  ArgbColor c(1.0f, 0.5f, 0.0f, 1.0f);
  EXPECT_EQ(c.A(), 255);
  EXPECT_EQ(c.R(), 255);
  EXPECT_EQ(c.G(), 127);  // 0.5 * 255 + 0.001 truncates
  EXPECT_EQ(c.B(), 0);
  EXPECT_EQ(ArgbColor(std::numeric_limits<float>::quiet_NaN(), 2.0f, -1.0f, 0.2f).Value, 0x3300FF00u);
  engine::Color e = ArgbColor(255, 0, 0, 128).ToColor();
  EXPECT_EQ(e.r, 1);
  EXPECT_EQ(e.g, 0);
  EXPECT_FLOAT_EQ(e.a, 128 / 255.0f);
  EXPECT_EQ(ArgbColor(e).Value, 0x80FF0000u);
}
