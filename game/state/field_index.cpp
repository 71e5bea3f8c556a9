/*
 * Expands the field list of record_fields.inc into one entry per GameMain field and prints the
 * entries as text. Each listed type selects a Shape, which fixes the element width at compile time
 * and supplies the length function. The entries are built once, on first use, but lengths are read
 * anew at each call.
 */
#include "game/state/field_index.h"

#include <type_traits>

#include "game/state/game_main.h"

namespace game {
namespace {

template <class T>
struct Shape {
  static std::string Length(const T&) { return "-"; }
  static constexpr int32_t Width = std::is_arithmetic_v<T> ? static_cast<int32_t>(sizeof(T)) : 0;
};

template <class E>
struct Shape<rt::Array<E>> {
  static std::string Length(const rt::Array<E>& a) {
    if (a.IsNull()) return "null";
    std::string out = std::to_string(a.Length());
    if constexpr (vmf::IsRtArray<E>::value) {
      // Leaves before inner.front() is read below, which needs at least one row.
      if (a.Length() == 0) return out;
      std::vector<std::string> inner;
      bool same = true;
      for (const E& row : a) {
        inner.push_back(Shape<E>::Length(row));
        // Rows are compared by their text, so a null row differs from an empty one: "2x(null/0)".
        same = same && inner.back() == inner.front();
      }
      if (same) return out + "x" + inner.front();
      out += "x(";
      for (size_t i = 0; i < inner.size(); ++i) out += (i ? "/" : "") + inner[i];
      return out + ")";
    }
    return out;
  }
  // Recurses to the innermost element, so nested arrays of int16_t give 2.
  static constexpr int32_t Width = Shape<E>::Width;
};

std::vector<FieldInfo> Build() {
  std::vector<FieldInfo> out;
  std::string group;
#define GM_GROUP(name) group = name;
#define GM_FIELD(type, name, typeText, initialText, ...)                                                     \
  out.push_back(FieldInfo{group, #name, typeText, initialText, [] { return Shape<type>::Length(GameMain::name); }, \
                          Shape<type>::Width});
#include "game/state/record_fields.inc"
#undef GM_FIELD
#undef GM_GROUP
  return out;
}

}  // namespace

const std::vector<FieldInfo>& FieldIndex() {
  static const std::vector<FieldInfo> index = Build();
  return index;
}

std::string DumpFieldIndex() {
  std::string out;
  for (const FieldInfo& f : FieldIndex())
    out += f.Group + "\t" + f.Name + "\t" + f.Type + "\t" + f.Length() + "\t" + f.Initial + "\n";
  return out;
}

}  // namespace game
