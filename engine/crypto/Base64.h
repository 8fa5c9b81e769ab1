#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/Bytes.h"

namespace engine {

std::string Base64Encode(ByteView bytes);
inline std::string Base64Encode(std::string_view text) { return Base64Encode(AsBytes(text)); }

// Strict decoding: the length must be a multiple of four, only the standard
// alphabet is allowed, and "=" may only fill the last one or two places.
// Whitespace is not skipped. The empty text decodes to no bytes. On bad input
// the result is empty and, when `error` is given, it receives the reason.
std::optional<Bytes> Base64Decode(std::string_view text, std::string* error = nullptr);
std::optional<std::string> Base64DecodeText(std::string_view text, std::string* error = nullptr);

}  // namespace engine
