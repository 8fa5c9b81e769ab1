/*
 * Builds backend addresses from a base, a path and query keys, and signs them when asked. The
 * addParams overloads bring each value to text and store it through AddPair or in the list pairs;
 * nothing is joined until ToString or SignAndToString walks the pairs in the order they were
 * added. SignAndToString then strips scheme and host, hashes the rest with the body and private
 * key, and appends the result. The signature covers the exact escaped text, so a change to order,
 * number format or escaping changes it too.
 */
#include "src/backend/UrlBuilder.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/crypto/UriEscape.h"
#include "src/foundation/Hash.h"

using UrlBuilder = XaServerRequestsBackend::UrlBuilder;

namespace {

// The general numeric form: fixed or exponent notation, whichever is
// shorter for the precision, trailing zeros dropped, "E+XX" exponents.
std::string General(double value, int precision) {
  // Handled first, because to_chars would spell these as "nan" and "inf".
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
  if (error != std::errc()) return "0";
  std::string text(buffer, end);
  if (const std::size_t e = text.find('e'); e != std::string::npos) {
    // "1e+15" -> "1E+15"; "1e-05" -> "1E-05"
    text[e] = 'E';
    // Skips the "E" and the sign, which to_chars writes for positive exponents as well, leaving
    // just the digits.
    std::string exponent = text.substr(e + 2);
    while (exponent.size() < 2) exponent.insert(exponent.begin(), '0');
    text = text.substr(0, e + 2) + exponent;
  }
  // Negative zero is written like zero.
  if (text == "-0") text = "0";
  return text;
}

// Writes the last two decimal digits, with a leading zero: 7 becomes "07". FormatTimestamp passes
// a year in two halves, so 2024 goes in as 20 and 24.
void TwoDigits(std::string& out, int value) {
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

}  // namespace

UrlBuilder::UrlBuilder(std::string hostName) : urlBase(std::move(hostName)) {
  AddPair(GetTimestampAttributeName(), FormatTimestamp(engine::DateTime::UtcNow()));
  AddPair("run_platform", std::string("android"));
}

// Appended as it is, with no slash added and no escaping.
UrlBuilder& UrlBuilder::addPath(std::string_view path) {
  urlBase += path;
  return *this;
}

// Searches the pairs one by one, since a vector keeps the order of adding that the address depends
// on. An absent value still occupies its name.
void UrlBuilder::AddPair(std::string name, std::optional<std::string> value) {
  for (const auto& [existing, unused] : paramPairs) {
    if (existing == name) throw std::logic_error("the address already has the key \"" + name + "\"");
  }
  paramPairs.emplace_back(std::move(name), std::move(value));
}

UrlBuilder& UrlBuilder::addParams(std::string paramName, std::optional<std::string> paramVal) {
  AddPair(std::move(paramName), std::move(paramVal));
  return *this;
}

UrlBuilder& UrlBuilder::addParams(std::string paramName, const std::string& paramVal) {
  AddPair(std::move(paramName), paramVal);
  return *this;
}

// A null pointer becomes an absent value. This overload also keeps string literals from being
// ambiguous between the std::string and std::optional ones.
UrlBuilder& UrlBuilder::addParams(std::string paramName, const char* paramVal) {
  AddPair(std::move(paramName), paramVal ? std::optional<std::string>(paramVal) : std::nullopt);
  return *this;
}

UrlBuilder& UrlBuilder::addParams(std::string paramName, std::int32_t paramVal) {
  AddPair(std::move(paramName), std::to_string(paramVal));
  return *this;
}

UrlBuilder& UrlBuilder::addParams(std::string paramName, double paramVal) {
  AddPair(std::move(paramName), FormatDouble(paramVal));
  return *this;
}

UrlBuilder& UrlBuilder::addParams(std::string paramName, float paramVal) {
  AddPair(std::move(paramName), FormatFloat(paramVal));
  return *this;
}

UrlBuilder& UrlBuilder::addParams(std::string paramName, std::vector<std::string> paramVal) {
  for (const auto& [existing, unused] : paramListPairs) {
    if (existing == paramName) throw std::logic_error("the address already has the list key \"" + paramName + "\"");
  }
  paramListPairs.emplace_back(std::move(paramName), std::move(paramVal));
  return *this;
}

UrlBuilder& UrlBuilder::addData(std::string newData) {
  data = std::move(newData);
  return *this;
}

// The text equals urlBase only until the first key is written, so that key gets "?" and the later
// ones "&".
void UrlBuilder::AppendSeparator(std::string& text) const { text += text == urlBase ? '?' : '&'; }

std::string UrlBuilder::ToString() const {
  std::string text = urlBase;
  for (const auto& [name, value] : paramPairs) {
    // Skipped before the separator is written, so an absent value leaves no stray "&".
    if (!value) continue;
    AppendSeparator(text);
    text += name;
    text += '=';
    text += engine::UriEscape(*value);
  }
  // A list repeats its name for each item, so "id" with 1 and 2 gives "id=1&id=2"; an empty list
  // adds nothing. Values are escaped, names are not.
  for (const auto& [name, items] : paramListPairs) {
    for (const std::string& item : items) {
      AppendSeparator(text);
      text += name;
      text += '=';
      text += engine::UriEscape(item);
    }
  }
  return text;
}

// Stores "ap" as an ordinary pair, so it comes after the other single keys, before the lists, and
// is covered by the signature. The pair stays in the builder, which is what makes a second call
// throw.
std::string UrlBuilder::SignAndToString(std::string_view publicKey, std::string_view privateKey) {
  AddPair("ap", std::string(publicKey));
  std::string text = urlBase;
  for (const auto& [name, value] : paramPairs) {
    if (!value) {
      engine::Log::Info("Problem with key = " + name + " value: \"\"");
      continue;
    }
    AppendSeparator(text);
    text += name;
    text += '=';
    text += engine::UriEscape(*value);
  }
  for (const auto& [name, items] : paramListPairs) {
    for (const std::string& item : items) {
      AppendSeparator(text);
      text += name;
      text += '=';
      text += engine::UriEscape(item);
    }
  }
  // Computed before "&sig=" is appended, as the signature cannot cover itself.
  const std::string signature = Signature(RemoveSchemeAndHost(text), data, privateKey);
  return text + "&sig=" + signature;
}

// For 5 March 2024, 07:08:09, this gives "03/05/2024 07:08:09", 19 characters. Slashes, colons and
// the space are escaped later, when the address is joined.
std::string UrlBuilder::FormatTimestamp(engine::DateTime utc) {
  std::string out;
  out.reserve(19);
  TwoDigits(out, utc.Month());
  out += '/';
  TwoDigits(out, utc.Day());
  out += '/';
  const int year = utc.Year();
  TwoDigits(out, year / 100);
  TwoDigits(out, year % 100);
  out += ' ';
  TwoDigits(out, utc.Hour());
  out += ':';
  TwoDigits(out, utc.Minute());
  out += ':';
  TwoDigits(out, utc.Second());
  return out;
}

std::string UrlBuilder::FormatDouble(double value) { return General(value, 15); }

// Seven digits hide the noise of widening: 0.1f gives "0.1", where 15 digits would give
// "0.100000001490116".
std::string UrlBuilder::FormatFloat(float value) { return General(static_cast<double>(value), 7); }

std::string UrlBuilder::RemoveSchemeAndHost(std::string_view url) {
  std::string out;
  out.reserve(url.size());
  std::size_t i = 0;
  while (i < url.size()) {
    std::size_t prefix = 0;
    if (url.compare(i, 7, "http://") == 0) prefix = 7;
    else if (url.compare(i, 8, "https://") == 0) prefix = 8;
    if (prefix != 0) {
      std::size_t end = i + prefix;
      while (end < url.size() && url[end] != '/') ++end;
      // The pattern needs at least one character of host.
      if (end > i + prefix) {
        i = end;
        continue;
      }
    }
    out += url[i];
    ++i;
  }
  return out;
}

std::string UrlBuilder::Signature(std::string_view unsignedUrl, std::string_view body, std::string_view privateKey) {
  std::string input;
  input.reserve(unsignedUrl.size() + body.size() + privateKey.size());
  input += unsignedUrl;
  input += body;
  input += privateKey;
  // Escaped because standard Base64 can contain "+", "/" and "=", which have meanings of their own
  // in a query.
  return engine::UriEscape(Hash::getHashSha256(input));
}
