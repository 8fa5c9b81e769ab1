#pragma once
// RSA signatures with SHA-1 over a text, as phone stores sign the purchase
// receipts they hand to an application: the public key is the Base64 text
// of its DER SubjectPublicKeyInfo, the signature Base64 text.
//
// Signing (a private key in PEM text) and key generation exist for stores
// that run inside the process, such as the scripted store of the tests and
// the local services.
#include <string>
#include <string_view>

namespace engine {

// True only when every input decodes and the signature is the key's over
// `data`. Never throws.
bool VerifyRsaSha1(std::string_view publicKeyBase64, std::string_view data, std::string_view signatureBase64);

struct RsaKeyPair {
  std::string privateKeyPem;
  std::string publicKeyBase64;
};
// A fresh key pair; empty texts when the library fails.
RsaKeyPair GenerateRsaKeyPair(int bits);
// The Base64 signature of `data`; empty text for an unreadable key.
std::string SignRsaSha1(std::string_view privateKeyPem, std::string_view data);

}  // namespace engine
