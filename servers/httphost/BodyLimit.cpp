/*
 * Judges a request by its headers alone: it either writes a 411, 400 or 413 refusal and returns
 * true, or returns false so that routing goes on.
 */
#include "servers/httphost/BodyLimit.h"

#include <charconv>
#include <string>

namespace servers {

bool RefuseOversizedBody(const httplib::Request& req, httplib::Response& res, std::size_t limit) {
  auto refuse = [&](int status, const char* why) {
    res.status = status;
    res.set_header("Connection", "close");
    res.set_content(why, "text/plain");
    return true;
  };
  if (req.has_header("Transfer-Encoding")) return refuse(411, "a request body needs its length");
  if (!req.has_header("Content-Length")) return false;
  const std::string text = req.get_header_value("Content-Length");
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
  // from_chars stops at the first non-digit, so "12x" leaves `end` short; a number beyond size_t
  // sets `error`.
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    return refuse(400, "bad body length");
  if (length > limit) return refuse(413, "the request body is too large");
  return false;
}

}  // namespace servers
