/*
 * Keeps downloaded textures in a memory map with an expiry time each, backed on request by a file
 * cache holding them as PNG. Get looks in memory first and turns to the file only for a key the
 * map lacks, decoding the bytes and passing the texture through Put. Init must run first, because
 * Get and file-backed Put use fileCache, which is null until then.
 */
#include "src/backend/ImageRequestCache.h"

#include "engine/core/Log.h"
#include "src/foundation/XaDebug.h"

XaImageRequestCache::CachedRequest::CachedRequest(TexturePtr image, engine::TimeSpan timeToLive)
    : expireTime(engine::DateTime::Now() + timeToLive), cachedImage(std::move(image)) {}

bool XaImageRequestCache::CachedRequest::isExpired() const { return engine::DateTime::Now() > expireTime; }

void XaImageRequestCache::CachedRequest::SetTimeToLive(engine::TimeSpan timeToLive) {
  expireTime = engine::DateTime::Now() + timeToLive;
}

void XaImageRequestCache::Init() {
  fileCache = std::make_unique<XaRequestFileCache>("imageCache.bytes");
  fileCache->Init();
}

void XaImageRequestCache::Put(const std::string& key, TexturePtr cachedImage, engine::TimeSpan timeToLive,
                              bool useFile) {
  if (!cachedImage) return;
  XaDebug::DebugLog("IMAGE CACHE - Put into cache " + key);
  // A repeated key keeps its map entry: the texture is swapped only if it is a different object,
  // but the lifetime restarts either way.
  auto found = cache.find(key);
  if (found != cache.end()) {
    if (found->second.cachedImage != cachedImage) found->second.cachedImage = cachedImage;
    found->second.SetTimeToLive(timeToLive);
  } else {
    cache.emplace(key, CachedRequest(cachedImage, timeToLive));
  }
  if (useFile) {
    XaDebug::DebugLog("IMAGE CACHE - Put into FILE " + key);
    fileCache->Put(key, cachedImage->EncodeToPNG(), timeToLive);
  }
}

TexturePtr XaImageRequestCache::Get(const std::string& key) {
  XaDebug::DebugLog("CACHE IMAGE-GET: " + key);
  if (!cache.contains(key)) {
    if (std::optional<engine::Bytes> bytes = fileCache->Get(key)) {
      try {
        auto texture = std::make_shared<engine::Texture2D>(engine::Texture2D::Decode(*bytes));
        // The memory copy inherits the file entry's remaining time: stored for 60 minutes and read
        // after 45, it lives 15 more. Passing false avoids encoding and saving the same picture
        // again.
        Put(key, texture, fileCache->GetTimeToLive(key), false);
      } catch (const engine::ImageDecodeError& error) {
        engine::Log::Error("IMAGE CACHE - dropping " + key + ": " + error.what());
        auto& requests = fileCache->cache.requests;
        for (auto it = requests.begin(); it != requests.end(); ++it)
          if (it->key && *it->key == key) {
            requests.erase(it);
            break;
          }
        // Without this save, the dropped entry would return at the next Init.
        fileCache->Save();
      }
    }
  }
  auto found = cache.find(key);
  if (found == cache.end()) return nullptr;
  const bool expired = found->second.isExpired();
  XaDebug::DebugLog("Cache Hit: " + key + ", expired " + (expired ? "True" : "False"));
  if (!expired) return found->second.cachedImage;
  found->second.Destroy();
  cache.erase(found);
  return nullptr;
}

void XaImageRequestCache::ClearCache() {
  for (auto& [key, entry] : cache) entry.Destroy();
  cache.clear();
}
