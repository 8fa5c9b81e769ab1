/*
 * Builds readable type names from runtime type information: demangle, turn "::" into ".", then
 * drop anonymous namespace parts. ShortTypeName cuts the leading namespaces from that result.
 */
#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string DottedTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
  // the raw type name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      out += '.';
      ++i;
    } else {
      out += name[i];
    }
  }
  // Types in an anonymous namespace carry "(anonymous namespace)."; drop it.
  const std::string anon = "(anonymous namespace).";
  // Repeated because template arguments can carry the marker too.
  for (size_t pos; (pos = out.find(anon)) != std::string::npos;) out.erase(pos, anon.size());
  return out;
}

std::string ShortTypeName(const std::type_info& type) {
  const std::string full = DottedTypeName(type);
  // The last part outside any template argument list.
  int depth = 0;
  // For "A.B<C.D>" the first dot sets start to 2, the dot inside the brackets is skipped, and
  // "B<C.D>" results.
  size_t start = 0;
  for (size_t i = 0; i < full.size(); ++i) {
    if (full[i] == '<') ++depth;
    else if (full[i] == '>') --depth;
    else if (full[i] == '.' && depth == 0) start = i + 1;
  }
  return full.substr(start);
}

}  // namespace engine
