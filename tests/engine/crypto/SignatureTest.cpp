// Store receipts: a signature made with a key verifies with its public key
// and nothing else does.
#include <gtest/gtest.h>

#include "engine/crypto/Base64.h"
#include "engine/crypto/Signature.h"

namespace {

// Generated on first use and then shared by the later calls, since making a 2048-bit RSA key is
// slow.
const engine::RsaKeyPair& Keys() {
  static const engine::RsaKeyPair keys = engine::GenerateRsaKeyPair(2048);
  return keys;
}

TEST(SignatureTest, ASignedReceiptVerifiesOnlyUnchangedAndWithItsOwnKey) {
  ASSERT_FALSE(Keys().privateKeyPem.empty());
  ASSERT_FALSE(Keys().publicKeyBase64.empty());
  const std::string receipt = R"({"productId":"coins_small","purchaseToken":"t1"})";
  const std::string signature = engine::SignRsaSha1(Keys().privateKeyPem, receipt);
  ASSERT_FALSE(signature.empty());
  EXPECT_TRUE(engine::VerifyRsaSha1(Keys().publicKeyBase64, receipt, signature));

  static const engine::RsaKeyPair other = engine::GenerateRsaKeyPair(2048);
  // The bit is flipped in the decoded bytes and the result encoded again, so the text is still
  // valid Base64 and the refusal must come from the signature check. A 2048-bit key gives 256
  // signature bytes, so index 10 exists.
  std::string flipped = *engine::Base64DecodeText(signature);
  flipped[10] = static_cast<char>(flipped[10] ^ 1);
  // Each case spoils one input of the call that succeeded above and keeps the other two.
  struct Case {
    const char* what;
    std::string key, data, signature;
  } cases[] = {
      {"changed receipt", Keys().publicKeyBase64, R"({"productId":"coins_large","purchaseToken":"t1"})", signature},
      {"another key", other.publicKeyBase64, receipt, signature},
      {"flipped bit", Keys().publicKeyBase64, receipt, engine::Base64Encode(flipped)},
      {"no signature", Keys().publicKeyBase64, receipt, ""},
      {"not base64", Keys().publicKeyBase64, receipt, "%%%"},
      {"no key", "", receipt, signature},
      {"key not DER", engine::Base64Encode(std::string_view("not a key")), receipt, signature},
  };
  for (const Case& c : cases) EXPECT_FALSE(engine::VerifyRsaSha1(c.key, c.data, c.signature)) << c.what;
  // Signing reports an unusable key as an empty string.
  EXPECT_EQ(engine::SignRsaSha1("not a key", receipt), "");
}

}  // namespace
