#pragma once
// A list whose elements keep their address for as long as they are in it:
// growing, inserting or erasing other elements moves no element. The save
// records are handed out by reference and changed in place, so their record
// lists use it; value lists (numbers, texts) and the protocol records, which
// nobody holds on to, use std::vector.
//
// The elements live in blocks of growing size (a decoded list of n records
// makes about log n allocations rather than n); an erased element's place is
// reused by the next one added, and the blocks go with clear() or the list.
#include <algorithm>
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
  using Slots = std::vector<T*>;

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
    pointer operator->() const { return *it_; }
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
  StableList(std::initializer_list<T> items) { Fill(items.begin(), items.end(), items.size()); }
  StableList(const StableList& other) { Fill(other.begin(), other.end(), other.size()); }
  StableList& operator=(const StableList& other) {
    if (this != &other) *this = StableList(other);
    return *this;
  }
  StableList(StableList&& other) noexcept { Take(other); }
  StableList& operator=(StableList&& other) noexcept {
    if (this != &other) {
      clear();
      Take(other);
    }
    return *this;
  }
  ~StableList() { clear(); }

  size_type size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }
  void reserve(size_type n) {
    slots_.reserve(n);
    const size_type room = free_.size() + (blocks_.empty() ? 0 : blocks_.back().capacity - used_);
    if (n > slots_.size() + room) AddBlock(n - slots_.size() - room);
  }
  void clear() noexcept {
    for (T* p : slots_) p->~T();
    slots_.clear();
    free_.clear();
    for (const Block& b : blocks_) std::allocator<T>().deallocate(b.data, b.capacity);
    blocks_.clear();
    used_ = 0;
  }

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
    slots_.push_back(nullptr);  // first, so nothing can fail once the element stands
    try {
      slots_.back() = Make(std::forward<Args>(args)...);
    } catch (...) {
      slots_.pop_back();
      throw;
    }
    return *slots_.back();
  }
  void push_back(const T& item) { emplace_back(item); }
  void push_back(T&& item) { emplace_back(std::move(item)); }
  void pop_back() {
    Release(slots_.back());
    slots_.pop_back();
  }
  template <class... Args>
  iterator emplace(const_iterator pos, Args&&... args) {
    auto at = slots_.insert(pos.base(), nullptr);
    try {
      *at = Make(std::forward<Args>(args)...);
    } catch (...) {
      slots_.erase(at);
      throw;
    }
    return iterator(at);
  }
  iterator insert(const_iterator pos, const T& item) { return emplace(pos, item); }
  iterator insert(const_iterator pos, T&& item) { return emplace(pos, std::move(item)); }
  iterator erase(const_iterator pos) {
    Release(*pos.base());
    return iterator(slots_.erase(pos.base()));
  }
  iterator erase(const_iterator first, const_iterator last) {
    for (auto it = first.base(); it != last.base(); ++it) Release(*it);
    return iterator(slots_.erase(first.base(), last.base()));
  }

 private:
  struct Block {
    T* data;
    size_type capacity;
  };

  void AddBlock(size_type atLeast) {
    size_type total = 0;
    for (const Block& b : blocks_) total += b.capacity;
    const size_type capacity = std::max<size_type>({atLeast, total, 4});
    slots_.reserve(total + capacity);  // the pointers grow with the places
    blocks_.reserve(blocks_.size() + 1);
    blocks_.push_back({std::allocator<T>().allocate(capacity), capacity});
    used_ = 0;
  }
  // An unused place: an erased element's, or the next one of the last block.
  T* Place() {
    if (!free_.empty()) return free_.back();
    if (blocks_.empty() || used_ == blocks_.back().capacity) AddBlock(1);
    return blocks_.back().data + used_;
  }
  template <class... Args>
  T* Make(Args&&... args) {
    T* p = Place();
    ::new (static_cast<void*>(p)) T(std::forward<Args>(args)...);
    // Taken only once the element stands.
    if (!free_.empty() && free_.back() == p)
      free_.pop_back();
    else
      ++used_;
    return p;
  }
  void Release(T* p) noexcept {
    p->~T();
    try {
      free_.push_back(p);
    } catch (...) {
      // The place is then not reused; its block still goes with the list.
    }
  }
  template <class It>
  void Fill(It first, It last, size_type n) {
    try {
      reserve(n);
      for (; first != last; ++first) emplace_back(*first);
    } catch (...) {
      clear();
      throw;
    }
  }
  void Take(StableList& other) noexcept {
    slots_ = std::move(other.slots_);
    free_ = std::move(other.free_);
    blocks_ = std::move(other.blocks_);
    used_ = other.used_;
    other.slots_.clear();
    other.free_.clear();
    other.blocks_.clear();
    other.used_ = 0;
  }

  Slots slots_;
  std::vector<T*> free_;  // places of erased elements
  std::vector<Block> blocks_;
  size_type used_ = 0;  // places handed out from the last block
};

}  // namespace records
