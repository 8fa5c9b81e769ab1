#pragma once
// Callbacks with identity. A delegate made from an object and a member
// function equals every other delegate made from the same object and the
// same member function; one made from a free function equals those made from
// the same function; one made from a lambda or other callable equals only
// its own copies. Empty delegates equal each other. Event<Sig> is a
// multicast list of delegates with add and remove by that identity.
//
// A delegate bound to an engine object (a component, a scene object) stops
// calling it once the object is destroyed: the call does nothing (and gives
// a value-initialised result).
#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

namespace detail {
struct DelegateKey {
  virtual ~DelegateKey() = default;
  virtual bool Equals(const DelegateKey& other) const = 0;
};

template <class T, class M>
struct MethodKey final : DelegateKey {
  const void* target;
  M method;
  MethodKey(const void* t, M m) : target(t), method(m) {}
  bool Equals(const DelegateKey& other) const override {
    auto* o = dynamic_cast<const MethodKey*>(&other);
    return o && o->target == target && o->method == method;
  }
};

template <class F>
struct FunctionKey final : DelegateKey {
  F fn;
  explicit FunctionKey(F f) : fn(f) {}
  bool Equals(const DelegateKey& other) const override {
    auto* o = dynamic_cast<const FunctionKey*>(&other);
    return o && o->fn == fn;
  }
};

struct UniqueKey final : DelegateKey {
  bool Equals(const DelegateKey& other) const override { return &other == this; }
};
}  // namespace detail

template <class Sig>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
 public:
  Delegate() = default;
  Delegate(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)

  template <class T>
  Delegate(T* target, R (T::*method)(A...))
      : fn_(Bind(target, method)), key_(std::make_shared<detail::MethodKey<T, R (T::*)(A...)>>(target, method)) {}

  template <class T>
  Delegate(const T* target, R (T::*method)(A...) const)
      : fn_(Bind(target, method)),
        key_(std::make_shared<detail::MethodKey<T, R (T::*)(A...) const>>(target, method)) {}

  Delegate(R (*function)(A...))  // NOLINT(google-explicit-constructor)
      : fn_(function), key_(function ? std::make_shared<detail::FunctionKey<R (*)(A...)>>(function) : nullptr) {
    if (!function) fn_ = nullptr;
  }

  template <class F>
    requires(std::is_invocable_r_v<R, F&, A...> && !std::is_same_v<std::decay_t<F>, Delegate> &&
             !std::is_pointer_v<std::decay_t<F>> && !std::is_same_v<std::decay_t<F>, std::nullptr_t>)
  Delegate(F callable)  // NOLINT(google-explicit-constructor)
      : fn_(std::move(callable)), key_(std::make_shared<detail::UniqueKey>()) {}

  // Throws std::bad_function_call when empty.
  R operator()(A... a) const { return fn_(std::forward<A>(a)...); }
  bool IsEmpty() const { return !fn_; }
  explicit operator bool() const { return static_cast<bool>(fn_); }

  friend bool operator==(const Delegate& x, const Delegate& y) {
    if (!x.key_ || !y.key_) return !x.key_ && !y.key_;
    return x.key_ == y.key_ || x.key_->Equals(*y.key_);
  }
  friend bool operator==(const Delegate& x, std::nullptr_t) { return x.IsEmpty(); }

  // The call of a member function; for an engine object, only while the
  // object lives.
  template <class T, class M>
  static std::function<R(A...)> Bind(T* target, M method) {
    if constexpr (std::is_base_of_v<Object, std::remove_const_t<T>>) {
      const ObjectId id = target ? static_cast<const Object*>(target)->Id() : ObjectId{};
      return [target, method, id](A... a) -> R {
        if (!id.IsNone() && !detail::IsLiveId(id)) {
          if constexpr (std::is_void_v<R>)
            return;
          else
            return R{};
        }
        return (target->*method)(std::forward<A>(a)...);
      };
    } else {
      return [target, method](A... a) -> R { return (target->*method)(std::forward<A>(a)...); };
    }
  }

 private:
  std::function<R(A...)> fn_;
  std::shared_ptr<const detail::DelegateKey> key_;
};

// Handlers in the order added; the same handler may be added more than
// once. Remove takes out the last occurrence equal to the given one.
template <class Sig>
class Event;

template <class... A>
class Event<void(A...)> {
 public:
  using Handler = Delegate<void(A...)>;

  void Add(Handler h) {
    if (!h.IsEmpty()) handlers_.push_back(std::move(h));
  }
  void Remove(const Handler& h) {
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
      if (*it == h) {
        handlers_.erase(std::next(it).base());
        return;
      }
  }
  Event& operator+=(Handler h) {
    Add(std::move(h));
    return *this;
  }
  Event& operator-=(const Handler& h) {
    Remove(h);
    return *this;
  }
  void Clear() { handlers_.clear(); }
  bool IsEmpty() const { return handlers_.empty(); }
  size_t Count() const { return handlers_.size(); }
  // A copy, so handlers may change the event while it is raised.
  std::vector<Handler> Handlers() const { return handlers_; }
  // Calls every handler of a snapshot in order; an exception stops the rest
  // and reaches the caller (callers that must isolate handlers walk
  // Handlers() themselves).
  void Invoke(A... a) const {
    const std::vector<Handler> snapshot = handlers_;
    for (const Handler& h : snapshot) h(a...);
  }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace engine
