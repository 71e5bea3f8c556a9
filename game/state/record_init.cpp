// The record's static initialisation: one pass over the field list in declaration order.
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/containers/jagged_arrays.h"
#include "game/state/game_main.h"
#include "game/state/state_data.h"
#include "game/state/state_text.h"

namespace game {
namespace {

template <class T>
rt::Array<T> Zeros(int32_t length) {
  return rt::Array<T>(length);
}

template <class T>
rt::Array<T> Values(std::initializer_list<T> values) {
  return rt::Array<T>(values);
}

const std::vector<int32_t>* Installed(const char* name) {
  const StateData& data = InstalledStateData();
  auto it = data.find(name);
  return it == data.end() ? nullptr : &it->second;
}

// Copies as many values as both hold; the element type keeps the low bits of each value.
template <class T>
void CopyInto(const rt::Array<T>& out, const std::vector<int32_t>& values, size_t from) {
  for (int32_t i = 0; i < out.Length() && from + static_cast<size_t>(i) < values.size(); ++i)
    out[i] = static_cast<T>(values[from + static_cast<size_t>(i)]);
}

// A constant table of the given length; zeros when the data does not hold it.
template <class T>
rt::Array<T> Table(const char* name, int32_t length) {
  rt::Array<T> out(length);
  if (const auto* values = Installed(name)) CopyInto(out, *values, 0);
  return out;
}

// Rows of the given lengths filled one after the other from one table.
template <class T>
rt::Array<rt::Array<T>> Rows(const char* name, std::initializer_list<int32_t> lengths) {
  rt::Array<rt::Array<T>> out(static_cast<int32_t>(lengths.size()));
  const auto* values = Installed(name);
  size_t from = 0;
  int32_t row = 0;
  for (int32_t length : lengths) {
    out[row] = rt::Array<T>(length);
    if (values) CopyInto(out[row], *values, from);
    from += static_cast<size_t>(length);
    ++row;
  }
  return out;
}

// Level lengths from a dimension table; none (a null grid) when the data does not hold it.
rt::Array<int32_t> Dimensions(const char* name) {
  const auto* values = Installed(name);
  if (!values) return rt::Array<int32_t>(0);
  return rt::Array<int32_t>::FromVector(*values);
}

template <class T>
auto Grid(const rt::Array<int32_t>& lengths) {
  if (lengths.Length() == 3) return vmf::JaggedArrays::Create<rt::Array<rt::Array<rt::Array<T>>>>(lengths);
  return rt::Array<rt::Array<rt::Array<T>>>();
}

template <class T>
rt::Array<rt::Array<T>> Grid(std::initializer_list<int32_t> lengths) {
  return vmf::JaggedArrays::Create<rt::Array<rt::Array<T>>>(rt::Array<int32_t>(lengths));
}

template <class T>
rt::Array<rt::Array<rt::Array<T>>> Grid3(std::initializer_list<int32_t> lengths) {
  return vmf::JaggedArrays::Create<rt::Array<rt::Array<rt::Array<T>>>>(rt::Array<int32_t>(lengths));
}

rt::Array<rt::Array<int16_t>> ArcTanRows() {
  rt::Array<rt::Array<int16_t>> out = Grid<int16_t>({16, 16});
  if (const auto* values = Installed("ArcTanTable"))
    for (int32_t r = 1; r < 16; ++r) CopyInto(out[r], *values, static_cast<size_t>(r - 1) * 16);
  return out;
}

rt::Array<rt::Array<int32_t>> SoftKeyPairRows() {
  rt::Array<rt::Array<int32_t>> out(1);
  out[0] = rt::Array<int32_t>{7, 8};
  return out;
}

rt::Array<rt::String> Texts(std::initializer_list<texts::Key> keys) {
  rt::Array<rt::String> out(static_cast<int32_t>(keys.size()));
  int32_t i = 0;
  for (texts::Key k : keys) out[i++] = Text(k);
  return out;
}

rt::Array<rt::String> Repeated(texts::Key key, int32_t count) {
  rt::Array<rt::String> out(count);
  out.Fill(Text(key));
  return out;
}

}  // namespace

void GameMain::InitializeRecord() {
#define GM_GROUP(name)
#define GM_FIELD(type, name, typeText, initialText, ...) name = __VA_ARGS__;
#include "game/state/record_fields.inc"
#undef GM_FIELD
#undef GM_GROUP
}

}  // namespace game
