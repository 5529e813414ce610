// List1<T>: the game's lists that count from 1 (calendars, team members, tyre
// types, news slots...). Every index is checked, so an off-by-one shows up in the
// log instead of reading a neighbour or past the end.
//
// Reading or writing an index outside 1..size() logs one line naming the index
// and the size and acts on a default-constructed element kept aside (a fresh one
// for every bad access), so a slip never crashes the game or corrupts a real entry.
// Use at() with a bool to ask first, or has(i).
#pragma once
#include <cstddef>
#include <deque>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

namespace kv {

void logList1OutOfRange(long index, std::size_t size);

template <class T>
class List1 {
  // std::vector<bool> hands out proxies, not references; a deque keeps bool real.
  using Storage = std::conditional_t<std::is_same_v<T, bool>, std::deque<T>, std::vector<T>>;

 public:
  List1() = default;
  List1(std::initializer_list<T> items) : items_(items) {}
  explicit List1(std::size_t n, const T& value = T()) : items_(n, value) {}

  int size() const { return static_cast<int>(items_.size()); }
  bool empty() const { return items_.empty(); }
  bool has(long i) const { return i >= 1 && i <= static_cast<long>(items_.size()); }

  T& operator[](long i) {
    if (has(i)) return items_[static_cast<std::size_t>(i - 1)];
    logList1OutOfRange(i, items_.size());
    spare_ = T();
    return spare_;
  }
  const T& operator[](long i) const {
    if (has(i)) return items_[static_cast<std::size_t>(i - 1)];
    logList1OutOfRange(i, items_.size());
    spare_ = T();
    return spare_;
  }

  void push_back(const T& v) { items_.push_back(v); }
  void push_back(T&& v) { items_.push_back(std::move(v)); }
  template <class... A>
  T& emplace_back(A&&... a) { return items_.emplace_back(std::forward<A>(a)...); }
  void clear() { items_.clear(); }
  void resize(std::size_t n) { items_.resize(n); }
  // Makes index i valid, growing with default elements (tables filled by key order).
  T& ensure(long i) {
    if (i < 1) return (*this)[i];
    if (static_cast<std::size_t>(i) > items_.size()) items_.resize(static_cast<std::size_t>(i));
    return items_[static_cast<std::size_t>(i - 1)];
  }
  // Removes the element at index i (1-based); a bad index only logs.
  void erase(long i) {
    if (!has(i)) {
      logList1OutOfRange(i, items_.size());
      return;
    }
    items_.erase(items_.begin() + (i - 1));
  }

  T& front() { return (*this)[1]; }
  T& back() { return (*this)[size()]; }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  const Storage& items() const { return items_; }
  bool operator==(const List1& o) const { return items_ == o.items_; }

 private:
  Storage items_;
  mutable T spare_{};
};

}  // namespace kv
