#include "framework/media/class_name_table.h"

#include <optional>
#include <vector>

#include "framework/base/string_factory.h"
#include "framework/base/string_util.h"
#include "framework/media/media_texts.h"
#include "framework/media/resource_archive.h"
#include "framework/storage/serializer.h"
#include "runtime/throw.h"

namespace vmf {

namespace {

using Slots = std::vector<std::optional<ClassNameTable::NameRecord>>;

struct State {
  Slots shipped;
  Slots dynamic;
  rt::String group = rt::String::Empty();
  rt::String shippedName;
};
State& S() {
  static State s;
  return s;
}

void Put(Slots& slots, int32_t number, ClassNameTable::NameRecord record) {
  if (static_cast<size_t>(number) >= slots.size()) slots.resize(static_cast<size_t>(number) + 1);
  slots[static_cast<size_t>(number)] = std::move(record);
}

rt::String Lookup(const Slots& slots, int64_t slot) {
  if (slot < 0 || static_cast<uint64_t>(slot) >= slots.size() || !slots[static_cast<size_t>(slot)]) return nullptr;
  return slots[static_cast<size_t>(slot)]->name;
}

// A decimal int32 with white space around it; nothing else.
std::optional<int32_t> ParseNumber(const rt::String& text) {
  const std::string s = text.Trim().ToUtf8();
  if (s.empty()) return std::nullopt;
  size_t i = 0;
  const bool negative = s[0] == '-';
  if (s[0] == '-' || s[0] == '+') ++i;
  if (i == s.size()) return std::nullopt;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
    if (v > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  v = negative ? -v : v;
  if (v > INT32_MAX || v < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(v);
}

rt::String Unescape(const rt::String& text) {
  return StringUtil::ReplaceAll(text, media_texts::kClassTableEscapedSeparator, media_texts::kIndexSeparator);
}

}  // namespace

void ClassNameTable::SetGroup(const rt::String& group) { S().group = group; }
rt::String ClassNameTable::GetGroup() { return S().group; }

int32_t ClassNameTable::Register(const rt::String& name) {
  Slots& slots = S().dynamic;
  std::optional<size_t> free;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i]) {
      if (!free) free = i;
      continue;
    }
    if (slots[i]->group == S().group && slots[i]->name == name) return static_cast<int32_t>(i) + kDynamicBase;
  }
  const size_t slot = free ? *free : slots.size();
  Put(slots, static_cast<int32_t>(slot), NameRecord{static_cast<int32_t>(slot), S().group, name});
  return static_cast<int32_t>(slot) + kDynamicBase;
}

rt::String ClassNameTable::GetName(int32_t number) {
  if (number >= kDynamicBase) return Lookup(S().dynamic, int64_t{number} - kDynamicBase);
  return Lookup(S().shipped, number);
}

void ClassNameTable::RemoveGroup() {
  for (auto& slot : S().dynamic)
    if (slot && slot->group == S().group) slot.reset();
}

void ClassNameTable::Load(const rt::Ref<ResourceArchive>& archive) {
  if (!archive) rt::ThrowNullReference();
  S().shipped.clear();
  S().shippedName = media_texts::kClassTableEntry;
  if (!archive->Exists(S().shippedName)) return;
  const rt::ByteArray bytes = archive->ReadAllBytes(S().shippedName);
  if (bytes.IsNull()) return;
  LoadText(rt::String::FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.Data()),
                                                 static_cast<size_t>(bytes.Length()))));
}

void ClassNameTable::LoadText(const rt::String& text) {
  S().shipped.clear();
  if (text.IsNull()) return;
  int32_t start = 0;
  while (start <= text.Length()) {
    int32_t end = text.IndexOf(u'\n', start);
    if (end < 0) end = text.Length();
    const rt::String line = text.Substring(start, end - start);
    start = end + 1;
    const int32_t tab1 = line.IndexOf(u'\t');
    if (tab1 < 0) continue;
    const int32_t tab2 = line.IndexOf(u'\t', tab1 + 1);
    if (tab2 < 0) continue;
    const std::optional<int32_t> number = ParseNumber(line.Substring(0, tab1));
    if (!number || *number < 0 || *number >= kDynamicBase) continue;
    Put(S().shipped, *number,
        NameRecord{*number, Unescape(line.Substring(tab1 + 1, tab2 - tab1 - 1)), Unescape(line.Substring(tab2 + 1))});
  }
}

void ClassNameTable::WriteDynamic(const rt::Ref<StreamOutput>& out) {
  int32_t count = 0;
  for (const auto& slot : S().dynamic) count += slot ? 1 : 0;
  Serializer::WriteInt32(out, count);
  for (const auto& slot : S().dynamic) {
    if (!slot) continue;
    Serializer::WriteInt32(out, slot->number);
    Serializer::WriteString(out, slot->group);
    Serializer::WriteString(out, slot->name);
  }
}

void ClassNameTable::ReadDynamic(const rt::Ref<InputStreamBase>& in) {
  if (!in) rt::ThrowNullReference();
  S().dynamic.clear();
  if (in->Available() <= 0) return;
  const int32_t count = Serializer::ReadInt32(in);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t number = Serializer::ReadInt32(in);
    rt::String group = Serializer::ReadString(in);
    rt::String name = Serializer::ReadString(in);
    // A slot number from damaged data must not grow the table without bound.
    if (number < 0 || number >= kDynamicBase) throw IOFailure(media_texts::kClassRecordOutOfRange);
    Put(S().dynamic, number, NameRecord{number, group, name});
  }
}

void ClassNameTable::ResetForTests() {
  S().shipped.clear();
  S().dynamic.clear();
  S().group = rt::String::Empty();
  S().shippedName = nullptr;
}

}  // namespace vmf
