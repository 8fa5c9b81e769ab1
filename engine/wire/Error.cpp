/*
 * Gives each error kind a fixed phrase and throws the layer's errors as WireException.
 */
#include "engine/wire/Error.h"

namespace engine::wire {

const char* ToString(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Truncated: return "truncated input";
    case ErrorKind::LengthPastEnd: return "length past the end";
    case ErrorKind::WrongWireType: return "wrong wire type";
    case ErrorKind::NotReadToEnd: return "nested value not read to its end";
    case ErrorKind::TooDeep: return "nesting too deep";
    case ErrorKind::BadFieldHeader: return "bad field header";
    case ErrorKind::TooLarge: return "input too large";
    case ErrorKind::EnumOutOfRange: return "enumeration value out of range";
    case ErrorKind::InvalidCast: return "invalid cast";
    case ErrorKind::NullReference: return "null reference";
    case ErrorKind::UnexpectedSubtype: return "unexpected subtype";
    case ErrorKind::UnknownType: return "unknown type";
  }
  // Reached only by a value that matches no enumerator, such as a cast integer.
  return "unknown error";
}

// The message is passed on as given, without the kind's phrase; a caller that wants it, like
// Reader::Fail, adds it first.
void Raise(ErrorKind kind, std::string message) { throw WireException(kind, std::move(message)); }

}  // namespace engine::wire
