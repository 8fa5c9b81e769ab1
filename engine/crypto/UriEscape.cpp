#include "engine/crypto/UriEscape.h"

#include <string>

namespace engine {
namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

bool IsFormSpecial(unsigned char c) {
  switch (c) {
    case '&': case ';': case ':': case '<': case '>': case '=': case '?': case '/':
    case '!': case '#': case '%': case '+': case '$': case ',': case '{': case '}':
    case '|': case '^': case '[': case ']': case '@': case '"': case '\'': case '\\':
    case '`':
      return true;
    default:
      return false;
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendEscaped(std::string& out, unsigned char c, const char* digits) {
  out.push_back('%');
  out.push_back(digits[c >> 4]);
  out.push_back(digits[c & 0x0f]);
}

}  // namespace

std::string UriEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      out.push_back(ch);
    } else {
      AppendEscaped(out, c, "0123456789ABCDEF");
    }
  }
  return out;
}

std::optional<std::string> UriUnescape(std::string_view text, std::string* error) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
    if (high < 0 || low < 0) {
      if (error) *error = "bad percent escape at position " + std::to_string(i);
      return std::nullopt;
    }
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

std::string FormDataEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ' ') {
      out += "%20";
    } else if (c < 32 || c > 126 || IsFormSpecial(c)) {
      AppendEscaped(out, c, "0123456789abcdef");
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

}  // namespace engine
