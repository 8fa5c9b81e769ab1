#pragma once
// A value handed to the type model without its static type: a record or an
// enumeration value, owned or borrowed, or absent.
#include <cstdint>
#include <typeinfo>
#include <utility>

namespace engine::wire {

class Object {
 public:
  Object() = default;  // absent
  Object(Object&& other) noexcept { *this = std::move(other); }
  Object& operator=(Object&& other) noexcept {
    if (this != &other) {
      Reset();
      ptr_ = std::exchange(other.ptr_, nullptr);
      type_ = std::exchange(other.type_, nullptr);
      deleter_ = std::exchange(other.deleter_, nullptr);
    }
    return *this;
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object() { Reset(); }

  // A new value owned by the object.
  template <class T>
  static Object Own(T value) {
    Object o;
    o.ptr_ = new T(std::move(value));
    o.type_ = &typeid(T);
    o.deleter_ = [](void* p) { delete static_cast<T*>(p); };
    return o;
  }
  // A value owned elsewhere, which must outlive the object.
  template <class T>
  static Object Borrow(T& value) {
    Object o;
    o.ptr_ = const_cast<void*>(static_cast<const void*>(&value));
    o.type_ = &typeid(T);
    return o;
  }
  template <class T>
  static Object Borrow(const T& value) {
    return Borrow(const_cast<T&>(value));
  }

  bool present() const { return ptr_ != nullptr; }
  explicit operator bool() const { return present(); }
  // The exact run-time type; null when absent.
  const std::type_info* type() const { return type_; }
  void* get() const { return ptr_; }
  bool owned() const { return deleter_ != nullptr; }
  // The value when it is exactly a T, else null.
  template <class T>
  T* As() const {
    return (type_ != nullptr && *type_ == typeid(T)) ? static_cast<T*>(ptr_) : nullptr;
  }

 private:
  void Reset() {
    if (deleter_ != nullptr) deleter_(ptr_);
    ptr_ = nullptr;
    type_ = nullptr;
    deleter_ = nullptr;
  }

  void* ptr_ = nullptr;
  const std::type_info* type_ = nullptr;
  void (*deleter_)(void*) = nullptr;
};

}  // namespace engine::wire
