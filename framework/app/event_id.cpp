#include "framework/app/event_id.h"

#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "framework/app/app_core.h"
#include "framework/storage/serializer.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"

namespace vmf {

namespace {

struct Field {
  rt::String name;
  const rt::Ref<EventId>* slot;
};

// The intern pool and the field registrations; workers read streams, so both are locked.
struct Pool {
  std::mutex mu;
  std::unordered_set<rt::String> texts;
  std::unordered_map<rt::String, std::vector<Field>> fields;  // by owner's full name
};

Pool& P() {
  static Pool p;
  return p;
}

}  // namespace

EventId::EventId(int32_t value) { Init(value, nullptr); }
EventId::EventId(int32_t value, const rt::String& ownerFullName) { Init(value, ownerFullName); }

void EventId::Init(int32_t value, const rt::String& ownerFullName) {
  hasOwner_ = !ownerFullName.IsNull();
  value_ = value;
  ownerName_ = rt::String::Empty();
  if (!hasOwner_) {
    key_ = value == -1 ? rt::String::Empty() : Intern(rt::ToText(value));
    return;
  }
  ownerName_ = ownerFullName;
  key_ = value == -1 ? rt::String::Empty() : Intern(ownerFullName + "." + rt::ToText(value));
}

const rt::Ref<EventId>& EventId::None() {
  static const rt::Ref<EventId> none = rt::New<EventId>();
  return none;
}

rt::Ref<EventId> EventId::Define(rt::Ref<EventId>& slot, const rt::String& ownerFullName, const rt::String& fieldName,
                                 int32_t value) {
  slot = rt::New<EventId>(value, ownerFullName);
  RegisterField(ownerFullName, fieldName, &slot);
  return slot;
}

void EventId::RegisterField(const rt::String& ownerFullName, const rt::String& fieldName,
                            const rt::Ref<EventId>* slot) {
  Pool& p = P();
  std::lock_guard<std::mutex> lock(p.mu);
  p.fields[ownerFullName].push_back(Field{fieldName, slot});
}

rt::String EventId::GetName() const {
  if (!name_.IsNull()) return name_;
  rt::String name = kDefaultName;
  if (hasOwner_) {
    Pool& p = P();
    std::lock_guard<std::mutex> lock(p.mu);
    auto it = p.fields.find(ownerName_);
    if (it != p.fields.end())
      for (const Field& f : it->second)
        if (f.slot->Get() == this) name = f.name;
  }
  name_ = name;
  return name_;
}

rt::String EventId::ToString() const {
  rt::String s = GetName() + kOpen + rt::ToText(value_) + kClose;
  const int32_t dot = ownerName_.LastIndexOf(u'.');
  if (dot < 0) return s;
  return ownerName_.Substring(dot + 1) + "." + s;
}

bool EventId::Equals(const rt::Ref<rt::Object>& other) const {
  if (auto id = other.As<EventId>()) return id->value_ == value_;
  if (auto boxed = other.As<rt::Box<int32_t>>()) return boxed->value == value_;
  return other.Get() == this;
}

void EventId::Write(const rt::Ref<StreamOutput>& out) {
  Serializer::WriteString(out, GetName());
  Serializer::WriteString(out, ownerName_);
  Serializer::WriteString(out, key_);
  Serializer::WriteInt32(out, value_);
}

void EventId::Read(const rt::Ref<InputStreamBase>& in) {
  name_ = Intern(Serializer::ReadString(in));
  ownerName_ = Intern(Serializer::ReadString(in));
  key_ = Intern(Serializer::ReadString(in));
  value_ = Serializer::ReadInt32(in);
  hasOwner_ = false;
}

rt::String EventId::Intern(const rt::String& text) {
  if (text.IsNull()) return text;
  Pool& p = P();
  std::lock_guard<std::mutex> lock(p.mu);
  return *p.texts.insert(text).first;
}

void EventFields::Add(const rt::String& key, const rt::Ref<rt::Object>& value) {
  if (key.IsNull()) rt::ThrowArgumentNull("key");
  if (ContainsKey(key)) rt::ThrowArgument("An item with the same key has already been added.");
  items_.emplace_back(key, value);
}

bool EventFields::ContainsKey(const rt::String& key) const {
  for (const auto& [k, v] : items_)
    if (k == key) return true;
  return false;
}

rt::Ref<rt::Object> EventFields::Get(const rt::String& key) const {
  for (const auto& [k, v] : items_)
    if (k == key) return v;
  throw rt::KeyNotFoundException(rt::String("The given key was not present in the dictionary."));
}

struct EventSink::Statics {
  std::atomic<int32_t> counter{0};
  rt::Ref<EventId> started, paused, resumed, changed, finished;
  std::mutex sinkMu;
  rt::Ref<EventSink> coreSink;

  static rt::Ref<EventId> Next(std::atomic<int32_t>& c) {
    return rt::New<EventId>(c.fetch_add(1) + 1, "vmf.EventSink");
  }

  Statics() {
    const rt::String owner = "vmf.EventSink";
    started = Next(counter);
    paused = Next(counter);
    resumed = Next(counter);
    changed = Next(counter);
    finished = Next(counter);
    EventId::RegisterField(owner, "Started", &started);
    EventId::RegisterField(owner, "Paused", &paused);
    EventId::RegisterField(owner, "Resumed", &resumed);
    EventId::RegisterField(owner, "Changed", &changed);
    EventId::RegisterField(owner, "Finished", &finished);
  }
};

EventSink::Statics& EventSink::S() {
  static Statics s;
  return s;
}

rt::Ref<EventId> EventSink::Started() { return S().started; }
rt::Ref<EventId> EventSink::Paused() { return S().paused; }
rt::Ref<EventId> EventSink::Resumed() { return S().resumed; }
rt::Ref<EventId> EventSink::Changed() { return S().changed; }
rt::Ref<EventId> EventSink::Finished() { return S().finished; }

rt::Ref<EventId> EventSink::NewId() { return Statics::Next(S().counter); }

void EventSink::Post(const rt::Ref<rt::Object>& event, const rt::Ref<rt::Object>& detail, const rt::String& key1,
                     const rt::Ref<rt::Object>& value1, const rt::String& key2, const rt::Ref<rt::Object>& value2,
                     const rt::String& key3, const rt::Ref<rt::Object>& value3) {
  auto fields = rt::New<EventFields>();
  if (!key1.IsNull()) fields->Add(key1, value1);
  if (!key2.IsNull()) fields->Add(key2, value2);
  if (!key3.IsNull()) fields->Add(key3, value3);
  PostDictionary(event, detail, fields);
}

void EventSink::PostDictionary(const rt::Ref<rt::Object>& event, const rt::Ref<rt::Object>& detail,
                               const rt::Ref<EventFields>& fields) {
  if (!AppCore::get_Instance()) return;
  if (auto sink = get_CoreSink()) sink->OnEvent(event, detail, fields);
}

rt::Ref<EventSink> EventSink::get_CoreSink() {
  std::lock_guard<std::mutex> lock(S().sinkMu);
  return S().coreSink;
}

void EventSink::set_CoreSink(const rt::Ref<EventSink>& sink) {
  std::lock_guard<std::mutex> lock(S().sinkMu);
  S().coreSink = sink;
}

void EventSink::OnEvent(const rt::Ref<rt::Object>&, const rt::Ref<rt::Object>&, const rt::Ref<EventFields>&) {}
rt::Ref<rt::Object> EventSink::ResolveId(int32_t, const rt::String&) { return nullptr; }
int32_t EventSink::GetObjectId(const rt::Ref<rt::Object>&) { return -1; }
rt::Ref<rt::Object> EventSink::Call(const rt::Ref<rt::Object>&, const rt::String&,
                                    const rt::Array<rt::Ref<rt::Object>>&) {
  return nullptr;
}

}  // namespace vmf
