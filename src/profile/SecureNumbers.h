#pragma once
// Numbers held scrambled in memory (and, for SecureLong, in the save), so
// that they are hard to find and change.
//
// A value never keeps its number in the clear: four of its ten slots hold
// copies of the number, each transformed with the value's own keys; the
// other six hold noise. Keys and noise are drawn anew at every assignment.
// A read decodes the four copies; when they disagree it sets isTamperedWith
// and returns the number most copies agree on (the first copy's on a tie).
//
// A value that was never assigned (every field zero) reads 0.
#include <cstdint>
#include <string>

namespace ProtoModels {
struct SecureLong;
struct SecureInt;
}  // namespace ProtoModels

struct SecureLong {
  std::int64_t key1 = 0, key2 = 0, key3 = 0, key4 = 0;
  std::int64_t value1 = 0, value2 = 0, value3 = 0, value4 = 0, value5 = 0;
  std::int64_t value6 = 0, value7 = 0, value8 = 0, value9 = 0, value10 = 0;
  bool isAssigned = false;
  bool isTamperedWith = false;

  SecureLong() = default;
  // A new value assigned `value`.
  SecureLong(std::int64_t value);  // NOLINT(google-explicit-constructor): the implicit conversion
  // From the stored form: every field copied when the record is present and
  // assigned; otherwise a cleared value assigned `defaultValue`.
  SecureLong(const ProtoModels::SecureLong* model, std::int64_t defaultValue);

  // A new record with every field copied from this value.
  ProtoModels::SecureLong ToModel() const;

  // New keys, the scrambled copies of `value`, isAssigned set;
  // isTamperedWith keeps its state.
  void Assign(std::int64_t value);
  // The number; copies that disagree set isTamperedWith on this value.
  std::int64_t Evaluate();
  std::int64_t valueLong() { return Evaluate(); }
  // Draws four new keys (the slots are not re-encoded: Assign does both).
  void ShuffleKeys();

  std::string ToString();
  // False for nullptr; otherwise whether both numbers are equal.
  bool Equals(const SecureLong* other) const;
  // The low 32 bits of the number.
  std::int32_t GetHashCode() const;
};

// Arithmetic on decoded copies of the operands; the results are plain
// numbers. Overflow wraps around. Division by zero, and the one quotient
// that does not fit (the smallest number divided by -1), throw.
std::int64_t operator+(std::int64_t a, SecureLong b);
std::int64_t operator+(SecureLong a, std::int64_t b);
std::int64_t operator+(SecureLong a, SecureLong b);
std::int64_t operator-(std::int64_t a, SecureLong b);
std::int64_t operator-(SecureLong a, std::int64_t b);
std::int64_t operator-(SecureLong a, SecureLong b);
std::int64_t operator*(std::int64_t a, SecureLong b);
std::int64_t operator*(SecureLong a, std::int64_t b);
std::int64_t operator*(SecureLong a, SecureLong b);
std::int64_t operator/(std::int64_t a, SecureLong b);
std::int64_t operator/(SecureLong a, std::int32_t b);
std::int64_t operator/(SecureLong a, SecureLong b);
bool operator==(std::int64_t a, SecureLong b);
bool operator==(SecureLong a, std::int64_t b);
bool operator==(SecureLong a, SecureLong b);
bool operator!=(std::int64_t a, SecureLong b);
bool operator!=(SecureLong a, std::int64_t b);
bool operator!=(SecureLong a, SecureLong b);

struct SecureInt {
  // Its stored form; nothing sets it.
  ProtoModels::SecureInt* model = nullptr;
  std::int32_t key1 = 0, key2 = 0, key3 = 0, key4 = 0;
  std::int32_t value1 = 0, value2 = 0, value3 = 0, value4 = 0, value5 = 0;
  std::int32_t value6 = 0, value7 = 0, value8 = 0, value9 = 0, value10 = 0;
  bool isAssigned = false;
  bool isTamperedWith = false;

  SecureInt() = default;
  SecureInt(std::int32_t value);  // NOLINT(google-explicit-constructor): the implicit conversion

  void Assign(std::int32_t value);
  std::int32_t Evaluate();
  void ShuffleKeys();
  std::string ToString();
  bool Equals(const SecureInt* other) const;
  // The number itself.
  std::int32_t GetHashCode() const;
};

std::int32_t operator+(std::int32_t a, SecureInt b);
std::int32_t operator+(SecureInt a, std::int32_t b);
std::int32_t operator+(SecureInt a, SecureInt b);
std::int32_t operator-(std::int32_t a, SecureInt b);
std::int32_t operator-(SecureInt a, std::int32_t b);
std::int32_t operator-(SecureInt a, SecureInt b);
std::int32_t operator*(std::int32_t a, SecureInt b);
std::int32_t operator*(SecureInt a, std::int32_t b);
std::int32_t operator*(SecureInt a, SecureInt b);
std::int32_t operator/(std::int32_t a, SecureInt b);
std::int32_t operator/(SecureInt a, std::int32_t b);
std::int32_t operator/(SecureInt a, SecureInt b);
bool operator==(std::int32_t a, SecureInt b);
bool operator==(SecureInt a, std::int32_t b);
bool operator==(SecureInt a, SecureInt b);
bool operator!=(std::int32_t a, SecureInt b);
bool operator!=(SecureInt a, std::int32_t b);
bool operator!=(SecureInt a, SecureInt b);
