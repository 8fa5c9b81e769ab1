/*
 * Holds server replies in memory and on disk, and steps queued requests frame by frame. Both
 * caches store an absolute expiry time and remove an expired entry when a lookup meets it, so
 * nothing is swept in the background. The file cache works on a loaded record list and rewrites
 * its file after each change made through its methods. The limiter moves requests from a pending
 * list to a bounded running list, and takes them off before their completion callback is called.
 */
#include "src/backend/RequestCaches.h"

#include <algorithm>
#include <cstdio>

#include "engine/crypto/Base64.h"
#include "src/backend/ServerRequest.h"
#include "src/foundation/XaDebug.h"
#include "src/profile/ProtoIO.h"

// --- XaRequestCache

XaRequestCache::CachedRequest::CachedRequest(std::any object, engine::TimeSpan timeToLive)
    : expireTime(engine::DateTime::Now() + timeToLive), cachedObject(std::move(object)) {}

bool XaRequestCache::CachedRequest::isExpired() const { return engine::DateTime::Now() > expireTime; }

// The sign is written first and the span made positive, so the fields never carry their own minus:
// minus 90 seconds gives "-00:01:30". Fractions of a second are dropped.
std::string XaRequestCache::FormatTimeSpan(engine::TimeSpan span) {
  std::string text;
  std::int64_t ticks = span.ticks;
  if (ticks < 0) {
    text += '-';
    ticks = -ticks;
  }
  const engine::TimeSpan positive(ticks);
  char buffer[32];
  if (positive.Days() != 0) text += std::to_string(positive.Days()) + ".";
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", positive.Hours(), positive.Minutes(), positive.Seconds());
  return text + buffer;
}

void XaRequestCache::Put(const std::string& key, std::any cachedObject, engine::TimeSpan timeToLive) {
  if (!cachedObject.has_value()) return;
  XaDebug::DebugLog("CACHE MEM-PUT: " + key + " time to live " + FormatTimeSpan(timeToLive));
  // Storing under an existing key replaces both the object and its expiry time.
  cache.insert_or_assign(key, CachedRequest(std::move(cachedObject), timeToLive));
}

// The pointer leads into the map entry, so it holds only until that key is erased or stored again;
// Get copies the value out at once.
const std::any* XaRequestCache::Find(const std::string& key) {
  XaDebug::DebugLog("CACHE MEM-GET: " + key);
  auto it = cache.find(key);
  if (it == cache.end()) return nullptr;
  const bool expired = it->second.isExpired();
  XaDebug::DebugLog("Cache Hit: " + key + ", expired " + (expired ? "True" : "False"));
  if (expired) {
    cache.erase(it);
    return nullptr;
  }
  return &it->second.cachedObject;
}

// --- XaRequestFileCache

void XaRequestFileCache::Init() {
  std::optional<ProtoModels::RequestCache> loaded;
  if (ProtoIO::LoadFromFile<ProtoModels::RequestCache>(filename, loaded) && loaded) {
    cache = std::move(*loaded);
    return;
  }
  // When nothing can be loaded, the cache starts empty and the file is written straight away.
  cache = ProtoModels::RequestCache{};
  Save();
}

void XaRequestFileCache::Save() { ProtoIO::SaveToFile(filename, cache); }

void XaRequestFileCache::Clear() {
  cache = ProtoModels::RequestCache{};
  Save();
}

// A linear search that passes over records without a key. The pointer leads into the request list,
// so adding or erasing records can invalidate it.
ProtoModels::RequestCache::Request* XaRequestFileCache::GetRequest(const std::string& key) {
  for (ProtoModels::RequestCache::Request& request : cache.requests) {
    if (request.key && *request.key == key) return &request;
  }
  return nullptr;
}

bool XaRequestFileCache::IsExpired(const ProtoModels::RequestCache::Request& request) {
  return engine::DateTime::Now().ticks >= request.ticksToExpire;
}

// An unknown key gives zero, and an expired record still in the list gives zero or less: expiry at
// tick 1000 read at tick 1200 gives -200.
engine::TimeSpan XaRequestFileCache::GetTimeToLive(const std::string& key) {
  const ProtoModels::RequestCache::Request* request = GetRequest(key);
  if (request == nullptr) return engine::TimeSpan(0);
  return engine::TimeSpan(request->ticksToExpire - engine::DateTime::Now().ticks);
}

void XaRequestFileCache::Put(const std::string& key, engine::ByteView bytes, engine::TimeSpan timeToLive) {
  XaDebug::DebugLog("CACHE FILE-PUT: " + key);
  // Reusing the record found keeps one record per key, which matters because lookups stop at the
  // first match.
  ProtoModels::RequestCache::Request* request = GetRequest(key);
  if (request == nullptr) {
    cache.requests.emplace_back();
    request = &cache.requests.back();
  }
  request->key = key;
  request->bytesString = engine::Base64Encode(bytes);
  request->ticksToExpire = (engine::DateTime::Now() + timeToLive).ticks;
  Save();
}

std::optional<engine::Bytes> XaRequestFileCache::Get(const std::string& key) {
  XaDebug::DebugLog("CACHE FILE-GET: " + key);
  for (auto it = cache.requests.begin(); it != cache.requests.end(); ++it) {
    if (!it->key || *it->key != key) continue;
    const bool expired = IsExpired(*it);
    XaDebug::DebugLog("Cache Hit: " + key + ", expired " + (expired ? "True" : "False"));
    if (expired) {
      // Erasing invalidates the iterator, so the method returns from here instead of continuing
      // the loop.
      cache.requests.erase(it);
      Save();
      return std::nullopt;
    }
    if (!it->bytesString) return std::nullopt;
    return engine::Base64Decode(*it->bytesString);
  }
  return std::nullopt;
}

// --- XaRequestLimitter

void XaRequestLimitter::Add(XaServerRequestsBackend::RequestPtr request) { pendingRequests.push_back(std::move(request)); }

// Requests are matched by identity, not content. The callback is cleared as well as the entry
// removed, because CheckRunningRequests may be stepping this request through its own copy and
// would still complete it.
void XaRequestLimitter::StopRequest(const XaServerRequestsBackend::RequestPtr& request) {
  if (!request) return;
  for (auto it = pendingRequests.begin(); it != pendingRequests.end();) {
    if (*it == request) {
      (*it)->onComplete = nullptr;
      it = pendingRequests.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = runningRequests.begin(); it != runningRequests.end();) {
    if (it->request == request) {
      it->request->onComplete = nullptr;
      it = runningRequests.erase(it);
    } else {
      ++it;
    }
  }
}

void XaRequestLimitter::StopRequestsWithGroup(std::int32_t groupId) {
  // The pending list can hold null requests, hence the check; the running list cannot, since
  // StartNewRequests skips them.
  std::erase_if(pendingRequests, [&](const auto& request) { return request && request->groupId == groupId; });
  std::erase_if(runningRequests, [&](const RunningRequest& running) { return running.request->groupId == groupId; });
}

void XaRequestLimitter::CheckRunningRequests() {
  // Going backwards means that erasing an entry shifts only those already stepped: with four
  // running, removing index 2 moves the old index 3 down, and index 1 is next.
  for (std::size_t i = runningRequests.size(); i-- > 0;) {
    if (i >= runningRequests.size()) continue;  // a callback stopped others
    // A copy, so the routine and request stay alive even if a callback removes the entry during
    // the step.
    RunningRequest running = runningRequests[i];
    // Stays false if Step throws, so a failed request leaves the list and completes like a
    // finished one.
    bool more = false;
    try {
      more = running.query->Step();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("Backend request failed: ") + e.what());
    }
    if (more) continue;
    // The entry may have moved if a callback changed the list; find it again.
    auto it = std::find_if(runningRequests.begin(), runningRequests.end(),
                           [&](const RunningRequest& r) { return r.query == running.query; });
    // Removed before the callback, which therefore sees the list without this request and may
    // change it freely.
    if (it != runningRequests.end()) runningRequests.erase(it);
    running.request->CallOnComplete();
  }
}

// Fills free slots in arrival order: with a limit of 4, three running and two pending, one starts
// and one waits. A null request is discarded without using a slot.
void XaRequestLimitter::StartNewRequests() {
  while (static_cast<std::int32_t>(runningRequests.size()) < requestLimit && !pendingRequests.empty()) {
    XaServerRequestsBackend::RequestPtr request = pendingRequests.front();
    pendingRequests.erase(pendingRequests.begin());
    if (!request) continue;
    runningRequests.push_back({std::make_shared<engine::Routine>(request->RequestRoutine()), request});
  }
}

void XaRequestLimitter::Update() {
  backend_detail::PollHttpOncePerFrame();
  // Finished requests are cleared before new ones start, so a freed slot is refilled in the same
  // frame; the newcomer gets its first Step from a later Update.
  CheckRunningRequests();
  StartNewRequests();
}

void XaRequestLimitter::OnApplicationPause(bool paused) {
  (void)paused;
  backend_detail::NotePause();
}
