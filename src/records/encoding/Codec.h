#pragma once
// The writer and reader of every declared record, made by the compiler from
// its declaration (Declare.h). Each field becomes straight-line code with its
// header bytes fixed at compile time; nothing walks a field table at run time.
//
// Writing: fields in ascending number, each left out at its default (numbers
// and enumerations at their declared default, texts when "" unless their
// default is absent, optional values when absent, lists when empty), then the
// stored unknown fields. Reading: values replace, byte blocks append, nested
// records merge, list elements append; the in-order fast path tries each
// field once in declaration order, since writers emit them so, and anything
// else (repeats out of order, packed lists, unknown fields) falls back to a
// general loop.
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/wire/Error.h"
#include "engine/wire/Reader.h"
#include "engine/wire/Writer.h"
#include "src/records/encoding/Declare.h"

namespace records {

using engine::wire::Reader;
using engine::wire::WireType;
using engine::wire::Writer;

template <Record T>
struct Codec;

namespace detail {

using engine::wire::ErrorKind;

[[noreturn]] void FailEnumWrite(std::string_view enumName, std::int32_t value, std::size_t position);
[[noreturn]] void FailEnumRead(std::string_view enumName, std::int32_t value, int position);
[[noreturn]] void FailWireType(std::string_view recordName, std::uint32_t tag, int position);

// How one value goes on the wire after its field header.
template <class X>
struct Elem;

template <>
struct Elem<std::int32_t> {
  static constexpr WireType kWire = WireType::Varint;
  static constexpr bool kPackable = true;
  static constexpr std::size_t kMaxBytes = 10;
  [[gnu::always_inline]] static std::uint8_t* Put(Writer&, std::uint8_t* p, std::int32_t v) {
    return Writer::PutVarint(p, static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
  }
  static void Get(Reader& r, std::int32_t& v) { v = r.ReadInt32(); }
};
template <>
struct Elem<std::int64_t> {
  static constexpr WireType kWire = WireType::Varint;
  static constexpr bool kPackable = true;
  static constexpr std::size_t kMaxBytes = 10;
  [[gnu::always_inline]] static std::uint8_t* Put(Writer&, std::uint8_t* p, std::int64_t v) {
    return Writer::PutVarint(p, static_cast<std::uint64_t>(v));
  }
  static void Get(Reader& r, std::int64_t& v) { v = r.ReadInt64(); }
};
template <>
struct Elem<bool> {
  static constexpr WireType kWire = WireType::Varint;
  static constexpr bool kPackable = true;
  static constexpr std::size_t kMaxBytes = 1;
  [[gnu::always_inline]] static std::uint8_t* Put(Writer&, std::uint8_t* p, bool v) {
    return Writer::PutByte(p, v ? 1 : 0);
  }
  static void Get(Reader& r, bool& v) { v = r.ReadBool(); }
};
template <>
struct Elem<float> {
  static constexpr WireType kWire = WireType::Fixed32;
  static constexpr bool kPackable = true;
  static constexpr std::size_t kMaxBytes = 4;
  [[gnu::always_inline]] static std::uint8_t* Put(Writer&, std::uint8_t* p, float v) {
    return Writer::PutFixed32(p, std::bit_cast<std::uint32_t>(v));
  }
  static void Get(Reader& r, float& v) { v = r.ReadFloat(); }
};
template <>
struct Elem<double> {
  static constexpr WireType kWire = WireType::Fixed64;
  static constexpr bool kPackable = true;
  static constexpr std::size_t kMaxBytes = 8;
  [[gnu::always_inline]] static std::uint8_t* Put(Writer&, std::uint8_t* p, double v) {
    return Writer::PutFixed64(p, std::bit_cast<std::uint64_t>(v));
  }
  static void Get(Reader& r, double& v) { v = r.ReadDouble(); }
};
template <DeclaredEnum E>
struct Elem<E> {
  static constexpr WireType kWire = WireType::Varint;
  static constexpr bool kPackable = true;
  // The header is already out when an undeclared value is refused.
  static constexpr std::size_t kMaxBytes = 10;
  [[gnu::always_inline]] static std::uint8_t* Put(Writer& w, std::uint8_t* p, E v) {
    const auto raw = static_cast<std::int32_t>(v);
    if (!EnumInfo<E>::Valid(raw)) [[unlikely]] {
      w.SetCursor(p);  // the writer holds what was written before the refusal
      FailEnumWrite(EnumInfo<E>::name, raw, w.PositionOf(p));
    }
    return Writer::PutVarint(p, static_cast<std::uint32_t>(raw));
  }
  static void Get(Reader& r, E& v) {
    const std::int32_t raw = r.ReadInt32();
    if (!EnumInfo<E>::Valid(raw)) [[unlikely]] FailEnumRead(EnumInfo<E>::name, raw, r.Position());
    v = static_cast<E>(raw);
  }
};
template <>
struct Elem<std::string> {
  static constexpr WireType kWire = WireType::LengthDelimited;
  static constexpr bool kPackable = false;
  // The length's room is the ten bytes any varint is given (Writer::PutVarint).
  static std::size_t MaxBytes(const std::string& v) { return 10 + v.size(); }
  [[gnu::always_inline]] static std::uint8_t* Put(Writer&, std::uint8_t* p, const std::string& v) {
    return Writer::PutRaw(Writer::PutVarint(p, v.size()), v.data(), v.size());
  }
  static void Get(Reader& r, std::string& v) { r.ReadString(v); }
};
template <>
struct Elem<Bytes> {
  static constexpr WireType kWire = WireType::LengthDelimited;
  static constexpr bool kPackable = false;
  static std::size_t MaxBytes(const Bytes& v) { return 10 + v.size(); }
  [[gnu::always_inline]] static std::uint8_t* Put(Writer&, std::uint8_t* p, const Bytes& v) {
    return Writer::PutRaw(Writer::PutVarint(p, v.size()), v.data(), v.size());
  }
  static void Get(Reader& r, Bytes& v) { r.AppendBytes(v); }  // a repeated block joins
};
template <Record R>
struct Elem<R> {
  static constexpr WireType kWire = WireType::LengthDelimited;
  static constexpr bool kPackable = false;
  static constexpr std::size_t kMaxBytes = 5;  // the length; the body reserves its own room
  [[gnu::always_inline]] static std::uint8_t* Put(Writer& w, std::uint8_t* p, const R& v) {
    // The length's size is guessed from the last record of this type written,
    // so a long body (a layer of a network, a leaderboard) is written in place
    // instead of moved up behind its length; a wrong guess only moves it.
    // The guess changes no byte of the output.
    static std::atomic<std::uint8_t> guess{1};
    const std::size_t reserved = guess.load(std::memory_order_relaxed);
    const auto sub = w.SubMessageAt(p);
    p = Codec<R>::WriteAt(v, w, p + reserved);
    std::size_t used;
    p = w.EndSubMessage(p, sub, reserved, used);
    if (used != reserved) [[unlikely]] guess.store(static_cast<std::uint8_t>(used), std::memory_order_relaxed);
    return p;
  }
  static void Get(Reader& r, R& v) {  // into the current record: the two merge
    const auto limit = r.BeginSubMessage();
    Codec<R>::Read(v, r);
    r.EndSubMessage(limit);
  }
};

// --- member categories
// AbsentList: a list that stays absent until its first element is read.
enum class Category { Scalar, Text, Optional, List, AbsentList };

template <class M>
struct MemberInfo {
  static constexpr Category category = Category::Scalar;
  using Element = M;
  static_assert(std::is_arithmetic_v<M> || std::is_enum_v<M>,
                "unsupported member type: see Declare.h for the kinds a record can hold");
  static_assert(!std::is_enum_v<M> || DeclaredEnum<M>, "an enumeration member needs RecordEnum() and int32 values");
};
template <>
struct MemberInfo<std::string> {
  static constexpr Category category = Category::Text;
  using Element = std::string;
};
template <class X>
struct MemberInfo<std::optional<X>> {
  static constexpr Category category = Category::Optional;
  using Element = X;
  static_assert(std::is_same_v<X, std::string> || std::is_same_v<X, Bytes> || Record<X>,
                "optional members are nullable texts, byte blocks or sub-records");
};
template <class X, class A>
  requires(!std::is_same_v<X, std::uint8_t>)  // not a byte block
struct MemberInfo<std::optional<std::vector<X, A>>> {
  static constexpr Category category = Category::AbsentList;
  using Element = X;
};
template <class X, class A>
struct MemberInfo<std::vector<X, A>> {
  static constexpr Category category = Category::List;
  using Element = X;
  static_assert(!std::is_same_v<X, std::uint8_t>, "a byte block is std::optional<records::Bytes>");
};
template <class X>
struct MemberInfo<StableList<X>> {
  static constexpr Category category = Category::List;
  using Element = X;
};

template <class F>
struct FieldCodec {
  using C = typename F::Class;
  using M = typename F::Type;
  using Info = MemberInfo<M>;
  using X = typename Info::Element;
  using E = Elem<X>;
  static constexpr Category kCategory = Info::category;
  static constexpr bool kList = kCategory == Category::List || kCategory == Category::AbsentList;
  static constexpr std::uint32_t kTag = engine::wire::MakeTag(F::kNumber, E::kWire);
  static constexpr bool kScalarElement = std::is_arithmetic_v<X> || std::is_enum_v<X>;
  static_assert(!F::kAcceptsPacked || (kList && E::kPackable),
                "only lists of numbers or enumeration values accept the packed form");
  static_assert(!F::kAlwaysWritten || kCategory == Category::Scalar || kCategory == Category::Text,
                "only numbers, flags, enumerations and texts are always written");

  static constexpr std::size_t kTagBytes = engine::wire::VarintSize(kTag);
  static constexpr std::array<std::uint8_t, kTagBytes> kTagBytesArray = [] {
    std::array<std::uint8_t, kTagBytes> out{};
    std::uint32_t t = kTag;
    for (std::size_t i = 0; i < kTagBytes; ++i, t >>= 7) out[i] = static_cast<std::uint8_t>((t & 0x7f) | (i + 1 < kTagBytes ? 0x80 : 0));
    return out;
  }();

  // The most room a number, flag or enumeration field takes; 0 for a field
  // whose room depends on its value (texts, sub-records, lists).
  static constexpr std::size_t kFixedRoom = [] {
    if constexpr (kCategory == Category::Scalar) {
      return kTagBytes + E::kMaxBytes;
    } else {
      return std::size_t{0};
    }
  }();

  // Room made once per field, then the header and the value unchecked.
  [[gnu::always_inline]] static std::uint8_t* Put(Writer& w, std::uint8_t* p, const X& x) {
    if constexpr (requires { E::kMaxBytes; }) {
      p = w.Ensure(p, kTagBytes + E::kMaxBytes);
    } else {
      p = w.Ensure(p, kTagBytes + E::MaxBytes(x));
    }
    return E::Put(w, Writer::PutTag<kTag>(p), x);
  }

  // Every element, whatever its value; room for a list of fixed-size numbers
  // is made once.
  template <class L>
  [[gnu::always_inline]] static std::uint8_t* WriteList(Writer& w, std::uint8_t* p, const L& list) {
    if constexpr (std::is_floating_point_v<X>) {
      p = w.Ensure(p, list.size() * (kTagBytes + sizeof(X)));
      for (const X& x : list) {
        std::memcpy(p, kTagBytesArray.data(), kTagBytes);
        std::memcpy(p + kTagBytes, &x, sizeof(X));  // little-endian host, as the writer checks
        p += kTagBytes + sizeof(X);
      }
    } else {
      for (const X& x : list) p = Put(w, p, x);
    }
    return p;
  }

  // `Room` is the room a run of number fields beginning with this one takes
  // (made once for the run), 0 for a number field inside a run.
  template <std::size_t Room>
  [[gnu::always_inline]] static std::uint8_t* Write(const C& record, Writer& w, std::uint8_t* p) {
    const M& v = record.*F::kMember;
    if constexpr (kCategory == Category::Scalar) {
      if constexpr (Room != 0) p = w.Ensure(p, Room);
      // NaN is written, -0.0 is not.
      if (F::kAlwaysWritten || !(v == F::Default())) p = E::Put(w, Writer::PutTag<kTag>(p), v);
    } else if constexpr (kCategory == Category::Text) {
      if (F::kAlwaysWritten || !v.empty()) p = Put(w, p, v);
    } else if constexpr (kCategory == Category::Optional) {
      if (v.has_value()) p = Put(w, p, *v);
    } else if constexpr (kCategory == Category::AbsentList) {
      if (v.has_value()) p = WriteList(w, p, *v);
    } else {
      p = WriteList(w, p, v);
    }
    return p;
  }

  // The list a read element goes to (made at the first element of an absent one).
  static auto& ListOf(C& record) {
    M& v = record.*F::kMember;
    if constexpr (kCategory == Category::AbsentList) {
      if (!v.has_value()) v.emplace();
      return *v;
    } else {
      return v;
    }
  }

  // The field arrived with its own wire type.
  static void ReadPrimary(C& record, Reader& r) {
    M& v = record.*F::kMember;
    if constexpr (kCategory == Category::Scalar || kCategory == Category::Text) {
      E::Get(r, v);
    } else if constexpr (kCategory == Category::Optional && std::is_same_v<X, std::string>) {
      // A new text is made from its bytes at once, not empty first and then
      // replaced.
      const std::string_view text = r.ReadStringView();
      if (v.has_value()) {
        v->assign(text);
      } else {
        v.emplace(text);
      }
    } else if constexpr (kCategory == Category::Optional) {
      // emplace(X{}), not emplace(): clang takes a record nested in the one
      // that holds it as not default-constructible while the outer one is
      // being defined, and std::optional keeps that answer.
      if (!v.has_value()) v.emplace(X{});
      E::Get(r, *v);
    } else if constexpr (std::is_same_v<X, std::string>) {
      ListOf(record).emplace_back(r.ReadStringView());
    } else if constexpr (kScalarElement) {
      X x{};
      E::Get(r, x);  // an enumeration is range-checked before anything is added
      auto& list = ListOf(record);
      // Number lists come in runs: room for a few at the first spares the
      // smallest steps of growth.
      if (list.capacity() == 0) list.reserve(64 / sizeof(X));
      list.push_back(x);
    } else {
      E::Get(r, ListOf(record).emplace_back());
    }
  }

  // Any other header: true when it was this field's (the packed form).
  // `previous` is the header read before it: a packed block right after a
  // plain element of the same list belongs to that element's run, where it
  // does not fit, and is refused as writers of the format refuse it.
  static bool ReadOther(C& record, Reader& r, std::uint32_t tag, [[maybe_unused]] std::uint32_t previous) {
    if (engine::wire::TagField(tag) != F::kNumber) return false;
    if constexpr (F::kAcceptsPacked) {
      if (engine::wire::TagWireType(tag) == WireType::LengthDelimited && previous != kTag) {
        const auto limit = r.BeginPacked();
        auto& list = ListOf(record);
        while (r.HasPackedValue()) {
          X x{};
          E::Get(r, x);
          list.push_back(x);
        }
        r.EndPacked(limit);
        return true;
      }
    }
    FailWireType(C::Declaration::kName, tag, r.Position());
  }
};

template <class T, class F>
struct FieldOf : std::is_same<typename F::Class, T> {};

}  // namespace detail

template <Record T>
struct Codec {
  using D = typename T::Declaration;
  static_assert(std::is_final_v<T>, "records are final: no type derives from another");

  static void Write(const T& record, Writer& w) { w.SetCursor(WriteAt(record, w, w.Cursor())); }
  // The record's fields at the cursor (see Writer::Cursor); returns the cursor after them.
  static std::uint8_t* WriteAt(const T& record, Writer& w, std::uint8_t* p) {
    p = WriteAll(record, w, p, typename D::Fields{});
    if constexpr (D::kKeepsUnknown) {
      const ByteView unknown = (record.*D::ExtensionMember()).View();
      if (!unknown.empty()) p = Writer::PutRaw(w.Ensure(p, unknown.size()), unknown.data(), unknown.size());
    }
    return p;
  }

  static void Read(T& record, Reader& r) { ReadAll(record, r, typename D::Fields{}); }

 private:
  // Room for a run of consecutive number fields is made once, at its first.
  template <class... F>
  static constexpr std::array<std::size_t, sizeof...(F)> kRunRoom = [] {
    constexpr std::size_t n = sizeof...(F);
    const std::size_t fixed[] = {detail::FieldCodec<F>::kFixedRoom..., 0};
    std::size_t rest[n + 1] = {};  // the room from each field to its run's end
    for (std::size_t i = n; i-- > 0;) rest[i] = fixed[i] == 0 ? 0 : fixed[i] + rest[i + 1];
    std::array<std::size_t, n> room{};
    for (std::size_t i = 0; i < n; ++i) room[i] = i == 0 || fixed[i - 1] == 0 ? rest[i] : 0;
    return room;
  }();

  template <class... F>
  [[gnu::always_inline]] static std::uint8_t* WriteAll(const T& record, Writer& w, std::uint8_t* p, TypeList<F...>) {
    static_assert((detail::FieldOf<T, F>::value && ...), "a field names a member of another record");
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      ((p = detail::FieldCodec<F>::template Write<kRunRoom<F...>[I]>(record, w, p)), ...);
    }(std::index_sequence_for<F...>{});
    return p;
  }

  template <class... F>
  static void ReadAll(T& record, Reader& r, TypeList<F...>) {
    std::uint32_t previous = 0;
    std::uint32_t tag = r.ReadTag();
    ((tag = ReadRun<F>(record, r, tag, previous)), ...);
    while (tag != 0) {
      ReadAny<F...>(record, r, tag, previous);
      previous = tag;
      tag = r.ReadTag();
    }
  }

  template <class F>
  static std::uint32_t ReadRun(T& record, Reader& r, std::uint32_t tag, std::uint32_t& previous) {
    while (tag == detail::FieldCodec<F>::kTag) {
      detail::FieldCodec<F>::ReadPrimary(record, r);
      previous = tag;
      tag = r.ReadTag();
    }
    return tag;
  }

  template <class... F>
  [[gnu::noinline]] static void ReadAny(T& record, Reader& r, std::uint32_t tag,
                                          [[maybe_unused]] std::uint32_t previous) {
    const bool known = ((tag == detail::FieldCodec<F>::kTag && (detail::FieldCodec<F>::ReadPrimary(record, r), true)) ||
                        ...) ||
                       (detail::FieldCodec<F>::ReadOther(record, r, tag, previous) || ...);
    if (known) return;
    if constexpr (D::kKeepsUnknown) {
      r.CopyField(tag, *(record.*D::ExtensionMember()).Get(true));
    } else {
      r.SkipField(tag);
    }
  }
};

// Member-by-member equality of two records (extension stores included).
template <class X>
bool Equal(const X& a, const X& b) {
  if constexpr (Record<X>) {
    using D = typename X::Declaration;
    bool same = [&]<class... F>(TypeList<F...>) {
      return (Equal(a.*F::kMember, b.*F::kMember) && ...);
    }(typename D::Fields{});
    if constexpr (D::kKeepsUnknown) same = same && (a.*D::ExtensionMember()) == (b.*D::ExtensionMember());
    return same;
  } else if constexpr (requires { a.has_value(); *a; }) {
    return a.has_value() == b.has_value() && (!a.has_value() || Equal(*a, *b));
  } else if constexpr (requires { a.size(); a.begin(); } && !std::is_same_v<X, std::string> && !std::is_same_v<X, Bytes>) {
    if (a.size() != b.size()) return false;
    auto i = a.begin();
    for (auto j = b.begin(); j != b.end(); ++i, ++j) {
      if (!Equal(*i, *j)) return false;
    }
    return true;
  } else {
    return a == b;
  }
}

}  // namespace records
