/*
 * Brings one bundle from cache or network to an opened AssetBundle, or to an error text. Start
 * tries the cache first and otherwise issues a request, which later Update calls poll until it is
 * done. Bytes from either source pass Check and then Finish, which opens them and stores fetched
 * ones in the cache. Finish and Fail are the places that set done_, and an empty error_ is what
 * marks success. The set of hosts already warned about is shared by all downloads and guarded by a
 * mutex.
 */
#include "engine/bundle/BundleDownload.h"

#include <zlib.h>

#include <cctype>
#include <mutex>
#include <optional>
#include <set>

#include "engine/bundle/BundleCache.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/crypto/Hash.h"
#include "engine/net/Uri.h"

namespace engine {
namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
  return s.size() >= prefix.size() && Lower(s.substr(0, prefix.size())) == prefix;
}

bool IsLoopbackHost(std::string host) {
  host = Lower(host);
  if (host == "localhost" || host == "[::1]") return true;
  // The prefix alone is not enough, because a host name may also begin with "127."; the rest must
  // be digits and dots.
  if (host.rfind("127.", 0) == 0) {
    for (char c : host)
      if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return false;
    return true;
  }
  return false;
}

}  // namespace

namespace {

// The host of an "http://" address, lower-cased, without user information
// and port; nothing for any other scheme.
std::optional<std::string> PlainHttpHost(const std::string& url) {
  if (!StartsWithNoCase(url, "http://")) return std::nullopt;
  const size_t hostStart = 7;
  // The authority is cut off before '@' and ':' are looked for, so those characters in a path or
  // query are not mistaken for user information or a port. For example, "me@Host:8080" ends as
  // "host".
  size_t hostEnd = url.find_first_of("/?#", hostStart);
  if (hostEnd == std::string::npos) hostEnd = url.size();
  std::string authority = url.substr(hostStart, hostEnd - hostStart);
  if (const size_t at = authority.find_last_of('@'); at != std::string::npos) authority = authority.substr(at + 1);
  std::string host = authority;
  if (!host.empty() && host.front() == '[') {
    // An IPv6 literal contains colons, so it ends at its bracket. The brackets stay, as
    // IsLoopbackHost compares with "[::1]". Without a closing bracket, npos + 1 wraps to 0 and the
    // host becomes empty.
    host = host.substr(0, host.find(']') + 1);
  } else if (const size_t colon = host.find(':'); colon != std::string::npos) {
    host = host.substr(0, colon);
  }
  return Lower(host);
}

struct SchemeWarnings {
  std::mutex mutex;
  std::set<std::string> warnedHosts;
};

SchemeWarnings& Warnings() {
  static SchemeWarnings w;
  // A static initializer runs once, so the hook is registered a single time however often this is
  // called. The lambda needs no capture because w is static too.
  static const bool resetHooked = (Loop::AddResetHook([] {
                                     std::lock_guard lock(w.mutex);
                                     w.warnedHosts.clear();
                                   }),
                                   true);
  (void)resetHooked;
  return w;
}

}  // namespace

bool BundleDownload::IsPlainHttpToOtherHost(const std::string& url) {
  const std::optional<std::string> host = PlainHttpHost(url);
  return host && !IsLoopbackHost(*host);
}

const std::string& BundleDownload::CheckScheme(const std::string& url) {
  if (!IsPlainHttpToOtherHost(url)) return url;
  SchemeWarnings& w = Warnings();
  std::lock_guard lock(w.mutex);
  // insert reports true just for a host not yet in the set, which limits the warning to the first
  // address of each host. The host has a value here, since IsPlainHttpToOtherHost has already
  // found one.
  if (w.warnedHosts.insert(*PlainHttpHost(url)).second)
    Log::Warning("Content is downloaded over plain http from " + UriForLog(url) +
                 ": the checksums still protect the files, but the transfer is not encrypted");
  return url;
}

std::uint32_t BundleDownload::Crc32(ByteView bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  size_t offset = 0;
  // zlib takes the length as a uInt, which can be narrower than size_t, so large input goes
  // through in pieces of at most 1 GiB with the running value passed on. 2.5 GiB takes three
  // calls: 1, 1 and 0.5 GiB.
  while (offset < bytes.size()) {
    const size_t chunk = std::min<size_t>(bytes.size() - offset, 1u << 30);
    crc = crc32(crc, bytes.data() + offset, static_cast<uInt>(chunk));
    offset += chunk;
  }
  return static_cast<std::uint32_t>(crc);
}

std::shared_ptr<BundleDownload> BundleDownload::Start(BundleDownloadOptions options) {
  auto d = std::shared_ptr<BundleDownload>(new BundleDownload());
  d->options_ = std::move(options);
  // Check compares the digest as text, so an expected checksum given in upper case has to be
  // lowered first.
  d->options_.expectedSha256 = Lower(d->options_.expectedSha256);
  d->client_ = d->options_.client ? d->options_.client : &HttpClient::Shared();
  const BundleDownloadOptions& o = d->options_;
  if (!o.cacheName.empty()) {
    // The cache is tried before the address is looked at, so a cached version opens even when the
    // address is empty.
    if (auto cached = BundleCache::Read(o.cacheName, o.cacheHash)) {
      const std::string why = d->Check(*cached);
      if (why.empty()) {
        d->Finish(std::move(*cached), true);
        return d;
      }
      Log::Warning("The cached bundle '" + o.cacheName + "' (" + o.cacheHash.ToString() + ") " + why +
                   "; it is fetched again");
      BundleCache::Remove(o.cacheName, o.cacheHash);
    }
  }
  if (o.url.empty()) {
    d->Fail("no address");
    return d;
  }
  d->request_ = d->client_->Get(CheckScheme(o.url));
  // A request that is already done can complete within Start; otherwise the caller has to keep
  // calling Update.
  d->Update();
  return d;
}

BundleDownload::~BundleDownload() {
  if (request_ && !request_->IsDone()) request_->Cancel();
}

float BundleDownload::Progress() const {
  if (done_) return 1.0f;
  return request_ ? request_->Progress() : 0.0f;
}

void BundleDownload::Update() {
  if (done_ || !request_) return;
  client_->Poll();
  if (!request_->IsDone()) return;
  // Moving the request out leaves request_ null, so the result is handled once and later calls
  // return at the top.
  HttpRequestPtr request = std::move(request_);
  if (!request->Succeeded()) {
    // The status text stands in for an empty error, because Succeeded() takes an empty error_ as
    // success.
    Fail(request->Error().empty() ? ToString(request->Status()) : request->Error());
    return;
  }
  Bytes body = ToBytes(request->Body());
  request.reset();
  const std::string why = Check(body);
  if (!why.empty()) {
    Fail("the file at " + UriForLog(options_.url) + " " + why);
    return;
  }
  Finish(std::move(body), false);
}

// The reason is worded as the end of a sentence: callers put the file or bundle in front of it, as
// in "the file at ... is empty". Empty input is refused even when no checksum is expected.
std::string BundleDownload::Check(const Bytes& bytes) const {
  if (bytes.empty()) return "is empty";
  if (!options_.expectedSha256.empty()) {
    const std::string actual = HexEncode(ByteView(Sha256(ByteView(bytes.data(), bytes.size()))));
    if (actual != options_.expectedSha256) return "does not match its SHA-256 checksum";
  }
  if (options_.expectedCrc32 != 0 && Crc32(ByteView(bytes.data(), bytes.size())) != options_.expectedCrc32)
    return "does not match its CRC-32 checksum";
  return {};
}

void BundleDownload::Finish(Bytes bytes, bool fromCache) {
  // Bytes that came from the cache or from a "file:" address are not written to the cache.
  const bool isFile = StartsWithNoCase(options_.url, "file:");
  const Bytes* keep = nullptr;
  Bytes copy;
  if (!fromCache && !isFile && !options_.cacheName.empty()) {
    copy = bytes;  // opening takes the bytes; the cache gets them only once they open
    keep = &copy;
  }
  std::string openError;
  AssetBundle* bundle = AssetBundle::LoadFromMemory(std::move(bytes), &openError);
  if (!bundle) {
    Fail("cannot be opened: " + openError);
    return;
  }
  if (!options_.expectedBundleName.empty() && bundle->Name() != options_.expectedBundleName) {
    // The name is copied because the message is built after the bundle has been unloaded.
    const std::string got = bundle->Name();
    bundle->Unload(true);
    Fail("holds the bundle '" + got + "', not '" + options_.expectedBundleName + "'");
    return;
  }
  if (keep) {
    // Writing comes after the open and the name check, so a bundle refused by either is never
    // stored. A failed write is just logged, and the download still succeeds.
    if (IoStatus s = BundleCache::Write(options_.cacheName, options_.cacheHash, ByteView(keep->data(), keep->size())); !s)
      Log::Warning("The bundle '" + options_.cacheName + "' could not be cached: " + s.message);
  }
  bundle_ = bundle;
  fromCache_ = fromCache;
  done_ = true;
}

void BundleDownload::Fail(std::string why) {
  error_ = std::move(why);
  done_ = true;
}

// Once done, the result and the bundle are left alone. A request that has finished but was not yet
// picked up by Update also ends as "cancelled".
void BundleDownload::Release() {
  if (request_ && !request_->IsDone()) request_->Cancel();
  request_.reset();
  if (!done_) Fail("cancelled");
}

}  // namespace engine
