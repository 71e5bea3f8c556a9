/*
 * Checks how a field descriptor is resolved through the reflection registry and how the request
 * queue keeps one entry per field. A holder type with one instance field and one static field is
 * registered by hand; descriptors then name those fields, and the tests pass them to the lookup
 * and add calls. Registration has to come before a lookup, so both tests start with it.
 */
#include "framework/containers/request_queue_fields.h"

#include <gtest/gtest.h>

#include "runtime/exceptions.h"

using namespace vmf;

namespace {

class ScoreHolder : public rt::Object {
  RT_CLASS("test.ScoreHolder")

 public:
  int32_t score = 0;
  static inline int32_t best = 0;
};

// The registry is shared by the whole test run, so the static flag lets each test call this while
// the type and its fields are added once.
void RegisterScoreHolder() {
  static bool done = false;
  if (done) return;
  done = true;
  rt::reflect::RegisterType<ScoreHolder>("test.ScoreHolder");
  rt::reflect::RegisterStaticField("test.ScoreHolder", "best", &ScoreHolder::best);
  // The getter receives an untyped object, so it casts to ScoreHolder first and boxes the int32 it
  // reads.
  rt::reflect::FieldInfo f;
  f.owner = "test.ScoreHolder";
  f.name = "score";
  f.typeName = "Int32";
  f.isStatic = false;
  f.isPublic = false;
  f.get = [](const rt::Ref<rt::Object>& self) { return rt::BoxValue(self.Cast<ScoreHolder>()->score); };
  rt::reflect::Registry::Instance().AddField(std::move(f));
}

}  // namespace

TEST(RequestQueueFields, FieldOfLooksUpTheRegistry) {
  RegisterScoreHolder();
  auto holder = rt::New<ScoreHolder>();
  FieldDescriptor score{"test.ScoreHolder", "score", false, "() => holder.score"};
  FieldDescriptor best{"test.ScoreHolder", "best", true, "() => ScoreHolder.best"};
  auto a = RequestQueueFields::FieldOf<int32_t>(holder, score);
  EXPECT_EQ(a->Info->name, "score");
  EXPECT_EQ(RequestQueueFields::FieldOf<int32_t>(holder, score).Get(), a.Get());  // one key per field
  EXPECT_EQ(RequestQueueFields::FieldOf<int32_t>(nullptr, best)->Info->name, "best");
  // Caught by hand because the message is compared too; FAIL() covers the case where nothing is
  // thrown.
  try {
    RequestQueueFields::FieldOf<int32_t>(nullptr, score);
    FAIL();
  } catch (const rt::InvalidOperationException& e) {
    EXPECT_EQ(e.Message(), "score is an instance field and needs a target object.");
  }
  EXPECT_THROW(RequestQueueFields::FieldOf<int32_t>(holder, FieldDescriptor{"test.ScoreHolder", "nope", false, "x"}),
               rt::InvalidOperationException);
  EXPECT_THROW(RequestQueueFields::FieldOf<int32_t>(holder, FieldDescriptor{"test.Unknown", "score", false, "x"}),
               rt::InvalidOperationException);
  // A descriptor without a field name ends in a cast error, while an unknown field or owner is an
  // invalid operation.
  EXPECT_THROW(RequestQueueFields::FieldOf<int32_t>(holder, FieldDescriptor{"test.ScoreHolder", nullptr, false, "1"}),
               rt::InvalidCastException);
}

TEST(RequestQueueFields, AddForFieldReplacesTheEntryOfTheSameField) {
  RegisterScoreHolder();
  auto queue = rt::New<RequestQueue>();
  auto holder = rt::New<ScoreHolder>();
  FieldDescriptor score{"test.ScoreHolder", "score", false, "holder.score"};
  FieldDescriptor best{"test.ScoreHolder", "best", true, "ScoreHolder.best"};
  RequestQueueFields::AddForField<int32_t>(queue, score, 3, holder);
  RequestQueueFields::AddForField<int32_t>(queue, best, 1, nullptr);
  // Same field and target as the first call: index 3 becomes 9 in slot 0, and the size stays at 2.
  RequestQueueFields::AddForField<int32_t>(queue, score, 9, holder);
  ASSERT_EQ(queue->Entries().size(), 2u);
  EXPECT_EQ(queue->Entries()[0]->index, 9);
  EXPECT_EQ(queue->Entries()[0]->target.Get(), holder.Get());
  auto extra = rt::BoxValue(rt::String("x"));
  // Adding with an extra also replaces: slot 1 goes from index 1 to -1 and holds the same boxed
  // object, not a copy of it.
  RequestQueueFields::AddForFieldWith<int32_t>(queue, best, extra, nullptr);
  ASSERT_EQ(queue->Entries().size(), 2u);
  EXPECT_EQ(queue->Entries()[1]->index, -1);
  EXPECT_EQ(queue->Entries()[1]->extra.Get(), extra.Get());
}
