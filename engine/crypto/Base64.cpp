/*
 * Converts between bytes and Base64 text with OpenSSL's block functions, one chunk at a time.
 * Decoding validates the whole text first, then decodes it and trims the bytes that padding stood
 * for. Empty input skips the loops and gives an empty result, not an error.
 */
#include "engine/crypto/Base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <string>

namespace engine {
namespace {

// Both block functions take int lengths; work in chunks well below that.
constexpr std::size_t kEncodeChunk = 3 * 1024 * 1024;  // multiple of 3
// Whole groups per chunk let the pieces be joined directly: an encoded chunk before the last has
// no padding, and a decoded one starts on a group boundary.
constexpr std::size_t kDecodeChunk = 4 * 1024 * 1024;  // multiple of 4

bool IsAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

// Callers may pass null when they do not want the message; on success the string is left
// untouched.
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Checks the whole text up front, because EVP_DecodeBlock skips surrounding
// whitespace and decodes padding as zero bytes.
bool Validate(std::string_view text, std::size_t& padding, std::string* error) {
  if (text.size() % 4 != 0) {
    SetError(error, "Base64 text length " + std::to_string(text.size()) + " is not a multiple of 4");
    return false;
  }
  padding = 0;
  // The length check above guarantees at least four characters here, so looking two from the end
  // is in range. In "A===" only the last two count as padding, and the "=" at position 1 is
  // reported as misplaced.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  const std::size_t dataEnd = text.size() - padding;
  for (std::size_t i = 0; i < dataEnd; ++i) {
    if (!IsAlphabet(text[i])) {
      SetError(error, text[i] == '=' ? "misplaced Base64 padding at position " + std::to_string(i)
                                     : "invalid Base64 character at position " + std::to_string(i));
      return false;
    }
  }
  return true;
}

}  // namespace

std::string Base64Encode(ByteView bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::string buffer;
  for (std::size_t at = 0; at < bytes.size(); at += kEncodeChunk) {
    const std::size_t n = std::min(kEncodeChunk, bytes.size() - at);
    // One byte more than the text needs, because EVP_EncodeBlock also writes a terminating zero.
    // Four input bytes need 8 characters, so 9 are reserved; the append below leaves the zero out.
    buffer.resize((n + 2) / 3 * 4 + 1);
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(buffer.data()),
                                        bytes.data() + at, static_cast<int>(n));
    text.append(buffer.data(), static_cast<std::size_t>(written));
  }
  return text;
}

std::optional<Bytes> Base64Decode(std::string_view text, std::string* error) {
  std::size_t padding = 0;
  if (!Validate(text, padding, error)) return std::nullopt;
  Bytes bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t at = 0; at < text.size(); at += kDecodeChunk) {
    const std::size_t n = std::min(kDecodeChunk, text.size() - at);
    const std::size_t base = bytes.size();
    // Sized for full groups, since EVP_DecodeBlock writes three bytes for every four characters,
    // padding included.
    bytes.resize(base + n / 4 * 3);
    const int decoded = EVP_DecodeBlock(bytes.data() + base,
                                        reinterpret_cast<const unsigned char*>(text.data() + at),
                                        static_cast<int>(n));
    if (decoded < 0 || static_cast<std::size_t>(decoded) != n / 4 * 3) {
      SetError(error, "Base64 text could not be decoded");
      return std::nullopt;
    }
  }
  // "TQ==" decodes to three bytes; removing two for the padding leaves the single byte "M".
  bytes.resize(bytes.size() - padding);
  return bytes;
}

std::optional<std::string> Base64DecodeText(std::string_view text, std::string* error) {
  std::optional<Bytes> bytes = Base64Decode(text, error);
  if (!bytes) return std::nullopt;
  // Built from the byte range, so zero bytes inside the data are kept.
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace engine
