#pragma once
// Digests of texts, as the backend request signer needs them.
#include <string>
#include <string_view>

struct Hash {
  // SHA-256 of the text's UTF-8 bytes as padded standard Base64 (44 characters).
  static std::string getHashSha256(std::string_view text);
};
