#pragma once
// Pictures named by address: the texture download (an HTTP GET whose body is
// decoded as PNG or JPEG), the frame's picture request, which keeps what it
// downloads in the picture cache, and the fetcher that takes whole lists of
// addresses under a ticket and reports them a batch at a time.
//
// What it guarantees:
//  - a reply that does not decode as a picture ends the request with Error
//    and nothing is cached; a download that does not decode gives a result
//    without a texture and is not cached;
//  - creating the fetcher leaves the download cache of content bundles alone.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/net/Http.h"
#include "engine/routine/Routine.h"
#include "src/backend/ImageRequestCache.h"
#include "src/backend/ServerRequest.h"
#include "src/foundation/Singleton.h"

namespace backend_detail {

// The picture in PNG or JPEG bytes; nothing (the reason in `error`) when
// they do not decode.
TexturePtr DecodeTexture(engine::ByteView bytes, std::string* error = nullptr);

// The texture download of one address. It moves while the shared HTTP
// client is polled; once done, either Error() is empty and Texture() holds
// the picture, or Error() says why there is none.
class TextureDownload {
 public:
  static std::shared_ptr<TextureDownload> Start(std::string url);
  const std::string& Url() const { return url_; }
  bool IsDone() const { return http_->IsDone(); }
  const std::string& Error() const;
  TexturePtr Texture() const;
  const engine::HttpRequest& Http() const { return *http_; }
  void Cancel() { http_->Cancel(); }

 private:
  void Resolve() const;
  std::string url_;
  engine::HttpRequestPtr http_;
  mutable bool resolved_ = false;
  mutable std::string error_;
  mutable TexturePtr texture_;
};

}  // namespace backend_detail

class XaServerRequestsBackend::TextureRequest : public XaServerRequestsBackend::ServerRequest {
 public:
  enum class EncodingType : std::int32_t { Bytes = 0, Base64 = 1 };

  explicit TextureRequest(std::string address) : url(std::move(address)) {}

  EncodingType encoding = EncodingType::Bytes;
  std::string url;

  // A request kept in the picture file cache for good; not started.
  static std::shared_ptr<TextureRequest> DownloadImage(const std::string& url, OnComplete onComplete);

  TexturePtr response() const;
  void response(TexturePtr texture) { responseObj = std::move(texture); }

  std::string GetUrl() override { return url; }
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
  bool ParseQueryResponse(const engine::HttpRequest& query) override;
  // Logs at error level and leaves no reply when the bytes do not decode.
  bool ParseResponse(engine::ByteView bytes) override;
  // Both ask the picture cache, which consults its own file.
  bool TryGetFromMemoryCache(const std::string& url) override;
  bool TryGetFromFileCache(const std::string& url) override;
  void CacheResults(const engine::HttpRequest& query) override;
  void CacheToFile(const engine::HttpRequest& query) override;
};

// Fetches lists of pictures under tickets, one ticket at a time in the
// order issued, `texturesInOneIncrement` downloads at once, and reports each
// finished batch. Downloaded textures are kept in the memory reply cache.
class XaFetchTextureIncremental : public BehaviourSingletonInit<XaFetchTextureIncremental> {
 public:
  struct TextureRequest {
    std::int32_t textureSetId = 0;
    std::string url;
  };
  struct TextureResult {
    std::int32_t textureSetId = 0;
    TexturePtr texture;  // none when no picture was obtained
  };
  // The batch's results in the order they finished, and whether the whole
  // list is done. An empty list gets one call with no results.
  using OnIncrementComplete = std::function<void(const std::vector<TextureResult>* textureIncrement, bool isFinished)>;
  struct Request {
    std::vector<TextureRequest> request;
    OnIncrementComplete incrementCallback;
    std::optional<std::vector<TextureResult>> result;
    std::int32_t currentIncrement = 0;
  };

  std::int32_t texturesInOneIncrement = 4;
  engine::TimeSpan cacheTimeToLive = engine::TimeSpan::FromHours(6);

  void Init() override;
  std::int32_t GetTicketForFetchTexturesQueue(std::vector<TextureRequest> request, OnIncrementComplete incrementCallback);
  void StopRequest(std::int32_t requestTicket);
  // The current ticket's downloads stop; its record stays, no batch follows.
  void StopCoroutinesForTicket(std::int32_t requestTicket);
  TexturePtr TryGetFromCache(const std::string& key);
  void TryCacheTexture(const backend_detail::TextureDownload* query);

 private:
  void BeginNextTicket();
  void StartBatch();
  void FinishBatch();
  void AddResult(std::int32_t ticket, TextureResult result);
  static engine::Routine TextureQuery(XaFetchTextureIncremental* self, std::int32_t ticket, TextureRequest entry);

  std::int32_t nextUnusedTicket = 0;
  std::map<std::int32_t, Request> requests;
  std::deque<std::int32_t> idTickets;
  std::int32_t currentTicket = -1;
  // The current ticket's routines were stopped: it starts no further batch.
  bool halted = false;
};
