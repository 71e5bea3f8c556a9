/*
 * Keeps an ordered list of named byte values, fills it from setters, a query text or server
 * answers, and writes it in two forms. Asked entries and valued entries share the list but are
 * matched separately, so one name can be present as both. The typed setters turn their value into
 * UTF-8 bytes and end in SetBytes; the typed getters go through Find and parse the bytes back.
 * WriteRequest encodes each value for the server, while Write and Read keep the raw bytes and the
 * entry flags and must agree on the field order.
 */
#include "framework/net/request_params.h"

#include <string>

#include "framework/base/string_ops.h"
#include "framework/base/string_util.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/serializer.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"

namespace vmf {

namespace {

// Null bytes give a null text, so absent stays apart from empty. A leading byte-order mark is
// dropped: EF BB BF 41 reads as "A".
rt::String FromUtf8(const rt::ByteArray& bytes) {
  if (bytes.IsNull()) return rt::String();
  std::string_view view(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
  if (view.size() >= 3 && view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
  return rt::String::FromUtf8(view);
}

rt::ByteArray ToUtf8(const rt::String& text) { return text.IsNull() ? rt::ByteArray() : StringOps::ToUtf8(text); }

}  // namespace

RequestParams::RequestParams(int32_t userNumber, int32_t recordNo, bool flag)
    : userNumber(userNumber), recordNo(recordNo), flag(flag) {}

RequestParams::RequestParams(int32_t userNumber, int32_t recordNo, const rt::String& query, bool flag)
    : RequestParams(userNumber, recordNo, flag) {
  ParseQuery(query);
}

rt::Ref<RequestParams> RequestParams::ForCurrentUser(int32_t recordNo, bool flag) {
  return rt::New<RequestParams>(rt::ParseInt32(OnlineServiceBase::Instance()->GetUserId()), recordNo, flag);
}

rt::Ref<RequestParams> RequestParams::ForCurrentUser(int32_t recordNo, const rt::String& query, bool flag) {
  return rt::New<RequestParams>(rt::ParseInt32(OnlineServiceBase::Instance()->GetUserId()), recordNo, query, flag);
}

// A valued entry with this name is overwritten where it stands, so list order survives. An asked
// entry of the same name is left alone, and once answered it wins in Find.
void RequestParams::SetBytes(const rt::String& name, const rt::ByteArray& bytes) {
  for (Entry& e : entries) {
    if (e.isValue && e.name == name) {
      e.value = bytes;
      return;
    }
  }
  entries.push_back({name, bytes, true, false});
}

void RequestParams::SetString(const rt::String& name, const rt::String& text) { SetBytes(name, ToUtf8(text)); }

// The number is kept as decimal text, so 42 is stored as the two characters "42" and TryGetLong
// parses it again.
void RequestParams::SetLong(const rt::String& name, int64_t value) {
  SetBytes(name, ToUtf8(rt::String::FromUtf8(std::to_string(value))));
}

bool RequestParams::AddName(const rt::String& name) {
  for (const Entry& e : entries)
    if (!e.isValue && e.name == name) return true;
  // The new entry has a null value and is not answered, so Find passes over it until SetAnswer
  // fills it.
  entries.push_back({name, rt::ByteArray(), false, false});
  return false;
}

// An answer to a name that was not asked is dropped. Null bytes still mark the entry as answered,
// so Has turns true even though the value is null.
void RequestParams::SetAnswer(const rt::String& name, const rt::ByteArray& bytes) {
  for (Entry& e : entries) {
    if (!e.isValue && e.name == name) {
      e.value = bytes;
      e.answered = true;
      return;
    }
  }
}

void RequestParams::ParseQuery(const rt::String& text) {
  if (rt::String::IsNullOrEmpty(text)) return;
  const auto parts = StringUtil::Split(text, kListSeparator);
  for (int32_t i = 0; i < parts.Length(); ++i) {
    const rt::String& part = parts[i];
    // The first equals sign splits, so "c=x=y" gives the name c and the value "x=y", and "a=" sets
    // an empty value instead of asking for a. The name is trimmed but the value keeps its blanks.
    const int32_t eq = part.IndexOf(u'=');
    if (eq >= 0)
      SetString(part.Substring(0, eq).Trim(), part.Substring(eq + 1));
    else
      AddName(part);
  }
}

// An unanswered asked entry is never returned, but it does not hide a valued entry of the same
// name. The pointer goes into the vector, so it must not be kept across a change to the list.
const RequestParams::Entry* RequestParams::Find(const rt::String& name) const {
  for (const Entry& e : entries)
    if (!e.isValue && e.answered && e.name == name) return &e;
  for (const Entry& e : entries)
    if (e.isValue && e.name == name) return &e;
  return nullptr;
}

bool RequestParams::Has(const rt::String& name) const { return Find(name) != nullptr; }

bool RequestParams::TryGetBytes(const rt::String& name, rt::ByteArray& out, const rt::ByteArray& fallback) const {
  // The fallback is written before the lookup, so out is defined even when the result is false.
  // The getters without a fallback argument depend on this, as they pass in a variable they have
  // not set.
  out = fallback;
  const Entry* e = Find(name);
  if (!e) return false;
  out = e->value;
  return true;
}

bool RequestParams::TryGetInt(const rt::String& name, int32_t& out, int32_t fallback) const {
  out = fallback;
  const Entry* e = Find(name);
  if (!e) return false;
  // The fallback covers a missing name only; a value that is present but is not a number raises
  // from the parse.
  out = rt::ParseInt32(FromUtf8(e->value));
  return true;
}

bool RequestParams::TryGetLong(const rt::String& name, int64_t& out, int64_t fallback) const {
  out = fallback;
  const Entry* e = Find(name);
  if (!e) return false;
  out = rt::ParseInt64(FromUtf8(e->value));
  return true;
}

bool RequestParams::TryGetString(const rt::String& name, rt::String& out, const rt::String& fallback) const {
  out = fallback;
  const Entry* e = Find(name);
  if (!e) return false;
  out = FromUtf8(e->value);
  return true;
}

rt::ByteArray RequestParams::GetBytes(const rt::String& name) const {
  rt::ByteArray out;
  TryGetBytes(name, out, rt::ByteArray());
  return out;
}

int32_t RequestParams::GetInt(const rt::String& name) const {
  int32_t out;
  TryGetInt(name, out, INT32_MIN);
  return out;
}

int64_t RequestParams::GetLong(const rt::String& name) const {
  int64_t out;
  TryGetLong(name, out, INT64_MIN);
  return out;
}

rt::String RequestParams::GetString(const rt::String& name) const {
  rt::String out;
  TryGetString(name, out, rt::String());
  return out;
}

// Names come in order of first appearance, each once, so a name that is both asked and valued is
// listed a single time.
rt::Array<rt::String> RequestParams::GetNames() const {
  std::vector<rt::String> names;
  for (const Entry& e : entries) {
    bool seen = false;
    for (const auto& n : names) seen = seen || n == e.name;
    if (!seen) names.push_back(e.name);
  }
  return rt::Array<rt::String>::FromVector(names);
}

rt::String RequestParams::ToString() const {
  std::string text = "record " + std::to_string(recordId) + " user " + std::to_string(userNumber) + " no " +
                     std::to_string(recordNo);
  for (const Entry& e : entries) {
    text += e.isValue ? "; set " : e.answered ? "; answered " : "; asked ";
    text += e.name.IsNull() ? "<null>" : e.name.ToUtf8();
    text += "=";
    text += e.value.IsNull() ? "<none>" : FromUtf8(e.value).ToUtf8();
  }
  return rt::String::FromUtf8(text);
}

// The complete flag is not carried over: the copy starts with the field's default, true.
rt::Ref<RequestParams> RequestParams::Clone() const {
  auto copy = rt::New<RequestParams>(userNumber, recordNo, flag);
  copy->recordId = recordId;
  copy->entries = entries;
  return copy;
}

rt::Ref<RequestParams> RequestParams::CloneForReply() const {
  auto copy = Clone();
  copy->complete = false;
  return copy;
}

// Picks one kind of entry, valued or asked, in the original order. The numbers and flag are
// carried over, while complete starts at its default.
rt::Ref<RequestParams> RequestParams::CopyFiltered(bool valued) const {
  auto copy = rt::New<RequestParams>(userNumber, recordNo, flag);
  copy->recordId = recordId;
  for (const Entry& e : entries) {
    if (e.isValue != valued) continue;
    // Names with a dot are left out of the valued copy only; asked names with a dot are kept.
    if (valued && !e.name.IsNull() && e.name.IndexOf(u'.') >= 0) continue;
    copy->entries.push_back(e);
  }
  return copy;
}

// The body holds three numbers, the entry count and then a name, length and bytes for each entry.
// The complete, isValue and answered flags are not sent; an unanswered asked entry shows itself by
// its length of -1.
void RequestParams::WriteRequest(const rt::Ref<StreamOutput>& out) const {
  Serializer::WriteInt32(out, recordId);
  Serializer::WriteInt32(out, userNumber);
  Serializer::WriteInt32(out, recordNo);
  Serializer::WriteInt32(out, static_cast<int32_t>(entries.size()));
  for (const Entry& e : entries) {
    Serializer::WriteString(out, e.name);
    const rt::ByteArray encoded = OnlineServiceBase::EncodeField(kRecordPath, e.name, e.value);
    // The length is that of the encoded form, including a flag byte if the field mode adds one.
    // Null is -1 and empty is 0, and neither is followed by bytes.
    Serializer::WriteInt32(out, encoded.IsNull() ? -1 : encoded.Length());
    if (!encoded.IsNull() && encoded.Length() > 0) Serializer::WriteBytesRaw(out, encoded);
  }
}

// Values are stored raw, without the field encoding, so Read gets back the same bytes. Any change
// in the order or width of these fields must be made in Read too, and would make stored records
// unreadable.
void RequestParams::Write(const rt::Ref<StreamOutput>& out) {
  Serializer::WriteInt32(out, recordId);
  Serializer::WriteInt32(out, userNumber);
  Serializer::WriteInt32(out, recordNo);
  Serializer::WriteBoolean(out, complete);
  Serializer::WriteInt32(out, static_cast<int32_t>(entries.size()));
  for (const Entry& e : entries) {
    const rt::ByteArray name = ToUtf8(e.name);
    // Names have a length of their own here, with -1 for null, so a null name and an empty one
    // stay different in the stream.
    Serializer::WriteInt32(out, name.IsNull() ? -1 : name.Length());
    if (!name.IsNull()) Serializer::WriteBytesRaw(out, name);
    Serializer::WriteInt32(out, e.value.IsNull() ? -1 : e.value.Length());
    if (!e.value.IsNull()) Serializer::WriteBytesRaw(out, e.value);
    Serializer::WriteBoolean(out, e.isValue);
    Serializer::WriteBoolean(out, e.answered);
  }
}

void RequestParams::Read(const rt::Ref<InputStreamBase>& in) {
  // The stored form has no place for flag, so it is reset, and old entries are dropped so that an
  // object already in use can be read into again.
  flag = false;
  entries.clear();
  recordId = Serializer::ReadInt32(in);
  userNumber = Serializer::ReadInt32(in);
  recordNo = Serializer::ReadInt32(in);
  complete = Serializer::ReadBoolean(in);
  const int32_t count = Serializer::ReadInt32(in);
  for (int32_t i = 0; i < count; ++i) {
    Entry e;
    // The inner read takes the length and the outer one that many bytes, in the order Write put
    // them.
    e.name = FromUtf8(Serializer::ReadExactly(in, Serializer::ReadInt32(in)));
    e.value = Serializer::ReadExactly(in, Serializer::ReadInt32(in));
    e.isValue = Serializer::ReadBoolean(in);
    e.answered = Serializer::ReadBoolean(in);
    entries.push_back(e);
  }
}

}  // namespace vmf
