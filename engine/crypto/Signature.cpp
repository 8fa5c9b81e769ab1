#include "engine/crypto/Signature.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>

#include "engine/crypto/Base64.h"

namespace engine {
namespace {

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Ctx = std::unique_ptr<EVP_MD_CTX, CtxFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

}  // namespace

bool VerifyRsaSha1(std::string_view publicKeyBase64, std::string_view data, std::string_view signatureBase64) {
  if (publicKeyBase64.empty() || signatureBase64.empty()) return false;
  std::optional<Bytes> der = Base64Decode(publicKeyBase64);
  std::optional<Bytes> signature = Base64Decode(signatureBase64);
  if (!der || !signature || der->empty() || signature->empty()) return false;
  const unsigned char* p = der->data();
  Key key(d2i_PUBKEY(nullptr, &p, static_cast<long>(der->size())));
  if (!key || EVP_PKEY_base_id(key.get()) != EVP_PKEY_RSA) return false;
  Ctx ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1) return false;
  return EVP_DigestVerify(ctx.get(), signature->data(), signature->size(),
                          reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

RsaKeyPair GenerateRsaKeyPair(int bits) {
  RsaKeyPair pair;
  Key key(EVP_RSA_gen(static_cast<unsigned int>(bits)));
  if (!key) return pair;
  Bio bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) return pair;
  char* text = nullptr;
  const long length = BIO_get_mem_data(bio.get(), &text);
  std::string pem(text, static_cast<size_t>(length));
  unsigned char* der = nullptr;
  const int derLength = i2d_PUBKEY(key.get(), &der);
  if (derLength <= 0) return pair;
  pair.publicKeyBase64 = Base64Encode(ByteView(der, static_cast<size_t>(derLength)));
  OPENSSL_free(der);
  pair.privateKeyPem = std::move(pem);
  return pair;
}

std::string SignRsaSha1(std::string_view privateKeyPem, std::string_view data) {
  Bio bio(BIO_new_mem_buf(privateKeyPem.data(), static_cast<int>(privateKeyPem.size())));
  if (!bio) return {};
  Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
  if (!key) return {};
  Ctx ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1) return {};
  size_t length = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  if (EVP_DigestSign(ctx.get(), nullptr, &length, bytes, data.size()) != 1) return {};
  Bytes signature(length);
  if (EVP_DigestSign(ctx.get(), signature.data(), &length, bytes, data.size()) != 1) return {};
  signature.resize(length);
  return Base64Encode(ByteView(signature));
}

}  // namespace engine
