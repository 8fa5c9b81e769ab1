#pragma once
// The HTTP client: libcurl's multi interface, stepped by Poll() once per frame
// from the engine loop. Transfers make progress only inside Poll, on the
// caller's thread; no threads of ours (use IP literals or "localhost": a host
// name lookup is the one thing libcurl may hand to a resolver thread).
//
// A request ends with a status and, unless it succeeded, an error text; it
// never throws. Headers and bodies may carry secrets and are never logged.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/crypto/Bytes.h"

namespace engine {

struct HttpHeader {
  std::string name;
  std::string value;
};
using HttpHeaders = std::vector<HttpHeader>;

enum class HttpMethod { Get, Post };

enum class [[nodiscard]] HttpStatus {
  InProgress,
  Succeeded,  // a 2xx reply (or a file read through a "file:" address)
  HttpError,  // the server replied with another code; its body and headers are kept
  Failed,     // no reply: refused, reset, bad address or headers, unsupported scheme
  TimedOut,   // the connect or the total time-out passed
  Cancelled,  // Cancel() was called, or the client was destroyed first
};

const char* ToString(HttpStatus status);

struct HttpRequestOptions {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  HttpHeaders headers;
  std::string body;         // sent as it is with a POST
  std::string contentType;  // the "Content-Type" of the body; none is sent when empty
  std::chrono::milliseconds connectTimeout{10'000};
  std::chrono::milliseconds timeout{30'000};  // the whole transfer; 0 for none
  int maxRedirects = 5;                       // http and https targets only
  // The most reply body bytes taken (errors' bodies too). A reply that
  // announces more is refused from its headers; one that sends more is cut
  // off when it passes the bound. Either way the request ends Failed with
  // ReplyTooLarge() and no body. The default is a backstop for content
  // bundles; callers whose replies have a known bound set their own.
  std::uint64_t maxReplyBytes = kDefaultMaxReplyBytes;
  static constexpr std::uint64_t kDefaultMaxReplyBytes = 256ull << 20;
  // "file:" addresses too (the game's own content bundles); off for any
  // address that comes from outside, such as a picture's.
  bool localFiles = true;
};

class HttpRequest {
 public:
  const std::string& Url() const { return url_; }
  HttpMethod Method() const { return method_; }
  HttpStatus Status() const { return status_; }
  bool IsDone() const { return status_ != HttpStatus::InProgress; }
  bool Succeeded() const { return status_ == HttpStatus::Succeeded; }
  // Why the request did not succeed ("HTTP 404 Not Found", the transport's reason,
  // "cancelled"); empty while running and on success.
  const std::string& Error() const { return error_; }
  // The reply's status code; 0 before a reply and for "file:" addresses.
  long ResponseCode() const { return responseCode_; }
  const std::string& Body() const { return body_; }
  ByteView BodyBytes() const { return AsBytes(body_); }
  // The headers of the final reply (after redirects), in order, names as sent.
  const HttpHeaders& ResponseHeaders() const { return responseHeaders_; }
  // The first header of that name, compared without case.
  std::optional<std::string> ResponseHeader(std::string_view name) const;
  // Downloaded share of the body, 0..1: 0 while the size is unknown, 1 on success.
  float Progress() const { return progress_; }
  std::uint64_t DownloadedBytes() const { return body_.size(); }
  // The reply was larger than the request's maxReplyBytes (see there).
  bool ReplyTooLarge() const { return tooLarge_; }
  // The connection closed or broke before any reply came (the server went
  // away with the request in flight, as when it restarts): a request a
  // client may send again.
  bool ConnectionDropped() const { return dropped_; }

  // Ends the request at once with Cancelled; the transfer stops at the next Poll.
  void Cancel();

 private:
  friend struct HttpRequestAccess;
  HttpRequest() = default;
  void Finish(HttpStatus status, std::string error);

  std::string url_;
  HttpMethod method_ = HttpMethod::Get;
  HttpStatus status_ = HttpStatus::InProgress;
  std::string error_;
  long responseCode_ = 0;
  std::string reason_;
  std::string body_;
  HttpHeaders responseHeaders_;
  float progress_ = 0.0f;
  std::uint64_t maxReplyBytes_ = HttpRequestOptions::kDefaultMaxReplyBytes;
  bool tooLarge_ = false;
  bool dropped_ = false;
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;
using HttpFormFields = std::vector<std::pair<std::string, std::string>>;

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();  // requests still running end as Cancelled
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The process-wide client that the engine loop polls once per frame.
  static HttpClient& Shared();

  // Starts a request; it moves when Poll runs. Bad options end it at once as Failed.
  HttpRequestPtr Send(HttpRequestOptions options);
  HttpRequestPtr Get(std::string url, HttpHeaders headers = {});
  // A raw body, sent as it is with the given content type (none when empty).
  HttpRequestPtr Post(std::string url, std::string body, std::string contentType, HttpHeaders headers = {});
  // An "application/x-www-form-urlencoded" body; names and values are escaped
  // with FormDataEscape.
  HttpRequestPtr PostForm(std::string url, const HttpFormFields& fields, HttpHeaders headers = {});

  // One non-blocking step of every transfer; finished requests get their results.
  void Poll();
  // Blocks until some transfer has activity or `limit` has passed; returns at
  // once when nothing runs. For tools and tests that have no frame loop.
  void Wait(std::chrono::milliseconds limit);
  std::size_t ActiveCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
