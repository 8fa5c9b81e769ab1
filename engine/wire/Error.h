#pragma once
// Errors of the protocol-buffers layer. Encoders and decoders raise them as
// WireException internally; the public operations hand them out as values.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace engine::wire {

enum class ErrorKind {
  // Damaged input.
  Truncated,          // the input ends inside a field header or value
  LengthPastEnd,      // a length runs past the end of the input or sub-message
  WrongWireType,      // a known field arrived with a wire type that does not fit it
  NotReadToEnd,       // a nested value was not consumed to its end
  TooDeep,            // sub-records nested deeper than the reader allows
  BadFieldHeader,     // field number 0, an undefined wire type, or a group
  TooLarge,           // the input is larger than the reader can address
  // Values that cannot be encoded or decoded.
  EnumOutOfRange,     // an enumeration value outside its declared values
  // Misuse of the type model.
  InvalidCast,        // a value of the wrong type for its key
  NullReference,      // an absent value where one is required
  UnexpectedSubtype,  // a record of a type derived from the writer's type
  UnknownType,        // a type the model has no key for
};

const char* ToString(ErrorKind kind);

struct Error {
  ErrorKind kind;
  std::string message;
};

class WireException : public std::exception {
 public:
  WireException(ErrorKind kind, std::string message) : error_{kind, std::move(message)} {}
  const char* what() const noexcept override { return error_.message.c_str(); }
  const Error& error() const { return error_; }

 private:
  Error error_;
};

[[noreturn]] void Raise(ErrorKind kind, std::string message);

// A value or the error that prevented it.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

// Success, or the error that stopped the operation.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Error error) : error_(std::move(error)) {}
  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return *error_; }

 private:
  std::optional<Error> error_;
};

}  // namespace engine::wire
