#pragma once
// The backend request frame: the base of every backend request, its
// routine (reachability, cache lookup, send, per-frame polling with a
// time-out in real seconds that pauses do not advance, parsing, caching,
// failure texts), and the generic request kinds most endpoints build on.
//
// What the frame guarantees:
//  - a reply that does not decode ends the request with Error and is not
//    cached (a cached reply that no longer decodes counts as a miss);
//  - a reply that arrives in the step that reaches the time-out is kept;
//  - the cache key drops exactly the "timestamp" and "sig" parameters;
//  - the server's error body is shortened and stripped of markup before it
//    becomes the error text;
//  - a request without an address ends with Error instead of sending;
//  - a send that gets no reply because its connection was dropped (a
//    server restart) or because the application was paused while it was
//    out is built anew (fresh stamp and signature, the same fields and
//    body) and sent once more after the resume, with a time-out of its own;
//  - a reply past its kind's bound (records, saves, pictures) is refused
//    by the HTTP client and ends with Error giving the client's reason.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"
#include "engine/crypto/Bytes.h"
#include "engine/net/Http.h"
#include "engine/routine/Routine.h"
#include "src/backend/UrlBuilder.h"
#include "src/backend/XaServerConstants.h"
#include "src/backend/XaServerRequestsBackend.h"
#include "src/profile/ProtoIO.h"

enum class CacheGetStrategy : int32_t { GetFromCache = 0, GetFromCacheOnlyIfRequestFails = 1 };
enum class CacheStategy : int32_t { DontCache = 0, GetFromCache = 1, CacheToFile = 2 };

const char* ToString(CacheStategy strategy);

namespace backend_detail {

// Polls the shared HTTP client at most once per frame; every backend
// runner calls it before it steps its routines.
void PollHttpOncePerFrame();

// Pause and resume notices the backend's runners have seen; a request in
// flight across one is sent again when it got no reply.
void NotePause();
std::uint64_t PauseNotices();
// A query that ended without any reply and may be sent once more: its
// connection was dropped, or a pause came while it was out.
bool NoReplyWorthSendingAgain(const engine::HttpRequest& query, bool pausedMeanwhile);

// The server's error body as it may be shown: markup removed, control
// characters turned into blanks, at most kMaxErrorLength bytes (cut at a
// character boundary, "..." appended).
inline constexpr std::size_t kMaxErrorLength = 200;
std::string ShowableErrorText(std::string_view body);

// Bounds on reply bodies; the HTTP client refuses a reply past its bound
// and the request ends with Error saying so.
inline constexpr std::uint64_t kMaxRecordReplyBytes = 2ull << 20;  // nonces, times, status, lists
// A cloud save (the backend takes one of up to 8 MiB) or a recorded match.
inline constexpr std::uint64_t kMaxSaveReplyBytes = 16ull << 20;
inline constexpr std::uint64_t kMaxPictureReplyBytes = 16ull << 20;

// A 64-bit integer in the invariant form: optional surrounding white space
// and one leading sign, then decimal digits only.
std::optional<std::int64_t> ParseInvariantInt64(std::string_view text);

}  // namespace backend_detail

class XaServerRequestsBackend::PidSetRequest {
 public:
  virtual ~PidSetRequest() = default;
  virtual void SetPid(const std::string& pid) = 0;
};

class XaServerRequestsBackend::NonceSetRequest {
 public:
  virtual ~NonceSetRequest() = default;
  virtual void SetNonce(const std::string& nonce) = 0;
};

class XaServerRequestsBackend::ServerRequest : public std::enable_shared_from_this<ServerRequest> {
 public:
  enum class [[nodiscard]] RequestStatus : int32_t { Success = 0, Error = 1, NotSent = 2 };
  using OnComplete = std::function<void(const RequestPtr&)>;

  virtual ~ServerRequest() = default;

  OnComplete onComplete;
  std::int32_t groupId = 0;
  float progress = 0;
  float timeoutSec = 15;
  CacheGetStrategy cacheGetStrategy = CacheGetStrategy::GetFromCache;
  CacheStategy cache = CacheStategy::DontCache;
  engine::TimeSpan cacheTimeToLive = engine::TimeSpan::FromHours(6);
  RequestStatus status = RequestStatus::NotSent;
  std::optional<std::string> errorMessage;
  std::any responseObj;

  // --- the operations endpoint classes supply
  virtual const std::any& GetResponse() const { return responseObj; }
  virtual std::string GetUrl() { return {}; }
  // The HTTP request to send; nothing when the request has no address.
  virtual std::optional<engine::HttpRequestOptions> CreateQuery() { return std::nullopt; }
  // Parses the downloaded bytes; false when they do not decode.
  [[nodiscard]] virtual bool ParseQueryResponse(const engine::HttpRequest& query) { return ParseResponse(query.BodyBytes()); }
  // The base keeps the bytes as UTF-8 text.
  [[nodiscard]] virtual bool ParseResponse(engine::ByteView bytes);
  virtual std::string GetCacheKey(const std::string& url) { return RemoveChangingParams(url); }
  [[nodiscard]] virtual bool TryGetFromMemoryCache(const std::string& url);
  [[nodiscard]] virtual bool TryGetFromFileCache(const std::string& url);
  virtual void CacheResults(const engine::HttpRequest& query);
  virtual void CacheToFile(const engine::HttpRequest& query);
  [[nodiscard]] virtual bool TryGetFromCache();

  // Performs the request once; the routine keeps the request alive.
  engine::Routine RequestRoutine();

  void CallOnComplete();
  template <class T>
  const T* GetResponse() const {
    return std::any_cast<T>(&GetResponse());
  }
  // The reply text of the base parse, or nothing.
  const std::string* ResponseText() const { return GetResponse<std::string>(); }

  // Whether the network is up before a request goes out: the device
  // bridge's answer once the front end installs its check (this layer lies
  // below the bridge), the engine's reachability until then; nullptr
  // brings that back.
  static void SetNetworkCheck(std::function<bool()> check);
  static bool IsNetworkConnected();

  // The address without the "timestamp" and "sig" parameters.
  static std::string RemoveChangingParams(const std::string& url);
  // The address without every query parameter named exactly `paramName`.
  static std::string StripParamFromUrl(const std::string& url, std::string_view paramName);

 private:
  static engine::Routine Perform(std::shared_ptr<ServerRequest> self);
};

using RequestStatus = XaServerRequestsBackend::ServerRequest::RequestStatus;
const char* ToString(RequestStatus status);

// --- the generic kinds

namespace backend_detail {
engine::HttpRequestOptions GetQuery(std::string url);
engine::HttpRequestOptions TextPostQuery(std::string url, const std::string& body);
engine::HttpRequestOptions FormPostQuery(std::string url, const engine::HttpFormFields& fields);
void LogFailedToLoad();
}  // namespace backend_detail

// A request whose reply body is an encoded T.
template <class T>
class XaServerRequestsBackend::ProtoRequest : public XaServerRequestsBackend::ServerRequest {
 public:
  using ResponseType = T;
  const T* response() const { return GetResponse<T>(); }
  void response(T value) { responseObj = std::move(value); }

  bool ParseResponse(engine::ByteView bytes) override {
    std::optional<T> decoded;
    if (!ProtoIO::LoadFromByteStream<T>(bytes, decoded) || !decoded) {
      backend_detail::LogFailedToLoad();
      responseObj.reset();
      return false;
    }
    responseObj = std::move(*decoded);
    return true;
  }
};

template <class T>
class XaServerRequestsBackend::ProtoRequestPid : public XaServerRequestsBackend::ProtoRequest<T>,
                                                 public XaServerRequestsBackend::PidSetRequest {
 public:
  void SetPid(const std::string& pid) override { (void)pid; }
};

// Fetches a given address whose body is the Base64 text of an encoded T.
template <class T>
class XaServerRequestsBackend::ProtoBase64DataRequest : public XaServerRequestsBackend::ServerRequest {
 public:
  explicit ProtoBase64DataRequest(std::string address) : url(std::move(address)) {}
  std::string url;

  const T* response() const { return this->template GetResponse<T>(); }
  std::string GetUrl() override { return url; }
  std::optional<engine::HttpRequestOptions> CreateQuery() override { return backend_detail::GetQuery(GetUrl()); }
  bool ParseResponse(engine::ByteView bytes) override {
    std::optional<T> decoded;
    if (!ProtoIO::LoadFromBase64String<T>(std::string(engine::AsText(bytes)), decoded) || !decoded) {
      backend_detail::LogFailedToLoad();
      responseObj.reset();
      return false;
    }
    responseObj = std::move(*decoded);
    return true;
  }
};

// "client/nonce": an unsigned GET; the reply text is the nonce.
class XaServerRequestsBackend::NonceRequest : public XaServerRequestsBackend::ServerRequest {
 public:
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
  // An empty reply is no nonce.
  bool ParseResponse(engine::ByteView bytes) override;
  std::string nonce() const;
};
