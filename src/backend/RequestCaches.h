#pragma once
// Reply caches and the request limiter.
//
//   XaRequestCache       process-wide memory cache with a lifetime per entry;
//   XaRequestFileCache   replies kept as Base64 text in a small save file
//                        ("requestFileCache.bytes"), so they outlive a restart;
//   XaRequestLimitter    runs queued requests a few at a time (4), stepping
//                        their routines itself once per frame.
//
// Lifetimes are measured on the device's local clock. At its exact expiry
// instant a memory entry is still live while a file entry has expired.
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/crypto/Bytes.h"
#include "engine/routine/Routine.h"
#include "src/backend/XaServerRequestsBackend.h"
#include "src/foundation/Singleton.h"
#include "src/records/save/SmallFileRecords.h"

class XaRequestCache : public Singleton<XaRequestCache> {
 public:
  class CachedRequest {
   public:
    CachedRequest(std::any object, engine::TimeSpan timeToLive);
    engine::DateTime expireTime;
    std::any cachedObject;
    bool isExpired() const;
  };

  std::map<std::string, CachedRequest> cache;

  static engine::TimeSpan InfiniteTimeToLive() { return engine::TimeSpan::FromDays(100000); }
  // Nothing for an empty object.
  void Put(const std::string& key, std::any cachedObject, engine::TimeSpan timeToLive);
  // The live entry's object when it is a T; an expired entry is removed.
  template <class T>
  std::optional<T> Get(const std::string& key) {
    const std::any* found = Find(key);
    if (found == nullptr) return std::nullopt;
    if (const T* value = std::any_cast<T>(found)) return *value;
    return std::nullopt;
  }
  void Clear() { cache.clear(); }

  // "06:00:00", "1.02:03:04": days, then hours:minutes:seconds.
  static std::string FormatTimeSpan(engine::TimeSpan span);

 private:
  const std::any* Find(const std::string& key);
};

class XaRequestFileCache : public SingletonInit<XaRequestFileCache> {
 public:
  explicit XaRequestFileCache(std::string file = "requestFileCache.bytes") : filename(std::move(file)) {}

  std::string filename;
  ProtoModels::RequestCache cache;

  void Init() override;
  void Save();
  void Clear();
  ProtoModels::RequestCache::Request* GetRequest(const std::string& key);
  std::size_t Count() const { return cache.requests.size(); }
  static bool IsExpired(const ProtoModels::RequestCache::Request& request);
  engine::TimeSpan GetTimeToLive(const std::string& key);
  void Put(const std::string& key, engine::ByteView bytes, engine::TimeSpan timeToLive);
  // The live entry's bytes; an expired entry is removed (and the file saved).
  std::optional<engine::Bytes> Get(const std::string& key);
};

class XaRequestLimitter : public BehaviourSingleton<XaRequestLimitter> {
 public:
  struct RunningRequest {
    std::shared_ptr<engine::Routine> query;
    XaServerRequestsBackend::RequestPtr request;
  };

  std::int32_t requestLimit = 4;
  std::int32_t nextUnusedId = 0;
  std::vector<XaServerRequestsBackend::RequestPtr> pendingRequests;
  std::vector<RunningRequest> runningRequests;

  std::int32_t GetGroupId() { return nextUnusedId++; }
  void Add(XaServerRequestsBackend::RequestPtr request);
  // Stops the request; its callback never runs.
  void StopRequest(const XaServerRequestsBackend::RequestPtr& request);
  void StopRequestsWithGroup(std::int32_t groupId);

  void CheckRunningRequests();
  void StartNewRequests();

 protected:
  void Update() override;
  // Counted for the requests in flight (see backend_detail::NotePause).
  void OnApplicationPause(bool paused) override;
};
