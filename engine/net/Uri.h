#pragma once
// Addresses: relative-reference resolution and a form fit for logs.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Resolves `reference` against the absolute address `base` (RFC 3986): a base
// whose path ends in "/" gets the reference appended, one without it gets its
// last segment replaced; an absolute reference replaces the base. Nothing when
// either cannot be parsed.
std::optional<std::string> ResolveUri(std::string_view base, std::string_view reference);

// The address without user information, query and fragment, which may carry
// secrets: the most of an address that goes into a log.
std::string UriForLog(std::string_view uri);

}  // namespace engine
