/*
 * Checks the hashing, Base64, percent-escaping and random helpers against published vectors,
 * hand-worked texts and round trips. The decoders report bad input as an empty optional, with an
 * optional error text that names the reason. Most cases fix exact output, since letter case,
 * padding and the escaped character set all change the resulting bytes.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/crypto/Base64.h"
#include "engine/crypto/Hash.h"
#include "engine/crypto/Random.h"
#include "engine/crypto/UriEscape.h"

namespace engine {
namespace {

TEST(Sha256Test, KnownDigests) {
  EXPECT_EQ(Sha256Base64(""), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // These 56 bytes leave no room in the 64-byte block for the padding bit and 8-byte length, so
  // the padding runs into a second block.
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // Digests the bytes as they are: UTF-8 text and an embedded NUL both count.
  const std::string withNul("a\0b", 3);
  // The explicit length 3 keeps the bytes after the NUL. Hashing up to the NUL would make both
  // digests equal.
  EXPECT_NE(Sha256Hex(withNul), Sha256Hex("a"));
  // A digest is 32 bytes whatever the input length, and Base64 turns 32 bytes into 11 groups of 4
  // characters, which is 44.
  EXPECT_EQ(Sha256Base64("\xc3\xa9").size(), 44u);
}

TEST(HmacSha256Test, Rfc4231Vectors) {
  // Case 2: a short key.
  EXPECT_EQ(HmacSha256Hex("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // Case 6: a key longer than one block is hashed first.
  const std::string longKey(131, '\xaa');
  EXPECT_EQ(HmacSha256Hex(longKey, "Test Using Larger Than Block-Size Key - Hash Key First"),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
  // The same code as the hex one above, in Base64: its first bytes 5b dc c1 become "W9zB".
  EXPECT_EQ(HmacSha256Base64("Jefe", "what do ya want for nothing?"),
            "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM=");
}

struct Base64Vector {
  const char* plain;
  const char* encoded;
};

class Base64VectorTest : public ::testing::TestWithParam<Base64Vector> {};

TEST_P(Base64VectorTest, EncodesAndDecodes) {
  const Base64Vector& v = GetParam();
  EXPECT_EQ(Base64Encode(std::string_view(v.plain)), v.encoded);
  std::optional<std::string> decoded = Base64DecodeText(v.encoded);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, v.plain);
}

// Lengths 0 to 6 cover each remainder modulo 3: no padding, "==" after one left-over byte and "="
// after two.
INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64VectorTest,
                         ::testing::Values(Base64Vector{"", ""}, Base64Vector{"f", "Zg=="},
                                           Base64Vector{"fo", "Zm8="}, Base64Vector{"foo", "Zm9v"},
                                           Base64Vector{"foob", "Zm9vYg=="},
                                           Base64Vector{"fooba", "Zm9vYmE="},
                                           Base64Vector{"foobar", "Zm9vYmFy"}));

TEST(Base64Test, BinaryRoundTripKeepsEveryByte) {
  Bytes all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
  // 255 bytes are 85 full groups without padding, while 256 leave one byte over and end in "==".
  // Together the sizes reach the empty input, each padding form and all byte values.
  for (std::size_t n : {0u, 1u, 2u, 3u, 255u, 256u}) {
    Bytes part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
    const std::string text = Base64Encode(ByteView(part));
    EXPECT_EQ(text.find('\n'), std::string::npos);
    std::optional<Bytes> back = Base64Decode(text);
    ASSERT_TRUE(back.has_value()) << n;
    EXPECT_EQ(*back, part) << n;
  }
}

TEST(Base64Test, LargeInputCrossesChunkBoundaries) {
  Bytes big(7 * 1024 * 1024 + 5);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 131 + 7);
  const std::string text = Base64Encode(ByteView(big));
  // Rounding up to whole groups of three: 7,340,037 bytes make 2,446,679 groups and 9,786,716
  // characters. A line break or padding in the middle of the text would change this size.
  EXPECT_EQ(text.size(), (big.size() + 2) / 3 * 4);
  std::optional<Bytes> back = Base64Decode(text);
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(*back == big);
}

TEST(Base64Test, RejectsBadInputWithReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // The length is checked before the characters: "Zm9v!" has a bad character but is refused for
  // its five characters, while "Zm\n9" has four and is refused for the line break. Positions count
  // from zero and name the first offending character, so "Zg==Zg==" fails at its first padding
  // sign.
  const Case cases[] = {
      {"Zm9", "multiple of 4"},        {"Zm9v!", "multiple of 4"},
      {"Zm9v!A==", "invalid Base64 character at position 4"},
      {" Zm9", "invalid Base64 character at position 0"},
      {"Zm9v\n", "multiple of 4"},    {"Zm\n9", "invalid Base64 character"},
      {"Zg=a", "misplaced Base64 padding at position 2"},
      {"====", "misplaced Base64 padding at position 0"},
      {"Zg==Zg==", "misplaced Base64 padding at position 2"},
      {"Zm-_", "invalid Base64 character at position 2"},  // URL-safe alphabet is not standard
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Base64Decode(c.text, &error).has_value()) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    EXPECT_FALSE(Base64DecodeText(c.text).has_value()) << c.text;
  }
}

TEST(UriEscapeTest, EscapesAllButUnreservedInUpperCase) {
  EXPECT_EQ(UriEscape("AZaz09-_.~"), "AZaz09-_.~");
  EXPECT_EQ(UriEscape("a b&c=d/e+f"), "a%20b%26c%3Dd%2Fe%2Bf");
  EXPECT_EQ(UriEscape("\xc3\xa9"), "%C3%A9");  // UTF-8 bytes one by one
  EXPECT_EQ(UriEscape("47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU="),
            "47DEQpj8HBSa%2B%2FTImW%2B5JCeuQeRkm5NMpJWZG3hSuFU%3D");
  EXPECT_EQ(UriEscape(std::string("\0\x7f", 2)), "%00%7F");
}

TEST(UriEscapeTest, UnescapeUndoesEscapeForEveryByte) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  std::optional<std::string> back = UriUnescape(UriEscape(all));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, all);
  // Hex digits are read in either case, and a plus sign stays a plus; it is not turned into a
  // space as in form decoding.
  EXPECT_EQ(UriUnescape("%41%2f%2F+x"), std::optional<std::string>("A//+x"));
}

TEST(UriEscapeTest, UnescapeRejectsBrokenEscapes) {
  for (const char* bad : {"%", "%4", "abc%zz", "%g0", "x%4"}) {
    std::string error;
    EXPECT_FALSE(UriUnescape(bad, &error).has_value()) << bad;
    EXPECT_NE(error.find("bad percent escape"), std::string::npos) << bad;
  }
}

TEST(FormDataEscapeTest, EscapesTheFormSetInLowerCase) {
  EXPECT_EQ(FormDataEscape("a b"), "a%20b");
  EXPECT_EQ(FormDataEscape("&;:<>=?/!#%+$,{}|^[]@\"'\\`"),
            "%26%3b%3a%3c%3e%3d%3f%2f%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%40%22%27%5c%60");
  // Control characters, DEL and each byte of non-ASCII text are escaped too, with lower-case hex
  // digits unlike UriEscape.
  EXPECT_EQ(FormDataEscape("\t\n\x7f\xc3\xa9"), "%09%0a%7f%c3%a9");
  // Characters outside the set stay, unlike URI data escaping.
  EXPECT_EQ(FormDataEscape("Az09-_.~*()"), "Az09-_.~*()");
  EXPECT_EQ(FormDataEscape("CgRuYW1l+/8="), "CgRuYW1l%2b%2f8%3d");
}

// 8-4-4-4-12 lower-case hex digits, version 4, RFC 4122 variant.
bool IsVersion4Guid(const std::string& text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = text[i];
    // Refuses both a missing dash at one of the four fixed places and a dash anywhere else.
    if (dash != (c == '-')) return false;
    if (!dash && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  // Index 14 opens the third group and holds the version. Index 19 opens the fourth, where the
  // variant's top bits 10 leave only 8, 9, a or b.
  return text[14] == '4' && std::string_view("89ab").find(text[19]) != std::string_view::npos;
}

TEST(RandomTest, GuidsAreVersion4TextsAndDistinct) {
  // Version digit 4 and variant digit 9 are right here, so the letter case alone makes the check
  // refuse it.
  EXPECT_FALSE(IsVersion4Guid("3F2504E0-4F89-41D3-9A0C-0305E82C3301"));  // upper case
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string guid = NewGuid();
    ASSERT_TRUE(IsVersion4Guid(guid)) << guid;
    seen.insert(guid);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(RandomTest, RandomBytesFillTheBuffer) {
  std::array<std::uint8_t, 64> a{}, b{};
  ASSERT_TRUE(RandomBytes(a));
  ASSERT_TRUE(RandomBytes(b));
  EXPECT_NE(a, b);
  // The arrays start zeroed, so a call that reports success without writing anything is caught
  // here.
  EXPECT_NE(a, (std::array<std::uint8_t, 64>{}));
}

}  // namespace
}  // namespace engine
