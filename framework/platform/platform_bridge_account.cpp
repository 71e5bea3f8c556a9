// Account data exchange and keyed records. The native side is inert: queries answer their empty
// values and posts have no effect.
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/base/string_util.h"
#include "framework/platform/platform_bridge.h"
#include "framework/platform/platform_texts.h"
#include "framework/storage/serializer.h"
#include "native/native_entries.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"
#include "runtime/throw.h"

#include <algorithm>

namespace vmf {

namespace t = platform_texts;

rt::Array<rt::String> PlatformBridge::TakePendingTextB() {
  // Reading, splitting and clearing form one work item on the main thread, so other work posted
  // there cannot run between the read and the clear.
  static const MainThreadFunc work([] {
    const rt::String text = native::TakeText(native::Entries().GetPendingText());
    if (text.IsNull()) return rt::BoxValue(rt::Array<rt::String>(0));
    rt::Array<rt::String> parts = StringUtil::Split(text, rt::String(std::u16string(1, t::kPendingSeparator)));
    if (Config::LogEnabled)
      for (int32_t i = 0; i < parts.Length(); ++i)
        vmf::Log::Print(t::kPendingPart + rt::ToText(i) + t::kPendingPartEnd + parts[i], nullptr);
    native::Entries().ClearPendingText();
    return rt::BoxValue(parts);
  });
  return Invoke<rt::Array<rt::String>>(work);
}

void PlatformBridge::ShowPanelPair(bool first, bool second) {
  // Returns before posting, so this case does not raise even when no core is kept.
  if (!first && !second) return;
  Run([first, second] { native::Entries().StubIdentityPair(first, second); });
}

// Writes each entry as key, one tag byte and value, with no entry count: the reader goes on until
// the bytes run out. The tags must stay in step with DecodeRecordList. For example a = 5, b = null
// becomes key a, 0, 5, key b, 3. The result carries no length of its own, which a record list
// needs in front of each record.
rt::ByteArray PlatformBridge::EncodeKeyedRecord(const KeyedRecord& record) {
  auto out = rt::New<ByteArrayOutput>();
  for (const auto& [key, value] : record) {
    Serializer::WriteString(out, key);
    switch (value.kind) {
      case KeyedValue::Kind::Null:
        Serializer::WriteUInt8(out, 3);
        break;
      case KeyedValue::Kind::Int:
        Serializer::WriteUInt8(out, 0);
        Serializer::WriteInt32(out, value.number);
        break;
      case KeyedValue::Kind::Bytes:
        Serializer::WriteUInt8(out, 2);
        Serializer::WriteBytes(out, value.bytes, true);
        break;
      case KeyedValue::Kind::Text:
        Serializer::WriteUInt8(out, 1);
        Serializer::WriteString(out, value.text);
        break;
      case KeyedValue::Kind::Other:
        Serializer::WriteUInt8(out, 1);
        // The failure abandons the unfinished buffer, so no caller receives part of a record.
        rt::ThrowInvalidCast("KeyedValue", "String");
    }
  }
  return out->ToArray();
}

std::vector<KeyedRecord> PlatformBridge::DecodeRecordList(const rt::ByteArray& bytes) {
  std::vector<KeyedRecord> records;
  auto in = rt::New<ByteArrayInput>(bytes);
  while (in->Available() > 0) {
    const rt::ByteArray body = Serializer::ReadBytes(in, true);
    // A null body is read as an empty one, so it still yields a record without entries and later
    // records keep their positions.
    auto entries = rt::New<ByteArrayInput>(body.IsNull() ? rt::ByteArray(0) : body);
    KeyedRecord record;
    while (entries->Available() > 0) {
      const rt::String key = Serializer::ReadString(entries);
      KeyedValue value;
      switch (Serializer::ReadUInt8(entries)) {
        case 0: value = KeyedValue::Int(Serializer::ReadInt32(entries)); break;
        case 1: value = KeyedValue::Text(Serializer::ReadString(entries)); break;
        case 2: value = KeyedValue::Bytes(Serializer::ReadBytes(entries, true)); break;
        // The value keeps its default kind, Null, and the key is still recorded, so a lookup finds
        // it.
        case 3: break;
        default: continue;  // an unknown tag: its value is not read, the next key follows
      }
      auto it = std::find_if(record.begin(), record.end(), [&key](const auto& e) { return e.first == key; });
      // For example a = 1, b = 2, a = 3 yields a = 3, b = 2.
      if (it != record.end())
        it->second = value;
      else
        record.emplace_back(key, value);
    }
    records.push_back(std::move(record));
  }
  return records;
}

std::vector<KeyedRecord> PlatformBridge::DecodeKeyedRecords(bool& none) {
  static const MainThreadFunc work([] { return rt::Ref<rt::Object>(); });
  const rt::ByteArray bytes = Invoke<rt::ByteArray>(work);
  // Separates no answer from an empty one: null bytes set the flag, while zero bytes give an empty
  // list with the flag false.
  none = bytes.IsNull();
  if (none) return {};
  return DecodeRecordList(bytes);
}

void PlatformBridge::PostRecordSlot65(const KeyedRecord& record) {
  // The encoded bytes are dropped, but encoding still raises the invalid cast for a value of kind
  // Other, on the caller's thread and before anything is posted.
  EncodeKeyedRecord(record);
  Run([] {});
}

void PlatformBridge::PostRecordSlot66(const KeyedRecord& record) {
  EncodeKeyedRecord(record);
  Run([] {});
}

bool PlatformBridge::QueryFlagSlot29() {
  static const MainThreadFunc work([] { return rt::BoxValue(false); });
  return Invoke<bool>(work);
}

bool PlatformBridge::QueryBytesSlot68(const rt::String& /*text*/) {
  static const MainThreadFunc work([] { return rt::Ref<rt::Object>(); });
  return !Invoke<rt::ByteArray>(work).IsNull();
}

rt::String PlatformBridge::GetAccountValue() {
  // The checks stop at the first false. QueryFlagSlot29 answers false, so the null text is
  // returned here and the records are not asked for.
  if (!IsAccountAvailable() || !QueryBytesSlot68(rt::String())) return rt::String();
  bool none = false;
  const std::vector<KeyedRecord> records = DecodeKeyedRecords(none);
  if (none) return rt::String();
  if (records.empty()) rt::ThrowIndexOutOfRange();
  // Only the first record is searched. A key stored with a null value returns a null text, whereas
  // a missing key raises.
  for (const auto& [key, value] : records.front())
    if (key == t::kAccountKey) {
      if (value.kind != KeyedValue::Kind::Text && value.kind != KeyedValue::Kind::Null)
        rt::ThrowInvalidCast("KeyedValue", "String");
      return value.text;
    }
  throw rt::KeyNotFoundException(rt::String("The given key was not present: ") + t::kAccountKey);
}

// The online request behind a found value is never made off the device: the slot query has no
// native answer there, so no value is found.
rt::Ref<rt::Object> PlatformBridge::FetchAccountEntry() {
  // The value is dropped, but the call still goes through the main thread and raises a null
  // reference when no core is found.
  GetAccountValue();
  return nullptr;
}

rt::Ref<rt::Object> PlatformBridge::FetchAccountEntryWith(const rt::Ref<rt::Object>& /*context*/) {
  GetAccountValue();
  return nullptr;
}

}  // namespace vmf
