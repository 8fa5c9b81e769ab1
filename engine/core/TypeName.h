#pragma once
// Full, namespace-qualified type names with "." between the parts
// ("XaBocce::BocceState" gives "XaBocce.BocceState"). The C++ namespaces give
// the name; a type whose name must differ specialises TypeNameOverride.
#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {

// Specialise with `static constexpr std::string_view value = "...";`.
template <class T>
struct TypeNameOverride {};

// The demangled name of a type with "::" turned into ".".
std::string DottedTypeName(const std::type_info& type);
// The same without namespaces ("XaBocce.BocceState" gives "BocceState").
std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string FullTypeName() {
  if constexpr (requires { TypeNameOverride<T>::value; }) {
    return std::string(TypeNameOverride<T>::value);
  } else {
    return DottedTypeName(typeid(T));
  }
}

}  // namespace engine
