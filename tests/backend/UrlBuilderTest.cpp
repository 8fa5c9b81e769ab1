/*
 * Checks the exact text of the addresses the URL builder makes, and their signatures against a
 * second computation written out here. The clock is fixed before each test, so the timestamp in
 * the query is known and whole addresses can be compared. A table of cases drives the builder
 * through path, keys, list and body, then splits the result at its signature and checks both
 * halves. The other tests cover absent values, refused calls, number forms under two locales, and
 * the cache key that must stay the same when the time moves on.
 */
#include "src/backend/UrlBuilder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Hash.h"
#include "src/backend/ServerRequest.h"

namespace {

using Builder = XaServerRequestsBackend::UrlBuilder;

// 2024-03-01 12:00:00 UTC.
constexpr std::int64_t kNow = 638'448'912'000'000'000;
// kNow as the builder writes it, "03/01/2024 12:00:00", escaped: a slash becomes %2F, the blank
// %20 and a colon %3A. It has to change together with kNow.
constexpr const char* kStamp = "timestamp=03%2F01%2F2024%2012%3A00%3A00&run_platform=android";

// The recipe, written out again: escape every byte but A-Z a-z 0-9 - _ . ~
// as "%XX" (upper case), drop "http(s)://host" from the address, hash the
// address, the body and the key, Base64, escape.
std::string Escape(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The bytes are read as unsigned because they index the digit table: 0xC3 gives 12 and 3, so
  // "%C3". As a signed char it would be negative and index outside the table.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string ExpectedSignature(const std::string& addressWithoutSig, const std::string& body, const std::string& key) {
  std::string unsignedText = addressWithoutSig;
  for (const char* scheme : {"https://", "http://"}) {
    const std::size_t at = unsignedText.find(scheme);
    if (at == std::string::npos) continue;
    const std::size_t slash = unsignedText.find('/', at + std::string(scheme).size());
    unsignedText.erase(at, slash - at);
  }
  // The three parts are joined without separators, in this order; another order gives another
  // digest.
  const engine::Sha256Digest digest = engine::Sha256(unsignedText + body + key);
  return Escape(engine::Base64Encode(engine::ByteView(digest.data(), digest.size())));
}

class UrlBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    // Set anew for each test, since one of them moves the clock on by a second.
    engine::Clock::SetFixed(kNow, 0);
  }
  void TearDown() override { engine::Loop::Reset(); }
};

struct AddressCase {
  const char* name;
  std::string base;
  // A vector of pairs rather than a map, because keys must appear in the address in the order they
  // were added. An empty optional stands for an absent value.
  std::vector<std::pair<std::string, std::optional<std::string>>> keys;
  std::vector<std::string> listItems;  // under "filename", when any
  std::string body;
  bool sign;
  std::string expectedAddress;  // without "&sig=..."
};

TEST_F(UrlBuilderTest, AddressesAndSignaturesFollowTheRecipe) {
  const std::vector<AddressCase> cases = {
      {"no keys, unsigned", "http://127.0.0.1:8080/", {}, {}, "", false,
       std::string("http://127.0.0.1:8080/client/nonce?") + kStamp},
      {"no keys, signed", "http://127.0.0.1:8080/", {}, {}, "", true,
       std::string("http://127.0.0.1:8080/client/nonce?") + kStamp + "&ap=pk"},
      {"ampersand, equals and blank", "https://backend.example/api/", {{"n", std::string("a&b=c d")}}, {}, "", true,
       std::string("https://backend.example/api/client/nonce?") + kStamp + "&n=a%26b%3Dc%20d&ap=pk"},
      {"non-ASCII letters", "http://h/", {{"n", std::string("J\xC3\xA9r\xC3\xB4me")}}, {}, "", true,
       std::string("http://h/client/nonce?") + kStamp + "&n=J%C3%A9r%C3%B4me&ap=pk"},
      {"an absent value is left out", "http://h/", {{"a", std::nullopt}, {"b", std::string("1")}}, {}, "", true,
       std::string("http://h/client/nonce?") + kStamp + "&b=1&ap=pk"},
      {"a scheme-less base keeps its host in the signed text", "backend.local:9/", {{"pid", std::string("p1")}}, {}, "",
       true, std::string("backend.local:9/client/nonce?") + kStamp + "&pid=p1&ap=pk"},
      {"the body enters the signature", "http://h/", {{"pid", std::string("p1")}}, {}, "QUJD+/==", true,
       std::string("http://h/client/nonce?") + kStamp + "&pid=p1&ap=pk"},
      {"list keys come after the public key", "http://h/", {{"pid", std::string("p1")}}, {"a b", "c"}, "", true,
       std::string("http://h/client/nonce?") + kStamp + "&pid=p1&ap=pk&filename=a%20b&filename=c"},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.name);
    Builder builder(c.base);
    builder.addPath("client/nonce");
    for (const auto& [name, value] : c.keys) builder.addParams(name, value);
    if (!c.listItems.empty()) builder.addParams("filename", c.listItems);
    builder.addData(c.body);
    // An unsigned address has neither "ap" nor "sig", so it is compared whole.
    if (!c.sign) {
      EXPECT_EQ(builder.ToString(), c.expectedAddress);
      continue;
    }
    const std::string address = builder.SignAndToString("pk", "secret");
    // The signature comes last, so the search runs from the end, and what precedes it is the text
    // that was signed.
    const std::size_t sigAt = address.rfind("&sig=");
    ASSERT_NE(sigAt, std::string::npos);
    EXPECT_EQ(address.substr(0, sigAt), c.expectedAddress);
    // 5 is the length of "&sig=". The body goes into the hash but not into the address: the case
    // with a body expects the same address it would have without one.
    EXPECT_EQ(address.substr(sigAt + 5), ExpectedSignature(c.expectedAddress, c.body, "secret"));
  }
}

TEST_F(UrlBuilderTest, AnAbsentSignedValueIsLoggedWithoutTheKey) {
  engine::LogCapture log;
  Builder builder("http://h/");
  builder.addParams("pid", std::optional<std::string>());
  const std::string address = builder.SignAndToString("pk", "very-secret-key");
  // The log names the key and shows an empty value, while the address leaves "pid" out altogether.
  EXPECT_TRUE(log.Contains("Problem with key = pid value: \"\""));
  EXPECT_FALSE(log.Contains("very-secret-key"));
  EXPECT_EQ(address.find("very-secret-key"), std::string::npos);
  EXPECT_EQ(address.find("pid="), std::string::npos);
}

TEST_F(UrlBuilderTest, AddingANameTwiceOrSigningTwiceIsRefused) {
  Builder builder("http://h/");
  builder.addParams("a", 1);
  EXPECT_THROW(builder.addParams("a", 2), std::logic_error);
  // The test has not added this name; the builder holds the timestamp itself, so the name is taken
  // from the start.
  EXPECT_THROW(builder.addParams("timestamp", "x"), std::logic_error);
  builder.SignAndToString("pk", "k");
  EXPECT_THROW(builder.SignAndToString("pk", "k"), std::logic_error);
}

TEST_F(UrlBuilderTest, NumbersAndTheTimestampHaveOneFormWhateverTheLocale) {
  struct NumberCase {
    double value;
    const char* asDouble;
  };
  // Doubles have up to 15 significant digits: 123456789012345 is written out, while 1e15 needs 16
  // and goes to the exponent form. On the small side 0.0001 stays plain and 1e-5 becomes "1E-05",
  // with at least two exponent digits. Negative zero loses its sign.
  const std::vector<NumberCase> doubles = {
      {0.1, "0.1"},         {-2.5, "-2.5"},     {1.0 / 3.0, "0.333333333333333"}, {1e15, "1E+15"},
      {123456789012345.0, "123456789012345"},    {1e-5, "1E-05"},                  {0.0001, "0.0001"},
      {-0.0, "0"},          {1e300, "1E+300"},
  };
  // A culture whose decimal separator is a comma must change nothing. The
  // test set-up (scripts/deps.sh) generates "de_DE.UTF-8"; without it this
  // test would prove nothing, so it fails rather than skips.
  struct RestoreLocale {
    std::locale global;
    // Copied into a string because a later setlocale call may overwrite the text it returned.
    std::string c = std::setlocale(LC_ALL, nullptr) ? std::setlocale(LC_ALL, nullptr) : "C";
    ~RestoreLocale() {
      // The destructor also runs when an assertion leaves the test early. The C++ locale goes
      // first, since setting a named one also changes the C locale; the saved C locale then has
      // the last word.
      std::locale::global(global);
      std::setlocale(LC_ALL, c.c_str());
    }
  } restore;
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    SCOPED_TRACE(locale);
    if (std::string(locale) != "C") {
      ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << "the locale is missing: run scripts/deps.sh as root";
      ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "not a culture with another decimal separator";
      // Both locales are switched because C formatting follows setlocale and C++ streams follow
      // the global std::locale. The separator is checked again as this call may set the C locale
      // too.
      std::locale::global(std::locale(locale));
      ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    for (const NumberCase& c : doubles) EXPECT_EQ(Builder::FormatDouble(c.value), c.asDouble) << c.value;
    EXPECT_EQ(Builder::FormatFloat(0.1f), "0.1");
    EXPECT_EQ(Builder::FormatFloat(1.0f / 3.0f), "0.3333333");
    EXPECT_EQ(Builder::FormatFloat(1234567.0f), "1234567");
    // Floats have up to 7 significant digits: 1234567 is written out, while the 8 digits of
    // 16777216 round to 1.677722E+07.
    EXPECT_EQ(Builder::FormatFloat(16777216.0f), "1.677722E+07");
    EXPECT_EQ(Builder::FormatFloat(123456789.0f), "1.234568E+08");
    EXPECT_EQ(Builder::FormatTimestamp(engine::DateTime(2024, 3, 1, 12, 0, 0)), "03/01/2024 12:00:00");
    // Fields are padded with zeros: year 999 becomes "0999" and second 9 "09".
    EXPECT_EQ(Builder::FormatTimestamp(engine::DateTime(999, 12, 31, 23, 59, 9)), "12/31/0999 23:59:09");
    Builder builder("http://h/");
    builder.addParams("amount", -1234.5).addParams("rank", -7);
    EXPECT_EQ(builder.ToString(), std::string("http://h/?") + kStamp + "&amount=-1234.5&rank=-7");
  }
}

TEST_F(UrlBuilderTest, TheCacheKeyDropsExactlyTheTimestampAndTheSignature) {
  using ServerRequest = XaServerRequestsBackend::ServerRequest;
  Builder first("http://h/");
  // "timestampFormat" begins with the name that is dropped, so a match on the prefix alone would
  // remove it as well.
  first.addPath("comp/lead").addParams("design", "sigma").addParams("timestampFormat", "x");
  const std::string a = first.SignAndToString("pk", "k");
  engine::Clock::Advance(engine::TimeSpan::FromSeconds(1));
  Builder second("http://h/");
  second.addPath("comp/lead").addParams("design", "sigma").addParams("timestampFormat", "x");
  const std::string b = second.SignAndToString("pk", "k");

  // Makes sure the second that passed did change the address; otherwise the equality below would
  // prove nothing.
  EXPECT_NE(a, b);
  EXPECT_EQ(ServerRequest::RemoveChangingParams(a), ServerRequest::RemoveChangingParams(b));
  EXPECT_EQ(ServerRequest::RemoveChangingParams(a),
            "http://h/comp/lead?run_platform=android&design=sigma&timestampFormat=x&ap=pk");
  EXPECT_EQ(ServerRequest::StripParamFromUrl("http://h/p", "sig"), "http://h/p");
  // The question mark goes along with the last remaining parameter. From the middle of a query,
  // one separator is removed with the parameter, so "a=1&sig=2&b=3" becomes "a=1&b=3".
  EXPECT_EQ(ServerRequest::StripParamFromUrl("http://h/p?sig=1", "sig"), "http://h/p");
  EXPECT_EQ(ServerRequest::StripParamFromUrl("http://h/p?a=1&sig=2&b=3", "sig"), "http://h/p?a=1&b=3");
}

}  // namespace
