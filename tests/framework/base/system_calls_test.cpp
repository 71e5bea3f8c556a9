#include "framework/base/system_calls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/application.h"
#include "engine/gfx/texture.h"
#include "framework/base/coded_failure.h"
#include "framework/base/engine_compat.h"
#include "framework/base/math_ops.h"
#include "framework/base/runtime_info.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

TEST(SystemCalls, NowMillisFollowsTheRuntimeClock) {
  rt::Clock::SetSource([] { return int64_t{1700000000123}; });
  EXPECT_EQ(SystemCalls::NowMillis(), 1700000000123);
  rt::Clock::SetSource(nullptr);
}

TEST(SystemCalls, ArrayCopyOverlapsAsThroughATemporary) {
  rt::Array<int32_t> a{1, 2, 3, 4, 5};
  SystemCalls::ArrayCopy(a, 0, a, 1, 4);
  EXPECT_EQ(a.ToVector(), (std::vector<int32_t>{1, 1, 2, 3, 4}));
  SystemCalls::ArrayCopy(a, 1, a, 0, 4);
  EXPECT_EQ(a.ToVector(), (std::vector<int32_t>{1, 2, 3, 4, 4}));
  rt::Array<rt::String> s{"a", "b", "c"};
  SystemCalls::ArrayCopy(s, 0, s, 1, 2);
  EXPECT_EQ(s[2], rt::String("b"));
}

TEST(SystemCalls, ArrayCopyWidensAndUpCasts) {
  rt::ByteArray bytes{200, 1};
  rt::Array<int32_t> ints(2);
  SystemCalls::ArrayCopy(bytes, 0, ints, 0, 2);
  EXPECT_EQ(ints[0], 200);
  rt::Array<double> doubles(2);
  SystemCalls::ArrayCopy(ints, 0, doubles, 0, 2);
  EXPECT_EQ(doubles[0], 200.0);
}

TEST(SystemCalls, ArrayCopyArgumentFailuresCopyNothing) {
  const struct {
    int32_t si, di, count;
  } cases[] = {{-1, 0, 1}, {0, -1, 1}, {0, 0, -1}, {2, 0, 2}, {0, 3, 2}, {0, 0, 4}};
  for (const auto& c : cases) {
    rt::Array<int32_t> src{1, 2, 3};
    rt::Array<int32_t> dst(4);
    EXPECT_THROW(SystemCalls::ArrayCopy(src, c.si, dst, c.di, c.count), rt::ArgumentException);
    EXPECT_EQ(dst.ToVector(), (std::vector<int32_t>{0, 0, 0, 0}));
  }
  EXPECT_THROW(SystemCalls::ArrayCopy(rt::Array<int32_t>(), 0, rt::Array<int32_t>(1), 0, 0), rt::ArgumentNullException);
}

TEST(SystemCalls, UntypedArrayCopyChecksArraysFirst) {
  rt::Array<int32_t> dst(2);
  auto boxedDst = rt::BoxValue(dst);
  EXPECT_THROW(SystemCalls::ArrayCopy(rt::BoxValue(rt::String("ab")), 0, boxedDst, 0, 1), rt::InvalidCastException);
  EXPECT_THROW(SystemCalls::ArrayCopy(nullptr, 0, rt::BoxValue(rt::String("ab")), 0, 1), rt::InvalidCastException);
  EXPECT_THROW(SystemCalls::ArrayCopy(nullptr, 0, boxedDst, 0, 1), rt::ArgumentNullException);
  EXPECT_THROW(SystemCalls::ArrayCopy(rt::BoxValue(rt::ByteArray(2)), 0, boxedDst, 0, 1), rt::ArgumentException);
  SystemCalls::ArrayCopy(rt::BoxValue(rt::Array<int32_t>{7, 8}), 0, boxedDst, 0, 2);
  EXPECT_EQ(dst[1], 8);
}

TEST(SystemCalls, ElementwiseCopyFailsWhenTheIndexIsReached) {
  rt::ByteArray src{1, 0xFF, 3};
  rt::Array<int8_t> dst(2);
  EXPECT_THROW(SystemCalls::ArrayCopyElements(src, 0, dst, 0, 3), rt::IndexOutOfRangeException);
  EXPECT_EQ(dst[0], 1);
  EXPECT_EQ(dst[1], -1);
}

TEST(SystemCalls, DevicePropertyForTheTwoKeysOnly) {
  engine::ApplicationFacts saved = engine::Application::Facts();
  engine::Application::Facts().deviceName = "Kim's phone";
  engine::Application::Facts().deviceModel = "Model-7";
  engine::Application::Facts().platform = engine::RuntimePlatform::IPhonePlayer;
  EXPECT_EQ(SystemCalls::GetProperty(SystemCalls::kDeviceProfileKey), rt::String("Kim's phone"));
  EXPECT_EQ(SystemCalls::GetProperty(SystemCalls::kDeviceLabelKey), rt::String("Kim's phone"));
  engine::Application::Facts().platform = engine::RuntimePlatform::Android;
  EXPECT_EQ(SystemCalls::GetProperty(SystemCalls::kDeviceProfileKey), rt::String("Model-7"));
  EXPECT_TRUE(SystemCalls::GetProperty("vmf.device").IsNull());
  engine::Application::Facts() = saved;
}

TEST(MathOps, SignsNaNAndExtremes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(MathOps::AbsInt(std::numeric_limits<int32_t>::min()), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(MathOps::AbsLong(std::numeric_limits<int64_t>::min()), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(MathOps::AbsInt(-5), 5);
  EXPECT_TRUE(std::signbit(MathOps::AbsDouble(-0.0)));
  EXPECT_TRUE(std::isnan(MathOps::AbsFloat(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_EQ(MathOps::MaxDouble(nan, 1), 1);
  EXPECT_TRUE(std::isnan(MathOps::MaxDouble(1, nan)));
  EXPECT_EQ(MathOps::MinDouble(nan, 1), 1);
  EXPECT_TRUE(std::isnan(MathOps::MinFloat(1, std::numeric_limits<float>::quiet_NaN())));
  EXPECT_EQ(MathOps::MaxInt(3, 4), 4);
  EXPECT_EQ(MathOps::MinLong(3, 4), 3);
  EXPECT_EQ(MathOps::ToDegrees(MathOps::kPi), 180.0);
  EXPECT_EQ(MathOps::ToRadians(180), MathOps::kPi);
}

TEST(RuntimeInfo, MemoryFiguresAreZeroHereAndCodedFailureHasItsCode) {
  EXPECT_EQ(RuntimeInfo::Instance().Get(), RuntimeInfo::Instance().Get());
  EXPECT_EQ(RuntimeInfo::UsedMemory(), 0);
  EXPECT_EQ(RuntimeInfo::TotalMemory(), 0);
  EXPECT_EQ(CodedFailure().Code(), -1);
}

TEST(EngineCompat, VersionAtLeast) {
  engine::ApplicationFacts saved = engine::Application::Facts();
  engine::Application::Facts().engineVersion = " 2018.4.24f1 ";
  const struct {
    const char* version;
    bool atLeast;
  } cases[] = {{"2017.1", true},     {"2019.1", false},     {"2018.4", true},    {"2018.4.24", true},
               {"2018.4.25", false}, {"2018.4.24.1", true}, {"v2018.5b", false}, {"5.6", true}};
  for (const auto& c : cases) EXPECT_EQ(EngineCompat::VersionAtLeast(c.version), c.atLeast) << c.version;
  EXPECT_THROW(EngineCompat::VersionAtLeast("none"), rt::FormatException);
  engine::Application::Facts() = saved;
  EXPECT_TRUE(EngineCompat::VersionAtLeast(EngineCompat::VersionA));
  EXPECT_TRUE(EngineCompat::VersionAtLeast(EngineCompat::VersionB));
}

TEST(EngineCompat, TextureBytesRoundTrip) {
  auto src = rt::New<engine::Texture2D>(2, 1);
  src->SetPixel(0, 0, engine::Color(1, 0, 0, 1));
  src->SetPixel(1, 0, engine::Color(0, 0, 1, 1));
  rt::Ref<rt::Object> png = EngineCompat::GetVersioned(src);
  auto dst = rt::New<engine::Texture2D>(1, 1);
  ASSERT_TRUE(EngineCompat::TestVersioned(dst, png));
  EXPECT_EQ(dst->width(), 2);
  EXPECT_EQ(dst->GetPixel(1, 0).b, 1.0f);
  EXPECT_FALSE(EngineCompat::TestVersioned(dst, rt::BoxValue(rt::ByteArray{1, 2, 3})));
  EXPECT_THROW(EngineCompat::GetVersioned(rt::BoxValue(1)), rt::InvalidCastException);
}

}  // namespace
}  // namespace vmf
