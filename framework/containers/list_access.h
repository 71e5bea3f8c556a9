// Uniform count and index access over the system's indexable lists: runtime arrays, typed lists,
// growable arrays, vectors, and references to any of them (null counts as an absent list).
#pragma once

#include <cstdint>
#include <vector>

#include "framework/containers/cast_list.h"
#include "framework/containers/growable_array.h"
#include "runtime/array.h"

namespace vmf {

// Left undefined, so using a list type without a specialisation fails to compile.
template <class L>
struct ListAccess;

template <class T>
struct ListAccess<rt::Array<T>> {
  using Element = T;
  static bool Absent(const rt::Array<T>& l) { return l.IsNull(); }
  static int32_t Count(const rt::Array<T>& l) { return l.Length(); }
  static T Get(const rt::Array<T>& l, int32_t i) { return l[i]; }
  // Writes through a const reference, as the constness covers the array handle and not its
  // elements.
  static void Set(const rt::Array<T>& l, int32_t i, const T& v) { l[i] = v; }
};

template <class T>
struct ListAccess<CastList<T>> {
  using Element = rt::Ref<T>;
  static bool Absent(const CastList<T>&) { return false; }
  static int32_t Count(const CastList<T>& l) { return l.Count(); }
  static Element Get(const CastList<T>& l, int32_t i) { return l.ElementAt(i); }
  static void Set(CastList<T>& l, int32_t i, const Element& v) { l.SetAt(v, i); }
};
// Specialisations match the exact type, so ObjectList would not be found through its CastList
// base; this entry passes it on.
template <>
struct ListAccess<ObjectList> : ListAccess<CastList<rt::Object>> {};

template <class T>
struct ListAccess<GrowableArray<T>> {
  using Element = T;
  static bool Absent(const GrowableArray<T>&) { return false; }
  static int32_t Count(const GrowableArray<T>& l) { return l.Count(); }
  static T Get(const GrowableArray<T>& l, int32_t i) { return l.ElementAt(i); }
  // Replaces a slot without changing Count, so a value set at or beyond Count stays outside the
  // counted elements.
  static void Set(GrowableArray<T>& l, int32_t i, const T& v) { l.SetAt(v, i); }
};

template <class T>
struct ListAccess<std::vector<T>> {
  using Element = T;
  static bool Absent(const std::vector<T>&) { return false; }
  static int32_t Count(const std::vector<T>& l) { return static_cast<int32_t>(l.size()); }
  // at() throws std::out_of_range for a bad index; a negative i turns into a huge size_t and is
  // caught the same way.
  static T Get(const std::vector<T>& l, int32_t i) { return l.at(static_cast<size_t>(i)); }
  static void Set(std::vector<T>& l, int32_t i, const T& v) { l.at(static_cast<size_t>(i)) = v; }
};

template <class L>
struct ListAccess<rt::Ref<L>> {
  using Inner = ListAccess<L>;
  using Element = typename Inner::Element;
  // Ask this before the other calls, which dereference l without a check. It is also true when the
  // reference is set but the list inside is absent.
  static bool Absent(const rt::Ref<L>& l) { return !l || Inner::Absent(*l); }
  static int32_t Count(const rt::Ref<L>& l) { return Inner::Count(*l); }
  static Element Get(const rt::Ref<L>& l, int32_t i) { return Inner::Get(*l, i); }
  // The reference is const but the list it points to is changed, so other holders of that list see
  // the new value.
  static void Set(const rt::Ref<L>& l, int32_t i, const Element& v) { Inner::Set(*l, i, v); }
};

}  // namespace vmf
