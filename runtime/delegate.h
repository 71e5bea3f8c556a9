// Multicast delegates: invoking a combined delegate calls each member in order of combination and
// returns the last member's result. Removal takes out the last occurrence of the removed
// delegate's member run, compared by member identity (a member keeps its identity when copied).
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "runtime/throw.h"

namespace rt {

template <class Sig>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
  using Fn = std::function<R(A...)>;
  using Members = std::vector<std::shared_ptr<const Fn>>;

 public:
  Delegate() = default;
  Delegate(std::nullptr_t) {}
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Delegate> && !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
             std::is_invocable_r_v<R, F&, A...>)
  Delegate(F f) : m_(std::make_shared<Members>(Members{std::make_shared<const Fn>(std::move(f))})) {}

  bool IsNull() const { return !m_; }
  explicit operator bool() const { return m_ != nullptr; }
  int MemberCount() const { return m_ ? static_cast<int>(m_->size()) : 0; }

  // Invoking the null delegate is a null access.
  R operator()(A... args) const {
    if (!m_) ThrowNullReference();
    auto members = m_;  // members may change the delegate while it runs
    const size_t n = members->size();
    for (size_t i = 0; i + 1 < n; ++i) (*(*members)[i])(args...);
    return (*(*members)[n - 1])(args...);
  }
  R Invoke(A... args) const { return (*this)(args...); }

  static Delegate Combine(const Delegate& a, const Delegate& b) {
    if (!a.m_) return b;
    if (!b.m_) return a;
    auto m = std::make_shared<Members>(*a.m_);
    m->insert(m->end(), b.m_->begin(), b.m_->end());
    return Delegate(std::move(m));
  }
  static Delegate Remove(const Delegate& a, const Delegate& b) {
    if (!a.m_ || !b.m_) return a;
    const Members& x = *a.m_;
    const Members& y = *b.m_;
    if (y.size() > x.size()) return a;
    for (size_t start = x.size() - y.size() + 1; start-- > 0;) {
      bool match = true;
      for (size_t k = 0; k < y.size() && match; ++k) match = x[start + k] == y[k];
      if (match) {
        if (x.size() == y.size()) return Delegate();
        auto m = std::make_shared<Members>();
        m->insert(m->end(), x.begin(), x.begin() + start);
        m->insert(m->end(), x.begin() + start + y.size(), x.end());
        return Delegate(std::move(m));
      }
    }
    return a;
  }
  friend Delegate operator+(const Delegate& a, const Delegate& b) { return Combine(a, b); }
  friend Delegate operator-(const Delegate& a, const Delegate& b) { return Remove(a, b); }
  Delegate& operator+=(const Delegate& b) { return *this = Combine(*this, b); }
  Delegate& operator-=(const Delegate& b) { return *this = Remove(*this, b); }

  // Equal when both have the same members in the same order.
  friend bool operator==(const Delegate& a, const Delegate& b) {
    if (a.m_ == b.m_) return true;
    if (!a.m_ || !b.m_) return false;
    return *a.m_ == *b.m_;
  }
  friend bool operator==(const Delegate& a, std::nullptr_t) { return !a.m_; }

 private:
  explicit Delegate(std::shared_ptr<Members> m) : m_(std::move(m)) {}
  std::shared_ptr<const Members> m_;
};

}  // namespace rt
