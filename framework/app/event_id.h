// Event identifiers: an int32 value that can name itself. An identifier knows the type that made it
// (its owner) and finds its name among the static fields registered for that owner. Identifiers
// compare by value and travel in the serialiser's stream format; their texts are interned.
//
// The event sink receives posted events; the application core holds one. It also hands out
// sequential identifiers and answers three generic operations, which the base sink declines.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "framework/base/input_stream_base.h"
#include "framework/base/stream_output.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class EventId : public rt::Object {
  RT_CLASS("vmf.EventId")

 public:
  static constexpr const char* kDefaultName = "Unnamed";
  static constexpr const char* kOpen = "[";
  static constexpr const char* kClose = "]";

  EventId() : EventId(-1) {}
  // Without owner.
  explicit EventId(int32_t value);
  // ownerFullName: the owner type's full name (namespace included); null for no owner.
  EventId(int32_t value, const rt::String& ownerFullName);

  // The identifier with value -1 (no event), no owner and empty texts.
  static const rt::Ref<EventId>& None();

  // Makes an owned identifier, stores it in the static slot and registers the slot under the
  // field's name, as reflection over the owner's static fields would find it.
  static rt::Ref<EventId> Define(rt::Ref<EventId>& slot, const rt::String& ownerFullName, const rt::String& fieldName,
                                 int32_t value);
  // Registers a static slot of the owner type (fields in declaration order).
  static void RegisterField(const rt::String& ownerFullName, const rt::String& fieldName, const rt::Ref<EventId>* slot);

  // The name of the owner's registered static field that holds this very object (the last such
  // field wins), else kDefaultName; found once and kept.
  rt::String GetName() const;
  // [Owner's short name "."] name "[" value "]"
  rt::String ToString() const override;
  bool Equals(const rt::Ref<rt::Object>& other) const override;
  int32_t GetHashCode() const override { return value_; }

  // Name, owner name, key (texts) and value; reading interns the texts and restores no owner.
  void Write(const rt::Ref<StreamOutput>& out);
  void Read(const rt::Ref<InputStreamBase>& in);

  // Value comparison; a missing operand raises the null-reference failure.
  static bool op_Equality(const rt::Ref<EventId>& a, const rt::Ref<EventId>& b) { return a->value_ == b->value_; }
  static bool op_Inequality(const rt::Ref<EventId>& a, const rt::Ref<EventId>& b) { return !op_Equality(a, b); }
  friend bool operator==(const EventId& a, const EventId& b) { return a.value_ == b.value_; }
  bool HasValue(int32_t v) const { return value_ == v; }
  bool Differs(int32_t v) const { return value_ != v; }

  int32_t get_Value() const { return value_; }
  bool HasOwner() const { return hasOwner_; }
  const rt::String& get_OwnerName() const { return ownerName_; }
  void set_OwnerName(const rt::String& v) { ownerName_ = v; }
  const rt::String& get_Key() const { return key_; }
  void set_Key(const rt::String& v) { key_ = v; }

  // The pooled text equal to the argument (the argument itself when new); null stays null.
  // Safe from any thread: streams are read on workers.
  static rt::String Intern(const rt::String& text);

 private:
  void Init(int32_t value, const rt::String& ownerFullName);

  mutable rt::String name_;  // cached by GetName
  bool hasOwner_ = false;
  int32_t value_ = -1;
  rt::String ownerName_ = rt::String::Empty();
  rt::String key_ = rt::String::Empty();
};

// The key/value pairs of a posted event, in the order given; a repeated key is refused.
class EventFields : public rt::Object {
  RT_CLASS("vmf.EventFields")

 public:
  // A key already present raises the argument failure.
  void Add(const rt::String& key, const rt::Ref<rt::Object>& value);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  bool ContainsKey(const rt::String& key) const;
  // The key-not-found failure (argument failure) for a missing key.
  rt::Ref<rt::Object> Get(const rt::String& key) const;
  const std::vector<std::pair<rt::String, rt::Ref<rt::Object>>>& Items() const { return items_; }

 private:
  std::vector<std::pair<rt::String, rt::Ref<rt::Object>>> items_;
};

class EventSink : public rt::Object {
  RT_CLASS("vmf.EventSink")

 public:
  // The five identifiers every application has, values 1 to 5.
  static rt::Ref<EventId> Started();
  static rt::Ref<EventId> Paused();
  static rt::Ref<EventId> Resumed();
  static rt::Ref<EventId> Changed();
  static rt::Ref<EventId> Finished();

  // The next value (after the five predefined ones) as a new identifier owned by the sink.
  static rt::Ref<EventId> NewId();
  // Pairs with a null key are left out.
  static void Post(const rt::Ref<rt::Object>& event, const rt::Ref<rt::Object>& detail,
                   const rt::String& key1 = nullptr, const rt::Ref<rt::Object>& value1 = nullptr,
                   const rt::String& key2 = nullptr, const rt::Ref<rt::Object>& value2 = nullptr,
                   const rt::String& key3 = nullptr, const rt::Ref<rt::Object>& value3 = nullptr);
  // To the handler of the running application core's sink; nothing without a core or sink.
  static void PostDictionary(const rt::Ref<rt::Object>& event, const rt::Ref<rt::Object>& detail,
                             const rt::Ref<EventFields>& fields);

  // The application core's sink. The core's constructor installs a plain sink, and its
  // get_EventSink / set_EventSink read and write this slot.
  static rt::Ref<EventSink> get_CoreSink();
  static void set_CoreSink(const rt::Ref<EventSink>& sink);

  // The handler; the base sink ignores every event.
  virtual void OnEvent(const rt::Ref<rt::Object>& event, const rt::Ref<rt::Object>& detail,
                       const rt::Ref<EventFields>& fields);
  // Generic operations of the containers' delegate helpers; the base sink answers none, -1, none.
  virtual rt::Ref<rt::Object> ResolveId(int32_t id, const rt::String& typeName);
  virtual int32_t GetObjectId(const rt::Ref<rt::Object>& object);
  virtual rt::Ref<rt::Object> Call(const rt::Ref<rt::Object>& argument, const rt::String& operation,
                                   const rt::Array<rt::Ref<rt::Object>>& args);

 private:
  struct Statics;
  static Statics& S();
};

}  // namespace vmf
