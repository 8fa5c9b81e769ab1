/*
 * Downloads the bundle manifest and the bundles it lists, and keeps the loaded ones in
 * activeBundles with the hash and dependencies they were loaded with. LoadManifest and LoadBundle
 * queue a request and return it for polling. One request runs at a time: DoRequest has it create
 * its action, steps that once a frame under Update, then starts the next. A bundle request needs a
 * manifest loaded before it. DoGetBundle fetches missing or outdated dependencies, then the bundle
 * itself, and registers them; a failure unloads what it had fetched.
 */
#include "src/content/BundleLoader.h"

#include <algorithm>
#include <filesystem>

#include "engine/bundle/BundleCache.h"
#include "engine/bundle/BundleDownload.h"
#include "engine/bundle/StreamingAssets.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/net/Http.h"
#include "engine/net/Uri.h"
#include "src/content/XaApplication.h"
#include "src/foundation/Routines.h"

namespace XarvelGames::BundleLoader {
namespace {

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Every dependency of `names`, depth first (a dependency's own dependencies
// before it), each once. False when the graph has a cycle.
bool CollectDependencies(const BundleManifest& manifest, const std::vector<std::string>& names,
                         std::vector<std::string>& out, std::vector<std::string>& path) {
  for (const std::string& name : names) {
    // path holds the names now being expanded, so meeting one again means a cycle; out holds the
    // finished ones. If A needs B and C, and B needs C, the list for A becomes C, B.
    if (Contains(path, name)) return false;
    if (Contains(out, name)) continue;
    if (const auto* d = manifest.GetBundleDescription(name)) {
      path.push_back(name);
      const bool ok = CollectDependencies(manifest, d->dependencies, out, path);
      path.pop_back();
      if (!ok) return false;
    }
    if (!Contains(out, name)) out.push_back(name);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- requests

void BundleLoader::ManifestRequest::CreateAction(BundleLoader& loader) {
  action = GetManifests(&loader, std::static_pointer_cast<ManifestRequest>(shared_from_this()));
}

void BundleLoader::AssetBundleRequest::CreateAction(BundleLoader& loader) {
  const BundleManifest::BundleDescrption* description = GetBundleDescription(loader.manifest, bundleName);
  if (!description) {
    // Ends the request without an action; DoRequest sees that and moves on to the next one. A
    // request that runs before any manifest is loaded ends here too.
    engine::Log::Error("No Bundle " + bundleName);
    IsManifestError = true;
    IsDone = true;
    IsError = true;
    return;
  }
  // The routine takes the manifest and description by value, so it goes on with the same data
  // across frames even if the loader's manifest is replaced.
  action = DoGetBundle(&loader, std::static_pointer_cast<AssetBundleRequest>(shared_from_this()), *loader.manifest,
                       *description);
}

engine::Routine BundleLoader::RequestBase::Download() { co_return; }

engine::Routine BundleLoader::DownloadJsonObjectRequest::Download() {
  progress = 0;
  data.reset();
  isError = false;
  engine::HttpClient& client = engine::HttpClient::Shared();
  engine::HttpRequestPtr request = client.Get(engine::BundleDownload::CheckScheme(uri));
  // Polled at once and after each yield, so the transfer advances with the steps of this routine.
  client.Poll();
  while (!request->IsDone()) {
    progress = request->Progress();
    co_yield engine::NextFrame{};
    client.Poll();
  }
  if (!request->Succeeded()) {
    engine::Log::Error("ERROR Download " + engine::UriForLog(uri));
    isError = true;
    co_return;
  }
  progress = 1;
  std::string error;
  // A body that arrived but cannot be parsed counts as a failed download, which lets GetManifests
  // try its next address.
  data = BundleManifest::Parse(request->Body(), &error);
  if (!data) {
    engine::Log::Error("The manifest at " + engine::UriForLog(uri) + " cannot be read: " + error);
    isError = true;
  }
}

engine::Routine BundleLoader::DownloadAssetBundleRequest::Download() {
  progress = 0;
  isError = false;
  assetBundle.Reset();
  if (baseUris.empty() || bundleId.uriName.empty()) {
    isError = true;
    co_return;
  }
  if (sha256.empty()) {
    // Without a checksum the file cannot be told from a damaged or altered one.
    engine::Log::Error("The manifest gives no checksum for bundle '" + bundleId.name + "'; it is not loaded");
    progress = 1;
    isError = true;
    co_return;
  }
  // An address that fails is logged and the next one tried; isError follows only when none gave a
  // bundle.
  for (const std::string& base : baseUris) {
    const std::string url = JoinUri(base, bundleId.uriName);
    engine::BundleDownloadOptions options;
    options.url = url;
    options.cacheName = bundleId.name;
    options.cacheHash = bundleId.hash;
    options.expectedSha256 = sha256;
    options.expectedBundleName = bundleId.name;
    std::shared_ptr<engine::BundleDownload> download = engine::BundleDownload::Start(std::move(options));
    while (!download->IsDone()) {
      progress = download->Progress();
      co_yield engine::NextFrame{};
      download->Update();
    }
    if (download->Succeeded()) {
      assetBundle = download->GetBundle();
      break;
    }
    const std::string where = engine::UriForLog(url);
    // The log level hangs on the error text holding the word checksum, so a change to that wording
    // turns these errors into warnings. Either way the next address is tried.
    if (download->Error().find("checksum") != std::string::npos)
      engine::Log::Error("Bundle '" + bundleId.name + "' refused: " + download->Error());
    else
      engine::Log::Warning("Bundle '" + bundleId.name + "' not loaded from " + where + ": " + download->Error());
    download->Release();
  }
  progress = 1;
  if (!assetBundle) isError = true;
}

// ---------------------------------------------------------------- loader

void BundleLoader::InitUris(std::vector<std::string> manifestUris, std::vector<std::string> assetUris) {
  manifestBaseUris = std::move(manifestUris);
  baseUris = std::move(assetUris);
}

std::shared_ptr<BundleLoader::ManifestRequest> BundleLoader::LoadManifest() {
  auto request = std::make_shared<ManifestRequest>();
  AddRequest(request);
  return request;
}

// The request may already be done on return: with an idle queue the first step runs inside this
// call, and a bundle that is current needs no more.
std::shared_ptr<BundleLoader::AssetBundleRequest> BundleLoader::LoadBundle(const std::string& bundleName) {
  auto request = std::make_shared<AssetBundleRequest>();
  request->bundleName = bundleName;
  AddRequest(request);
  return request;
}

// The manifest asks for a newer application when its minimum exceeds the current version: a
// minimum of 5 accepts version 5 but not 4. No application object counts as version 0.
bool BundleLoader::IsNewVersionNeeded() const {
  if (!manifest) return false;
  const XaApplication* app = XaApplication::instance();
  return manifest->minAppVersion > (app ? app->currentVersion : 0);
}

bool BundleLoader::IsDownloadMessageSet() const { return manifest && !manifest->downloadMessage.empty(); }

std::string BundleLoader::DownloadMessage() const { return manifest ? manifest->downloadMessage : std::string(); }

const BundleManifest::BundleDescrption* BundleLoader::GetBundleDescription(const std::optional<BundleManifest>& manifest,
                                                                           const std::string& bundleName) {
  if (!manifest) return nullptr;
  return manifest->GetBundleDescription(bundleName);
}

// False without a manifest or for a name it does not list, even if a bundle of that name is
// loaded.
bool BundleLoader::IsActiveBundleOK(const std::string& bundleName) const {
  const auto* description = GetBundleDescription(manifest, bundleName);
  if (!description) return false;
  return IsActiveBundleOk(*manifest, *description);
}

bool BundleLoader::IsActiveBundleOk(const BundleManifest& m, const BundleManifest::BundleDescrption& description) const {
  std::vector<std::string> visiting;
  return IsActiveBundleOk(m, description, visiting);
}

bool BundleLoader::IsActiveBundleOk(const BundleManifest& m, const BundleManifest::BundleDescrption& description,
                                    std::vector<std::string>& visiting) const {
  auto it = activeBundles.find(description.name);
  if (it == activeBundles.end()) return false;
  // Compares the hash the bundle was loaded with to the one the manifest gives now, so a new
  // manifest can make a loaded bundle outdated.
  if (it->second.hash != description.GetBundleId().hash || !it->second.bundle) return false;
  if (Contains(visiting, description.name)) return false;  // a cycle is never current
  visiting.push_back(description.name);
  bool ok = true;
  for (const std::string& dep : description.dependencies) {
    const auto* d = m.GetBundleDescription(dep);
    if (!d || !IsActiveBundleOk(m, *d, visiting)) {
      ok = false;
      break;
    }
  }
  // visiting is only the current chain, not all bundles seen. If A needs B and C and both need D,
  // D is checked twice and is no cycle.
  visiting.pop_back();
  return ok;
}

BundleLoader::AssetBundleContainer* BundleLoader::GetBundleContainer(const std::string& bundleName) {
  auto it = activeBundles.find(bundleName);
  return it == activeBundles.end() ? nullptr : &it->second;
}

void BundleLoader::UnloadBundle(const std::string& bundleName) {
  std::vector<std::string> visiting;
  UnloadContainer(bundleName, visiting);
}

void BundleLoader::UnloadContainer(const std::string& bundleName, std::vector<std::string>& visiting) {
  auto it = activeBundles.find(bundleName);
  if (it == activeBundles.end() || Contains(visiting, bundleName)) return;
  visiting.push_back(bundleName);
  // A copy, since the dependency list is still needed after the entry is erased.
  const AssetBundleContainer container = it->second;
  if (engine::AssetBundle* bundle = container.bundle.Get()) bundle->Unload(true);
  // Erased before the dependencies are looked at, or else this bundle would itself count as naming
  // them. With A and B both naming C, unloading A keeps C and unloading B afterwards unloads it.
  activeBundles.erase(it);
  for (const std::string& dep : container.dependencies) {
    if (!activeBundles.count(dep)) continue;
    const bool stillNamed = std::any_of(activeBundles.begin(), activeBundles.end(), [&dep](const auto& entry) {
      return Contains(entry.second.dependencies, dep);
    });
    if (!stillNamed) UnloadContainer(dep, visiting);
  }
}

void BundleLoader::AddActiveAssetBundle(engine::AssetBundle* bundle, const BundleManifest::BundleDescrption* description) {
  if (!bundle) return;
  AssetBundleContainer container;
  container.bundle = bundle;
  if (description) {
    container.hash = description->GetBundleId().hash;
    container.dependencies = description->dependencies;
  }
  // Filed under the bundle's own name, replacing an entry of that name without unloading it, so
  // DoGetBundle unloads the old one first.
  activeBundles[bundle->Name()] = container;
  engine::BundleCache::ClearOtherCachedVersions(bundle->Name(), container.hash);
}

void BundleLoader::Dispose() {
  for (auto& [name, container] : activeBundles)
    if (engine::AssetBundle* bundle = container.bundle.Get()) bundle->Unload(true);
  activeBundles.clear();
}

std::string BundleLoader::SimulatedUri() {
  return "file://" + std::filesystem::absolute(engine::Resources::Root()).generic_string() + "/../AssetBundles/Staging/";
}

std::string BundleLoader::StreamingAssetsFolder() { return StreamingAssetsFolder(engine::StreamingAssets::Url()); }

std::string BundleLoader::StreamingAssetsFolder(const std::string& streamingAssetsUrl) {
  std::string folder = streamingAssetsUrl;
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + "EmbeddedAssetBundles/";
}

// Adds a slash only when the path lacks one: a/ and a, each joined with b, both give a/b.
std::string BundleLoader::JoinUri(const std::string& path, const std::string& name) {
  if (!path.empty() && path.back() == '/') return path + name;
  return path + "/" + name;
}

void BundleLoader::Update() { Xa::UpdateEnumerator(downloadAction); }

void BundleLoader::AddRequest(std::shared_ptr<Request> request) {
  requests.push_back(std::move(request));
  TryStartRequest(false);
}

// force is for DoRequest, which asks while downloadAction still holds it; without it the
// HasRoutine test would keep the queue waiting.
void BundleLoader::TryStartRequest(bool force) {
  if (requests.empty()) return;
  if (downloadAction.HasRoutine() && !force) return;
  std::shared_ptr<Request> next = requests.front();
  requests.erase(requests.begin());
  downloadAction = DoRequest(this, std::move(next));
  Xa::UpdateEnumerator(downloadAction);
}

engine::Routine BundleLoader::DoRequest(BundleLoader* loader, std::shared_ptr<Request> request) {
  // Queuing a finished request again does nothing but log; the queue goes on.
  if (request->IsDone) {
    engine::Log::Error("Request Already done, skipping, create new request");
    loader->TryStartRequest(true);
    co_return;
  }
  request->CreateAction(*loader);
  if (!request->action) {
    loader->TryStartRequest(true);
    co_return;
  }
  // Once to start, and again in the same frame as the first regular step.
  Xa::UpdateEnumerator(request->action);
  while (Xa::UpdateEnumerator(request->action)) co_yield engine::NextFrame{};
  loader->TryStartRequest(true);
}

engine::Routine BundleLoader::GetManifests(BundleLoader* loader, std::shared_ptr<ManifestRequest> request) {
  // A copy, since InitUris may replace the list while this routine waits between frames.
  const std::vector<std::string> uris = loader->manifestBaseUris;
  for (const std::string& address : uris) {
    // download stays in this routine's frame because its Download routine works on its fields
    // until the last step.
    DownloadJsonObjectRequest download;
    download.uri = JoinUri(address, request->manifestName);
    engine::Routine routine = download.Download();
    bool more = routine.Step();
    if (more) more = routine.Step();
    while (more) {
      request->progress = download.progress;
      co_yield engine::NextFrame{};
      more = routine.Step();
    }
    request->progress = download.progress;
    if (!download.isError && download.data) {
      // The loader's manifest changes only on success; after a failure at all addresses the
      // earlier one stays in use.
      loader->manifest = std::move(download.data);
      request->IsDone = true;
      co_return;
    }
  }
  request->IsError = true;
  request->IsDone = true;
}

engine::Routine BundleLoader::DoGetBundle(BundleLoader* loader, std::shared_ptr<AssetBundleRequest> request,
                                          BundleManifest manifest, BundleManifest::BundleDescrption description) {
  // path starts with the bundle itself, so a dependency leading back to it counts as a cycle.
  std::vector<std::string> dependencies, path{description.name};
  const bool acyclic = CollectDependencies(manifest, description.dependencies, dependencies, path);

  if (acyclic && loader->IsActiveBundleOk(manifest, description)) {
    request->assetBundle = loader->activeBundles[description.name].bundle;
    request->IsDone = true;
    co_return;
  }

  // From here on a failure leaves the bundle unloaded. Dependencies that no other loaded bundle
  // names go with it and, if still listed, are fetched again below.
  loader->UnloadBundle(description.name);
  if (!acyclic) {
    engine::Log::Error("The dependencies of bundle '" + description.name + "' form a cycle");
    request->IsManifestError = true;
    request->IsDone = true;
    request->IsError = true;
    co_return;
  }
  std::vector<DownloadAssetBundleRequest> downloads;
  for (const std::string& dep : dependencies) {
    const BundleManifest::BundleDescrption* d = manifest.GetBundleDescription(dep);
    if (!d) {
      engine::Log::Error("No Bundle " + dep + " (a dependency of " + description.name + ")");
      request->IsManifestError = true;
      request->IsDone = true;
      request->IsError = true;
      co_return;
    }
    // Shared with another loaded bundle and still current: kept as it is.
    if (loader->IsActiveBundleOk(manifest, *d)) continue;
    // activeBundles has one entry per name, so an outdated copy goes before its replacement.
    loader->UnloadBundle(dep);
    DownloadAssetBundleRequest download;
    download.baseUris = loader->baseUris;
    download.bundleId = d->GetBundleId();
    if (const auto* entry = d->GetPlatformHash()) download.sha256 = entry->sha256;
    downloads.push_back(std::move(download));
  }

  // The bundle itself is the extra one. With two dependencies to fetch the total is 3, and the
  // second at half way reports (0.5 + 1) / 3 = 0.5.
  const float total = static_cast<float>(downloads.size() + 1);
  std::vector<engine::Ref<engine::AssetBundle>> loaded;
  for (size_t i = 0; i < downloads.size(); ++i) {
    DownloadAssetBundleRequest& download = downloads[i];
    engine::Routine routine = download.Download();
    bool more = routine.Step();
    while (more) {
      request->progress = (download.progress + static_cast<float>(i)) / total;
      co_yield engine::NextFrame{};
      more = routine.Step();
    }
    request->progress = (download.progress + static_cast<float>(i)) / total;
    if (download.isError || !download.assetBundle) {
      // Nothing is registered yet, so the dependencies fetched so far are unloaded directly.
      for (auto& bundle : loaded)
        if (bundle) bundle->Unload(true);
      request->IsDone = true;
      request->IsError = true;
      co_return;
    }
    loaded.push_back(download.assetBundle);
  }
  std::vector<std::string> registered;
  // Registered only once all dependency downloads succeeded, so a failed one leaves no entry of
  // this request behind.
  for (auto& bundle : loaded) {
    if (!bundle) continue;
    loader->AddActiveAssetBundle(bundle.Get(), manifest.GetBundleDescription(bundle->Name()));
    registered.push_back(bundle->Name());
  }

  DownloadAssetBundleRequest self;
  self.baseUris = loader->baseUris;
  self.bundleId = description.GetBundleId();
  if (const auto* entry = description.GetPlatformHash()) self.sha256 = entry->sha256;
  const float done = static_cast<float>(downloads.size());
  engine::Routine routine = self.Download();
  bool more = routine.Step();
  if (more) more = routine.Step();
  while (more) {
    request->progress = (self.progress + done) / total;
    co_yield engine::NextFrame{};
    more = routine.Step();
  }
  request->progress = (self.progress + done) / total;
  if (self.isError || !self.assetBundle) {
    // These are registered by now and go through UnloadBundle, which drops their entries too; a
    // name already gone with an earlier one is skipped.
    for (const std::string& name : registered) loader->UnloadBundle(name);
    request->IsDone = true;
    request->IsError = true;
    co_return;
  }
  engine::AssetBundle* bundle = self.assetBundle.Get();
  loader->AddActiveAssetBundle(bundle, manifest.GetBundleDescription(bundle->Name()));
  request->assetBundle = bundle;
  request->IsDone = true;
}

}  // namespace XarvelGames::BundleLoader
