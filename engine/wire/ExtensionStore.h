#pragma once
// The extension store of a record that keeps unknown fields: the fields it
// does not define, as they arrived (header and value), written back after the
// record's own fields. Absent until the first unknown field arrives.
#include <algorithm>
#include <memory>

#include "engine/wire/Bytes.h"

namespace engine::wire {

class ExtensionStore {
 public:
  ExtensionStore() = default;
  ExtensionStore(const ExtensionStore& other)
      : bytes_(other.bytes_ ? std::make_unique<Bytes>(*other.bytes_) : nullptr) {}
  ExtensionStore& operator=(const ExtensionStore& other) {
    if (this != &other) bytes_ = other.bytes_ ? std::make_unique<Bytes>(*other.bytes_) : nullptr;
    return *this;
  }
  ExtensionStore(ExtensionStore&&) noexcept = default;
  ExtensionStore& operator=(ExtensionStore&&) noexcept = default;

  // The store; created empty when `create` is set and there is none yet.
  Bytes* Get(bool create) {
    if (!bytes_ && create) bytes_ = std::make_unique<Bytes>();
    return bytes_.get();
  }
  const Bytes* Get() const { return bytes_.get(); }
  bool present() const { return bytes_ != nullptr; }
  ByteView View() const { return bytes_ ? ByteView(*bytes_) : ByteView(); }
  void Clear() { bytes_.reset(); }

  friend bool operator==(const ExtensionStore& a, const ExtensionStore& b) {
    const ByteView x = a.View(), y = b.View();
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin());
  }

 private:
  std::unique_ptr<Bytes> bytes_;
};

}  // namespace engine::wire
