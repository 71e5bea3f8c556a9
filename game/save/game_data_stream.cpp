// Stand-in of the game's save streams until the save records land. The game stream is a version
// tag, then every saved field of the record in declaration order (images, layers and other
// references skipped): values big-endian, texts as the serializer writes them, arrays as their
// length (-1 for null) then their elements. The real stream refuses this tag. The system record is
// its head: six 32-bit values, then eight (text, 64-bit value, byte) entries.
#include <type_traits>

#include "framework/storage/serializer.h"
#include "game/state/game_main.h"
#include "runtime/exceptions.h"

namespace game {

namespace {

using vmf::Serializer;
using In = Serializer::In;
using Out = Serializer::Out;

constexpr int32_t kStandInTag = 0x56534731;  // "VSG1"
constexpr int32_t kSystemHeadValues = 6;
// A length read from a stream larger than this is damage, not data.
constexpr int32_t kLongestArray = 1 << 24;

template <class T>
struct IsArray : std::false_type {};
template <class T>
struct IsArray<rt::Array<T>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<rt::Ref<T>> : std::true_type {};

template <class T>
void Put(const Out& out, const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    Serializer::WriteBoolean(out, v);
  } else if constexpr (std::is_same_v<T, int8_t>) {
    Serializer::WriteInt8(out, v);
  } else if constexpr (std::is_same_v<T, int16_t>) {
    Serializer::WriteInt16(out, v);
  } else if constexpr (std::is_same_v<T, int32_t>) {
    Serializer::WriteInt32(out, v);
  } else if constexpr (std::is_same_v<T, int64_t>) {
    Serializer::WriteInt64(out, v);
  } else if constexpr (std::is_same_v<T, rt::String>) {
    Serializer::WriteString(out, v);
  } else if constexpr (IsArray<T>::value) {
    if (v.IsNull()) {
      Serializer::WriteInt32(out, -1);
      return;
    }
    Serializer::WriteInt32(out, v.Length());
    for (int32_t i = 0; i < v.Length(); ++i) Put(out, v[i]);
  }
}

template <class T>
void Take(const In& in, T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    v = Serializer::ReadBoolean(in);
  } else if constexpr (std::is_same_v<T, int8_t>) {
    v = Serializer::ReadInt8(in);
  } else if constexpr (std::is_same_v<T, int16_t>) {
    v = Serializer::ReadInt16(in);
  } else if constexpr (std::is_same_v<T, int32_t>) {
    v = Serializer::ReadInt32(in);
  } else if constexpr (std::is_same_v<T, int64_t>) {
    v = Serializer::ReadInt64(in);
  } else if constexpr (std::is_same_v<T, rt::String>) {
    v = Serializer::ReadString(in);
  } else if constexpr (IsArray<T>::value) {
    const int32_t n = Serializer::ReadInt32(in);
    if (n < -1 || n > kLongestArray) throw rt::IOException(rt::String("the saved game holds a bad array length"));
    if (n == -1) {
      v = T();
      return;
    }
    T read(n);
    for (int32_t i = 0; i < n; ++i) Take(in, read[i]);
    v = read;
  }
}

template <class T>
constexpr bool Saved() {
  if constexpr (IsRef<T>::value) return false;
  if constexpr (IsArray<T>::value) return Saved<typename std::remove_cvref_t<decltype(std::declval<T>()[0])>>();
  return true;
}

}  // namespace

void GameMain::WriteGameData(const Out& out) {
  Serializer::WriteInt32(out, kStandInTag);
#define GM_GROUP(name)
#define GM_FIELD(type, name, ...) \
  if constexpr (Saved<type>()) Put(out, name);
#include "game/state/record_fields.inc"
#undef GM_FIELD
#undef GM_GROUP
}

void GameMain::ReadGameData(const In& in) {
  if (Serializer::ReadInt32(in) != kStandInTag)
    throw rt::IOException(rt::String("the saved game is not in this build's form"));
#define GM_GROUP(name)
#define GM_FIELD(type, name, ...) \
  if constexpr (Saved<type>()) Take(in, name);
#include "game/state/record_fields.inc"
#undef GM_FIELD
#undef GM_GROUP
}

void GameMain::WriteSystemData(const Out& out) {
  for (int32_t i = 0; i < kSystemHeadValues; ++i) Serializer::WriteInt32(out, i < SystemInts.Length() ? SystemInts[i] : 0);
  for (int32_t j = 0; j < 8; ++j) {
    Serializer::WriteString(out, SystemTexts[j]);
    Serializer::WriteInt64(out, SystemArray800[j]);
    Serializer::WriteInt8(out, SystemBytes[j]);
  }
}

void GameMain::ReadSystemData(const In& in) {
  for (int32_t i = 0; i < kSystemHeadValues; ++i) {
    const int32_t v = Serializer::ReadInt32(in);
    if (i < SystemInts.Length()) SystemInts[i] = v;
  }
  for (int32_t j = 0; j < 8; ++j) {
    SystemTexts[j] = Serializer::ReadString(in);
    SystemArray800[j] = Serializer::ReadInt64(in);
    SystemBytes[j] = Serializer::ReadInt8(in);
  }
}

}  // namespace game
