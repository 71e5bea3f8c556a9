/*
 * Checks the base layer's clock, array copies, device properties, number helpers and the engine
 * calls whose form depends on the engine version. The clock source, the application facts and the
 * recorded engine members are shared by the whole process, so a test that replaces them sets them
 * before the call and puts them back or clears them at its end. The version-switched calls are run
 * from a table: set a version, run the call, then turn what the engine's members recorded into one
 * text and compare it. The null, range and cast failures are part of the contract under test,
 * including which one wins when several apply.
 */
#include "framework/base/system_calls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <limits>

#include "engine/core/application.h"
#include "engine/core/compat_members.h"
#include "engine/gfx/texture.h"
#include "framework/base/coded_failure.h"
#include "framework/base/engine_compat.h"
#include "framework/base/math_ops.h"
#include "framework/base/reflection_util.h"
#include "framework/base/runtime_info.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

TEST(SystemCalls, NowMillisFollowsTheRuntimeClock) {
  // The fixed source makes the result exact. It is process-wide, so it is taken out again at the
  // end, or later tests would run with a frozen clock.
  rt::Clock::SetSource([] { return int64_t{1700000000123}; });
  EXPECT_EQ(SystemCalls::NowMillis(), 1700000000123);
  rt::Clock::SetSource(nullptr);
}

TEST(SystemCalls, ArrayCopyOverlapsAsThroughATemporary) {
  rt::Array<int32_t> a{1, 2, 3, 4, 5};
  // Source 0..3 and target 1..4 overlap. A plain ascending loop would read slots it had just
  // written and leave {1, 1, 1, 1, 1}.
  SystemCalls::ArrayCopy(a, 0, a, 1, 4);
  EXPECT_EQ(a.ToVector(), (std::vector<int32_t>{1, 1, 2, 3, 4}));
  // The opposite shift would break under a descending loop, so the two copies together rule out
  // one fixed direction. Slot 4 is not a target and keeps its 4.
  SystemCalls::ArrayCopy(a, 1, a, 0, 4);
  EXPECT_EQ(a.ToVector(), (std::vector<int32_t>{1, 2, 3, 4, 4}));
  rt::Array<rt::String> s{"a", "b", "c"};
  SystemCalls::ArrayCopy(s, 0, s, 1, 2);
  EXPECT_EQ(s[2], rt::String("b"));
}

TEST(SystemCalls, ArrayCopyWidensAndUpCasts) {
  rt::ByteArray bytes{200, 1};
  rt::Array<int32_t> ints(2);
  // Bytes are unsigned: 200 must arrive as 200, not as -56. The widened ints then serve as the
  // source for the copy to double.
  SystemCalls::ArrayCopy(bytes, 0, ints, 0, 2);
  EXPECT_EQ(ints[0], 200);
  rt::Array<double> doubles(2);
  SystemCalls::ArrayCopy(ints, 0, doubles, 0, 2);
  EXPECT_EQ(doubles[0], 200.0);
}

TEST(SystemCalls, ArrayCopyArgumentFailuresCopyNothing) {
  // The first three rows have a negative argument. The others run past an end: 2 + 2 > 3 in the
  // source, 3 + 2 > 4 in the target, and 0 + 4 > 3 in the source although the target has room for
  // exactly four.
  const struct {
    int32_t si, di, count;
  } cases[] = {{-1, 0, 1}, {0, -1, 1}, {0, 0, -1}, {2, 0, 2}, {0, 3, 2}, {0, 0, 4}};
  for (const auto& c : cases) {
    // Both arrays are made anew for each row, so an element written before a failure shows up in
    // that row and cannot be blamed on another.
    rt::Array<int32_t> src{1, 2, 3};
    rt::Array<int32_t> dst(4);
    EXPECT_THROW(SystemCalls::ArrayCopy(src, c.si, dst, c.di, c.count), rt::ArgumentException);
    EXPECT_EQ(dst.ToVector(), (std::vector<int32_t>{0, 0, 0, 0}));
  }
  // A null source fails even when the count is 0; an empty copy does not bypass the null check.
  EXPECT_THROW(SystemCalls::ArrayCopy(rt::Array<int32_t>(), 0, rt::Array<int32_t>(1), 0, 0), rt::ArgumentNullException);
}

TEST(SystemCalls, UntypedArrayCopyChecksArraysFirst) {
  rt::Array<int32_t> dst(2);
  auto boxedDst = rt::BoxValue(dst);
  EXPECT_THROW(SystemCalls::ArrayCopy(rt::BoxValue(rt::String("ab")), 0, boxedDst, 0, 1), rt::InvalidCastException);
  // The source is null and the target is no array, and the cast failure wins: both arguments are
  // checked for being arrays before either is checked for null.
  EXPECT_THROW(SystemCalls::ArrayCopy(nullptr, 0, rt::BoxValue(rt::String("ab")), 0, 1), rt::InvalidCastException);
  EXPECT_THROW(SystemCalls::ArrayCopy(nullptr, 0, boxedDst, 0, 1), rt::ArgumentNullException);
  // Bytes to ints is refused here, although the typed overload widens the same pair of element
  // types.
  EXPECT_THROW(SystemCalls::ArrayCopy(rt::BoxValue(rt::ByteArray(2)), 0, boxedDst, 0, 1), rt::ArgumentException);
  // The box refers to the same array as dst, so the copied values are read back through dst.
  SystemCalls::ArrayCopy(rt::BoxValue(rt::Array<int32_t>{7, 8}), 0, boxedDst, 0, 2);
  EXPECT_EQ(dst[1], 8);
}

TEST(SystemCalls, ElementwiseCopyFailsWhenTheIndexIsReached) {
  rt::ByteArray src{1, 0xFF, 3};
  rt::Array<int8_t> dst(2);
  // The count is not checked up front. Elements 0 and 1 are written, index 2 of the target fails,
  // and the two writes stay. Byte 0xFF becomes -1 in the signed target.
  EXPECT_THROW(SystemCalls::ArrayCopyElements(src, 0, dst, 0, 3), rt::IndexOutOfRangeException);
  EXPECT_EQ(dst[0], 1);
  EXPECT_EQ(dst[1], -1);
}

TEST(SystemCalls, DevicePropertyForTheTwoKeysOnly) {
  // A copy of the facts, taken before they are edited in place through the reference and assigned
  // back at the end.
  engine::ApplicationFacts saved = engine::Application::Facts();
  engine::Application::Facts().deviceName = "Kim's phone";
  engine::Application::Facts().deviceModel = "Model-7";
  // On the iPhone platform both keys give the device name; on Android the profile key gives the
  // model instead.
  engine::Application::Facts().platform = engine::RuntimePlatform::IPhonePlayer;
  EXPECT_EQ(SystemCalls::GetProperty(SystemCalls::kDeviceProfileKey), rt::String("Kim's phone"));
  EXPECT_EQ(SystemCalls::GetProperty(SystemCalls::kDeviceLabelKey), rt::String("Kim's phone"));
  engine::Application::Facts().platform = engine::RuntimePlatform::Android;
  EXPECT_EQ(SystemCalls::GetProperty(SystemCalls::kDeviceProfileKey), rt::String("Model-7"));
  // An unknown key yields a null string, not an exception or an empty text.
  EXPECT_TRUE(SystemCalls::GetProperty("vmf.device").IsNull());
  engine::Application::Facts() = saved;
}

TEST(MathOps, SignsNaNAndExtremes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The smallest value has no positive counterpart in its type, so it comes back unchanged and
  // still negative. Callers cannot assume a result of 0 or more.
  EXPECT_EQ(MathOps::AbsInt(std::numeric_limits<int32_t>::min()), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(MathOps::AbsLong(std::numeric_limits<int64_t>::min()), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(MathOps::AbsInt(-5), 5);
  // Negative zero keeps its sign bit, unlike with std::fabs.
  EXPECT_TRUE(std::signbit(MathOps::AbsDouble(-0.0)));
  EXPECT_TRUE(std::isnan(MathOps::AbsFloat(std::numeric_limits<float>::quiet_NaN())));
  // The result with NaN depends on the order of the arguments: a comparison with NaN is false and
  // the second argument is returned, so (nan, 1) gives 1 and (1, nan) gives NaN. std::fmax would
  // give 1 for both.
  EXPECT_EQ(MathOps::MaxDouble(nan, 1), 1);
  EXPECT_TRUE(std::isnan(MathOps::MaxDouble(1, nan)));
  EXPECT_EQ(MathOps::MinDouble(nan, 1), 1);
  EXPECT_TRUE(std::isnan(MathOps::MinFloat(1, std::numeric_limits<float>::quiet_NaN())));
  EXPECT_EQ(MathOps::MaxInt(3, 4), 4);
  EXPECT_EQ(MathOps::MinLong(3, 4), 3);
  // Compared without a tolerance, so a change in the order of multiplying and dividing may show
  // here.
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
  // The blanks around the version and the f1 suffix must not disturb parsing; it counts as
  // 2018.4.24.
  engine::Application::Facts().engineVersion = " 2018.4.24f1 ";
  // Parts compare as numbers, so 5.6 is below 2018 although its text sorts later. An equal version
  // passes, a fourth part is ignored (2018.4.24.1 passes), and letters around the number are
  // dropped (v2018.5b is read as 2018.5 and fails).
  const struct {
    const char* version;
    bool atLeast;
  } cases[] = {{"2017.1", true},     {"2019.1", false},     {"2018.4", true},    {"2018.4.24", true},
               {"2018.4.25", false}, {"2018.4.24.1", true}, {"v2018.5b", false}, {"5.6", true}};
  for (const auto& c : cases) EXPECT_EQ(EngineCompat::VersionAtLeast(c.version), c.atLeast) << c.version;
  EXPECT_THROW(EngineCompat::VersionAtLeast("none"), rt::FormatException);
  engine::Application::Facts() = saved;
  // Asked only after the facts are restored, so these two are measured against the default engine
  // version.
  EXPECT_TRUE(EngineCompat::VersionAtLeast(EngineCompat::VersionA));
  EXPECT_TRUE(EngineCompat::VersionAtLeast(EngineCompat::VersionB));
}

// A value as the engine's members keep it: enumeration values as Type:number, boxed values by
// their text, none as "null".
std::string Shown(const rt::Ref<rt::Object>& o) {
  if (!o) return "null";
  // Keeps the part of the type name after its last dot. Without a dot rfind gives npos, npos + 1
  // wraps to 0, and the whole name is kept.
  if (const auto* e = dynamic_cast<const EnumValue*>(o.Get()))
    return e->typeName.ToUtf8().substr(e->typeName.ToUtf8().rfind('.') + 1) + ":" + std::to_string(e->value);
  // The cast keeps only the low byte, which is enough for the ASCII characters shown here.
  if (const auto* c = dynamic_cast<const rt::Box<char16_t>*>(o.Get())) return "'" + std::string(1, static_cast<char>(c->value)) + "'";
  return o->ToString().ToUtf8();
}

// Joins the recorded calls in order, each as its method name and its arguments, such as "SetMode
// CompatMode:4 9 | GetMode CompatMode:7". With no calls the text is empty.
std::string Calls() {
  std::string out;
  for (const auto& c : engine::CompatMembers::TakeCalls()) {
    out += (out.empty() ? "" : " | ") + c.method;
    for (const auto& a : c.args) out += " " + Shown(a);
  }
  return out;
}

// A member that holds nothing reads "null", which lets a row show that the other form's member was
// left alone.
std::string Member(const char* owner, const char* name) {
  return Shown(engine::CompatMembers::Value(owner, name));
}

// Each version-switched call on both sides of its threshold: the form it took shows in the
// engine's members (what they hold, what was called with what).
TEST(EngineCompat, EachCallTakesItsFormByTheThreshold) {
  using M = engine::CompatMembers;
  engine::ApplicationFacts saved = engine::Application::Facts();
  // The wanted texts are joined readings. "5null5" means that the new member holds 5, the legacy
  // one holds nothing and the getter returns 5; "null55" is the same check below the threshold. In
  // the mode C rows the getter runs before Calls(), so that its own call is in the record.
  const struct {
    const char* name;
    const char* engineVersion;
    std::function<std::string()> act;
    std::string want;
  } cases[] = {
      {"static A, new", "5.6", [] { EngineCompat::SetStaticA(rt::BoxValue(int32_t{5})); return Member(M::kSettings, "ObjectA") + Member(M::kSettings, "LegacyObjectA") + Shown(EngineCompat::GetStaticA()); }, "5null5"},
      {"static A, old", "5.5.9", [] { EngineCompat::SetStaticA(rt::BoxValue(int32_t{5})); return Member(M::kSettings, "ObjectA") + Member(M::kSettings, "LegacyObjectA") + Shown(EngineCompat::GetStaticA()); }, "null55"},
      {"flag B, new", "2017.1", [] { EngineCompat::SetFlagB(true); return Member(M::kFlags, "FlagB") + Member(M::kSettings, "LegacyFlagB") + (EngineCompat::GetFlagB() ? "1" : "0"); }, "Truenull1"},
      {"flag B, old", "5.5", [] { EngineCompat::SetFlagB(true); return Member(M::kFlags, "FlagB") + Member(M::kSettings, "LegacyFlagB") + (EngineCompat::GetFlagB() ? "1" : "0"); }, "nullTrue1"},
      {"mode C, new", "5.6", [] { EngineCompat::SetModeC(9); const std::string got = Shown(EngineCompat::GetModeC()); return Calls() + " = " + got + " " + Member(M::kSettings, "ModeC"); }, "SetMode CompatMode:4 9 | GetMode CompatMode:7 = 9 null"},
      {"mode C, old", "5.5", [] { EngineCompat::SetModeC(9); const std::string got = Shown(EngineCompat::GetModeC()); return Calls() + " = " + got; }, " = 9"},
      {"call D, new", "5.6", [] { EngineCompat::CallD(3, 2); return Calls(); }, "CallD CompatMode:3 CompatValue:2"},
      {"call D, old", "5.5", [] { EngineCompat::CallD(3, 2); return Calls(); }, std::string("LegacyCallD ") + EngineCompat::kFixedTextD + " 2 CompatMode:3"},
      {"enum E, new", "2017.1", [] { EngineCompat::SetEnumE(6); return Member(M::kInput, "EnumE"); }, "CompatMode:6"},
      {"enum E, old", "2017.0.9", [] { EngineCompat::SetEnumE(6); return Member(M::kInput, "EnumE"); }, "null"},
      {"call F, new", "5.6", [] { for (char16_t c : {u'&', u'\r', u'\t', u'x'}) EngineCompat::CallF(c); return Calls(); },
       "CallF CompatMode:27 CompatChar:38 | CallF CompatMode:7 CompatChar:13 | CallF CompatMode:4 CompatChar:9 | CallF CompatMode:-1 CompatChar:120"},
      {"call F, old", "5.5", [] { EngineCompat::CallF(u'x'); return Calls(); }, "LegacyCallF 'x'"},
      {"G, new", "5.6", [] { EngineCompat::SetG(24); const std::string first = Member(M::kSettings, "TextG"); EngineCompat::SetG(3); return first + " " + Member(M::kSettings, "TextG") + " " + Member(M::kSettings, "EnumG"); },
       std::string(EngineCompat::kTextG24) + " " + EngineCompat::kTextGOther + " null"},
      {"G, old", "5.5", [] { EngineCompat::SetG(24); return Member(M::kSettings, "TextG") + " " + Member(M::kSettings, "EnumG"); }, "null CompatMode:24"},
      {"call H, new", "5.6", [] { const bool called = EngineCompat::CallH(2, 11); return std::string(called ? "true " : "false ") + Calls(); }, "true CallH CompatMode:2 11"},
      {"call H, old", "5.5", [] { const bool called = EngineCompat::CallH(2, 11); return std::string(called ? "true " : "false ") + Calls(); }, "false "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Values left by the row before would turn an expected "null" into a number. The version must
    // also be in place before act runs, since the row's call picks its form by it.
    engine::CompatMembers::Reset();
    engine::Application::Facts().engineVersion = c.engineVersion;
    EXPECT_EQ(c.act(), c.want);
  }
  engine::CompatMembers::Reset();
  engine::Application::Facts() = saved;
}

TEST(EngineCompat, TextureBytesRoundTrip) {
  auto src = rt::New<engine::Texture2D>(2, 1);
  src->SetPixel(0, 0, engine::Color(1, 0, 0, 1));
  src->SetPixel(1, 0, engine::Color(0, 0, 1, 1));
  rt::Ref<rt::Object> png = EngineCompat::GetVersioned(src);
  auto dst = rt::New<engine::Texture2D>(1, 1);
  // The target starts as 1x1 and must take its size from the encoded bytes. The assertion stops
  // the test here on failure, since pixel (1, 0) does not exist in a 1x1 texture.
  ASSERT_TRUE(EngineCompat::TestVersioned(dst, png));
  EXPECT_EQ(dst->width(), 2);
  EXPECT_EQ(dst->GetPixel(1, 0).b, 1.0f);
  // Bytes that are no image are reported by false, while an object that is no texture raises a
  // cast failure.
  EXPECT_FALSE(EngineCompat::TestVersioned(dst, rt::BoxValue(rt::ByteArray{1, 2, 3})));
  EXPECT_THROW(EngineCompat::GetVersioned(rt::BoxValue(1)), rt::InvalidCastException);
}

}  // namespace
}  // namespace vmf
