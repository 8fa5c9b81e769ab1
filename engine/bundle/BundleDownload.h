#pragma once
// Fetching a content bundle: from the download cache when it holds the
// version, otherwise over HTTP(S) or from a "file:" address.
//
// Every file is checked against the checksums the caller expects before it
// is opened or cached: a file that does not match is refused with an error
// and never stored. A cached copy that no longer matches is dropped and
// fetched again. An address keeps its configured scheme (the checksums
// protect the bytes either way); plain "http:" to a host other than this
// machine logs a warning once per host (CheckScheme).
//
// The download moves when Update() runs (once per frame); the HTTP client
// is polled from there.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/Hash128.h"
#include "engine/net/Http.h"

namespace engine {

struct BundleDownloadOptions {
  std::string url;
  // Cache key: the bundle's name and version; no caching without a name.
  std::string cacheName;
  Hash128 cacheHash;
  // SHA-256 of the file (64 hex digits); empty: not checked.
  std::string expectedSha256;
  // CRC-32 of the file; 0: not checked.
  std::uint32_t expectedCrc32 = 0;
  // The name the bundle must have been built with; empty: any.
  std::string expectedBundleName;
  HttpClient* client = nullptr;  // the shared client when null
};

class BundleDownload {
 public:
  static std::shared_ptr<BundleDownload> Start(BundleDownloadOptions options);
  ~BundleDownload();

  // Advances the transfer; nothing once done.
  void Update();
  bool IsDone() const { return done_; }
  bool Succeeded() const { return done_ && error_.empty(); }
  // Why it failed; empty while running and on success.
  const std::string& Error() const { return error_; }
  float Progress() const;
  // The opened bundle on success.
  AssetBundle* GetBundle() const { return bundle_.Get(); }
  bool FromCache() const { return fromCache_; }
  // Stops a running transfer (it ends as failed); the bundle, if any, stays open.
  void Release();

  // A plain "http://" address whose host is not this machine (localhost,
  // 127.0.0.0/8, [::1]): what it sends and receives travels unencrypted.
  static bool IsPlainHttpToOtherHost(const std::string& url);
  // The address as configured, whatever its scheme (the manifest's
  // checksums protect the bytes either way); the first plain-http address
  // of each host other than this machine logs a warning (again after
  // Loop::Reset).
  static const std::string& CheckScheme(const std::string& url);
  // CRC-32 (the zip polynomial) of bytes.
  static std::uint32_t Crc32(ByteView bytes);

 private:
  BundleDownload() = default;
  // The reason the bytes are refused, or empty.
  std::string Check(const Bytes& bytes) const;
  void Finish(Bytes bytes, bool fromCache);
  void Fail(std::string why);

  BundleDownloadOptions options_;
  HttpRequestPtr request_;
  HttpClient* client_ = nullptr;
  bool done_ = false;
  bool fromCache_ = false;
  std::string error_;
  Ref<AssetBundle> bundle_;
};

}  // namespace engine
