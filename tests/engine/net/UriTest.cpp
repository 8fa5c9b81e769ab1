#include <gtest/gtest.h>

#include "engine/net/Uri.h"

namespace engine {
namespace {

struct ResolveCase {
  const char* base;
  const char* reference;
  const char* expected;  // nullptr: no result
};

class ResolveUriTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveUriTest, FollowsRfc3986) {
  const ResolveCase& c = GetParam();
  std::optional<std::string> resolved = ResolveUri(c.base, c.reference);
  if (!c.expected) {
    EXPECT_FALSE(resolved.has_value()) << *resolved;
  } else {
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(*resolved, c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveUriTest,
    ::testing::Values(
        ResolveCase{"http://127.0.0.1:8080/api/", "auth/nonce", "http://127.0.0.1:8080/api/auth/nonce"},
        ResolveCase{"http://127.0.0.1:8080/api", "auth/nonce", "http://127.0.0.1:8080/auth/nonce"},
        ResolveCase{"https://h.example/a/b/c", "../d?x=1", "https://h.example/a/d?x=1"},
        ResolveCase{"https://h.example/a/b", "/root", "https://h.example/root"},
        ResolveCase{"https://h.example/a/b", "http://other.example/z", "http://other.example/z"},
        ResolveCase{"https://h.example/a/b?q=1", "?r=2", "https://h.example/a/b?r=2"},
        ResolveCase{"not a url", "auth/nonce", nullptr}));

TEST(UriForLogTest, DropsQueryFragmentAndUserInfo) {
  EXPECT_EQ(UriForLog("https://h.example/comp/lead?timestamp=1&ap=k&sig=abc"), "https://h.example/comp/lead");
  EXPECT_EQ(UriForLog("https://user:secret@h.example/x#frag"), "https://h.example/x");
  EXPECT_EQ(UriForLog("http://h.example"), "http://h.example");
  EXPECT_EQ(UriForLog("http://h.example/a@b"), "http://h.example/a@b");
  EXPECT_EQ(UriForLog("file:///data/bundle?x"), "file:///data/bundle");
}

}  // namespace
}  // namespace engine
