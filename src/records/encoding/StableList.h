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
#include <new>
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
    const size_type room = free_.size() + (last_ == nullptr ? 0 : last_->capacity - used_);
    if (n > slots_.size() + room) AddBlock(n - slots_.size() - room);
  }
  void clear() noexcept {
    for (T* p : slots_) p->~T();
    slots_.clear();
    free_.clear();
    for (Block* b = first_; b != nullptr;) {
      Block* next = b->next;
      FreeBlock(b);
      b = next;
    }
    first_ = last_ = nullptr;
    places_ = 0;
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
  // A block's header and its places share one allocation, and the blocks
  // are chained through their headers: a short list costs two allocations
  // (its places and their pointers), which matters for a decoded save of a
  // few hundred lists.
  struct Block {
    Block* next;
    size_type capacity;
  };
  static constexpr std::size_t kAlign = std::max(alignof(Block), alignof(T));
  static constexpr std::size_t kHeader = (sizeof(Block) + alignof(T) - 1) / alignof(T) * alignof(T);
  static std::size_t BlockBytes(size_type capacity) { return kHeader + capacity * sizeof(T); }
  static T* PlacesOf(Block* b) { return reinterpret_cast<T*>(reinterpret_cast<std::byte*>(b) + kHeader); }
  // The plain allocation functions where their alignment suffices: the
  // aligned ones are slower.
  static constexpr bool kOverAligned = kAlign > __STDCPP_DEFAULT_NEW_ALIGNMENT__;
  static void* AllocateBlock(std::size_t bytes) {
    if constexpr (kOverAligned) {
      return ::operator new(bytes, std::align_val_t{kAlign});
    } else {
      return ::operator new(bytes);
    }
  }
  // Unsized: not every compiler here declares the sized forms by default.
  static void FreeBlock(Block* b) noexcept {
    b->~Block();
    if constexpr (kOverAligned) {
      ::operator delete(static_cast<void*>(b), std::align_val_t{kAlign});
    } else {
      ::operator delete(static_cast<void*>(b));
    }
  }

  void AddBlock(size_type atLeast) {
    const size_type capacity = std::max<size_type>({atLeast, places_, 4});
    slots_.reserve(places_ + capacity);  // the pointers grow with the places
    void* memory = AllocateBlock(BlockBytes(capacity));
    Block* block = ::new (memory) Block{nullptr, capacity};
    (last_ != nullptr ? last_->next : first_) = block;
    last_ = block;
    places_ += capacity;
    used_ = 0;
  }
  // An unused place: an erased element's, or the next one of the last block.
  T* Place() {
    if (!free_.empty()) return free_.back();
    if (last_ == nullptr || used_ == last_->capacity) AddBlock(1);
    return PlacesOf(last_) + used_;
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
    first_ = std::exchange(other.first_, nullptr);
    last_ = std::exchange(other.last_, nullptr);
    places_ = std::exchange(other.places_, 0);
    used_ = std::exchange(other.used_, 0);
    other.slots_.clear();
    other.free_.clear();
  }

  Slots slots_;
  std::vector<T*> free_;  // places of erased elements
  Block* first_ = nullptr;
  Block* last_ = nullptr;
  size_type places_ = 0;  // in all blocks
  size_type used_ = 0;    // places handed out from the last block
};

}  // namespace records
