/*
 * Pins down the conversions between engine values and match records, and the reading of a match
 * configuration from a three-piece token. For the token tests a config is encoded as a record and
 * written in base64 under the JSON key conf; that JSON, in base64 again but without padding,
 * becomes the middle piece. GetConfigFromToken has to undo these layers in reverse order. The
 * tests share only the builder functions at the top, no state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "src/match/BPUtil.h"
#include "src/records/encoding/ProtoSerializer.h"

namespace {

// The empty check comes first because back() on an empty string is undefined.
std::string Unpadded(std::string b64) {
  while (!b64.empty() && b64.back() == '=') b64.pop_back();
  return b64;
}

// The padding stays on here, unlike in the token's middle piece.
std::string ConfText(int pointsToWin, int maxTurns) {
  XaBocce::BocceConfig config;
  config.PointsToWin = pointsToWin;
  config.RandomBallOrder = true;
  config.MaxTurns = maxTurns;
  auto bytes = records::Encode(config);
  return engine::Base64Encode(engine::ByteView(bytes.value()));
}

std::string Token(const std::string& json) { return "eyJhbGciOiJIUzI1NiJ9." + Unpadded(engine::Base64Encode(json)) + ".c2ln"; }

TEST(BPUtilTest, VectorsAndRotationsRoundTripAndAbsentRecordsGiveNeutralValues) {
  const engine::Quaternion q = engine::Quaternion::Euler(10, 20, 30);
  const XaBocce::Quaternion rec = BPUtil::ToQuat(q);
  EXPECT_EQ(rec.k, q.w);
  EXPECT_EQ(BPUtil::FromQuat(&rec), q);
  EXPECT_EQ(BPUtil::FromQuat(nullptr), engine::Quaternion::Identity());
  const XaBocce::Vector3 v = BPUtil::ToVec({1.5f, -2, 3});
  EXPECT_EQ(BPUtil::ToV3(&v), engine::Vector3(1.5f, -2, 3));
  EXPECT_EQ(BPUtil::ToV3(nullptr), engine::Vector3::Zero());
  EXPECT_EQ(BPUtil::ToV2(std::optional<XaBocce::Vector2>{}), engine::Vector2::Zero());
  XaBocce::Vector2 v2;
  v2.x = 0.25f;
  v2.y = 0.75f;
  EXPECT_EQ(BPUtil::ToV2(&v2), engine::Vector2(0.25f, 0.75f));
}

TEST(BPUtilTest, Fixed1616RoundsTiesToEven) {
  struct Case {
    float in;
    int32_t out;
  };
  // Counted in 1/65536, the inputs 0.5, 1.5 and -2.5 are exact ties and go to the even neighbours
  // 0, 2 and -2. 1e30 is held at the largest int32 and NaN becomes 0; a plain cast of either would
  // be undefined.
  for (const Case& c : {Case{0.5f / 65536, 0}, Case{1.5f / 65536, 2}, Case{-2.5f / 65536, -2}, Case{1.0f, 65536},
                        Case{-3.25f, -212992}, Case{1e30f, 2147483647}, Case{NAN, 0}})
    EXPECT_EQ(BPUtil::ToFixed1616(c.in), c.out) << c.in;
  EXPECT_EQ(BPUtil::FromFixed1616(98304), 1.5f);
  // -7.125 * 65536 = -466944 is whole, so nothing is rounded and exact equality holds.
  EXPECT_EQ(BPUtil::FromFixed1616(BPUtil::ToFixed1616(-7.125f)), -7.125f);
}

TEST(BPUtilTest, PlayerColours) {
  EXPECT_EQ(BPUtil::GetColor(0), engine::Color(0, 0, 1, 1));
  EXPECT_EQ(BPUtil::GetColor(1), engine::Color(1, 0, 0, 1));
  EXPECT_EQ(BPUtil::GetColor(5), engine::Color(1, 0, 0, 1));
}

TEST(BPUtilTest, ConfigFromAWellFormedToken) {
  const std::string json = "{\"conf\":\"" + ConfText(5, 12) + "\",\"ctype\":\"bocce\"}";
  auto config = BPUtil::GetConfigFromToken(Token(json));
  ASSERT_TRUE(config);
  EXPECT_EQ(config->PointsToWin, 5);
  EXPECT_TRUE(config->RandomBallOrder);
  EXPECT_EQ(config->MaxTurns, 12);
}

// The payload is padded to a multiple of four; each remainder is tried.
TEST(BPUtilTest, PayloadOfEveryLengthRemainderIsPadded) {
  // These texts of 11, 12 and 13 bytes give 15, 16 and 18 base64 characters, so remainders 3, 0
  // and 2. Remainder 1 cannot come from valid base64 and is tried among the bad tokens.
  for (std::string json : {std::string("{\"conf\":\"\"}"), std::string("{\"conf\":\"\" }"), std::string("{\"conf\":\"\"  }")}) {
    const std::string b64 = Unpadded(engine::Base64Encode(json));
    SCOPED_TRACE(b64.size() % 4);
    auto config = BPUtil::GetConfigFromToken(Token(json));
    ASSERT_TRUE(config) << "an empty conf is an empty record";
    EXPECT_EQ(config->PointsToWin, 0);
  }
}

TEST(BPUtilTest, BadTokensGiveNoneAndOnlyDecodingFailuresAreLogged) {
  struct Case {
    const char* name;
    std::optional<std::string> token;
    bool logged;
  };
  const std::string noConf = Token("{\"ctype\":\"x\"}");
  const std::string badConf = Token("{\"conf\":\"%%%\"}");
  const std::string undecodable = Token("{\"conf\":\"" + engine::Base64Encode(std::string("\x0b\x01", 2)) + "\"}");
  const std::string notJson = Token("not json at all");
  const std::string wrongKind = Token("{\"conf\":7}");
  // A payload that fails as base64 or JSON, or a conf that is not text, logs an error; a missing
  // conf or one whose text does not decode gives none quietly. The url-safe payload has four
  // characters, so its alphabet and not its length makes it fail.
  const Case cases[] = {
      {"absent", std::nullopt, false},
      {"two pieces", std::string("abc.def"), false},
      {"remainder one", std::string("a.bcdef.c"), true},
      {"url-safe alphabet", std::string("a.-_-_.c"), true},
      {"no conf", noConf, false},
      {"conf not base64", badConf, false},
      {"conf not a record", undecodable, false},
      {"not json", notJson, true},
      {"conf of another kind", wrongKind, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case keeps one case's error out of the next count.
    engine::LogCapture log;
    EXPECT_FALSE(BPUtil::GetConfigFromToken(c.token));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), c.logged ? 1u : 0u);
  }
}

TEST(BPUtilTest, EmptyPiecesCount) {
  const std::string json = "{\"conf\":\"" + ConfText(2, 0) + "\"}";
  const std::string payload = Unpadded(engine::Base64Encode(json));
  EXPECT_TRUE(BPUtil::GetConfigFromToken("." + payload + ".")) << "empty first and third pieces";
  engine::LogCapture log;
  EXPECT_FALSE(BPUtil::GetConfigFromToken(".." + payload)) << "the second of three pieces is empty";
}

}  // namespace
