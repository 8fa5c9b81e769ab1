/*
 * Runs one backend request as a routine that yields between frames: network check, cache lookup,
 * send, polling against a time-out, at most one repeat send, then parsing and caching or an error
 * text. Request kinds supply GetUrl, CreateQuery and ParseResponse; Perform drives them and leaves
 * the outcome in status, errorMessage and responseObj. Cached bytes go through the same
 * ParseResponse as a fresh reply, so both fill responseObj alike. The frame number in the poll and
 * the pause counter are shared by the requests of the process.
 */
#include "src/backend/ServerRequest.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/Reachability.h"
#include "engine/crypto/UriEscape.h"
#include "engine/net/Uri.h"
#include "src/backend/RequestCaches.h"
#include "src/foundation/Routines.h"

using ServerRequest = XaServerRequestsBackend::ServerRequest;

const char* ToString(CacheStategy strategy) {
  switch (strategy) {
    case CacheStategy::DontCache: return "DontCache";
    case CacheStategy::GetFromCache: return "GetFromCache";
    case CacheStategy::CacheToFile: return "CacheToFile";
  }
  // Reached for a number that matches no enumerator, which an enum with a fixed underlying type
  // can hold.
  return "DontCache";
}

const char* ToString(RequestStatus status) {
  switch (status) {
    case RequestStatus::Success: return "Success";
    case RequestStatus::Error: return "Error";
    case RequestStatus::NotSent: return "NotSent";
  }
  return "NotSent";
}

namespace backend_detail {

void PollHttpOncePerFrame() {
  // Starting at -1 lets the very first call poll, even in frame 0. Further callers in the same
  // frame return at once.
  static std::int64_t lastFrame = -1;
  const std::int64_t frame = engine::Time::FrameCount();
  if (frame == lastFrame) return;
  lastFrame = frame;
  engine::HttpClient::Shared().Poll();
}

namespace {
// A running count instead of a flag: each request compares it with the value it saw at its own
// send, so several requests can notice the same pause and nobody has to reset it.
std::uint64_t pauseNotices = 0;
}

void NotePause() { ++pauseNotices; }
std::uint64_t PauseNotices() { return pauseNotices; }

bool NoReplyWorthSendingAgain(const engine::HttpRequest& query, bool pausedMeanwhile) {
  // Response code 0 means that no HTTP status came back. A server that answered with an error code
  // has replied and is not asked again, and neither is one whose reply was too large.
  const bool noReply = (query.Status() == engine::HttpStatus::Failed || query.Status() == engine::HttpStatus::TimedOut) &&
                       query.ResponseCode() == 0 && !query.ReplyTooLarge();
  return noReply && (pausedMeanwhile || query.ConnectionDropped());
}

// Works in one pass: a tag becomes a single blank, runs of blanks collapse and the ends are
// trimmed. "<b>Bad</b>  sig" gives "Bad sig". A '<' that is not closed swallows the rest of the
// body.
std::string ShowableErrorText(std::string_view body) {
  std::string text;
  // Room for the cut text and its dots, so a huge error page does not reserve its full size.
  text.reserve(std::min(body.size(), kMaxErrorLength + 4));
  bool inTag = false;
  for (char c : body) {
    if (c == '<') {
      inTag = true;
      continue;
    }
    if (inTag) {
      // A tag separates words like a blank.
      if (c == '>') {
        inTag = false;
        if (!text.empty() && text.back() != ' ') text += ' ';
      }
      continue;
    }
    // Through unsigned char, because a plain char may be signed and UTF-8 bytes above 127 would
    // then compare as less than 32 and turn into blanks.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = ' ';
    if (c == ' ' && (text.empty() || text.back() == ' ')) continue;
    text += c;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.size() <= kMaxErrorLength) return text;
  // The text is longer than the limit here, so text[cut] is a valid index. If byte 200 continues a
  // character that began at 199, cut drops to 199 and that character goes as a whole. With the
  // dots the result is at most 203 bytes.
  std::size_t cut = kMaxErrorLength;
  // Never split a UTF-8 sequence: back up over continuation bytes.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text + "...";
}

// Blank text, a lone sign, a second sign, inner blanks and values outside 64 bits all give
// nothing.
std::optional<std::int64_t> ParseInvariantInt64(std::string_view text) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Accumulated as a negative number, so the most negative value fits.
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    // Tests before multiplying, since signed overflow is undefined. With -922337203685477580 so
    // far, the digit 8 gives that same number as the limit and passes, reaching INT64_MIN; the
    // digit 9 gives a limit ending in 579, and the value lies below it and is refused.
    if (value < (INT64_MIN + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (!negative) {
    // The most negative value has no positive counterpart, so 9223372036854775808 without a minus
    // sign is out of range.
    if (value == INT64_MIN) return std::nullopt;
    value = -value;
  }
  return value;
}

engine::HttpRequestOptions GetQuery(std::string url) {
  engine::HttpRequestOptions options;
  options.url = std::move(url);
  options.maxReplyBytes = kMaxRecordReplyBytes;
  return options;
}

engine::HttpRequestOptions TextPostQuery(std::string url, const std::string& body) {
  engine::HttpRequestOptions options;
  options.method = engine::HttpMethod::Post;
  options.url = std::move(url);
  options.body = engine::FormDataEscape(body);
  options.contentType = "text/plain";
  options.maxReplyBytes = kMaxRecordReplyBytes;
  return options;
}

// Joins the fields as "a=1&b=2". Names and values are escaped one by one, before joining, so that
// the '=' and '&' added here stay apart from such characters inside a field. No fields give an
// empty body.
engine::HttpRequestOptions FormPostQuery(std::string url, const engine::HttpFormFields& fields) {
  engine::HttpRequestOptions options;
  options.method = engine::HttpMethod::Post;
  options.url = std::move(url);
  for (const auto& [name, value] : fields) {
    if (!options.body.empty()) options.body += '&';
    options.body += engine::FormDataEscape(name);
    options.body += '=';
    options.body += engine::FormDataEscape(value);
  }
  options.contentType = "application/x-www-form-urlencoded";
  options.maxReplyBytes = kMaxRecordReplyBytes;
  return options;
}

void LogFailedToLoad() { engine::Log::Info("failed to load"); }

}  // namespace backend_detail

bool ServerRequest::ParseResponse(engine::ByteView bytes) {
  // Stored explicitly as std::string, because ResponseText looks for exactly that type in the
  // std::any and would find nothing under another one.
  responseObj = std::string(engine::AsText(bytes));
  return true;
}

// A miss, or cached bytes that ParseResponse refuses, leaves status as it was, so Perform can go
// on to send or report its own error.
bool ServerRequest::TryGetFromMemoryCache(const std::string& url) {
  std::optional<engine::Bytes> bytes = XaRequestCache::instance()->Get<engine::Bytes>(GetCacheKey(url));
  if (!bytes || !ParseResponse(engine::ByteView(*bytes))) return false;
  status = RequestStatus::Success;
  return true;
}

bool ServerRequest::TryGetFromFileCache(const std::string& url) {
  std::optional<engine::Bytes> bytes = XaRequestFileCache::instance()->Get(GetCacheKey(url));
  if (!bytes || !ParseResponse(engine::ByteView(*bytes))) return false;
  status = RequestStatus::Success;
  return true;
}

void ServerRequest::CacheResults(const engine::HttpRequest& query) {
  const engine::ByteView body = query.BodyBytes();
  // Keeps the raw body, not the parsed object, in the same engine::Bytes type the lookup asks for.
  // The key comes from the address actually sent and the lookup's from GetUrl, so GetCacheKey has
  // to map both to the same text.
  XaRequestCache::instance()->Put(GetCacheKey(query.Url()), engine::Bytes(body.begin(), body.end()), cacheTimeToLive);
}

void ServerRequest::CacheToFile(const engine::HttpRequest& query) {
  XaRequestFileCache::instance()->Put(GetCacheKey(query.Url()), query.BodyBytes(), cacheTimeToLive);
}

// The cache field picks where to look; cacheGetStrategy, tested in Perform, picks when. With
// DontCache each lookup is a miss.
bool ServerRequest::TryGetFromCache() {
  switch (cache) {
    case CacheStategy::DontCache: return false;
    case CacheStategy::GetFromCache: return TryGetFromMemoryCache(GetUrl());
    case CacheStategy::CacheToFile: return TryGetFromFileCache(GetUrl());
  }
  return false;
}

void ServerRequest::CallOnComplete() {
  // shared_from_this needs a request owned by a shared_ptr and throws std::bad_weak_ptr for one
  // that is not.
  if (onComplete) onComplete(shared_from_this());
}

namespace {
std::function<bool()>& NetworkCheck() {
  // Built on first use, so a check can be installed during static initialization of another source
  // file.
  static std::function<bool()> check;
  return check;
}
}  // namespace

void ServerRequest::SetNetworkCheck(std::function<bool()> check) { NetworkCheck() = std::move(check); }

bool ServerRequest::IsNetworkConnected() {
  const std::function<bool()>& check = NetworkCheck();
  return check ? check() : engine::Network::IsNetworkConnected();
}

// Perform is static and takes the pointer by value, so the coroutine frame owns a reference. A
// member coroutine would hold just a bare this.
engine::Routine ServerRequest::RequestRoutine() { return Perform(shared_from_this()); }

namespace {

// With the default 15 seconds the backstop is 60 seconds; a time-out of 30 gives 120.
engine::HttpRequestPtr SendQuery(const ServerRequest& request, engine::HttpRequestOptions options) {
  // The frame's own time-out decides; the transfer's is only a backstop for
  // a routine that is no longer stepped.
  options.timeout = std::chrono::milliseconds(
      static_cast<std::int64_t>(std::max(60.0f, request.timeoutSec * 4.0f) * 1000.0f));
  // Backend and picture addresses are http(s): never a local file.
  options.localFiles = false;
  return engine::HttpClient::Shared().Send(std::move(options));
}

}  // namespace

engine::Routine ServerRequest::Perform(std::shared_ptr<ServerRequest> self) {
  self->progress = 0;
  if (!IsNetworkConnected()) {
    // Offline, the cache is tried whatever cacheGetStrategy says, since no fresh reply can come.
    if (!self->TryGetFromCache()) {
      self->status = RequestStatus::Error;
      self->errorMessage = "Not Connected to internet! Please connect and try again";
    }
    co_return;
  }
  if (self->cacheGetStrategy != CacheGetStrategy::GetFromCacheOnlyIfRequestFails && self->TryGetFromCache()) co_return;

  std::optional<engine::HttpRequestOptions> options = self->CreateQuery();
  if (!options) {
    engine::Log::Info("Request Failed the request has no address");
    self->status = RequestStatus::Error;
    self->errorMessage = "The request has no address";
    co_return;
  }
  engine::HttpRequestPtr query = SendQuery(*self, std::move(*options));
  // A routine dropped before its reply (a stopped request) takes its
  // transfer down with it.
  struct CancelUnfinished {
    // A reference, not a copy: after the repeat send it refers to the new transfer, so that is the
    // one cancelled on leaving.
    const engine::HttpRequestPtr& query;
    ~CancelUnfinished() { query->Cancel(); }
  } cancelUnfinished{query};
  // Taken right after the send, so a pause that ended earlier does not count as one during this
  // transfer.
  std::uint64_t pausesAtSend = backend_detail::PauseNotices();
  bool sentAgain = false;
  self->progress = query->Progress();
  float elapsed = 0;
  bool timedOut = false;
  for (;;) {
    while (!query->IsDone()) {
      co_yield engine::NextFrame{};
      backend_detail::PollHttpOncePerFrame();
      self->progress = query->Progress();
      // A reply that has just arrived is kept, even in the step that reaches the limit.
      if (query->IsDone()) break;
      // Counted after the poll and the check for a reply, so the frame that reaches the limit can
      // still deliver one.
      elapsed += RealTime::deltaTime();
      if (elapsed >= self->timeoutSec) {
        engine::Log::Info("TIMEOUT1");
        timedOut = true;
        query->Cancel();
        break;
      }
    }
    // No reply because the server dropped the connection (a restart) or
    // the application was paused meanwhile (its clock and connections do
    // not stop with it): sent once more, built anew from what the request
    // carries, with a time-out of its own.
    const bool paused = backend_detail::PauseNotices() != pausesAtSend;
    // The repeat needs all three: time left, no earlier repeat and a failure without a reply. A
    // finished, successful query also leaves the loop here.
    if (timedOut || sentAgain || !backend_detail::NoReplyWorthSendingAgain(*query, paused)) break;
    while (engine::Application::IsPaused()) co_yield engine::NextFrame{};
    std::optional<engine::HttpRequestOptions> again = self->CreateQuery();
    if (!again) break;
    engine::Log::Info(std::string("Request sent again after ") + (paused ? "a pause: " : "a dropped connection: ") +
                      query->Error());
    sentAgain = true;
    query = SendQuery(*self, std::move(*again));
    pausesAtSend = backend_detail::PauseNotices();
    // Without this the second send would inherit the time already used up by the first.
    elapsed = 0;
  }

  // An empty body counts as a failure even when the client reports no error.
  const bool succeeded = !timedOut && query->Error().empty() && query->DownloadedBytes() != 0;
  if (succeeded) {
    if (!self->ParseQueryResponse(*query)) {
      // Bytes that do not decode are no answer: nothing is cached, and a
      // request that keeps its cache for failures falls back to it.
      if (self->cacheGetStrategy == CacheGetStrategy::GetFromCacheOnlyIfRequestFails && self->TryGetFromCache())
        co_return;
      self->status = RequestStatus::Error;
      self->errorMessage = "The reply could not be read";
      co_return;
    }
    // Caching comes after parsing, so only bytes that decoded are stored.
    self->status = RequestStatus::Success;
    if (self->cache == CacheStategy::CacheToFile)
      self->CacheToFile(*query);
    else if (self->cache == CacheStategy::GetFromCache)
      self->CacheResults(*query);
    co_return;
  }

  engine::Log::Info("Request Failed " + query->Error());
  if (self->cacheGetStrategy == CacheGetStrategy::GetFromCacheOnlyIfRequestFails && self->TryGetFromCache()) co_return;
  // A time-out sets no errorMessage here, so readers of a failed request must expect the optional
  // to be empty.
  if (timedOut) {
    engine::Log::Info("TIMEOUT");
  } else if (query->ReplyTooLarge()) {
    // No body was kept; the client's reason is the one to show.
    self->errorMessage = query->Error();
    engine::Log::Info("ERROR: " + *self->errorMessage);
  } else {
    // The text may be an empty string, for instance when the connection failed and there is no
    // body.
    self->errorMessage = backend_detail::ShowableErrorText(query->Body());
    if (engine::Application::IsEditor()) engine::Log::Info("URL: " + engine::UriForLog(query->Url()));
    engine::Log::Info("ERROR: " + *self->errorMessage);
  }
  self->status = RequestStatus::Error;
}

std::string ServerRequest::RemoveChangingParams(const std::string& url) {
  return StripParamFromUrl(StripParamFromUrl(url, "timestamp"), "sig");
}

// "a?x=1&sig=2&y=3" without "sig" gives "a?x=1&y=3". Names must match whole, so "sig2" stays, and
// repeats of the name all go. If no parameter is left, the '?' goes too.
std::string ServerRequest::StripParamFromUrl(const std::string& url, std::string_view paramName) {
  const std::size_t question = url.find('?');
  if (question == std::string::npos) return url;
  std::string kept;
  std::size_t start = question + 1;
  // The <= lets an empty last parameter through, so "a?x=1&" keeps its closing '&'.
  while (start <= url.size()) {
    std::size_t end = url.find('&', start);
    if (end == std::string::npos) end = url.size();
    const std::string_view param(url.data() + start, end - start);
    const std::string_view name = param.substr(0, param.find('='));
    if (name != paramName) {
      if (!kept.empty()) kept += '&';
      kept += param;
    }
    start = end + 1;
  }
  std::string result = url.substr(0, question);
  if (!kept.empty()) result += '?' + kept;
  return result;
}

// --- NonceRequest

std::string XaServerRequestsBackend::NonceRequest::GetUrl() {
  XaServerConstants* constants = XaServerConstants::instance();
  if (constants == nullptr) return {};
  UrlBuilder builder(constants->urlBase);
  builder.addPath(constants->nonceUrlPath);
  return builder.ToString();
}

std::optional<engine::HttpRequestOptions> XaServerRequestsBackend::NonceRequest::CreateQuery() {
  std::string url = GetUrl();
  // An empty address becomes no query, which Perform turns into an Error without sending.
  if (url.empty()) return std::nullopt;
  return backend_detail::GetQuery(std::move(url));
}

bool XaServerRequestsBackend::NonceRequest::ParseResponse(engine::ByteView bytes) {
  // Perform already rejects an empty download; this also makes an empty cached entry a miss.
  if (bytes.empty()) return false;
  return ServerRequest::ParseResponse(bytes);
}

std::string XaServerRequestsBackend::NonceRequest::nonce() const {
  const std::string* text = ResponseText();
  // An empty string stands for a missing nonce, as before a reply has been parsed.
  return text ? *text : std::string();
}
