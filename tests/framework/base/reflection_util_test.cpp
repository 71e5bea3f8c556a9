/*
 * Registers a small made-up library of types in the reflection registry, then reaches its members
 * by name through ReflectionUtil. The registered entries carry lambdas that return a label or
 * touch one particular variable, so picking the wrong member shows up as a wrong value.
 * Registration runs before each test against the shared registry instance. The static counters
 * keep their values from one test to the next, so a test must set them before reading them.
 */
#include "framework/base/reflection_util.h"

#include <gtest/gtest.h>

#include "runtime/exceptions.h"

namespace vmf {
namespace {

using rt::reflect::FieldInfo;
using rt::reflect::MethodInfo;
using rt::reflect::Registry;

class Widget final : public rt::Object {
  RT_CLASS("testlib.Widget")

 public:
  int32_t size = 1;
};

// Count is a field over the first variable and Total a property over the second, so a test can
// tell which kind of member was reached.
int32_t g_staticCount = 0;
int32_t g_propertyCount = 0;

// A small registered assembly "testlib" with a nested type, overloads and same-named members.
void RegisterTestLib() {
  auto& reg = Registry::Instance();
  rt::reflect::RegisterType<Widget>("testlib.Widget");
  // Nested types are registered with a plus sign between outer and inner name; the lookup tests
  // ask for them with a dot.
  reg.AddType({"testlib.Outer+Inner", nullptr, nullptr});
  reg.AddType({"testlib.Outer", nullptr, nullptr});
  reg.AddEnum({"testlib.Mode", {{"Off", 0}, {"On", 4}}});
  rt::reflect::RegisterStaticField<int32_t>("testlib.Widget", "Count", &g_staticCount);
  FieldInfo prop;
  prop.owner = "testlib.Widget";
  prop.name = "Total";
  prop.typeName = "Int32";
  prop.isProperty = true;
  prop.get = [](const rt::Ref<rt::Object>&) { return rt::BoxValue(g_propertyCount); };
  prop.set = [](const rt::Ref<rt::Object>&, const rt::Ref<rt::Object>& v) { g_propertyCount = rt::Unbox<int32_t>(v); };
  reg.AddField(prop);
  FieldInfo size;
  size.owner = "testlib.Widget";
  size.name = "Size";
  size.typeName = "Int32";
  // Size lives in each Widget, so its accessors cast the target object, while those of Total
  // ignore the target.
  size.isStatic = false;
  size.get = [](const rt::Ref<rt::Object>& self) { return rt::BoxValue(self.Cast<Widget>()->size); };
  size.set = [](const rt::Ref<rt::Object>& self, const rt::Ref<rt::Object>& v) {
    self.Cast<Widget>()->size = rt::Unbox<int32_t>(v);
  };
  reg.AddField(size);
  // Builds a method body that ignores its target and arguments and returns a fixed label, so the
  // result names the entry that was chosen.
  auto text = [](const char* t) {
    return [t](const rt::Ref<rt::Object>&, const rt::Array<rt::Ref<rt::Object>>&) { return rt::BoxValue(t); };
  };
  // The two Name entries differ only in the static flag, and the two Scale entries only in
  // parameter type.
  reg.AddMethod({"testlib.Widget", "Name", false, text("instance")});
  reg.AddMethod({"testlib.Widget", "Name", true, text("static")});
  reg.AddMethod({"testlib.Widget", "Scale", true, text("int"), {"Int32"}});
  reg.AddMethod({"testlib.Widget", "Scale", true, text("text"), {"String"}});
  reg.AddMethod({"testlib.Widget",
                 "Grow",
                 false,
                 [](const rt::Ref<rt::Object>& self, const rt::Array<rt::Ref<rt::Object>>& args) {
                   self.Cast<Widget>()->size += rt::Unbox<int32_t>(args[0]);
                   return rt::BoxValue(self.Cast<Widget>()->size);
                 },
                 {"Int32"}});
  reg.AddMethod({"testlib.Outer+Inner", "Hello", true, text("nested")});
}

class ReflectionUtilTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestLib(); }
  // Gives a braced list its array type. Args({nullptr}) is one null argument, whereas passing a
  // bare nullptr means no argument array at all.
  static rt::Array<rt::Ref<rt::Object>> Args(std::initializer_list<rt::Ref<rt::Object>> a) {
    return rt::Array<rt::Ref<rt::Object>>(a);
  }
};

TEST_F(ReflectionUtilTest, TypesAndAssemblies) {
  // The part before the first dot names the assembly, so a name without a dot cannot be resolved.
  EXPECT_THROW(ReflectionUtil::FindAssembly("NoDot"), rt::Exception);
  EXPECT_THROW(ReflectionUtil::FindType("nolib.Widget"), rt::Exception);
  EXPECT_EQ(ReflectionUtil::FindType("testlib.Widget")->fullName, rt::String("testlib.Widget"));
  EXPECT_EQ(ReflectionUtil::FindType("testlib::testlib.Widget")->fullName, rt::String("testlib.Widget"));
  EXPECT_EQ(ReflectionUtil::FindType("testlib.Outer.Inner")->fullName, rt::String("testlib.Outer+Inner"));
  EXPECT_THROW(ReflectionUtil::FindType("testlib.Missing"), rt::Exception);
  // Caught by hand because the message matters too: it must repeat the full name asked for, not a
  // shortened part of it.
  try {
    ReflectionUtil::FindType("testlib.Missing.Deep");
    FAIL();
  } catch (const rt::Exception& e) {
    EXPECT_EQ(e.Message(), rt::String("Type not found: testlib.Missing.Deep"));
  }
}

TEST_F(ReflectionUtilTest, MethodLookupRules) {
  EXPECT_EQ(ReflectionUtil::CallStaticRef<rt::String>("testlib.Widget", "Name", nullptr), rt::String("static"));
  // A parameter list written after the method name does not affect the lookup, so this finds the
  // same static method as plain "Name".
  EXPECT_EQ(ReflectionUtil::CallStaticRef<rt::String>("testlib.Widget", "Name(int, string)", nullptr),
            rt::String("static"));
  // Overloads are told apart by the runtime type of the boxed arguments.
  EXPECT_EQ(ReflectionUtil::CallStaticRef<rt::String>("testlib.Widget", "Scale", Args({rt::BoxValue(rt::String("x"))})),
            rt::String("text"));
  EXPECT_EQ(ReflectionUtil::CallStaticRef<rt::String>("testlib.Widget", "Scale", Args({rt::BoxValue(2)})),
            rt::String("int"));
  // A null argument carries no type to choose between Int32 and String, so the call fails rather
  // than picking one.
  EXPECT_THROW(ReflectionUtil::InvokeStatic("testlib.Widget", "Scale", Args({nullptr})), rt::Exception);
  EXPECT_EQ(ReflectionUtil::CallStaticRef<rt::String>("testlib.Outer.Inner", "Hello", nullptr), rt::String("nested"));
  EXPECT_THROW(ReflectionUtil::FindMethod(nullptr, "Name", nullptr), rt::ArgumentNullException);
  // The method is found here; the failure comes from turning its string result into an int32_t.
  EXPECT_THROW(ReflectionUtil::CallStatic<int32_t>("testlib.Widget", "Name", nullptr), rt::InvalidCastException);

  auto w = rt::New<Widget>();
  // A new Widget has size 1, so growing by 4 returns 5.
  EXPECT_EQ(ReflectionUtil::CallMethod<int32_t>(w, "Grow", Args({rt::BoxValue(4)})), 5);
  EXPECT_THROW(ReflectionUtil::CallMethodRef<Widget>(w, "Name", nullptr), rt::InvalidCastException);
}

TEST_F(ReflectionUtilTest, FieldsFallBackToProperties) {
  ReflectionUtil::SetStatic("testlib.Widget", "Count", rt::BoxValue(7));
  EXPECT_EQ(g_staticCount, 7);
  ReflectionUtil::SetStatic("testlib.Widget", "Total", rt::BoxValue(9));  // no such field: the property
  EXPECT_EQ(g_propertyCount, 9);
  EXPECT_EQ(ReflectionUtil::GetStaticValue<int32_t>("testlib.Widget", "Total"), 9);
  EXPECT_THROW(ReflectionUtil::SetStatic("testlib.Widget", "Count", rt::BoxValue(rt::String("x"))), rt::Exception);
  EXPECT_THROW(ReflectionUtil::GetStaticValue<int32_t>("testlib.Widget", "Nothing"), rt::Exception);

  auto w = rt::New<Widget>();
  ReflectionUtil::Set(w, "Size", rt::BoxValue(3));
  EXPECT_EQ(w->size, 3);
  EXPECT_EQ(ReflectionUtil::GetValue<int32_t>(w, "Size"), 3);
  EXPECT_EQ(ReflectionUtil::FindFieldByTypeName("testlib.Widget", "Count")->name, rt::String("Count"));
  // Lookups by kind do not fall back: Count is a field, so the property search fails on it.
  EXPECT_THROW(ReflectionUtil::FindPropertyByTypeName("testlib.Widget", "Count"), rt::Exception);
}

TEST_F(ReflectionUtilTest, EnumValues) {
  // The result keeps the enum's type name beside the number, and equality with a separately built
  // value holds when both agree.
  auto v = ReflectionUtil::ToEnum("testlib.Mode", 4);
  EXPECT_EQ(v->GetClassName(), rt::String("testlib.Mode"));
  EXPECT_TRUE(v->Equals(rt::New<EnumValue>("testlib.Mode", 4)));
  EXPECT_THROW(ReflectionUtil::ToEnum("testlib.NoMode", 1), rt::Exception);
}

}  // namespace
}  // namespace vmf
