#include "framework/app/event_id.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/app/app_core.h"
#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

// An owner type's static identifiers, registered where they are defined.
struct ShopEvents {
  static inline rt::Ref<EventId> Open, Close, Alias;
  static void Define() {
    if (Open) return;
    EventId::Define(Open, "game.ShopEvents", "Open", 3);
    EventId::Define(Close, "game.ShopEvents", "Close", 4);
    Alias = Open;  // a second field holding the same object: the later field names it
    EventId::RegisterField("game.ShopEvents", "Alias", &Alias);
  }
};

TEST(EventIdTest, NamesComeFromTheFieldHoldingTheSameObject) {
  ShopEvents::Define();
  EXPECT_EQ(ShopEvents::Open->GetName().ToUtf8(), "Alias");
  EXPECT_EQ(ShopEvents::Close->GetName().ToUtf8(), "Close");
  EXPECT_EQ(ShopEvents::Close->ToString().ToUtf8(), "ShopEvents.Close[4]");
  // Equal value, but no field holds this object.
  auto loose = rt::New<EventId>(4, "game.ShopEvents");
  EXPECT_EQ(loose->GetName().ToUtf8(), EventId::kDefaultName);
  EXPECT_EQ(rt::New<EventId>(9)->ToString().ToUtf8(), "Unnamed[9]");
  EXPECT_EQ(rt::New<EventId>(9, "Global")->ToString().ToUtf8(), "Unnamed[9]");  // no namespace, no prefix
}

TEST(EventIdTest, KeysAreInternedAndEqualityIsByValue) {
  struct Case {
    rt::Ref<EventId> id;
    const char* key;
    const char* owner;
  };
  for (const Case& c : std::initializer_list<Case>{
           {rt::New<EventId>(5), "5", ""},
           {rt::New<EventId>(5, "game.A"), "game.A.5", "game.A"},
           {rt::New<EventId>(-1, "game.A"), "", "game.A"},
           {EventId::None(), "", ""},
       }) {
    EXPECT_EQ(c.id->get_Key().ToUtf8(), c.key);
    EXPECT_EQ(c.id->get_OwnerName().ToUtf8(), c.owner);
  }
  auto a = rt::New<EventId>(7, "game.A"), b = rt::New<EventId>(7, "game.B");
  EXPECT_TRUE(a->get_Key().SameUnits(rt::New<EventId>(7, "game.A")->get_Key()));
  EXPECT_NE(a->get_Key(), b->get_Key());
  EXPECT_TRUE(a->Equals(b));
  EXPECT_TRUE(EventId::op_Equality(a, b));
  EXPECT_TRUE(a->Equals(rt::BoxValue(int32_t{7})));
  EXPECT_FALSE(a->Equals(rt::BoxValue(int64_t{7})));
  EXPECT_FALSE(a->Equals(rt::BoxValue("7")));
  EXPECT_TRUE(EventId::op_Inequality(a, EventId::None()));
  EXPECT_THROW(EventId::op_Equality(a, nullptr), rt::NullReferenceException);
  EXPECT_TRUE(a->HasValue(7));
  EXPECT_TRUE(a->Differs(-1));
}

TEST(EventIdTest, StreamRoundTripGivesPooledTexts) {
  ShopEvents::Define();
  auto out = rt::New<ByteArrayOutput>();
  rt::New<EventId>(5)->Write(out);
  auto bytes = out->ToArray();
  const std::vector<uint8_t> want{0, 0, 0, 7, 'U', 'n', 'n', 'a', 'm', 'e', 'd', 0,
                                  0, 0, 0, 0, 0,   0,   1,   '5', 0,   0,   0,   5};
  EXPECT_EQ(std::vector<uint8_t>(bytes.Data(), bytes.Data() + bytes.Length()), want);

  out = rt::New<ByteArrayOutput>();
  ShopEvents::Close->Write(out);
  auto read = [&] {
    auto id = rt::New<EventId>();
    id->Read(rt::New<ByteArrayInput>(out->ToArray()));
    return id;
  };
  auto first = read(), second = read();
  EXPECT_EQ(first->GetName().ToUtf8(), "Close");
  EXPECT_EQ(first->get_OwnerName().ToUtf8(), "game.ShopEvents");
  EXPECT_EQ(first->get_Value(), 4);
  EXPECT_FALSE(first->HasOwner());
  EXPECT_TRUE(first->get_Key().SameUnits(ShopEvents::Close->get_Key()));
  EXPECT_TRUE(first->GetName().SameUnits(second->GetName()));
  EXPECT_TRUE(first->get_OwnerName().SameUnits(second->get_OwnerName()));
}

// Records what the handler receives.
class RecordingSink : public EventSink {
 public:
  void OnEvent(const rt::Ref<rt::Object>& event, const rt::Ref<rt::Object>&, const rt::Ref<EventFields>& f) override {
    events.push_back(event);
    fields.push_back(f);
  }
  std::vector<rt::Ref<rt::Object>> events;
  std::vector<rt::Ref<EventFields>> fields;
};

TEST(EventSinkTest, PredefinedIdsThenNewIdsAndPostsReachTheCoreSink) {
  EXPECT_EQ(EventSink::Started()->get_Value(), 1);
  EXPECT_EQ(EventSink::Finished()->get_Value(), 5);
  EXPECT_EQ(EventSink::Paused()->ToString().ToUtf8(), "EventSink.Paused[2]");
  auto next = EventSink::NewId();
  EXPECT_EQ(next->get_Value(), 6);
  EXPECT_EQ(next->GetName().ToUtf8(), EventId::kDefaultName);
  EXPECT_EQ(EventSink::NewId()->get_Value(), 7);

  auto base = rt::New<EventSink>();
  EXPECT_TRUE(base->ResolveId(3, "game.Shop").IsNull());
  EXPECT_EQ(base->GetObjectId(base), -1);
  EXPECT_TRUE(base->Call(nullptr, "op", rt::Array<rt::Ref<rt::Object>>(0)).IsNull());

  auto sink = rt::New<RecordingSink>();
  auto savedSink = EventSink::get_CoreSink();
  auto savedCore = AppCore::get_Instance();
  EventSink::set_CoreSink(sink);
  AppCore::SetInstance(nullptr);
  EventSink::Post(next, nullptr, "a", rt::BoxValue(1));
  EXPECT_TRUE(sink->events.empty());  // no running core

  auto core = rt::New<AppCore>();
  AppCore::SetInstance(core);
  EventSink::Post(next, nullptr);
  EventSink::Post(next, nullptr, nullptr, rt::BoxValue(1), "b", rt::BoxValue(2), "c", nullptr);
  EXPECT_THROW(EventSink::Post(next, nullptr, "x", nullptr, "x", nullptr), rt::ArgumentException);
  ASSERT_EQ(sink->fields.size(), 2u);
  EXPECT_EQ(sink->fields[0]->Count(), 0);
  EXPECT_EQ(sink->fields[1]->Count(), 2);
  EXPECT_EQ(sink->fields[1]->Items()[0].first.ToUtf8(), "b");
  EXPECT_EQ(rt::Unbox<int32_t>(sink->fields[1]->Get("b")), 2);
  EXPECT_THROW(sink->fields[1]->Get("a"), rt::KeyNotFoundException);
  EXPECT_EQ(sink->events[0].Get(), next.Get());
  AppCore::SetInstance(savedCore);
  EventSink::set_CoreSink(savedSink);
}

}  // namespace
}  // namespace vmf
