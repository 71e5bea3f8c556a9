// The framework's general list: a typed view over a shared backing list of object references.
// Writes store whatever they are given; reads convert to T and raise the invalid-cast failure for
// an element of another type. Several operations have two names with one behaviour.
#pragma once

#include <cstdint>
#include <optional>

#include "framework/containers/backing_list.h"
#include "runtime/exceptions.h"

namespace vmf {

class ObjectList;

template <class T>
class CastList : public rt::Object, public BackedList {
  RT_CLASS("vmf.CastList")

 public:
  using Element = rt::Ref<T>;

  CastList() : backing_(rt::New<BackingList>()) {}
  explicit CastList(int32_t capacity) : backing_(rt::New<BackingList>(capacity)) {}
  CastList(int32_t capacity, int32_t /*step*/) : CastList(capacity) {}

  const rt::Ref<BackingList>& Backing() const override { return backing_; }

  int32_t Count() const { return backing_->Count(); }
  bool IsEmpty() const { return Count() == 0; }
  int32_t Capacity() const { return backing_->Capacity(); }

  Element ElementAt(int32_t index) const {
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(backing_->Count())) rt::ThrowArgumentOutOfRange("index");
    return Convert(backing_->Slot(index));
  }
  Element Get(int32_t index) const { return ElementAt(index); }
  Element First() const { return IsEmpty() ? Element() : Convert(backing_->Slot(0)); }
  Element Last() const { return IsEmpty() ? Element() : Convert(backing_->Slot(Count() - 1)); }

  int32_t IndexOf(const Element& value) const { return backing_->IndexOf(Untyped(value), 0, Count()); }
  int32_t IndexOfFrom(const Element& value, int32_t start) const {
    if (static_cast<uint32_t>(start) > static_cast<uint32_t>(Count())) rt::ThrowArgumentOutOfRange("startIndex");
    return backing_->IndexOf(Untyped(value), start, Count() - start);
  }
  int32_t LastIndexOf(const Element& value) const {
    return IsEmpty() ? -1 : backing_->LastIndexOf(Untyped(value), Count() - 1, Count());
  }
  int32_t LastIndexOfFrom(const Element& value, int32_t start) const {
    if (static_cast<uint32_t>(start) >= static_cast<uint32_t>(Count())) rt::ThrowArgumentOutOfRange("startIndex");
    return backing_->LastIndexOf(Untyped(value), start, start + 1);
  }
  bool Contains(const Element& value) const { return IndexOf(value) != -1; }

  // Copies min(Count, target length) elements; a null target receives nothing.
  void CopyInto(const rt::Array<Element>& target) const {
    if (target.IsNull()) return;
    const int32_t n = Count() < target.Length() ? Count() : target.Length();
    for (int32_t i = 0; i < n; ++i) target[i] = Convert(backing_->Slot(i));
  }
  rt::Array<Element> ToArray() const {
    rt::Array<Element> a(Count());
    for (int32_t i = 0; i < a.Length(); ++i) a[i] = Convert(backing_->Slot(i));
    return a;
  }
  rt::Ref<ObjectList> ToObjectList() const;
  rt::String ToString() const override { return backing_->ToString(); }

  void Add(const Element& value) { backing_->Add(Untyped(value)); }
  void AddElement(const Element& value) { Add(value); }
  void InsertAt(const Element& value, int32_t index) { backing_->Insert(index, Untyped(value)); }
  void AddAt(int32_t index, const Element& value) { InsertAt(value, index); }
  void SetAt(const Element& value, int32_t index) {
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(Count())) rt::ThrowArgumentOutOfRange("index");
    backing_->SetSlot(index, Untyped(value));
  }
  void SetElementAt(const Element& value, int32_t index) { SetAt(value, index); }
  bool Remove(const Element& value) {
    const int32_t i = IndexOf(value);
    if (i < 0) return false;
    backing_->RemoveAt(i);
    return true;
  }
  bool RemoveElement(const Element& value) { return Remove(value); }
  void RemoveAt(int32_t index) { backing_->RemoveAt(index); }
  void RemoveElementAt(int32_t index) { RemoveAt(index); }
  void Clear() { backing_->Clear(); }
  void RemoveAllElements() { Clear(); }
  // Appends nulls or removes from the end; a negative size empties the list, then fails.
  void SetSize(int32_t size) {
    while (Count() < size) backing_->Add(nullptr);
    while (Count() > size && Count() > 0) backing_->RemoveAt(Count() - 1);
    if (size < 0) rt::ThrowArgumentOutOfRange("size");
  }
  void EnsureCapacity(int32_t capacity) {
    if (Capacity() < capacity) backing_->SetCapacity(capacity);
  }
  void TrimToSize() { backing_->SetCapacity(Count()); }

  // Equal to any list over the same backing list.
  bool Equals(const rt::Ref<rt::Object>& other) const override {
    if (auto* b = dynamic_cast<const BackedList*>(other.Get())) return b->Backing().Get() == backing_.Get();
    return other.Get() == this;
  }
  template <class A, class B>
  static bool SameAs(const rt::Ref<A>& a, const rt::Ref<B>& b) {
    if (a && b) return a->Backing().Get() == b->Backing().Get();
    return !a && !b;
  }
  template <class A, class B>
  static bool NotSameAs(const rt::Ref<A>& a, const rt::Ref<B>& b) {
    return !SameAs(a, b);
  }

  // Walks the backing list in order; appending, inserting, removing or clearing during the walk
  // makes the next advance raise the invalid-operation failure.
  class Enumerator {
   public:
    explicit Enumerator(const CastList* list) : backing_(list->backing_) {}
    bool MoveNext() {
      switch (state_) {
        case 0:
          version_ = backing_->Version();
          position_ = 0;
          break;
        case 1:
          break;
        default:
          return false;
      }
      state_ = -3;
      try {
        if (backing_->Version() != version_)
          throw rt::InvalidOperationException("Collection was modified; enumeration operation may not execute.");
        if (position_ >= backing_->Count()) {
          state_ = -1;
          return false;
        }
        current_ = Convert(backing_->Slot(position_++));
      } catch (...) {
        state_ = -1;
        throw;
      }
      state_ = 1;
      return true;
    }
    const Element& Current() const { return current_; }
    [[noreturn]] void Reset() { throw rt::NotSupportedException(); }
    void Dispose() {
      if (state_ == 1 || state_ == -3) state_ = -1;
    }

   private:
    rt::Ref<BackingList> backing_;
    int32_t state_ = 0;
    int32_t version_ = 0;
    int32_t position_ = 0;
    Element current_;
  };
  Enumerator Enumerate() const { return Enumerator(this); }

  // Range-for over an enumerator, with its modification check.
  class Iterator {
   public:
    Iterator() = default;
    explicit Iterator(const CastList* list) : e_(std::in_place, list) { done_ = !e_->MoveNext(); }
    const Element& operator*() const { return e_->Current(); }
    Iterator& operator++() {
      done_ = !e_->MoveNext();
      return *this;
    }
    bool operator!=(const Iterator& o) const { return done_ != o.done_; }

   private:
    std::optional<Enumerator> e_;
    bool done_ = true;
  };
  Iterator begin() const { return Iterator(this); }
  Iterator end() const { return Iterator(); }

 protected:
  // Points this view at another backing list (ToObjectList).
  void ShareBacking(const rt::Ref<BackingList>& backing) { backing_ = backing; }
  friend class ObjectList;

 private:
  static Element Convert(const rt::Ref<rt::Object>& stored) {
    if constexpr (std::is_same_v<T, rt::Object>)
      return stored;
    else
      return stored.template Cast<T>();
  }
  static rt::Ref<rt::Object> Untyped(const Element& value) {
    if constexpr (std::is_same_v<T, rt::Object>)
      return value;
    else
      return rt::Ref<rt::Object>(std::dynamic_pointer_cast<rt::Object>(value.Shared()));
  }

  rt::Ref<BackingList> backing_;
};

// The untyped list: reading never fails a conversion.
class ObjectList final : public CastList<rt::Object> {
  RT_CLASS("vmf.ObjectList")

 public:
  using CastList<rt::Object>::CastList;
  template <class T>
  static rt::Ref<ObjectList> Sharing(const CastList<T>& list) {
    auto view = rt::New<ObjectList>();
    view->ShareBacking(list.Backing());
    return view;
  }
};

template <class T>
rt::Ref<ObjectList> CastList<T>::ToObjectList() const {
  return ObjectList::Sharing(*this);
}

}  // namespace vmf
