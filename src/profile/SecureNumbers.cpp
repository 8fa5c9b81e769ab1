/*
 * Implements the protected 64-bit and 32-bit numbers on one shared set of templates. An assignment
 * draws fresh keys, encodes the number in four different ways and spreads the copies among noise
 * slots. A read undoes the four encodings and lets the copies vote, marking the value when they
 * disagree. The arithmetic and comparison operators decode their operands first and then work on
 * plain integers. Stored records carry the scrambled fields as they are, so saving and loading
 * never decode the number.
 */
#include "src/profile/SecureNumbers.h"

#include <array>
#include <bit>
#include <limits>
#include <random>
#include <stdexcept>
#include <type_traits>

#include "engine/crypto/Random.h"
#include "src/records/save/SaveRecords.h"

namespace {

// Random words for keys and noise: the system's secure source, or a seeded
// engine when it fails (the scrambling only has to hide, not to resist).
template <class U>
void DrawWords(U* words, std::size_t count) {
  // The bit rotations and wrapping sums done with these words need unsigned types.
  static_assert(std::is_unsigned_v<U>);
  if (engine::RandomBytes({reinterpret_cast<std::uint8_t*>(words), count * sizeof(U)})) return;
  // Seeded once, on the first failure, and then continued from call to call. For 32-bit words the
  // cast keeps the low half of each 64-bit draw.
  static std::mt19937_64 fallback{std::random_device{}()};
  for (std::size_t i = 0; i < count; ++i) words[i] = static_cast<U>(fallback());
}

// The four transforms; each maps an all-zero key and slot to 0, so a value
// never assigned reads 0 without counting as tampered.
template <class U>
struct Scramble {
  static constexpr int kRotate2 = std::numeric_limits<U>::digits / 3 + 2;   // 23 or 12
  static constexpr int kRotate4 = std::numeric_limits<U>::digits * 2 / 3 + 1;  // 43 or 22

  // Each copy is made differently, so equal numbers don't show up as equal slots. With v = 100,
  // k[0] = 7 and k[2] = 10 the first slot holds 99 and the third 110. The first key also goes into
  // the fourth copy, so changing it alone disturbs two copies.
  static void Encode(U v, const std::array<U, 4>& k, std::array<U, 4>& out) {
    out[0] = v ^ k[0];
    out[1] = std::rotl(static_cast<U>(v ^ k[1]), kRotate2);
    out[2] = static_cast<U>(v + k[2]);
    out[3] = static_cast<U>(std::rotl(v, kRotate4) ^ k[3] ^ k[0]);
  }

  // The number most copies agree on (the first copy's on a tie).
  static U Decode(const std::array<U, 4>& k, const std::array<U, 4>& in, bool& tampered) {
    // Each line undoes its Encode step in reverse order. The fourth copy was rotated before the
    // keys were mixed in, so here the keys come off first and the rotation last. Any change to one
    // side must be mirrored in the other, or every read reports tampering.
    const std::array<U, 4> copies = {
        static_cast<U>(in[0] ^ k[0]),
        static_cast<U>(std::rotr(in[1], kRotate2) ^ k[1]),
        static_cast<U>(in[2] - k[2]),
        std::rotr(static_cast<U>(in[3] ^ k[3] ^ k[0]), kRotate4),
    };
    if (copies[0] == copies[1] && copies[1] == copies[2] && copies[2] == copies[3]) return copies[0];
    // Only ever set here, never cleared, so the caller must pass it in as false.
    tampered = true;
    int bestVotes = 0;
    U best = copies[0];
    for (std::size_t i = 0; i < copies.size(); ++i) {
      int votes = 0;
      // A copy also counts itself, so each gets at least one vote.
      for (U other : copies) votes += other == copies[i] ? 1 : 0;
      // The strict comparison keeps the earlier copy on a tie. Copies 5, 9, 9, 9 give 9 with three
      // votes; 5, 9, 5, 9 give 5, and four different copies give the first.
      if (votes > bestVotes) {
        bestVotes = votes;
        best = copies[i];
      }
    }
    return best;
  }
};

// Shared by both value types: their fields are named, so they are handed
// over as references.
template <class Value, class S>
struct Slots {
  using U = std::make_unsigned_t<S>;

  // key1 to key4 map to indexes 0 to 3, the same order SetKeys writes. The two must stay in step,
  // since Encode and Decode use each key for a different transform.
  static std::array<U, 4> Keys(const Value& v) {
    return {static_cast<U>(v.key1), static_cast<U>(v.key2), static_cast<U>(v.key3), static_cast<U>(v.key4)};
  }
  static void SetKeys(Value& v, const std::array<U, 4>& k) {
    v.key1 = static_cast<S>(k[0]);
    v.key2 = static_cast<S>(k[1]);
    v.key3 = static_cast<S>(k[2]);
    v.key4 = static_cast<S>(k[3]);
  }

  // Copies go to slots 2, 5, 7 and 10; the rest carry noise.
  static void Store(Value& v, S number) {
    // The keys must be drawn before encoding, because the copies are made with them. New keys each
    // time mean that assigning the same number again normally leaves different slot contents.
    std::array<U, 4> keys;
    DrawWords(keys.data(), keys.size());
    SetKeys(v, keys);
    std::array<U, 4> copies;
    Scramble<U>::Encode(static_cast<U>(number), keys, copies);
    // The noise slots are rewritten together with the copies, so an assignment doesn't reveal
    // which slots matter by changing only those.
    std::array<U, 6> noise;
    DrawWords(noise.data(), noise.size());
    v.value1 = static_cast<S>(noise[0]);
    v.value2 = static_cast<S>(copies[0]);
    v.value3 = static_cast<S>(noise[1]);
    v.value4 = static_cast<S>(noise[2]);
    v.value5 = static_cast<S>(copies[1]);
    v.value6 = static_cast<S>(noise[3]);
    v.value7 = static_cast<S>(copies[2]);
    v.value8 = static_cast<S>(noise[4]);
    v.value9 = static_cast<S>(noise[5]);
    v.value10 = static_cast<S>(copies[3]);
    v.isAssigned = true;
  }

  static S Read(Value& v) {
    // The slots must be listed in the order Store filled them, as Decode applies a different
    // inverse to each position.
    const std::array<U, 4> copies = {static_cast<U>(v.value2), static_cast<U>(v.value5), static_cast<U>(v.value7),
                                     static_cast<U>(v.value10)};
    bool tampered = false;
    const U number = Scramble<U>::Decode(Keys(v), copies, tampered);
    // The mark is sticky: a later clean read leaves it set.
    if (tampered) v.isTamperedWith = true;
    // The round trip through the unsigned type keeps the sign: a 32-bit -1 is encoded as
    // 4294967295 and comes back as -1.
    return static_cast<S>(number);
  }

  static void Shuffle(Value& v) {
    std::array<U, 4> keys;
    DrawWords(keys.data(), keys.size());
    SetKeys(v, keys);
  }
};

template <class S>
S Wrap(std::make_unsigned_t<S> value) {
  return static_cast<S>(value);
}
// Signed overflow is undefined in C++, so the sum is formed in the unsigned type, where it wraps.
// In 32 bits, 2147483647 + 1 gives -2147483648.
template <class S>
S Add(S a, S b) {
  using U = std::make_unsigned_t<S>;
  return Wrap<S>(static_cast<U>(static_cast<U>(a) + static_cast<U>(b)));
}
// Wraps the other way: in 32 bits, -2147483648 - 1 gives 2147483647.
template <class S>
S Sub(S a, S b) {
  using U = std::make_unsigned_t<S>;
  return Wrap<S>(static_cast<U>(static_cast<U>(a) - static_cast<U>(b)));
}
// Keeps the low bits of the product: in 32 bits, 65536 * 65536 gives 0.
template <class S>
S Mul(S a, S b) {
  using U = std::make_unsigned_t<S>;
  return Wrap<S>(static_cast<U>(static_cast<U>(a) * static_cast<U>(b)));
}
template <class S>
S Div(S a, S b) {
  // Both tests must come before the division, which is undefined in these two cases.
  if (b == 0) throw std::domain_error("division of a protected number by zero");
  // In 32 bits, -2147483648 / -1 would be 2147483648, one more than the type can hold.
  if (a == std::numeric_limits<S>::min() && b == -1) throw std::overflow_error("protected number quotient overflow");
  // Rounds toward zero, so -7 / 2 gives -3.
  return a / b;
}

using LongSlots = Slots<SecureLong, std::int64_t>;
using IntSlots = Slots<SecureInt, std::int32_t>;

}  // namespace

// ---------------------------------------------------------------- SecureLong

SecureLong::SecureLong(std::int64_t value) { Assign(value); }

// An assigned record is taken over without decoding it, so slots altered in the save are noticed
// at the first Evaluate, not here. An absent or unassigned record contributes nothing, not even
// its tamper mark.
SecureLong::SecureLong(const ProtoModels::SecureLong* model, std::int64_t defaultValue) {
  if (model == nullptr || !model->isAssigned) {
    Assign(defaultValue);
    return;
  }
  key1 = model->key1;
  key2 = model->key2;
  key3 = model->key3;
  key4 = model->key4;
  value1 = model->value1;
  value2 = model->value2;
  value3 = model->value3;
  value4 = model->value4;
  value5 = model->value5;
  value6 = model->value6;
  value7 = model->value7;
  value8 = model->value8;
  value9 = model->value9;
  value10 = model->value10;
  isAssigned = model->isAssigned;
  isTamperedWith = model->isTamperedWith;
}

// The counterpart of the constructor above: keys, noise and both flags go out unchanged, and the
// same keys still decode the copies after loading. A field left out of either list would break
// that.
ProtoModels::SecureLong SecureLong::ToModel() const {
  ProtoModels::SecureLong record;
  record.key1 = key1;
  record.key2 = key2;
  record.key3 = key3;
  record.key4 = key4;
  record.value1 = value1;
  record.value2 = value2;
  record.value3 = value3;
  record.value4 = value4;
  record.value5 = value5;
  record.value6 = value6;
  record.value7 = value7;
  record.value8 = value8;
  record.value9 = value9;
  record.value10 = value10;
  record.isAssigned = isAssigned;
  record.isTamperedWith = isTamperedWith;
  return record;
}

void SecureLong::Assign(std::int64_t value) { LongSlots::Store(*this, value); }
// Not const, because a read may have to set the tamper mark.
std::int64_t SecureLong::Evaluate() { return LongSlots::Read(*this); }
void SecureLong::ShuffleKeys() { LongSlots::Shuffle(*this); }
std::string SecureLong::ToString() { return std::to_string(Evaluate()); }

bool SecureLong::Equals(const SecureLong* other) const {
  if (other == nullptr) return false;
  // Evaluate can't be called on const values, so both sides are decoded from copies. A mismatch
  // found here marks the copies, not the originals.
  SecureLong a = *this, b = *other;
  return a.Evaluate() == b.Evaluate();
}

std::int32_t SecureLong::GetHashCode() const {
  SecureLong copy = *this;
  // Goes through the unsigned types to cut off the high half: 4294967301 (2^32 + 5) hashes to 5,
  // the same as 5 itself.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(copy.Evaluate())));
}

// Operands come by value, so a tamper mark raised while decoding stays on the copy and the
// caller's value doesn't show it. The mixed forms spare a plain operand the implicit conversion to
// SecureLong, which would draw keys and noise just to decode the number again.
std::int64_t operator+(std::int64_t a, SecureLong b) { return Add(a, b.Evaluate()); }
std::int64_t operator+(SecureLong a, std::int64_t b) { return Add(a.Evaluate(), b); }
std::int64_t operator+(SecureLong a, SecureLong b) { return Add(a.Evaluate(), b.Evaluate()); }
std::int64_t operator-(std::int64_t a, SecureLong b) { return Sub(a, b.Evaluate()); }
std::int64_t operator-(SecureLong a, std::int64_t b) { return Sub(a.Evaluate(), b); }
std::int64_t operator-(SecureLong a, SecureLong b) { return Sub(a.Evaluate(), b.Evaluate()); }
std::int64_t operator*(std::int64_t a, SecureLong b) { return Mul(a, b.Evaluate()); }
std::int64_t operator*(SecureLong a, std::int64_t b) { return Mul(a.Evaluate(), b); }
std::int64_t operator*(SecureLong a, SecureLong b) { return Mul(a.Evaluate(), b.Evaluate()); }
std::int64_t operator/(std::int64_t a, SecureLong b) { return Div(a, b.Evaluate()); }
// The type is named because the operands differ in width and deduction would fail; the divisor is
// widened to 64 bits.
std::int64_t operator/(SecureLong a, std::int32_t b) { return Div<std::int64_t>(a.Evaluate(), b); }
std::int64_t operator/(SecureLong a, SecureLong b) { return Div(a.Evaluate(), b.Evaluate()); }
// Equality compares the decoded numbers. Two values holding the same number are equal even though
// their keys and slots differ.
bool operator==(std::int64_t a, SecureLong b) { return a == b.Evaluate(); }
bool operator==(SecureLong a, std::int64_t b) { return a.Evaluate() == b; }
bool operator==(SecureLong a, SecureLong b) { return a.Evaluate() == b.Evaluate(); }
// Each form negates the equality with the same operand types, so the two can't drift apart.
bool operator!=(std::int64_t a, SecureLong b) { return !(a == b); }
bool operator!=(SecureLong a, std::int64_t b) { return !(a == b); }
bool operator!=(SecureLong a, SecureLong b) { return !(a == b); }

// ---------------------------------------------------------------- SecureInt

SecureInt::SecureInt(std::int32_t value) { Assign(value); }

// The same scheme as SecureLong with 32-bit words, so keys, noise and rotations are all of the
// narrower width.
void SecureInt::Assign(std::int32_t value) { IntSlots::Store(*this, value); }
std::int32_t SecureInt::Evaluate() { return IntSlots::Read(*this); }
void SecureInt::ShuffleKeys() { IntSlots::Shuffle(*this); }
std::string SecureInt::ToString() { return std::to_string(Evaluate()); }

bool SecureInt::Equals(const SecureInt* other) const {
  if (other == nullptr) return false;
  // Decoded from copies for the same reason as in SecureLong::Equals.
  SecureInt a = *this, b = *other;
  return a.Evaluate() == b.Evaluate();
}

std::int32_t SecureInt::GetHashCode() const {
  SecureInt copy = *this;
  return copy.Evaluate();
}

// Results stay 32 bits wide and wrap there: 2000000000 + 2000000000 gives -294967296. Widen the
// decoded operands first where a larger total is expected.
std::int32_t operator+(std::int32_t a, SecureInt b) { return Add(a, b.Evaluate()); }
std::int32_t operator+(SecureInt a, std::int32_t b) { return Add(a.Evaluate(), b); }
std::int32_t operator+(SecureInt a, SecureInt b) { return Add(a.Evaluate(), b.Evaluate()); }
std::int32_t operator-(std::int32_t a, SecureInt b) { return Sub(a, b.Evaluate()); }
std::int32_t operator-(SecureInt a, std::int32_t b) { return Sub(a.Evaluate(), b); }
std::int32_t operator-(SecureInt a, SecureInt b) { return Sub(a.Evaluate(), b.Evaluate()); }
std::int32_t operator*(std::int32_t a, SecureInt b) { return Mul(a, b.Evaluate()); }
std::int32_t operator*(SecureInt a, std::int32_t b) { return Mul(a.Evaluate(), b); }
std::int32_t operator*(SecureInt a, SecureInt b) { return Mul(a.Evaluate(), b.Evaluate()); }
// Throws from Div on a zero divisor and on the smallest 32-bit number divided by -1, so callers
// must rule these out or catch.
std::int32_t operator/(std::int32_t a, SecureInt b) { return Div(a, b.Evaluate()); }
std::int32_t operator/(SecureInt a, std::int32_t b) { return Div(a.Evaluate(), b); }
std::int32_t operator/(SecureInt a, SecureInt b) { return Div(a.Evaluate(), b.Evaluate()); }
bool operator==(std::int32_t a, SecureInt b) { return a == b.Evaluate(); }
bool operator==(SecureInt a, std::int32_t b) { return a.Evaluate() == b; }
bool operator==(SecureInt a, SecureInt b) { return a.Evaluate() == b.Evaluate(); }
bool operator!=(std::int32_t a, SecureInt b) { return !(a == b); }
bool operator!=(SecureInt a, std::int32_t b) { return !(a == b); }
bool operator!=(SecureInt a, SecureInt b) { return !(a == b); }
