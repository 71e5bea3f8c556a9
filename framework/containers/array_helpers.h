// Filling, searching and sorting of indexable lists, and copies of arrays one element longer or
// shorter. A count of -1 means up to the end of the list; an absent list or a count of 0 or less
// does nothing (searches answer -1).
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/random_source.h"
#include "framework/base/system_calls.h"
#include "framework/containers/default_comparer.h"
#include "framework/containers/list_access.h"

namespace vmf {

class ArrayHelpers {
 public:
  template <class T>
  static void Fill(const rt::Array<T>& array, const T& value) {
    for (int32_t i = 0; i < array.Length(); ++i) array[i] = value;
  }
  template <class L, class V>
  static void FillList(L&& list, const V& value) {
    using A = ListAccess<std::remove_cvref_t<L>>;
    for (int32_t i = 0; i < A::Count(list); ++i) A::Set(list, i, value);
  }

  template <class L>
  static Callback2<typename ListAccess<L>::Element> DefaultComparison(const L& list) {
    using A = ListAccess<L>;
    using T = typename A::Element;
    if constexpr (std::is_same_v<T, rt::String>) {
      static const Callback2<T> text = [](T a, T b) { return DefaultComparer<T>::Instance().Compare(a, b); };
      return text;
    } else {
      if (!A::Absent(list) && A::Count(list) > 0 && DefaultComparer<T>::HasNaturalOrder(A::Get(list, 0))) {
        static const Callback2<T> comparable = [](T a, T b) {
          return DefaultComparer<T>::Instance().CompareNonNull(a, b);
        };
        return comparable;
      }
      throw rt::InvalidOperationException("The elements of this list have no natural order; pass a comparison.");
    }
  }

  template <class L, class V>
  static int32_t IndexOf(const L& list, const V& value,
                         const Callback2<typename ListAccess<L>::Element>& comparison = nullptr) {
    return IndexOfRange(list, value, 0, -1, comparison);
  }
  template <class L, class V>
  static int32_t IndexOfRange(const L& list, const V& value, int32_t first, int32_t count,
                              Callback2<typename ListAccess<L>::Element> comparison = nullptr) {
    using A = ListAccess<L>;
    if (!Range(list, first, count)) return -1;
    if (!comparison) comparison = DefaultComparison(list);
    for (int32_t i = first; i < first + count; ++i)
      if (comparison(A::Get(list, i), value) == 0) return i;
    return -1;
  }
  template <class L, class K>
  static int32_t IndexOfMatch(const L& list, const K& key,
                              const MatchPredicate<typename ListAccess<L>::Element, K>& predicate) {
    return IndexOfMatchRange(list, key, 0, -1, predicate);
  }
  template <class L, class K>
  static int32_t IndexOfMatchRange(const L& list, const K& key, int32_t first, int32_t count,
                                   const MatchPredicate<typename ListAccess<L>::Element, K>& predicate) {
    using A = ListAccess<L>;
    if (!Range(list, first, count)) return -1;
    for (int32_t i = first; i < first + count; ++i)
      if (predicate(A::Get(list, i), key)) return i;
    return -1;
  }

  // Stable exchange sort; with a swap callback the callback exchanges and the list is not touched.
  template <class L>
  static void Sort(L&& list,
                   const Callback2<typename ListAccess<std::remove_cvref_t<L>>::Element>& comparison = nullptr,
                   const IntPairCallback& swap = nullptr) {
    SortRange(list, 0, -1, comparison, swap);
  }
  template <class L>
  static void SortRange(L&& list, int32_t first, int32_t count,
                        Callback2<typename ListAccess<std::remove_cvref_t<L>>::Element> comparison = nullptr,
                        const IntPairCallback& swap = nullptr) {
    using A = ListAccess<std::remove_cvref_t<L>>;
    if (!Range(list, first, count)) return;
    if (!comparison) comparison = DefaultComparison(list);
    const int32_t last = first + count - 1;
    for (int32_t i = first; i < last; ++i)
      for (int32_t j = last; j > i; --j)
        if (comparison(A::Get(list, j - 1), A::Get(list, j)) > 0) Exchange(list, j - 1, j, swap);
  }

  // Quicksort over this thread's range stack; not stable. A comparison or swap callback must not
  // start another quicksort on the same thread.
  template <class L>
  static void QuickSort(L&& list,
                        const Callback2<typename ListAccess<std::remove_cvref_t<L>>::Element>& comparison = nullptr,
                        const IntPairCallback& swap = nullptr) {
    QuickSortRange(list, 0, -1, comparison, swap);
  }
  template <class L>
  static void QuickSortRange(L&& list, int32_t first, int32_t count,
                             Callback2<typename ListAccess<std::remove_cvref_t<L>>::Element> comparison = nullptr,
                             const IntPairCallback& swap = nullptr) {
    using A = ListAccess<std::remove_cvref_t<L>>;
    using T = typename A::Element;
    if (!Range(list, first, count)) return;
    if (!comparison) comparison = DefaultComparison(list);
    RangeStack& stack = Stack();
    stack.top = 0;
    PushRange(first, first + count - 1);
    while (stack.top > 0) {
      const rt::Array<int32_t>& entry = stack.entries[static_cast<size_t>(--stack.top)];
      const int32_t low = entry[0], high = entry[1];  // copied: the pushes below reuse the entry
      if (low == high) continue;
      int32_t i = low + 1;
      while (i <= high && comparison(A::Get(list, low), A::Get(list, i)) == 0) ++i;
      if (i > high) continue;
      // The larger of two different values, so that both parts are non-empty.
      const T pivot = comparison(A::Get(list, low), A::Get(list, i)) < 0 ? A::Get(list, i) : A::Get(list, low);
      int32_t j = low, k = high;
      while (true) {
        while (j <= high && comparison(A::Get(list, j), pivot) < 0) ++j;
        while (k >= low && comparison(A::Get(list, k), pivot) >= 0) --k;
        if (k < j) break;
        Exchange(list, j, k, swap);
        ++j;
        --k;
        if (k < j) break;
      }
      PushRange(j, high);
      PushRange(low, j - 1);
    }
  }

  // Pushes a range on this thread's range stack, reusing the entry at the top when there is one.
  static rt::Array<int32_t> PushRange(int32_t first, int32_t last);
  static int32_t RangeStackTopForTests() { return Stack().top; }
  static void ResetRangeStackForTests() { Stack().top = 0; }
  static size_t RangeStackEntriesForTests() { return Stack().entries.size(); }

  // Exchanges elements a and b through the list's element access; for a growable array the bound
  // is its storage, not its count.
  template <class L>
  static void Swap(L&& list, int32_t a, int32_t b) {
    using A = ListAccess<std::remove_cvref_t<L>>;
    auto x = A::Get(list, a);
    A::Set(list, a, A::Get(list, b));
    A::Set(list, b, x);
  }

  // Exchanges every position, in order, with one drawn from a clock-seeded source (not a uniform
  // permutation).
  template <class L>
  static void Shuffle(L&& list) {
    using A = ListAccess<std::remove_cvref_t<L>>;
    RandomSource random;
    const int32_t n = A::Count(list);
    for (int32_t i = 0; i < n; ++i) Swap(list, i, random.Next() % n);
  }

  // Same length and pairwise equal by the elements of a (which must be present).
  template <class T>
  static bool SequenceEquals(const rt::Array<T>& a, const rt::Array<T>& b) {
    if (a == b) return true;
    if (a.IsNull() || b.IsNull()) return false;
    if (a.Length() != b.Length()) return false;
    for (int32_t i = 0; i < a.Length(); ++i) {
      if constexpr (IsRef<T>::value) {
        if (!a[i]) rt::ThrowNullReference();
      }
      if (!EqualsByTest(a[i], b[i])) return false;
    }
    return true;
  }

  template <class T>
  static rt::Array<T> CopyOf(const rt::Array<T>& array, int32_t length) {
    const int32_t old = array.Length();
    rt::Array<T> r(length);
    SystemCalls::ArrayCopy(array, 0, r, 0, old < length ? old : length);
    return r;
  }
  template <class T>
  static rt::Array<T> Clone(const rt::Array<T>& array) {
    return array.IsNull() ? array : array.Clone();
  }
  template <class T>
  static rt::Array<T> InsertAt(const rt::Array<T>& array, int32_t index, const T& value) {
    if (array.IsNull()) return array;
    rt::Array<T> r(array.Length() + 1);
    SystemCalls::ArrayCopy(array, 0, r, 0, index);
    r[index] = value;
    SystemCalls::ArrayCopy(array, index, r, index + 1, array.Length() - index);
    return r;
  }
  template <class T>
  static rt::Array<T> Append(const rt::Array<T>& array, const T& value) {
    return array.IsNull() ? array : InsertAt(array, array.Length(), value);
  }
  template <class T>
  static rt::Array<T> RemoveAt(const rt::Array<T>& array, int32_t index) {
    if (array.IsNull()) return array;
    rt::Array<T> r(array.Length() - 1);
    SystemCalls::ArrayCopy(array, 0, r, 0, index);
    SystemCalls::ArrayCopy(array, index + 1, r, index, array.Length() - index - 1);
    return r;
  }

  template <class T>
  static int32_t NotFoundStub(const T&) {
    return -1;
  }

 private:
  struct RangeStack {
    int32_t top = 0;
    std::vector<rt::Array<int32_t>> entries;
  };
  static RangeStack& Stack();

  template <class L>
  static bool Range(const L& list, int32_t first, int32_t& count) {
    using A = ListAccess<std::remove_cvref_t<L>>;
    if (A::Absent(list)) return false;
    if (count == -1) count = A::Count(list) - first;
    return count > 0;
  }
  template <class L>
  static void Exchange(L&& list, int32_t a, int32_t b, const IntPairCallback& swap) {
    if (swap)
      swap(a, b);
    else
      Swap(list, a, b);
  }
};

}  // namespace vmf
