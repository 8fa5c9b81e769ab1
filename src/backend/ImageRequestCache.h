#pragma once
// Downloaded pictures kept as textures in memory and, when asked, as PNG
// files in their own reply-cache file ("imageCache.bytes").
#include <map>
#include <memory>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/image/Texture2D.h"
#include "src/backend/RequestCaches.h"
#include "src/foundation/Singleton.h"

using TexturePtr = std::shared_ptr<engine::Texture2D>;

class XaImageRequestCache : public SingletonInit<XaImageRequestCache> {
 public:
  class CachedRequest {
   public:
    CachedRequest(TexturePtr image, engine::TimeSpan timeToLive);
    engine::DateTime expireTime;
    TexturePtr cachedImage;
    bool isExpired() const;
    void SetTimeToLive(engine::TimeSpan timeToLive);
    void Destroy() {}
  };

  std::unique_ptr<XaRequestFileCache> fileCache;
  std::map<std::string, CachedRequest> cache;

  static engine::TimeSpan InfiniteTimeToLive() { return XaRequestCache::InfiniteTimeToLive(); }
  void Init() override;
  // Nothing for an absent texture.
  void Put(const std::string& key, TexturePtr cachedImage, engine::TimeSpan timeToLive, bool useFile);
  // The live texture; a file entry is loaded into memory first. A file entry
  // that no longer decodes is dropped, so the picture is fetched again.
  TexturePtr Get(const std::string& key);
  // Memory only: the file keeps its entries.
  void ClearCache();
};
