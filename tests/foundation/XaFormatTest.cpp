/*
 * Pins down the exact texts produced for numbers, names, JavaScript strings, durations and
 * leaderboard places. Most tests walk a table of inputs and expected strings, and many print the
 * input on failure so that the broken row can be found. The tests share no state of their own, but
 * two of them touch engine globals: the random generator, which is seeded first, and the log,
 * which is captured. The last part uses small stand-alone records to drive a formatter that is a
 * template over the record type.
 */
#include "src/foundation/XaFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

namespace {

// One row for the digit-grouping formatters. With rem set, the leading group is padded to three
// digits, as if it were the remainder of a larger number: 5 becomes "005" and 1,000 becomes "001
// 000".
struct GroupCase {
  int64_t value;
  bool rem;
  const char* expected;
};

// Grouping stops at the millions, so 1,234,567,890 reads "1234 567 890" with no fourth group.
// Negative values are not grouped at all, though rem still pads them: -5 gives "-005".
TEST(XaFormatNumbers, FormatPriceGroupsWithBlanks) {
  const std::vector<GroupCase> cases = {
      {0, false, "0"},
      {999, false, "999"},
      {1'000, false, "1 000"},
      {12'345, false, "12 345"},
      {999'999, false, "999 999"},
      {1'000'000, false, "1 000 000"},
      {1'000'999, false, "1 000 999"},
      {1'234'567, false, "1 234 567"},
      {5'000'042, false, "5 000 042"},
      {5'000'000, false, "5 000 000"},
      {1'234'567'890, false, "1234 567 890"},
      {5, true, "005"},
      {0, true, "000"},
      {1'000, true, "001 000"},
      {1'234'567, true, "001 234 567"},
      {-1'234, false, "-1234"},
      {-1'234'567, false, "-1234567"},
      {-5, true, "-005"},
  };
  for (const GroupCase& c : cases) {
    EXPECT_EQ(XaFormat::FormatPrice(c.value, c.rem), c.expected) << c.value << " rem " << c.rem;
    // The 32-bit overload must agree with the 64-bit one, but a value outside this range would be
    // changed by the cast and could not match.
    if (c.value >= INT32_MIN && c.value <= INT32_MAX) {
      EXPECT_EQ(XaFormat::FormatPrice(static_cast<int32_t>(c.value), c.rem), c.expected) << "32-bit " << c.value;
    }
  }
  // Beyond 32 bits the millions part keeps all its leading digits.
  EXPECT_EQ(XaFormat::FormatPrice(int64_t{1'234'567'890'123}), "1234567 890 123");
  // The smallest 64-bit value has no positive counterpart in the type, so code that negates it to
  // get the digits would overflow.
  EXPECT_EQ(XaFormat::FormatPrice(INT64_MIN), "-9223372036854775808");
}

TEST(XaFormatNumbers, FormatScoreAndPriceLongGroupWithCommas) {
  const std::vector<GroupCase> cases = {
      {12'345, false, "12,345"}, {1'234'567, false, "1,234,567"}, {5'000'042, false, "5,000,042"},
      {7, true, "007"},          {999, false, "999"},             {-1'234, false, "-1234"},
  };
  for (const GroupCase& c : cases) {
    EXPECT_EQ(XaFormat::FormatScore(c.value, c.rem), c.expected) << c.value;
    // Each value in this table fits in 32 bits, so the cast needs no range check here.
    EXPECT_EQ(XaFormat::FormatScore(static_cast<int32_t>(c.value), c.rem), c.expected) << c.value;
    EXPECT_EQ(XaFormat::FormatPriceLong(c.value, c.rem), c.expected) << c.value;
  }
  EXPECT_EQ(XaFormat::FormatPriceLong(int64_t{2'500'000}), "2,500,000");
}

// The suffixes follow different rules. From the M threshold on, the value is divided and cut, so
// 2,500,000 gives "2M". The k form is used only for exact multiples: 15,000 gives "15k", while
// 15,500 would lose digits and is written "15,500" instead.
TEST(XaFormatNumbers, FormatWinningsPicksMThenKThenPlain) {
  struct Case {
    int64_t winnings;
    const char* expected;
  };
  for (const Case& c : std::vector<Case>{{999, "999"},
                                         {1'000, "1k"},
                                         {15'000, "15k"},
                                         {15'500, "15,500"},
                                         {999'999, "999,999"},
                                         {1'000'000, "1M"},
                                         {2'500'000, "2M"},
                                         {-5, "-5"}}) {
    EXPECT_EQ(XaFormat::FormatWinnings(c.winnings, 1'000'000, 1'000), c.expected) << c.winnings;
  }
  // The thresholds are tested in order, M first.
  EXPECT_EQ(XaFormat::FormatWinnings(5'000, 1'000, 1'000), "0M");
}

// In binary floating point 0.57 * 100 comes out just below 57, so a bare cast to an integer would
// give 56. Plain rounding is no answer either, because 0.999 has to stay "99". The sign is kept
// and the cut goes toward zero, so -0.456 gives "-45".
TEST(XaFormatNumbers, FormatPercentTruncatesWithoutFloatNoise) {
  EXPECT_EQ(XaFormat::FormatPercent(0.456), "45");
  EXPECT_EQ(XaFormat::FormatPercent(0.57), "57");
  EXPECT_EQ(XaFormat::FormatPercent(0.57f), "57");
  EXPECT_EQ(XaFormat::FormatPercent(0.999), "99");
  EXPECT_EQ(XaFormat::FormatPercent(1.0), "100");
  EXPECT_EQ(XaFormat::FormatPercent(0.0), "0");
  EXPECT_EQ(XaFormat::FormatPercent(-0.456), "-45");
  // Every whole percentage survives its trip through a float fraction.
  for (int k = 0; k <= 100; ++k) {
    EXPECT_EQ(XaFormat::FormatPercent(static_cast<float>(k) / 100.0f), std::to_string(k)) << k;
    // k wins against 100 - k losses is the fraction k / 100, so this sends the same percentages
    // through WinPercent's own division.
    EXPECT_EQ(XaFormat::FormatPercent(XaFormat::WinPercent(k, 100 - k)), std::to_string(k)) << k;
  }
}

TEST(XaFormatNumbers, SmallNumberTexts) {
  // No games at all must give 0 rather than the result of dividing zero by zero.
  EXPECT_EQ(XaFormat::WinPercent(0, 0), 0.0f);
  EXPECT_EQ(XaFormat::WinPercent(1, 3), 0.25f);
  EXPECT_EQ(XaFormat::FormatExtraStatsFill(0.0f), "-");
  // Fractions of a percent go up here, unlike in FormatPercent: 12.3 becomes 13.
  EXPECT_EQ(XaFormat::FormatExtraStatsFill(0.123f), "+13");
  EXPECT_EQ(XaFormat::FormatExtraStatsFill(0.12f), "+12");  // 12.0000005 is not rounded up to 13
  EXPECT_EQ(XaFormat::FormatExtraStatsFill(0.5f), "+50");
  EXPECT_EQ(XaFormat::IndexName(42), "00042");
  EXPECT_EQ(XaFormat::IndexName(123'456), "123456");
  // The padding is to five digits and the sign comes on top of them, so the text is six characters
  // long.
  EXPECT_EQ(XaFormat::IndexName(-42), "-00042");
  // The two plural helpers disagree on zero: FormatCount picks the singular and SingularPlural the
  // plural. They also take the count at opposite ends of the argument list, so one cannot simply
  // replace the other.
  EXPECT_EQ(XaFormat::FormatCount(0, "ball", "balls"), "ball");
  EXPECT_EQ(XaFormat::FormatCount(1, "ball", "balls"), "ball");
  EXPECT_EQ(XaFormat::FormatCount(2, "ball", "balls"), "balls");
  EXPECT_EQ(XaFormat::SingularPlural("ball", "balls", 0), "balls");
  EXPECT_EQ(XaFormat::SingularPlural("ball", "balls", 1), "ball");
}

TEST(XaFormatNumbers, RandomFromNeedsAVariant) {
  // An empty list has no element to return, so it is an error here and not a default value.
  EXPECT_THROW(XaFormat::RandomFrom(std::vector<int>{}), std::invalid_argument);
  engine::Random::InitState(5);
  const uint64_t before = engine::Random::DrawCount();
  EXPECT_EQ(XaFormat::RandomFrom(std::vector<std::string>{"only"}), "only");
  EXPECT_EQ(engine::Random::DrawCount(), before);  // a single variant draws nothing
  const std::vector<int> variants{1, 2, 3};
  std::set<int> seen;
  // The seed above makes the run repeatable, and 200 draws over three variants leave practically
  // no chance of missing one.
  for (int i = 0; i < 200; ++i) seen.insert(XaFormat::RandomFrom(variants));
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

// White space is trimmed from both ends before the first space is looked for. Otherwise "  Anna
// Maria  " would be cut at its first character and give an empty name.
TEST(XaFormatTexts, Names) {
  EXPECT_EQ(XaFormat::FirstName("  Anna Maria  "), "Anna");
  EXPECT_EQ(XaFormat::FirstName(""), "");
  EXPECT_EQ(XaFormat::FirstName("   "), "");
  EXPECT_EQ(XaFormat::FirstName("\tBob\n"), "Bob");
  EXPECT_EQ(XaFormat::FirstName("Ann\tLee"), "Ann\tLee");  // only the space character cuts
  EXPECT_EQ(XaFormat::ScoreNameFormat(" anna maria"), "ANNA");
  EXPECT_EQ(XaFormat::FirstLetterToUpper(""), "");
  EXPECT_EQ(XaFormat::FirstLetterToUpper("a"), "A");
  EXPECT_EQ(XaFormat::FirstLetterToUpper("anna"), "Anna");
  // Only the first letter is touched; the rest is not lowered.
  EXPECT_EQ(XaFormat::FirstLetterToUpper("aNNA"), "ANNA");
  EXPECT_EQ(XaFormat::FormatText("as is"), "as is");
}

// Glue depends on the text built so far, not on the position. For {"", "a", "b"} the text is still
// empty when "a" arrives, so it gets no comma and the result is "a,b". For {"a", "", "b"} the
// empty middle element does get one, which gives "a,,b".
TEST(XaFormatTexts, ImplodeAddsGlueOnlyAfterANonEmptyStart) {
  EXPECT_EQ(XaFormat::Implode(std::vector<std::string>{"", "a", "b"}, ","), "a,b");
  EXPECT_EQ(XaFormat::Implode(std::vector<std::string>{"a", "", "b"}, ","), "a,,b");
  EXPECT_EQ(XaFormat::Implode(std::list<std::string>{"x"}, ", "), "x");
  EXPECT_EQ(XaFormat::Implode(std::vector<std::string>{}, ","), "");
}

TEST(XaFormatTexts, JavaScriptStringEncode) {
  struct Case {
    std::string value;
    bool quotes;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"", false, ""},
      {"", true, "\"\""},
      {"plain text", false, "plain text"},
      {"plain text", true, "\"plain text\""},
      {"it's", false, "it\\u0027s"},
      {"say \"hi\"", true, "\"say \\\"hi\\\"\""},
      {"a\\b", false, "a\\\\b"},
      {"\b\t\n\f\r", false, "\\b\\t\\n\\f\\r"},
      {std::string("\x01\x1f", 2), false, "\\u0001\\u001f"},
      {std::string("a\0b", 3), false, "a\\u0000b"},
      {"<b>", false, "\\u003cb\\u003e"},
      {"caf\xc3\xa9 <", false, "caf\xc3\xa9 \\u003c"},  // UTF-8 bytes pass through
  };
  for (const Case& c : cases) EXPECT_EQ(XaFormat::JavaScriptStringEncode(c.value, c.quotes), c.expected) << c.value;
}

TEST(XaFormatTexts, JavaScriptStringDecode) {
  struct Case {
    std::string value;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"no escapes", "no escapes"},
      {"a\\xb", "a\\xb"},  // the only backslash is not a known escape
      {"a\\nb", "a\nb"},
      {"\\\"q\\\" \\\\ \\b\\f\\r\\t", "\"q\" \\ \b\f\r\t"},
      {"\\u0041\\u00e9", "A\xc3\xa9"},
      {"\\u0027", "'"},
      {"\\ud83d\\ude00", "\xf0\x9f\x98\x80"},   // a UTF-16 pair is one character
      {"\\ud83d!", "\xef\xbf\xbd!"},            // a lone half is replaced
      {"\\q\\n", "\\q\n"},                      // unknown escapes keep their backslash
      {"end\\n\\", "end\n"},                    // a lone backslash at the end is dropped
      {"\\u12", "\\u12"},                       // too short: kept as written
      {"x\\u12\\n", "x\\u12\n"},                // ... and what follows still decodes
      {"\\uZZZZ rest\\t", "\\uZZZZ rest\t"},    // not hexadecimal: kept, no failure
      {"\\u00", "\\u00"},
      {"\\u", "\\u"},
  };
  for (const Case& c : cases) EXPECT_EQ(XaFormat::JavaScriptStringDecode(c.value), c.expected) << c.value;
  // The result is one zero byte. It is compared with a string of length one, because a "\0"
  // literal would convert to an empty string.
  EXPECT_EQ(XaFormat::JavaScriptStringDecode(std::string("\\u0000", 6)), std::string(1, '\0'));
}

TEST(XaFormatTexts, EncodeThenDecodeGivesTheTextBack) {
  // The text mixes each kind of escape with UTF-8 bytes. The blank after \x01 matters: without it
  // the compiler would read the following letters c and a as more hexadecimal digits.
  const std::string text = "It's \"<tag>\" \\ path\ttab\nline\x01 caf\xc3\xa9";
  EXPECT_EQ(XaFormat::JavaScriptStringDecode(XaFormat::JavaScriptStringEncode(text)), text);
}

// Minutes and seconds are always written, while hours appear once they or the days are not zero.
// For example 3,725 s is 1 * 3,600 + 2 * 60 + 5, so "01:02:05", and a full day of 86,400 s keeps
// its zero hours: "01:00:00:00".
TEST(XaFormatTimes, FormatTimeAndClockStyleSpans) {
  EXPECT_EQ(XaFormat::FormatTime(5), "05");
  EXPECT_EQ(XaFormat::FormatTime(0), "00");
  EXPECT_EQ(XaFormat::FormatTime(9), "09");
  EXPECT_EQ(XaFormat::FormatTime(10), "10");
  struct Case {
    TimeSpan span;
    const char* expected;
  };
  for (const Case& c : std::vector<Case>{{TimeSpan(0, 0, 0), "00:00"},
                                         {TimeSpan(0, 0, 59), "00:59"},
                                         {TimeSpan::FromSeconds(3'725), "01:02:05"},
                                         {TimeSpan::FromSeconds(3'600), "01:00:00"},
                                         {TimeSpan::FromSeconds(86'400), "01:00:00:00"},
                                         {TimeSpan(1, 0, 5, 0), "01:00:05:00"},
                                         {TimeSpan(12, 23, 59, 58), "12:23:59:58"}}) {
    EXPECT_EQ(XaFormat::FormatTimeSpan(c.span), c.expected) << c.span.ticks;
  }
}

// Zero fields are left out, so 1 h 0 min 5 s reads "1h and 5s", and a zero span gives an empty
// text. maxFields cuts from the small end: 1d 2h 3m 4s with a limit of two is "1d 2h", and no
// "and" appears because the seconds were not reached.
TEST(XaFormatTimes, FormatTimeSpanHuman) {
  struct Case {
    TimeSpan span;
    bool useAnd;
    const char* separator;
    int maxFields;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {TimeSpan(1, 0, 5), true, " ", 3, "1h and 5s"},
      {TimeSpan(2, 3, 0, 0), true, " ", 1, "2d"},
      {TimeSpan(0), true, " ", 3, ""},
      {TimeSpan(1, 2, 3, 4), false, ", ", 4, "1d, 2h, 3m, 4s"},
      {TimeSpan(1, 2, 3, 4), true, ", ", 4, "1d, 2h, 3m and 4s"},
      {TimeSpan(1, 2, 3, 4), true, " ", 2, "1d 2h"},
      {TimeSpan(0, 0, 45), true, " ", 3, "45s"},
      {TimeSpan(0, 3, 0), true, " ", 3, "3m"},
      {TimeSpan(0, 3, 7), false, " ", 3, "3m 7s"},
  };
  for (const Case& c : cases) {
    // The caller supplies the hour, minute and second units; the "d" for days comes from the
    // formatter itself.
    EXPECT_EQ(XaFormat::FormatTimeSpanHuman(c.span, "h", "m", "s", c.useAnd, c.separator, c.maxFields), c.expected)
        << c.span.ticks;
  }
}

// The sample lies beyond 2,147,483,647, the largest signed 32-bit value. It is 25,567 days of
// 86,400 seconds, which is 2,208,988,800.
TEST(XaFormatTimes, UnixTimestampsUseSixtyFourBits) {
  const DateTime after2038(2040, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
  EXPECT_EQ(XaFormat::UnixTimestamp(after2038), 2'208'988'800);
  EXPECT_EQ(XaFormat::UnixTimestamp(DateTime(DateTime::UnixEpochTicks)), 0);
  // Truncated toward zero on both sides of the epoch.
  EXPECT_EQ(XaFormat::UnixTimestamp(DateTime(DateTime::UnixEpochTicks + 15'000'000)), 1);
  // This is 1.5 s before the epoch. Rounding down would give -2.
  EXPECT_EQ(XaFormat::UnixTimestamp(DateTime(DateTime::UnixEpochTicks - 15'000'000)), -1);
  const DateTime back = XaFormat::FromUnixTimestamp(2'208'988'800);
  EXPECT_EQ(back.ticks, after2038.ticks);
  // The trip back keeps the ticks but not the Utc kind.
  EXPECT_EQ(back.kind, DateTimeKind::Unspecified);
  EXPECT_EQ(XaFormat::UnixTimestampDiffToSeconds(-42), -42.0);
}

}  // namespace

namespace {

// The shape of the backend's leaderboard-position record.
struct PrizeView {
  // The formatter reaches these records through a template parameter, so the member names here are
  // what it compiles against.
  std::string name;
};
struct LeadPositionView {
  // Null means no prize, which is distinct from a prize with an empty name, although both end in
  // the "place" text.
  std::unique_ptr<PrizeView> prize;
  // Counts from zero; the text shows one more, so index 4 reads "5 place".
  int32_t leaderboardIndex = 0;
};
struct PlayerPositionView {
  std::vector<LeadPositionView> leadPositions;
};

// A null prizeName leaves the prize unset, while "" creates a prize without a name.
LeadPositionView Position(const char* prizeName, int32_t index) {
  LeadPositionView p;
  if (prizeName != nullptr) p.prize = std::make_unique<PrizeView>(PrizeView{prizeName});
  p.leaderboardIndex = index;
  return p;
}

TEST(XaFormatTexts, FormatLeaderboardsPositionAndItsLogLine) {
  engine::LogCapture log;
  // A bare nullptr carries no record type to deduce, so the template argument is spelled out.
  EXPECT_EQ(XaFormat::FormatLeaderboardsPosition<PlayerPositionView>(nullptr), "Not Ranked ");
  PlayerPositionView record;
  EXPECT_EQ(XaFormat::FormatLeaderboardsPosition(&record), "Not Ranked ");
  record.leadPositions.push_back(Position(nullptr, 0));
  record.leadPositions.push_back(Position("Second list prize", 7));
  EXPECT_EQ(XaFormat::FormatLeaderboardsPosition(&record), "1 place");  // only the first position counts
  // Replaces the first element in place; the second position stays in the list and must go on
  // being ignored.
  record.leadPositions[0] = Position("", 4);
  EXPECT_EQ(XaFormat::FormatLeaderboardsPosition(&record), "5 place");  // an empty prize name
  record.leadPositions[0] = Position("Golden ball", 4);
  EXPECT_EQ(XaFormat::FormatLeaderboardsPosition(&record), "Golden ball");

  const std::vector<engine::LogEntry> entries = log.Entries();
  // One line is logged per call, in call order, and it holds the returned text, including the
  // blank at the end of "Not Ranked ".
  const std::vector<std::string> lines = {"MESSAGE IS Not Ranked ", "MESSAGE IS Not Ranked ", "MESSAGE IS 1 place",
                                          "MESSAGE IS 5 place", "MESSAGE IS Golden ball"};
  ASSERT_EQ(entries.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(entries[i].text, lines[i]);
    EXPECT_EQ(entries[i].level, engine::LogLevel::Info);
  }
}

}  // namespace
