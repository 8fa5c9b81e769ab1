#pragma once
// The one declaration of a record type. A record is a plain final struct; it
// lists its fields once, in ascending field number, and the compiler turns
// that list into the type's writer and reader (Codec.h) with every field
// number and header fixed in the code. See src/records/README.md.
//
//   struct Ball final {
//     std::int32_t Index = 0;
//     std::optional<XaBocce::Vector3> Position;
//     std::string Player;
//     engine::wire::ExtensionStore extensions;
//     using Declaration = records::Declare<"XaBocce.Ball",
//         records::KeepUnknown<&Ball::extensions>,
//         records::Field<1, &Ball::Index>,
//         records::Field<3, &Ball::Position>,
//         records::Field<4, &Ball::Player>>;
//   };
//
// The member's C++ type gives the field's kind and wire form:
//   std::int32_t, std::int64_t, bool, float, double   numbers (left out at their default)
//   a declared enumeration (RecordEnum below)           varint, range-checked both ways
//   std::string                                         text whose default is ""
//   std::optional<std::string>                          text whose default is absent ("" is written)
//   std::optional<records::Bytes>                       byte block (absent: left out)
//   std::optional<R>, R a record                        sub-record (absent: left out)
//   std::vector<X> or records::StableList<X>            list: one field per element
//   std::optional<std::vector<X>>                       list absent until its first element is read
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/wire/Bytes.h"
#include "engine/wire/ExtensionStore.h"
#include "src/records/encoding/StableList.h"
#include "src/records/encoding/TypeList.h"

namespace records {

using engine::wire::ByteView;
using engine::wire::Bytes;
using engine::wire::ExtensionStore;

template <class... T>
struct TypeList {
  static constexpr std::size_t size = sizeof...(T);
};

// A type name as a template argument.
template <std::size_t N>
struct FixedName {
  char text[N]{};
  constexpr FixedName(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

// --- field options
// Written whatever its value (a few always-written members of the library).
struct AlwaysWritten {};
// A list of numbers or enumeration values that also reads the packed form.
struct AcceptsPacked {};
// A declared default other than zero: the member is left out when it equals it.
// (The constructor's value is the member's initializer; keep the two equal.)
template <auto V>
struct DefaultValue {
  static constexpr auto value = V;
};
// The record keeps unknown fields in that ExtensionStore member.
template <auto Member>
struct KeepUnknown {
  static constexpr auto member = Member;
};

// --- enumerations
// An enumeration declares itself with a function found by argument-dependent
// lookup, next to the enumeration (a hidden friend for one nested in a record):
//   enum class CommandState : std::int32_t { WaitingToStart, PlayerTurn, ... };
//   constexpr records::EnumDecl RecordEnum(CommandState) { return {"XaBocce.CommandState", 5}; }
struct EnumDecl {
  std::string_view name;
  std::int32_t count;  // the values 0..count-1
};

template <class E>
concept DeclaredEnum = std::is_enum_v<E> && std::same_as<std::underlying_type_t<E>, std::int32_t> &&
                       requires(E e) {
                         { RecordEnum(e) } -> std::same_as<EnumDecl>;
                       };

template <DeclaredEnum E>
struct EnumInfo {
  static constexpr EnumDecl decl = RecordEnum(E{});
  static constexpr std::string_view name = decl.name;
  static constexpr std::int32_t count = decl.count;
  static constexpr int key = KeyOf(decl.name);
  static_assert(key >= 0, "the enumeration's name is not in the type list");
  static_assert(kTypeList[key].isEnum && kTypeList[key].enumCount == count,
                "the enumeration's value count differs from the type list");
  static constexpr bool Valid(std::int32_t v) { return v >= 0 && v < count; }
};

template <class R>
concept Record = std::is_class_v<R> && requires { typename R::Declaration; } && R::Declaration::kIsRecordDeclaration;

namespace detail {

template <class>
struct MemberPointer;
template <class C, class M>
struct MemberPointer<M C::*> {
  using Class = C;
  using Type = M;
};

template <class>
struct IsField : std::false_type {};
template <class>
struct IsKeep : std::false_type {};
template <auto M>
struct IsKeep<KeepUnknown<M>> : std::true_type {};

template <class... Lists>
struct Concat;
template <>
struct Concat<> {
  using type = TypeList<>;
};
template <class... A>
struct Concat<TypeList<A...>> {
  using type = TypeList<A...>;
};
template <class... A, class... B, class... Rest>
struct Concat<TypeList<A...>, TypeList<B...>, Rest...> {
  using type = typename Concat<TypeList<A..., B...>, Rest...>::type;
};

template <template <class> class Pred, class... T>
using Filter = typename Concat<std::conditional_t<Pred<T>::value, TypeList<T>, TypeList<>>...>::type;

template <class... P>
struct KeepOf {
  static constexpr bool present = false;
};
template <class P, class... Rest>
struct KeepOf<P, Rest...> {
  static constexpr bool present = IsKeep<P>::value || KeepOf<Rest...>::present;
  static constexpr auto member() {
    if constexpr (IsKeep<P>::value) {
      return P::member;
    } else {
      return KeepOf<Rest...>::member();
    }
  }
};

template <class>
struct Ascending;
template <class... F>
struct Ascending<TypeList<F...>> {
  static constexpr bool value = [] {
    const std::uint32_t numbers[] = {0u, F::kNumber...};
    for (std::size_t i = 1; i < sizeof...(F) + 1; ++i) {
      if (numbers[i] <= numbers[i - 1]) return false;
    }
    return true;
  }();
};

}  // namespace detail

namespace detail {
template <class T, class... Options>
struct DefaultOf {
  static constexpr T value{};
};
template <class T, auto V, class... Rest>
struct DefaultOf<T, DefaultValue<V>, Rest...> {
  static constexpr T value = static_cast<T>(V);
};
template <class T, class First, class... Rest>
struct DefaultOf<T, First, Rest...> : DefaultOf<T, Rest...> {};
}  // namespace detail

// One field: its number, the member, and options.
template <std::uint32_t Number, auto Member, class... Options>
struct Field {
  using Class = typename detail::MemberPointer<decltype(Member)>::Class;
  using Type = typename detail::MemberPointer<decltype(Member)>::Type;
  static constexpr std::uint32_t kNumber = Number;
  static constexpr auto kMember = Member;
  static constexpr bool kAlwaysWritten = (std::is_same_v<Options, AlwaysWritten> || ...);
  static constexpr bool kAcceptsPacked = (std::is_same_v<Options, AcceptsPacked> || ...);
  static_assert(Number >= 1 && Number < (1u << 18), "field numbers run from 1");

  // The declared default of a number or enumeration member.
  static constexpr Type Default()
    requires(std::is_arithmetic_v<Type> || std::is_enum_v<Type>)
  {
    return detail::DefaultOf<Type, Options...>::value;
  }
};

namespace detail {
template <std::uint32_t N, auto M, class... O>
struct IsField<Field<N, M, O...>> : std::true_type {};
}  // namespace detail

namespace detail {
template <FixedName Name, class... Parts>
struct DeclarationBase {
  static constexpr bool kIsRecordDeclaration = true;
  static constexpr std::string_view kName = Name.view();

  using Fields = Filter<IsField, Parts...>;
  static_assert(Fields::size + (IsKeep<Parts>::value + ... + 0) == sizeof...(Parts),
                "a declaration holds only Field<> and KeepUnknown<> parts");
  static_assert(Ascending<Fields>::value, "fields must be listed in strictly ascending number");

  static constexpr bool kKeepsUnknown = KeepOf<Parts...>::present;
  static constexpr auto ExtensionMember() { return KeepOf<Parts...>::member(); }
};
}  // namespace detail

// The declaration: the type's name in the type list (which gives its key),
// whether it keeps unknown fields, and its fields in ascending number.
template <FixedName Name, class... Parts>
struct Declare : detail::DeclarationBase<Name, Parts...> {
  static constexpr int kKey = KeyOf(Name.view());
  static_assert(kKey >= 0, "the record's name is not in the type list");
  static_assert(!kTypeList[kKey].isEnum, "the type list names an enumeration here");
  static_assert(detail::KeepOf<Parts...>::present == kTypeList[kKey].keepsUnknown,
                "the type list says otherwise about keeping unknown fields");
};

// A record outside the type list (a tool's or a test's own): it encodes and
// decodes the same way but has no key, so the type model does not know it.
template <FixedName Name, class... Parts>
struct DeclareUnlisted : detail::DeclarationBase<Name, Parts...> {
  static constexpr int kKey = -1;
};

}  // namespace records
