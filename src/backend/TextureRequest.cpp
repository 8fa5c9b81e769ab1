/*
 * Turns addresses into decoded pictures, either for one backend request or for whole lists queued
 * under tickets. Both ways end in DecodeTexture, but the request stores its picture in
 * XaImageRequestCache while the list fetcher uses XaRequestCache. For lists, BeginNextTicket picks
 * a ticket, StartBatch starts one routine per address, each routine hands its outcome to
 * AddResult, and FinishBatch reports and moves on to the next batch or ticket. The fetcher's
 * methods share currentTicket, requests and halted, which a callback may change in the middle of
 * this cycle.
 */
#include "src/backend/TextureRequest.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "engine/net/Uri.h"
#include "engine/routine/Scheduler.h"
#include "src/backend/RequestCaches.h"
#include "src/foundation/XaDebug.h"

using Backend = XaServerRequestsBackend;

namespace backend_detail {

// Only a decode error becomes a null result; other exceptions pass through to the caller. On
// success the error text is left as it was.
TexturePtr DecodeTexture(engine::ByteView bytes, std::string* error) {
  try {
    return std::make_shared<engine::Texture2D>(engine::Texture2D::Decode(bytes));
  } catch (const engine::ImageDecodeError& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

std::shared_ptr<TextureDownload> TextureDownload::Start(std::string url) {
  auto download = std::make_shared<TextureDownload>();
  download->url_ = url;
  // A picture's address comes from the backend: never a local file.
  engine::HttpRequestOptions options;
  // The address is moved away here, so the copy into url_ has to come first.
  options.url = std::move(url);
  options.localFiles = false;
  options.maxReplyBytes = kMaxPictureReplyBytes;
  download->http_ = engine::HttpClient::Shared().Send(std::move(options));
  return download;
}

// Decodes lazily, on the first Error() or Texture() call after the transfer ends, and keeps the
// outcome in the mutable fields so that later calls do not decode again. Before the transfer ends
// it does nothing: Error() is then empty and Texture() null, which looks like neither success nor
// failure, so callers check IsDone() first.
void TextureDownload::Resolve() const {
  if (resolved_ || !http_->IsDone()) return;
  resolved_ = true;
  if (!http_->Error().empty()) {
    error_ = http_->Error();
    return;
  }
  std::string why;
  texture_ = DecodeTexture(http_->BodyBytes(), &why);
  if (!texture_) error_ = "the picture does not decode: " + why;
}

const std::string& TextureDownload::Error() const {
  Resolve();
  return error_;
}

TexturePtr TextureDownload::Texture() const {
  Resolve();
  return texture_;
}

}  // namespace backend_detail

// --- TextureRequest

std::shared_ptr<Backend::TextureRequest> Backend::TextureRequest::DownloadImage(const std::string& url,
                                                                                 OnComplete onComplete) {
  auto request = std::make_shared<TextureRequest>(url);
  request->onComplete = std::move(onComplete);
  request->cache = CacheStategy::CacheToFile;
  request->cacheTimeToLive = XaRequestCache::InfiniteTimeToLive();
  return request;
}

// Null when there is no reply yet or the last one did not decode.
TexturePtr Backend::TextureRequest::response() const {
  const TexturePtr* texture = GetResponse<TexturePtr>();
  return texture ? *texture : nullptr;
}

// An empty address gives no query at all. The size limit is set after GetQuery so that it replaces
// whatever limit that helper chose.
std::optional<engine::HttpRequestOptions> Backend::TextureRequest::CreateQuery() {
  if (url.empty()) return std::nullopt;
  engine::HttpRequestOptions query = backend_detail::GetQuery(url);
  query.maxReplyBytes = backend_detail::kMaxPictureReplyBytes;
  return query;
}

bool Backend::TextureRequest::ParseQueryResponse(const engine::HttpRequest& query) {
  // Clears the earlier picture first, so that a request used again cannot show it after a failed
  // reply.
  responseObj.reset();
  if (encoding == EncodingType::Bytes) return ParseResponse(query.BodyBytes());
  const std::string& text = query.Body();
  if (text.empty()) return false;
  std::optional<engine::Bytes> bytes = engine::Base64Decode(text);
  if (!bytes) {
    engine::Log::Error("The picture's text is not Base64: " + engine::UriForLog(query.Url()));
    return false;
  }
  return ParseResponse(engine::ByteView(*bytes));
}

bool Backend::TextureRequest::ParseResponse(engine::ByteView bytes) {
  std::string why;
  TexturePtr texture = backend_detail::DecodeTexture(bytes, &why);
  if (!texture) {
    engine::Log::Error("The picture does not decode: " + why);
    responseObj.reset();
    return false;
  }
  responseObj = std::move(texture);
  return true;
}

// A hit fills in the reply and marks the request as succeeded, since no transfer will do so. A
// miss changes nothing. The key is built with GetCacheKey here and in both storing methods, and
// these must stay in step or stored pictures are not found again.
bool Backend::TextureRequest::TryGetFromMemoryCache(const std::string& address) {
  TexturePtr texture = XaImageRequestCache::instance()->Get(GetCacheKey(address));
  if (!texture) return false;
  responseObj = std::move(texture);
  status = RequestStatus::Success;
  return true;
}

bool Backend::TextureRequest::TryGetFromFileCache(const std::string& address) { return TryGetFromMemoryCache(address); }

void Backend::TextureRequest::CacheResults(const engine::HttpRequest& query) {
  XaImageRequestCache::instance()->Put(GetCacheKey(query.Url()), response(), cacheTimeToLive, false);
}

// Differs from CacheResults only in the last argument of Put.
void Backend::TextureRequest::CacheToFile(const engine::HttpRequest& query) {
  XaImageRequestCache::instance()->Put(GetCacheKey(query.Url()), response(), cacheTimeToLive, true);
}

// --- XaFetchTextureIncremental

// The download cache of content bundles belongs to the bundle loader: a
// picture fetcher has no reason to empty it.
void XaFetchTextureIncremental::Init() {}

// Tickets count up from 0, which leaves -1 free to mean that none is current. When the fetcher is
// idle the list starts inside this call, so for an empty list the callback runs before the caller
// has received the ticket.
std::int32_t XaFetchTextureIncremental::GetTicketForFetchTexturesQueue(std::vector<TextureRequest> request,
                                                                       OnIncrementComplete incrementCallback) {
  XaDebug::DebugLog(static_cast<int>(request.size()));
  const std::int32_t ticket = nextUnusedTicket++;
  requests[ticket] = Request{std::move(request), std::move(incrementCallback), std::nullopt, 0};
  idTickets.push_back(ticket);
  if (currentTicket < 0) BeginNextTicket();
  return ticket;
}

// Stopping the current ticket ends its routines and moves on to the next. A waiting ticket only
// loses its record; its number stays in idTickets until BeginNextTicket skips it.
void XaFetchTextureIncremental::StopRequest(std::int32_t requestTicket) {
  if (requestTicket == currentTicket) {
    engine::Scheduler::StopAll(this);
    requests.erase(requestTicket);
    BeginNextTicket();
  } else {
    requests.erase(requestTicket);
  }
}

// Leaves currentTicket set, so the tickets behind it keep waiting until StopRequest is called for
// this one.
void XaFetchTextureIncremental::StopCoroutinesForTicket(std::int32_t requestTicket) {
  if (requestTicket != currentTicket) return;
  engine::Scheduler::StopAll(this);
  halted = true;
}

TexturePtr XaFetchTextureIncremental::TryGetFromCache(const std::string& key) {
  if (key.empty()) return nullptr;
  std::optional<TexturePtr> texture = XaRequestCache::instance()->Get<TexturePtr>(key);
  return texture ? *texture : nullptr;
}

// Does nothing for a missing, failed or unfinished download. The key is the plain address, the
// same one TextureQuery looks up.
void XaFetchTextureIncremental::TryCacheTexture(const backend_detail::TextureDownload* query) {
  if (query == nullptr || !query->Error().empty() || query->Url().empty()) return;
  if (TexturePtr texture = query->Texture()) XaRequestCache::instance()->Put(query->Url(), texture, cacheTimeToLive);
}

void XaFetchTextureIncremental::BeginNextTicket() {
  currentTicket = -1;
  halted = false;
  while (!idTickets.empty()) {
    const std::int32_t ticket = idTickets.front();
    idTickets.pop_front();
    // A number without a record belongs to a ticket stopped while it waited.
    if (requests.contains(ticket)) {
      currentTicket = ticket;
      break;
    }
  }
  if (currentTicket < 0) return;
  // An empty list has no routine that could finish it, so it is finished here, with result still
  // unset; that is why its callback gets a null pointer.
  if (requests[currentTicket].request.empty())
    FinishBatch();
  else
    StartBatch();
}

// Picks the slice of the list for the current increment. With 10 addresses and 4 per increment,
// the batches cover indexes 0 to 3, 4 to 7, and 8 to 9, the last cut short by the list's end.
void XaFetchTextureIncremental::StartBatch() {
  // Reached with halted set when the callback in FinishBatch stopped the ticket's routines.
  if (halted) return;
  Request& record = requests[currentTicket];
  record.result.emplace();
  const std::size_t n = static_cast<std::size_t>(std::max(texturesInOneIncrement, 1));
  const std::size_t first = static_cast<std::size_t>(record.currentIncrement) * n;
  const std::size_t end = std::min(first + n, record.request.size());
  // Copied first: answers from the cache finish the batch (and may begin the
  // next one) while this loop runs.
  const std::vector<TextureRequest> entries(record.request.begin() + static_cast<std::ptrdiff_t>(first),
                                            record.request.begin() + static_cast<std::ptrdiff_t>(end));
  // Kept in a local because currentTicket may move on during the loop; entries started after that
  // still carry their own ticket, and AddResult drops their results.
  const std::int32_t ticket = currentTicket;
  for (const TextureRequest& entry : entries) engine::Scheduler::Start(this, TextureQuery(this, ticket, entry));
}

engine::Routine XaFetchTextureIncremental::TextureQuery(XaFetchTextureIncremental* self, std::int32_t ticket,
                                                        TextureRequest entry) {
  TextureResult result{entry.textureSetId, self->TryGetFromCache(entry.url)};
  if (!result.texture) {
    std::shared_ptr<backend_detail::TextureDownload> download = backend_detail::TextureDownload::Start(entry.url);
    // A stopped routine takes its transfer down with it.
    struct CancelUnfinished {
      std::shared_ptr<backend_detail::TextureDownload> download;
      ~CancelUnfinished() {
        if (!download->IsDone()) download->Cancel();
      }
    } guard{download};
    while (!download->IsDone()) {
      co_yield engine::NextFrame{};
      backend_detail::PollHttpOncePerFrame();
    }
    self->TryCacheTexture(download.get());
    if (download->Error().empty()) result.texture = download->Texture();
  }
  // Failures are handed over too, without a texture, because AddResult counts results to know when
  // the batch is complete.
  self->AddResult(ticket, std::move(result));
}

void XaFetchTextureIncremental::AddResult(std::int32_t ticket, TextureResult result) {
  auto found = requests.find(ticket);
  // Drops results for a ticket that is no longer current or whose record is gone.
  if (ticket != currentTicket || found == requests.end() || !found->second.result) return;
  Request& record = found->second;
  record.result->push_back(std::move(result));
  const std::size_t n = static_cast<std::size_t>(std::max(texturesInOneIncrement, 1));
  const std::size_t done = static_cast<std::size_t>(record.currentIncrement) * n;
  // The size of this batch: for the third batch of 10 addresses by 4, done is 8 and expected is
  // min(4, 10 - 8) = 2. The inner min keeps the unsigned subtraction from going below zero.
  const std::size_t expected = std::min(n, record.request.size() - std::min(done, record.request.size()));
  if (record.result->size() >= expected) FinishBatch();
}

// Counts the increment before reporting. With 10 addresses by 4, the second batch gives 2 * 4 = 8,
// not finished, and the third gives 12, finished.
void XaFetchTextureIncremental::FinishBatch() {
  const std::int32_t ticket = currentTicket;
  Request& record = requests[ticket];
  record.currentIncrement += 1;
  const std::size_t n = static_cast<std::size_t>(std::max(texturesInOneIncrement, 1));
  const bool finished = static_cast<std::size_t>(record.currentIncrement) * n >= record.request.size();
  if (record.incrementCallback) {
    // The callback may stop or add tickets: the record is looked up again after it.
    OnIncrementComplete callback = record.incrementCallback;
    // The callback gets a pointer to this copy, valid only during the call, so it can stop its own
    // ticket without destroying the results it is reading.
    std::optional<std::vector<TextureResult>> results = record.result;
    callback(results ? &*results : nullptr, finished);
    // If the callback stopped this ticket, StopRequest has already begun the next one; going on
    // would use an erased record and advance the queue twice.
    if (currentTicket != ticket || !requests.contains(ticket)) return;
  }
  if (finished) {
    requests.erase(ticket);
    BeginNextTicket();
  } else {
    StartBatch();
  }
}
