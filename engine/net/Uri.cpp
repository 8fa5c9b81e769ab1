/*
 * Resolves references through libcurl's URL parser and trims addresses for logs by plain text
 * search, with no state shared between the two.
 */
#include "engine/net/Uri.h"

#include <curl/curl.h>

namespace engine {

std::optional<std::string> ResolveUri(std::string_view base, std::string_view reference) {
  CURLU* url = curl_url();
  if (!url) return std::nullopt;
  std::optional<std::string> result;
  // The views need not end in a null character, which curl's C strings require.
  const std::string baseText(base);
  const std::string referenceText(reference);
  // Setting a second, relative address on a handle resolves it against the first.
  if (curl_url_set(url, CURLUPART_URL, baseText.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
      curl_url_set(url, CURLUPART_URL, referenceText.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    char* text = nullptr;
    // The text is curl's allocation, so it is copied into the result before being freed.
    if (curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK && text) result = text;
    curl_free(text);
  }
  curl_url_cleanup(url);
  return result;
}

std::string UriForLog(std::string_view uri) {
  // Cut first, so a "://" or "@" inside the query or fragment cannot mislead the searches below.
  uri = uri.substr(0, uri.find_first_of("?#"));
  const std::size_t scheme = uri.find("://");
  if (scheme == std::string_view::npos) return std::string(uri);
  const std::size_t hostStart = scheme + 3;
  const std::size_t hostEnd = uri.find('/', hostStart);
  const std::string_view authority = uri.substr(hostStart, hostEnd == std::string_view::npos ? uri.npos : hostEnd - hostStart);
  const std::size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(uri);
  return std::string(uri.substr(0, hostStart)) + std::string(uri.substr(hostStart + at + 1));
}

}  // namespace engine
