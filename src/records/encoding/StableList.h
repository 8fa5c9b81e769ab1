#pragma once
// A list whose elements keep their address for as long as they are in it:
// growing, inserting or erasing other elements moves no element. The save
// records are handed out by reference and changed in place, so their record
// lists use it; value lists (numbers, texts) and the protocol records, which
// nobody holds on to, use std::vector.
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace records {

template <class T>
class StableList {
  using Slots = std::vector<std::unique_ptr<T>>;

  template <class V, class It>
  class Iter {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::remove_const_t<V>;
    using difference_type = std::ptrdiff_t;
    using pointer = V*;
    using reference = V&;

    Iter() = default;
    explicit Iter(It it) : it_(it) {}
    template <class V2, class It2>
    Iter(const Iter<V2, It2>& other) : it_(other.base()) {}  // iterator -> const_iterator

    reference operator*() const { return **it_; }
    pointer operator->() const { return it_->get(); }
    reference operator[](difference_type n) const { return *it_[n]; }
    Iter& operator++() { ++it_; return *this; }
    Iter operator++(int) { Iter t = *this; ++it_; return t; }
    Iter& operator--() { --it_; return *this; }
    Iter operator--(int) { Iter t = *this; --it_; return t; }
    Iter& operator+=(difference_type n) { it_ += n; return *this; }
    Iter& operator-=(difference_type n) { it_ -= n; return *this; }
    friend Iter operator+(Iter a, difference_type n) { return a += n; }
    friend Iter operator+(difference_type n, Iter a) { return a += n; }
    friend Iter operator-(Iter a, difference_type n) { return a -= n; }
    friend difference_type operator-(const Iter& a, const Iter& b) { return a.it_ - b.it_; }
    friend bool operator==(const Iter& a, const Iter& b) { return a.it_ == b.it_; }
    friend auto operator<=>(const Iter& a, const Iter& b) { return a.it_ <=> b.it_; }
    It base() const { return it_; }

   private:
    It it_{};
  };

 public:
  using value_type = T;
  using size_type = std::size_t;
  using reference = T&;
  using const_reference = const T&;
  using iterator = Iter<T, typename Slots::iterator>;
  using const_iterator = Iter<const T, typename Slots::const_iterator>;

  StableList() = default;
  StableList(std::initializer_list<T> items) {
    for (const T& item : items) push_back(item);
  }
  StableList(const StableList& other) { *this = other; }
  StableList& operator=(const StableList& other) {
    if (this == &other) return *this;
    Slots copy;
    copy.reserve(other.slots_.size());
    for (const auto& p : other.slots_) copy.push_back(std::make_unique<T>(*p));
    slots_ = std::move(copy);
    return *this;
  }
  StableList(StableList&&) noexcept = default;
  StableList& operator=(StableList&&) noexcept = default;

  size_type size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }
  void reserve(size_type n) { slots_.reserve(n); }
  void clear() { slots_.clear(); }

  T& operator[](size_type i) { return *slots_[i]; }
  const T& operator[](size_type i) const { return *slots_[i]; }
  T& at(size_type i) { return *slots_.at(i); }
  const T& at(size_type i) const { return *slots_.at(i); }
  T& front() { return *slots_.front(); }
  const T& front() const { return *slots_.front(); }
  T& back() { return *slots_.back(); }
  const T& back() const { return *slots_.back(); }

  iterator begin() { return iterator(slots_.begin()); }
  iterator end() { return iterator(slots_.end()); }
  const_iterator begin() const { return const_iterator(slots_.begin()); }
  const_iterator end() const { return const_iterator(slots_.end()); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  template <class... Args>
  T& emplace_back(Args&&... args) {
    slots_.push_back(std::make_unique<T>(std::forward<Args>(args)...));
    return *slots_.back();
  }
  void push_back(const T& item) { emplace_back(item); }
  void push_back(T&& item) { emplace_back(std::move(item)); }
  void pop_back() { slots_.pop_back(); }
  template <class... Args>
  iterator emplace(const_iterator pos, Args&&... args) {
    return iterator(slots_.insert(pos.base(), std::make_unique<T>(std::forward<Args>(args)...)));
  }
  iterator insert(const_iterator pos, const T& item) { return emplace(pos, item); }
  iterator insert(const_iterator pos, T&& item) { return emplace(pos, std::move(item)); }
  iterator erase(const_iterator pos) { return iterator(slots_.erase(pos.base())); }
  iterator erase(const_iterator first, const_iterator last) { return iterator(slots_.erase(first.base(), last.base())); }

 private:
  Slots slots_;
};

}  // namespace records
