#pragma once
// Escaping of text for addresses and form bodies.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// URI data escaping (RFC 3986): every byte other than A-Z a-z 0-9 - _ . ~
// becomes "%" and two upper-case hexadecimal digits.
std::string UriEscape(std::string_view text);

// Undoes "%XX" escapes (either case); every other byte is copied, "+" included.
// A "%" not followed by two hexadecimal digits is an error.
std::optional<std::string> UriUnescape(std::string_view text, std::string* error = nullptr);

// The form-data encoder of the HTTP layer: a blank becomes "%20"; bytes below 32
// or above 126 and each of  & ; : < > = ? / ! # % + $ , { } | ^ [ ] @ " ' \ `
// become "%" and two lower-case hexadecimal digits; every other byte is copied.
std::string FormDataEscape(std::string_view text);

}  // namespace engine
