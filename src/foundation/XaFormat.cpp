/*
 * Turns numbers, durations, names and leaderboard standings into display text, and escapes or
 * unescapes JavaScript string content. Prices and scores share Grouped and differ in the
 * separator, while percentages pass through NearWhole before rounding and ToInt64 before printing.
 * The encoder and decoder each scan first and return the text as it is when there is nothing to
 * convert. No state is kept between calls.
 */
#include "src/foundation/XaFormat.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"

namespace {

// Decimal digits of v, zero-padded to at least `width` digits, with the minus
// sign in front of the padding.
std::string Digits(int64_t v, int width) {
  const bool negative = v < 0;
  // Magnitude through unsigned arithmetic, so the smallest value survives.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  std::string digits;
  // The body runs at least once, so zero yields "0" rather than an empty text.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  // The width counts digits only: -5 at width 3 becomes "-005".
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

// A number below a thousand (or the leading group), padded when rem is set.
std::string LeadingGroup(int64_t v, bool rem) { return Digits(v, rem ? 3 : 1); }

// Only the leading group depends on rem; later groups are padded to three digits, or 5007 would
// read "5,7". With a comma, 1234567 splits into 1, 234 and 567, and 12345678901 gives
// "12345,678,901". Anything below 1000, negative values included, is printed as a single group.
std::string Grouped(int64_t price, bool rem, char separator) {
  if (price < 1000) return LeadingGroup(price, rem);
  if (price <= 999'999) return LeadingGroup(price / 1000, rem) + separator + Digits(price % 1000, 3);
  // The millions are not grouped any further.
  const int64_t r = price % 1'000'000;
  return LeadingGroup(price / 1'000'000, rem) + separator + Digits(r / 1000, 3) + separator + Digits(r % 1000, 3);
}

// v with the rounding noise of a single-precision input taken off: a value
// within a few float steps of a whole number counts as that number, so
// 0.57f * 100 is 57 and not 56.99999.
bool NearWhole(double v, double& whole) {
  whole = std::round(v);
  // The tolerance is relative, but at least 1e-6 near zero. For 57 it is 0.000057, far wider than
  // the error of 0.57f * 100. NaN and infinity fail the comparison and return false. The nearest
  // whole number is stored in either case, so callers use it only on true.
  return std::fabs(v - whole) <= 1e-6 * std::fmax(1.0, std::fabs(v));
}

// Converting a double outside the int64_t range is undefined behaviour, so large values are
// clamped to 9.2e18, just inside the limit, and NaN or infinity becomes 0.
int64_t ToInt64(double v) {
  if (!std::isfinite(v)) return 0;
  constexpr double kLimit = 9.2e18;
  if (v > kLimit) return static_cast<int64_t>(kLimit);
  if (v < -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(v);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Writes one code point as one to four bytes, the lead byte holding the top bits and each
// following byte six more. 0x20AC takes the three-byte branch and gives E2 82 AC. Surrogate values
// are not filtered here; the decoder replaces them beforehand.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Four hexadecimal digits at value[at..at+3], or -1.
int32_t Hex4(std::string_view value, size_t at) {
  // The length check comes before any read, so a cut-off escape returns -1. Four digits reach at
  // most 0xFFFF, so -1 cannot be mistaken for a code.
  if (at + 4 > value.size()) return -1;
  int32_t code = 0;
  for (size_t i = at; i < at + 4; ++i) {
    const char c = value[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return -1;
    code = code * 16 + digit;
  }
  return code;
}

// Keep this list in step with the switch in JavaScriptStringDecode: an escape missing here is left
// undecoded when the text holds no other listed one.
bool IsDecodableEscape(char c) {
  switch (c) {
    case '"': case '\\': case 'b': case 'f': case 'n': case 'r': case 't': case 'u':
      return true;
    default:
      return false;
  }
}

bool NeedsEscape(unsigned char c) { return c < 32 || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\'; }

}  // namespace

std::string XaFormat::FormatPrice(int32_t price, bool rem) { return Grouped(price, rem, ' '); }
std::string XaFormat::FormatPrice(int64_t price, bool rem) { return Grouped(price, rem, ' '); }
std::string XaFormat::FormatScore(int32_t price, bool rem) { return Grouped(price, rem, ','); }
std::string XaFormat::FormatScore(int64_t price, bool rem) { return Grouped(price, rem, ','); }
std::string XaFormat::FormatPriceLong(int64_t price, bool rem) { return Grouped(price, rem, ','); }

// The million threshold is tested first and the rest is cut off, not rounded: with minForM at
// 1000000, 2900000 gives "2M". With minForK at 10000, 15000 gives "15k" and 15250 gives "15,250".
// Smaller amounts are printed without grouping.
std::string XaFormat::FormatWinnings(int64_t winnings, int64_t minForM, int64_t minForK) {
  if (winnings >= minForM) return std::to_string(winnings / 1'000'000) + "M";
  if (winnings >= minForK) {
    if (winnings % 1000 == 0) return std::to_string(winnings / 1000) + "k";
    return FormatPriceLong(winnings, false);
  }
  return std::to_string(winnings);
}

std::string XaFormat::FormatPercent(double p) {
  const double v = p * 100.0;
  double whole;
  return std::to_string(ToInt64(NearWhole(v, whole) ? whole : std::trunc(v)));
}

// Returns a fraction, not a percentage: 3 wins and 1 loss give 0.75, which FormatPercent prints as
// 75. The sum is widened first so two large counts cannot overflow, and no games at all gives 0
// instead of dividing by zero.
float XaFormat::WinPercent(int32_t wins, int32_t loses) {
  const int64_t sum = static_cast<int64_t>(wins) + loses;
  if (sum == 0) return 0.0f;
  return static_cast<float>(wins) / static_cast<float>(sum);
}

std::string XaFormat::FormatExtraStatsFill(float fill) {
  if (fill == 0.0f) return "-";
  const double v = static_cast<double>(fill) * 100.0;
  double whole;
  // Fractions round up, so 0.123f gives "+13". NearWhole must come first: 0.07f * 100 is slightly
  // above 7, and ceil alone would make it 8.
  return "+" + std::to_string(ToInt64(NearWhole(v, whole) ? whole : std::ceil(v)));
}

std::string XaFormat::IndexName(int32_t index) { return Digits(index, 5); }

std::string XaFormat::FirstName(std::string_view name) {
  size_t begin = 0, end = name.size();
  while (begin < end && IsBlank(name[begin])) ++begin;
  while (end > begin && IsBlank(name[end - 1])) --end;
  const std::string_view trimmed = name.substr(begin, end - begin);
  // Trimming removes tabs and line breaks too, but the cut is made only at a space, so a tab
  // inside the name stays.
  const size_t blank = trimmed.find(' ');
  return std::string(blank == std::string_view::npos ? trimmed : trimmed.substr(0, blank));
}

// Only ASCII letters change case; the bytes of other UTF-8 characters stay as they are, so no
// character is broken up.
std::string XaFormat::ScoreNameFormat(std::string_view name) {
  std::string first = FirstName(name);
  for (char& c : first) c = UpperAscii(c);
  return first;
}

std::string XaFormat::FirstLetterToUpper(std::string_view str) {
  std::string result(str);
  if (!result.empty()) result[0] = UpperAscii(result[0]);
  return result;
}

std::string XaFormat::JavaScriptStringEncode(std::string_view value, bool addDoubleQuotes) {
  if (value.empty()) return addDoubleQuotes ? "\"\"" : "";
  bool needed = false;
  for (char c : value) needed = needed || NeedsEscape(static_cast<unsigned char>(c));
  if (!needed) return addDoubleQuotes ? "\"" + std::string(value) + "\"" : std::string(value);

  std::string out;
  out.reserve(value.size() + 8);
  if (addDoubleQuotes) out += '"';
  for (char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case 8: out += "\\b"; break;
      case 9: out += "\\t"; break;
      case 10: out += "\\n"; break;
      case 12: out += "\\f"; break;
      case 13: out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (NeedsEscape(c)) {
          char buffer[8];
          // The escape is six characters plus the terminator, which fits the buffer.
          std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
          out += buffer;
        } else {
          out += ch;
        }
    }
  }
  if (addDoubleQuotes) out += '"';
  return out;
}

std::string XaFormat::JavaScriptStringDecode(std::string_view value) {
  if (value.empty()) return "";
  bool any = false;
  for (size_t i = 0; i + 1 < value.size() && !any; ++i) any = value[i] == '\\' && IsDecodableEscape(value[i + 1]);
  if (!any) return std::string(value);

  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i + 1 >= value.size()) break;  // a lone backslash at the very end
    const char e = value[++i];
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        int32_t code = Hex4(value, i + 1);
        if (code < 0) {
          // Too short or not hexadecimal: keep it as written rather than
          // losing the rest of the text or failing on outside input.
          out += "\\u";
          break;
        }
        // Moves to the last hex digit; the loop's own increment then steps past it.
        i += 4;
        if (code >= 0xD800 && code <= 0xDBFF) {
          // A UTF-16 pair written as two escapes is one character.
          const int32_t low = i + 2 < value.size() && value[i + 1] == '\\' && value[i + 2] == 'u'
                                  ? Hex4(value, i + 3)
                                  : -1;
          if (low >= 0xDC00 && low <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            i += 6;
          } else {
            // A high half without its partner becomes the replacement character. The index stays
            // put, so whatever follows is decoded on its own.
            code = 0xFFFD;
          }
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
          code = 0xFFFD;
        }
        AppendUtf8(out, static_cast<uint32_t>(code));
        break;
      }
      default:
        // An unlisted escape such as \/ keeps its backslash.
        out += '\\';
        out += e;
    }
  }
  return out;
}

std::string XaFormat::FormatTime(int32_t time) { return time > 9 ? std::to_string(time) : "0" + std::to_string(time); }

// The fields are chosen by the total length, not by their own value, so a day and five minutes
// keeps its zero hours: "01:00:05:00".
std::string XaFormat::FormatTimeSpan(engine::TimeSpan span) {
  std::string out;
  if (span.ticks >= engine::TimeSpan::TicksPerDay) out += FormatTime(span.Days()) + ":";
  if (span.ticks >= engine::TimeSpan::TicksPerHour) out += FormatTime(span.Hours()) + ":";
  out += FormatTime(span.Minutes()) + ":" + FormatTime(span.Seconds());
  return out;
}

// Zero fields are skipped and do not count towards maxNumberOfFields. With the suffixes "m" and
// "s" and a space as separator, 1 day, 5 minutes and 7 seconds gives "1d 5m" for a limit of 2, and
// "1d 5m and 7s" for 3 with useAnd set.
std::string XaFormat::FormatTimeSpanHuman(engine::TimeSpan span, std::string_view hours, std::string_view minutes,
                                          std::string_view seconds, bool useAnd, std::string_view separator,
                                          int32_t maxNumberOfFields) {
  std::string out;
  int32_t n = 0;
  if (span.Days() > 0) {
    out += std::to_string(span.Days()) + "d";
    n = 1;
  }
  if (n >= maxNumberOfFields) return out;
  if (span.Hours() > 0) {
    if (n > 0) out += separator;
    out += std::to_string(span.Hours());
    out += hours;
    ++n;
  }
  if (n >= maxNumberOfFields) return out;
  if (span.Minutes() > 0) {
    if (n > 0) out += separator;
    out += std::to_string(span.Minutes());
    out += minutes;
    ++n;
  }
  // A span with no nonzero field ends here with an empty text.
  if (n >= maxNumberOfFields || span.Seconds() == 0) return out;
  // Only the seconds can be joined by " and ", which then replaces the separator.
  if (!out.empty() && useAnd) out += " and ";
  else if (n > 0) out += separator;
  out += std::to_string(span.Seconds());
  out += seconds;
  return out;
}

int64_t XaFormat::UnixTimestamp(engine::DateTime time) {
  // 64-bit: a 32-bit count runs out in 2038.
  return (time.ticks - engine::DateTime::UnixEpochTicks) / engine::TimeSpan::TicksPerSecond;
}

// The result is tagged Unspecified, so the caller has to remember that it counts from the UTC
// epoch.
engine::DateTime XaFormat::FromUnixTimestamp(int64_t timestamp) {
  return engine::DateTime::FromUnixSeconds(timestamp, engine::DateTimeKind::Unspecified);
}

// An unranked player gets the fixed text whatever the other arguments hold, and a prize name takes
// precedence over the place. The index starts at 0 and is widened before adding 1, so the largest
// int32_t does not overflow.
std::string XaFormat::LeaderboardsPositionText(bool ranked, std::string_view prizeName, int32_t leaderboardIndex) {
  std::string text;
  if (!ranked) text = "Not Ranked ";
  else if (!prizeName.empty()) text = prizeName;
  else text = std::to_string(static_cast<int64_t>(leaderboardIndex) + 1) + " place";
  // Goes straight to the engine log, so XaDebug's switch does not silence it.
  engine::Log::Info("MESSAGE IS " + text);
  return text;
}
