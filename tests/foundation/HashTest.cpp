#include "src/foundation/Hash.h"

#include <gtest/gtest.h>

namespace {

TEST(Hash, Sha256AsPaddedBase64) {
  EXPECT_EQ(Hash::getHashSha256(""), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
  EXPECT_EQ(Hash::getHashSha256("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
  // The digest is over the UTF-8 bytes.
  EXPECT_EQ(Hash::getHashSha256("\xc5\xbc\xc3\xb3\xc5\x82w"), "82uBEJT0QI/waJe7WFu9gU5CuwRjeCyLC00o2cqOJZE=");
}

}  // namespace
