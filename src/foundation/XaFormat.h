#pragma once
// Display texts for numbers, durations, timestamps and names, always built
// the same way, and the escaping of text for JavaScript string literals.
// Texts are UTF-8; an absent text is the empty one.
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Random.h"

struct XaFormat {
  // Thousands grouped with a blank ("1 234 567"); rem pads the leading group
  // to three digits too.
  static std::string FormatPrice(int32_t price, bool rem = false);
  static std::string FormatPrice(int64_t price, bool rem = false);
  // The same digits grouped with commas ("1,234,567").
  static std::string FormatScore(int32_t price, bool rem = false);
  static std::string FormatScore(int64_t price, bool rem = false);
  // Comma-grouped; from a million up the remaining digits follow in comma
  // groups of three as well.
  static std::string FormatPriceLong(int64_t price, bool rem = false);
  // "2M", "15k", or the full number when it is not a whole number of thousands.
  static std::string FormatWinnings(int64_t winnings, int64_t minForM, int64_t minForK);
  // The fraction as a whole percentage, truncated, without the percent sign.
  static std::string FormatPercent(double p);
  static float WinPercent(int32_t wins, int32_t loses);
  static std::string FormatExtraStatsFill(float fill);
  static std::string IndexName(int32_t index);

  template <class N>
  static std::string FormatCount(N count, const std::string& singular, const std::string& plural) {
    return count < 2 ? singular : plural;
  }
  static std::string SingularPlural(const std::string& singular, const std::string& plural, int64_t number) {
    return number == 1 ? singular : plural;
  }
  template <class T>
  static const T& RandomFrom(const std::vector<T>& variants) {
    if (variants.empty()) throw std::invalid_argument("RandomFrom needs at least one variant");
    if (variants.size() == 1) return variants[0];
    return variants[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(variants.size())))];
  }

  // The name trimmed and cut at its first blank.
  static std::string FirstName(std::string_view name);
  static std::string ScoreNameFormat(std::string_view name);
  static std::string FirstLetterToUpper(std::string_view str);
  static std::string FormatText(std::string_view text) { return std::string(text); }
  // Joins the texts with glue, leaving no glue in front while the result is
  // still empty (so leading empty texts vanish, later ones do not).
  template <class Texts>
  static std::string Implode(const Texts& list, std::string_view glue) {
    std::string result;
    for (const auto& text : list) {
      if (!result.empty()) result += glue;
      result += text;
    }
    return result;
  }
  static std::string JavaScriptStringEncode(std::string_view value, bool addDoubleQuotes = false);
  // Undoes the escapes; a malformed "\u" escape is kept as it stands.
  static std::string JavaScriptStringDecode(std::string_view value);

  // A player's leaderboard standing as text: the first position's prize name,
  // else its place ("1 place" for index 0), else "Not Ranked " for an absent
  // record or no positions; the text is also logged as "MESSAGE IS {0}".
  // Written against the shape of the backend record PlayerPositions.
  // PlayerPosition (leadPositions, each with a pointer-like prize holding a
  // name, and a leaderboardIndex), so this layer does not depend on the
  // backend records.
  template <class PlayerPosition>
  static std::string FormatLeaderboardsPosition(const PlayerPosition* playerPosition) {
    if (playerPosition == nullptr || std::empty(playerPosition->leadPositions)) return LeaderboardsPositionText(false, "", 0);
    const auto& first = *std::begin(playerPosition->leadPositions);
    const auto& position = [&]() -> const auto& {
      if constexpr (requires { first.leaderboardIndex; }) return first;
      else return *first;  // a list of pointers to positions
    }();
    std::string_view prizeName;
    if (position.prize) prizeName = position.prize->name;
    return LeaderboardsPositionText(true, prizeName, position.leaderboardIndex);
  }

  // Two digits at least: 5 gives "05".
  static std::string FormatTime(int32_t time);
  // "mm:ss", "hh:mm:ss" from an hour, "dd:hh:mm:ss" from a day.
  static std::string FormatTimeSpan(engine::TimeSpan span);
  static std::string FormatTimeSpanHuman(engine::TimeSpan span, std::string_view hours, std::string_view minutes,
                                         std::string_view seconds, bool useAnd, std::string_view separator,
                                         int32_t maxNumberOfFields);
  // Whole seconds since 1970-01-01 00:00:00 (the time's zone tag is not
  // consulted, so pass UTC times).
  static int64_t UnixTimestamp(engine::DateTime time);
  static engine::DateTime FromUnixTimestamp(int64_t timestamp);
  static double UnixTimestampDiffToSeconds(int64_t difference) { return static_cast<double>(difference); }

 private:
  // The text of FormatLeaderboardsPosition.
  static std::string LeaderboardsPositionText(bool ranked, std::string_view prizeName, int32_t leaderboardIndex);
};
